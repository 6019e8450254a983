// Screens around the level: the main menu, the level's header, and the settings panel in English
// and in Spanish.
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/MenuController.h"
#include "TolvanPlugins/GameFlow/SettingsPanelController.h"
#include "TolvanPlugins/PopUps/PopUpObject.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "app/autoplay.h"
#include "game/level_tutorials.h"
#include "app/gallery/gallery.h"
#include "engine/core/engine.h"

namespace app {
namespace {

constexpr int kLimit = 60 * 60;

bool WaitForPlay(GalleryContext& g) {
  return g.WaitForLevelInPlay();
}

bool ShowSettings(GalleryContext& g) {
  if (!WaitForPlay(g)) return false;
  if (!PopUp::ShowAdvancedPopUp(PopUp::SETTINGS_ADV_POPUP)) return false;
  g.StepSeconds(1.0);
  auto* panel = dynamic_cast<SettingsPanelController*>(PopUp::GetAdvancedPopUp(PopUp::SETTINGS_ADV_POPUP));
  return panel && panel->Active;
}

}  // namespace

void AddMenusGalleryScreens() {
  // The main menu, reached from a level after two levels were won.
  AddGalleryScreen("menu", [](GalleryContext& g) {
    if (!WaitForPlay(g)) return false;
    auto* flow = GameFlow_Template::i();
    flow->BackToMenu(false);
    if (!g.StepUntil([] { return MenuController_Template::i() != nullptr; }, kLimit, "the menu")) return false;
    g.StepSeconds(1.0);
    return true;
  });

  // The level's header with coins and rank, over a level without its tutorial.
  AddGalleryScreen("header", [](GalleryContext& g) {
    if (!WaitForPlay(g)) return false;
    auto* flow = GameFlow_Template::i();
    for (const auto& t : game::TutorialSettings::Get().Tutorials) flow->Profile()->CompleteTutorial(t.Alias);
    flow->GoToGame(flow->CurrentSession->Parameters().ID);
    g.Step(2);
    if (!WaitForPlay(g)) return false;
    g.StepSeconds(0.5);
    return true;
  });

  AddGalleryScreen("settings", [](GalleryContext& g) { return ShowSettings(g); });
  AddGalleryScreen("settings-es", [](GalleryContext& g) {
    Localization::ChangeLanguage(SystemLanguage::Spanish);
    return ShowSettings(g);
  });
}

}  // namespace app
