// Screens of the helps: a level after a hint and a rocket with coin letters left by a bee, the
// bullseye's pick with the pickable slots lit, bees mid-flight, and the hidden-words list.
#include "TolvanPlugins/BasicTools/Tutorial/Tutorial.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/Plinkett/Hints/UIHint.h"
#include "TolvanPlugins/Plinkett/UI/HiddenWordsNewPanel/NewHiddenInGameButtonController.h"
#include "TolvanPlugins/Plinkett/UI/HiddenWordsNewPanel/NewHiddenWordsPopUp.h"
#include "TolvanPlugins/PopUps/PopUpObject.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "app/autoplay.h"
#include "app/gallery/gallery.h"
#include "engine/core/engine.h"

namespace app {
namespace {

constexpr int kLimit = 60 * 60;

// The level in play, as a player who has seen the first level's guide sees it.
bool WaitForPlay(GalleryContext& g) {
  const bool ready = g.StepUntil(
      [] {
        for (auto* dialog : eng::FindObjectsOfType<PopUpObject>())
          if (dialog->InUse() && dialog->ButtonsActive) dialog->ButtonYes();
        for (auto* t : Tutorial::ActiveTutorials()) t->CancelTutorial(false);
        return ReadyForInput() && !Tutorial::IsAnyTutorialActive();
      },
      kLimit, "the level in play");
  g.StepSeconds(0.5);
  return ready;
}

UIHint* HintButton(const std::string& type) {
  for (auto* h : eng::FindObjectsOfType<UIHint>())
    if (h->Type == type) return h;
  return nullptr;
}

LevelSession* Session() { return GameFlow_Template::i()->CurrentSession.get(); }

// Presses a help's button and lets its cool-down pass.
bool Press(GalleryContext& g, const std::string& type) {
  auto* h = HintButton(type);
  if (!h) return false;
  h->Hint();
  g.StepSeconds(0.7);
  return true;
}

}  // namespace

void AddHelpsGalleryScreens() {
  // After a bee, a hint and a rocket: coin letters on the bee's word, hinted letters elsewhere.
  AddGalleryScreen("hints", [](GalleryContext& g) {
    if (!WaitForPlay(g)) return false;
    if (Session()->StartingBees(1) < 1) return false;
    g.StepSeconds(5);
    return Press(g, "Hint") && Press(g, "Rocket") && (g.StepSeconds(1), true);
  });

  // The bullseye pressed: the slots that can be picked are lit.
  AddGalleryScreen("bullseye", [](GalleryContext& g) {
    if (!WaitForPlay(g)) return false;
    if (!Press(g, "Hint")) return false;
    if (auto* cm = CurrencyManager_Template::i()) cm->SetCurrency(CurrencyManager_Template::BULLSEYE, 2);
    HintButton("Bullseye")->UpdateHintUI();
    return Press(g, "Bullseye");
  });

  // Bees flying to their rows, one swooping along its word.
  AddGalleryScreen("bees", [](GalleryContext& g) {
    if (!WaitForPlay(g)) return false;
    if (Session()->StartingBees(2) < 1) return false;
    g.StepSeconds(3.4);
    return true;
  });

  // The hidden-words list with a few words.
  AddGalleryScreen("hidden-list", [](GalleryContext& g) {
    if (!WaitForPlay(g)) return false;
    auto* profile = GameFlow_Template::i()->Profile();
    for (const char* w : {"ONE", "NOW", "WON", "OWN", "NEW", "TOWN", "SNOW"}) profile->AddHiddenSet(w);
    auto buttons = eng::FindObjectsOfType<NewHiddenInGameButtonController>();
    if (buttons.empty()) return false;
    buttons.front()->UpdateText(NewHiddenInGameButtonController::HiddenCount());
    buttons.front()->OpenHidden();
    g.StepSeconds(1.2);
    auto* popup = PopUp::GetAdvancedPopUp(NewHiddenWordsPopUp::Name);
    return popup && popup->gameObject()->activeSelf();
  });
}

}  // namespace app
