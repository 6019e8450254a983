// Screens of the gifts and the streak: the win pop-up with the streak row, its marker moved on.
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/PopUps/PopUpObject.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "app/autoplay.h"
#include "app/gallery/gallery.h"
#include "engine/core/engine.h"

namespace app {
namespace {
constexpr int kLimit = 60 * 60;

// Play reached, answering the first-level question as a player saying yes would; past the first
// level's guide, so the level plays straight to its end.
bool WaitForPlay(GalleryContext& g) { return g.WaitForLevelInPlay(true); }
}  // namespace

void AddGiftsGalleryScreens() {
  // The win pop-up's streak variant: the streak unlocked, the marker moved from step 2 to the last.
  AddGalleryScreen("win-streak", [](GalleryContext& g) {
    if (!WaitForPlay(g)) return false;
    auto* flow = GameFlow_Template::i();
    auto* profile = flow->Profile();
    profile->Progression().Unlock_Streak = true;
    profile->_Last_Streak = 1;
    if (!RemoteConfigManager_Template::Predictions_Replacemens)
      RemoteConfigManager_Template::Predictions_Replacemens.emplace();
    (*RemoteConfigManager_Template::Predictions_Replacemens)["PROGLVL_STREAK_POPUP"] = 0;
    auto session = flow->CurrentSession;
    std::vector<std::string> words;
    for (const auto& w : session->Words()) words.push_back(w._originalWord);
    for (const auto& w : words) session->CheckWord(w, profile, -1, -1);
    if (!g.StepUntil(
            [] {
              auto* win = PopUp::GetAdvancedPopUp(PopUp::WIN_ADV_POPUP);
              return win && win->gameObject()->activeSelf();
            },
            kLimit, "the win pop-up"))
      return false;
    g.StepSeconds(2.6);
    return true;
  });
}

}  // namespace app
