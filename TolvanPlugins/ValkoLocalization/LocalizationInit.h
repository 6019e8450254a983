#pragma once
// A marker component of scenes that hold localized texts; it has no fields and no behaviour.
#include "engine/core/game_object.h"

class LocalizationInit : public eng::Behaviour {};
