// Screens of the helps: a level after a hint and a rocket with coin letters left by a bee, the
// bullseye's pick with the pickable slots lit, bees mid-flight, the hidden-words list, and the helps
// at three- and four-digit prices.
#include "TolvanPlugins/AccentsDictionary/AccentsDictionary.h"
#include "TolvanPlugins/BasicTools/Tutorial/Tutorial.h"
#include "TolvanPlugins/Plinkett/UI/LetterControlManager.h"
#include "TolvanPlugins/Plinkett/UI/SingleLetter.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager_Template.h"
#include "TolvanPlugins/RotatoryHintSale/RotatoryHintManager.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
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
#include "engine/core/utf8.h"

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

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

// Up to `most` hidden words of the level: dictionary words its wheel's letters spell that are not on
// the board.
std::vector<std::string> HiddenWordsOf(LevelSession& session, size_t most) {
  std::vector<std::string> letters;
  for (auto* wheel : eng::FindObjectsOfType<LetterControlManager>())
    for (auto* tile : wheel->usedLetters)
      if (tile) letters.push_back(tile->myChar);
  std::set<std::string> board;
  for (const auto& w : session.Words()) board.insert(AccentsDictionary::GetWordWithoutAccents(w._originalWord));
  std::set<std::string> seen;
  std::vector<std::string> found;
  std::vector<bool> used(letters.size(), false);
  const size_t shortest = static_cast<size_t>(std::max(1, NO_DBREADER::HiddenWordMinLength()));
  std::function<void(const std::string&, size_t)> spell = [&](const std::string& word, size_t length) {
    if (found.size() >= most) return;
    if (length >= shortest && seen.insert(word).second && NO_DBREADER::IsHidden(word) &&
        !board.count(AccentsDictionary::GetWordWithoutAccents(word)))
      found.push_back(word);
    if (length == std::min<size_t>(letters.size(), 6)) return;
    for (size_t i = 0; i < letters.size(); ++i)
      if (!used[i]) {
        used[i] = true;
        spell(word + letters[i], length + 1);
        used[i] = false;
      }
  };
  spell("", 0);
  return found;
}

bool ShowHelpPrices(GalleryContext& g, std::array<int, 3> prices) {
  auto* profile = Profile::instance();
  auto* currency = CurrencyManager_Template::i();
  if (!profile || !currency || !WaitForPlay(g)) return false;
  profile->Progression().Unlock_Hint_Rocket = profile->Progression().Unlock_Hint_Bullseye = true;
  if (!RemoteConfigManager_Template::Predictions_Replacemens) RemoteConfigManager_Template::Predictions_Replacemens.emplace();
  // The help on the rotatory sale shows half its price: it is asked twice as much, so that it too
  // shows a price of that many digits.
  auto asked = [](const std::string& help, int price) {
    return RotatoryHintManager::GetCurrentRotateHint() == help && RotatoryHintManager::IsCurrentRotateHintAvalaible()
               ? price * 2
               : price;
  };
  auto& values = *RemoteConfigManager_Template::Predictions_Replacemens;
  values["HINT_COST"] = asked(CurrencyManager_Template::COST_HINT, prices[0]);
  values["ROCKET_COST"] = asked(CurrencyManager_Template::COST_ROCKET, prices[1]);
  values["BULLSEYE_COST"] = asked(CurrencyManager_Template::COST_BULLSEYE, prices[2]);
  if (auto* remote = dynamic_cast<CurrencyManager*>(currency)) remote->ApplyRemoteCosts();
  for (const auto& stock : {CurrencyManager_Template::HINT, CurrencyManager_Template::ROCKET,
                            CurrencyManager_Template::BULLSEYE})
    currency->SetCurrency(stock, 0);
  currency->SetCurrency(CurrencyManager_Template::MONEY, 9999);
  auto* flow = GameFlow_Template::i();
  flow->GoToGame(Session()->Parameters().ID);
  g.Step(2);
  if (!WaitForPlay(g)) return false;
  for (auto* h : eng::FindObjectsOfType<UIHint>()) h->UpdateHintUI();
  g.Step(2);
  return currency->GetCost(CurrencyManager_Template::COST_ROCKET) == asked(CurrencyManager_Template::COST_ROCKET, prices[1]);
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

  // The hidden-words list of a level of five letters or more, with the hidden words its wheel spells
  // in the screen's language, found as a player finds them.
  AddGalleryScreen("hidden-list", [](GalleryContext& g) {
    if (!WaitForPlay(g)) return false;
    auto* flow = GameFlow_Template::i();
    // The later level opens on its board: the starter kit and the daily gift (due from the kit's
    // level on) are not offered on the way.
    if (!RemoteConfigManager_Template::Predictions_Replacemens) RemoteConfigManager_Template::Predictions_Replacemens.emplace();
    (*RemoteConfigManager_Template::Predictions_Replacemens)["PROGLVL_STARTER_KIT_LEVEL"] = 100000;
    for (int level : {12, 20, 30, 40}) {
      if (eng::utf8::Length(Session()->MainWord) >= 5) break;
      flow->GoToGame(level);
      g.Step(2);
      if (!WaitForPlay(g)) return false;
    }
    std::vector<std::string> found = HiddenWordsOf(*Session(), 6);
    if (found.empty()) return false;
    for (const auto& w : found) Session()->CheckWord(w, flow->Profile());
    g.StepSeconds(0.5);
    auto buttons = eng::FindObjectsOfType<NewHiddenInGameButtonController>();
    if (buttons.empty()) return false;
    buttons.front()->UpdateText(NewHiddenInGameButtonController::HiddenCount());
    buttons.front()->OpenHidden();
    g.StepSeconds(1.2);
    auto* popup = PopUp::GetAdvancedPopUp(NewHiddenWordsPopUp::Name);
    return popup && popup->gameObject()->activeSelf();
  });

  // The helps at prices of three and of four digits, with no free stock, for a player who has them
  // all unlocked and coins enough.
  AddGalleryScreen("help-prices", [](GalleryContext& g) { return ShowHelpPrices(g, {120, 250, 480}); });
  AddGalleryScreen("help-prices-4", [](GalleryContext& g) { return ShowHelpPrices(g, {1200, 2500, 4800}); });
}

}  // namespace app
