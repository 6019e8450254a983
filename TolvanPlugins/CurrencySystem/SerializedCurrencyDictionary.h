#pragma once
// Currency key (or cost alias) to a whole amount: the initial balances and prices of the settings
// asset, and the player's balances in the profile. The class itself is one of the basic tools'
// serializable dictionaries.
#include "TolvanPlugins/BasicTools/Utils/SerializableDictionary.h"
