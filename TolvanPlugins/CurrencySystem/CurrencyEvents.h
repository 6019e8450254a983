#pragma once
// The events this module fires and hears (declared in the event catalogue):
// GEvent_Currency_AddedCurrency, GEvent_IAPS_SaleStarted, GEvent_IAPS_SaleIsOver, GEvent_IAPS_DailyGift.
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/CurrencySystem/IAP_Sale.h"
