#pragma once
// The types that the event catalogue's payloads name. Classes of other modules are only declared
// here (events carry them by pointer); the enumerations are defined here so that the catalogue is
// whole before those modules exist. A module that owns one of these types includes this header and,
// where the type is nested in one of its classes, makes it a member alias:
//   class AdManager ... { public: using CheckStepParameters = ::CheckStepParameters; ... };
#include <cstdint>

namespace eng {
class RectTransform;
}

// The level in play (game flow).
class LevelSession;
// The letter wheel's letters and the board's words (word puzzle).
class SingleLetter;
class UIWord;
// Economy and rewards.
class RewardData;
class Unlock;
class IAP_Sale;
// Gifts.
class DailyGift;
// Notifications.
class NotificationController;

// The word puzzle's answer to adding a hidden word (Profile.AddHiddenSet).
enum class AddHiddenResult : int32_t { Added = 0, NotAdded_Repeated = 1, Added_SetCompleted = 2, NotAdded_Full = 3 };

// Screen orientation (interface framework).
enum class Orientation : int32_t { Portrait = 0, Landscape = 1 };

// The timed sale's kind (economy); IAP_Sale's `_typeOfSale`.
enum class IAP_SaleType : int32_t { None = 0, Sale50percent = 1 };

// What opening a notification does (NotificationParameters.NotificationClickBehaviour).
enum class NotificationClickBehaviour : int32_t { None = 0, Coins = 1, OpenDailyGift = 2, Hint = 3, Roulette = 4 };

// The answer to the first level's choice pop-up (Profile.SmallPopupResponseEnum).
enum class SmallPopupResponseEnum : int32_t { None = 0, Unknown = 1, Yes = 2, No = 3, Cancel = 4 };

// The interstitial check's steps (AdManager.CheckStepParameters), a set of flags.
enum class CheckStepParameters : int32_t {
  none = 0,
  Point = 1,
  NoAds = 2,
  Load = 4,
  Time = 8,
  LoadAfterNoTime = 16,
  Show = 32,
  HiTier = 64,
  HiTierRespectPoint = 128,
};
constexpr CheckStepParameters operator|(CheckStepParameters a, CheckStepParameters b) {
  return static_cast<CheckStepParameters>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr CheckStepParameters operator&(CheckStepParameters a, CheckStepParameters b) {
  return static_cast<CheckStepParameters>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr bool HasFlag(CheckStepParameters set, CheckStepParameters flag) {
  return (static_cast<int32_t>(set) & static_cast<int32_t>(flag)) == static_cast<int32_t>(flag);
}

// The kind of interstitial a check chose (AdManager.CheckPointResult).
enum class CheckPointResult : int32_t { none = 0, Static = 1, Video = 2, HiTier = 3 };

// The outcome of launching an interstitial (AdManager.CheckTimeResult).
enum class CheckTimeResult : int32_t { Shown = 0, NotLoaded = 1, InstanceNull = 4, NotShownAfterLoad = 5 };
