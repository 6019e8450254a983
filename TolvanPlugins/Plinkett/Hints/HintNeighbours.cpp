#include "TolvanPlugins/Plinkett/Hints/HintNeighbours.h"

#include <map>

#include "TolvanPlugins/BasicTools/Utils/DeviceContext/DeviceContext.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/Toasts/Toast.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/reset.h"

namespace {
std::map<std::string, bool>& RunFlags() {
  static std::map<std::string, bool> flags;
  return flags;
}
const bool kReset = eng::OnReset([] { HintNeighbours::Reset(); });
}  // namespace

void HintNeighbours::Reset() {
  HasInternet = nullptr;
  ShowCurrencyAds = nullptr;
  ShowToast = nullptr;
  UnlockFlag = nullptr;
  CurrencyAdsTYPE.clear();
  RunFlags().clear();
}

bool HintNeighbours::Online() { return HasInternet ? HasInternet() : DeviceContext::HasInternet(); }

void HintNeighbours::NoCoins() {
  auto toast = [](const std::string& key) {
    const std::string text = Localization::TranslateNoError(key);
    if (ShowToast)
      ShowToast(text);
    else
      Toast::ShowToast(text);
  };
  if (!Online()) {
    toast("<NOINTERNET>");
    return;
  }
  CurrencyAdsTYPE = "NoCoinPopUp_Hint";
  const bool shown = ShowCurrencyAds ? ShowCurrencyAds(CurrencyAdsTYPE) : LevelNeighbours::Popup("CurrencyAds");
  // No free-coins pop-up yet: say so rather than leave the press unanswered.
  if (!shown) toast("<VIDEO_STORE_TITLE_NOCOINS>");
}

bool& HintNeighbours::Flag(const std::string& name) {
  if (UnlockFlag)
    if (bool* f = UnlockFlag(name)) return *f;
  if (Profile* p = Profile::instance()) {
    ProgresionProfile& prog = p->Progression();
    if (name == "Unlock_Hint_Rocket") return prog.Unlock_Hint_Rocket;
    if (name == "Unlock_Hint_Bullseye") return prog.Unlock_Hint_Bullseye;
    if (name == "Bees_Found") return prog.Bees_Found;
  }
  return RunFlags()[name];
}
