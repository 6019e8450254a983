#pragma once
// What the hint buttons ask of subsystems that may not be running: the network, the free-coins
// pop-up, the toast and the profile's unlock flags. Unset hooks answer as the running services do
// (DeviceContext, the level scene's pop-up hook, the toast); the unlock flags are the profile's
// progression record (kept for the run only while there is no profile). Cleared on engine reset.
#include <functional>
#include <string>

struct HintNeighbours {
  static inline std::function<bool()> HasInternet;
  // Opens the free-coins pop-up "CurrencyAds" after setting what opened it; false when it cannot.
  static inline std::function<bool(const std::string& type)> ShowCurrencyAds;
  static inline std::function<void(const std::string& text)> ShowToast;
  // The profile's flag of that name ("Unlock_Hint_Rocket", "Unlock_Hint_Bullseye", "Bees_Found").
  static inline std::function<bool*(const std::string& flag)> UnlockFlag;
  // The text the free-coins pop-up reads when it opens ("NoCoinPopUp_Hint" from the hint buttons).
  static inline std::string CurrencyAdsTYPE;

  static bool Online();
  // The no-coins answer: the toast offline; online the free-coins pop-up, or the toast when it
  // cannot open.
  static void NoCoins();
  static bool& Flag(const std::string& name);
  static void Reset();
};
