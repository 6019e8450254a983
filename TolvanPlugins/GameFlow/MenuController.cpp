/*
 * Drives the main menu by turning button presses and back-key events into calls on the game flow.
 * The base class claims the singleton, tells the flow that the menu has loaded and picks the
 * destination of Play; the derived class fills the widgets from the profile and supplies the
 * selected level. Awake and OnEnable come before Start, so the language listener is attached only
 * once Start has built the level selector, and later enables attach it again. The flow, the
 * profile and the widgets may each be absent, and the methods test for that before using them.
 */
#include "TolvanPlugins/GameFlow/MenuController.h"

#include <algorithm>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/CurrencySystem/CurrencyUI.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/MenuNeighbours.h"
#include "TolvanPlugins/Plinkett/Utils/FadeCanvas.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "TolvanPlugins/Toasts/Toast.h"
#include "TolvanPlugins/TolvanCMP/Cookies/Cookies.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

eng::Ref<MenuController_Template> MenuController_Template::_instance;

namespace {
// Drops the singleton on an engine reset, so i() looks for the menu of the new run instead of
// returning the old one.
const bool kReset = eng::OnReset([] { MenuController_Template::_instance.Reset(); });

// Gives null when no flow exists, so callers have to test the result.
GameFlow_Template* Flow() { return GameFlow_Template::isInstanceNull() ? nullptr : GameFlow_Template::i(); }
}  // namespace

MenuController_Template* MenuController_Template::i() {
  (void)kReset;
  // Finds the menu on demand if it is asked for before Awake has registered it. The search is
  // skipped without a current engine.
  if (!_instance && eng::Engine::Current()) _instance.Reset(eng::FindObjectOfType<MenuController>());
  return _instance.get();
}

void MenuController_Template::Awake() {
  // Only a MenuController may claim the slot, the same type that i() searches for. It is claimed
  // before MenuLoaded runs, so code reached from there can already use i().
  if (!_instance && dynamic_cast<MenuController*>(this)) _instance.Reset(this);
  if (auto* flow = Flow()) flow->MenuLoaded();
}

void MenuController_Template::OnDestroy() {
  if (_instance.get() == this) _instance.Reset();
}

void MenuController_Template::OnEnable() {
  if (!BackToExit) return;
  // A press made before the menu was disabled must not count as the first of two after it comes
  // back.
  BackToExit_firstClick = false;
  if (auto* flow = Flow())
    back_listener_ = flow->OnAndroidBackButtonPress.Add([this](bool popUpOpen) { BackToExit_method(popUpOpen); });
}

void MenuController_Template::OnDisable() {
  if (back_listener_ >= 0)
    if (auto* flow = Flow()) flow->OnAndroidBackButtonPress.Remove(back_listener_);
  // The id is cleared even when the flow is already gone, so a later disable does not try to
  // remove a stale listener.
  back_listener_ = -1;
}

// The first press arms the flag, shows a toast and starts a timer; a second press while the flag
// is up quits. With the default of 3 seconds, presses at 0 and 2 quit, while presses at 0 and 4
// only arm it twice.
void MenuController_Template::BackToExit_method(bool popUpOpen) {
  // A press meant for a pop-up (the registry closes it) never counts towards quitting.
  if (popUpOpen || LevelNeighbours::AnyPopUp()) return;
  if (BackToExit_firstClick) {
    eng::Application::Quit();
    return;
  }
  BackToExit_firstClick = true;
  // An older wait left running would lower the flag too soon and shorten the time allowed after
  // this press.
  if (back_wait_.isRunning()) StopCoroutine(back_wait_);
  back_wait_ = StartCoroutine(_backToExitWait());
  Toast::ShowToast(Localization::TranslateNoError(BackToExit_Localization_Key));
}

eng::Routine MenuController_Template::_backToExitWait() {
  co_await eng::WaitForSecondsRealtime{BackToExit_Time};
  BackToExit_firstClick = false;
}

void MenuController_Template::CloseCookies() {
  if (auto* c = Cookies::i()) c->CloseCookies();
}

// With the levels menu in use, level_id is ignored: Play goes to the next level or to the levels
// menu. Without it, level_id counts only if the level selector is on, so 7 with the selector off
// is passed on as -1.
void MenuController_Template::PlayButtonClicked(int level_id) {
  CloseCookies();
  auto* flow = Flow();
  if (!flow) {
    Trace::LogError("No se encontró una instancia de GameFlow\nEmpieza el juego desde el Splash!");
    return;
  }
  if (GameFlow_Template::GB_UseLevelsMenu()) {
    if (GameFlow_Template::GB_PlayButtonTakesToGame() || !MenuNeighbours::Map()) {
      // A dormant map (no tiles) is never a destination: Play goes to the next level.
      flow->GoToGame(-1);
    } else {
      flow->ChangeScene(flow->levelsMenuSceneName(), GameFlow_Template::MenuToMenuLevels_LoadingScreen());
    }
    return;
  }
  flow->GoToGame_Internal(GameFlow_Template::GB_UseLevelSelector() ? level_id : -1, false, 0, 0, false);
}

void MenuController_Template::GoToLevelsMenu() {
  CloseCookies();
  if (!MenuNeighbours::Map()) return;
  // Uses the ASync mode whatever the settings say, whereas LoadLevelsMenuDirectly takes the mode
  // configured for this change of scene.
  if (auto* flow = Flow()) flow->ChangeScene(flow->levelsMenuSceneName(), LoadingMode::ASync);
}

void MenuController_Template::LoadLevelsMenuDirectly() {
  CloseCookies();
  if (!MenuNeighbours::Map()) return;
  if (auto* flow = Flow())
    flow->ChangeScene(flow->levelsMenuSceneName(), GameFlow_Template::MenuToMenuLevels_LoadingScreen());
}

void MenuController_Template::ShowSettings() {
  CloseCookies();
  LevelNeighbours::Popup(PopUp::SETTINGS_ADV_POPUP);
}

void MenuController_Template::ShowQuestUI() {
  CloseCookies();
  const std::string& name = PopUp::QUEST_ADV_POPUP;
  // These hooks are filled in by other subsystems and can be unset, so each is tested before it is
  // called. An unset one here reads as a pop-up that is not open.
  const bool open = MenuNeighbours::IsAdvancedPopUpActive && MenuNeighbours::IsAdvancedPopUpActive(name);
  // The screen is faded only for a pop-up that exists, so it never stays dark behind nothing.
  const bool exists = LevelNeighbours::HasAdvancedPopUp && LevelNeighbours::HasAdvancedPopUp(name);
  if (!open && exists && MenuNeighbours::ActiveAdvancedPopUp && MenuNeighbours::ActiveAdvancedPopUp(name)) {
    if (fadeCanvas) {
      // The capture copies the string, so the callback owns its name when the fade calls it later.
      fadeCanvas->FadeTo(1, 0, 0.5f, [name] { LevelNeighbours::Popup(name); });
    } else {
      LevelNeighbours::Popup(name);
    }
  }
  if (auto* flow = Flow())
    if (auto* p = flow->Profile()) p->Sale().SetSale(IAP_SaleType::Sale50percent, eng::TimeSpan::FromSeconds(10));
}

void MenuController_Template::ButtonTest1() { eng::Log::Debug("Debug1"); }
void MenuController_Template::ButtonTest2() { eng::Log::Debug("Debug2"); }
void MenuController_Template::ButtonTest3() { eng::Log::Debug("Debug3"); }

// ---- MenuController ----

void MenuController::Awake() {
  auto* flow = Flow();
  // Read before the base Awake, whose MenuLoaded call passes control to the flow, so FirstTimeGame
  // records the profile as it was on arrival. MapButtonConfig uses it later.
  FirstTimeGame = flow && flow->Profile() && flow->Profile()->NewProfile;
  MenuController_Template::Awake();
}

// The selector panel appears only when the levels menu is off and the selector is on, which is
// exactly when PlayButtonClicked makes use of the selected level.
void MenuController::Start() {
  if (AdManagerTesterButton) AdManagerTesterButton->SetActive(false);
  if (LevelsDropDownPanel)
    LevelsDropDownPanel->SetActive(!GameFlow_Template::GB_UseLevelsMenu() && GameFlow_Template::GB_UseLevelSelector());
  if (QuestButton) QuestButton->SetActive(MenuNeighbours::Quests());
  auto* flow = Flow();
  Profile* p = flow ? flow->Profile() : nullptr;
  UpdateUI_Profile(p);
  UpdateUI_LevelDropDown(p);
  MapButtonConfig();
  started_ = true;
  ListenToLanguage();  // now that the selector is built
}

void MenuController::OnEnable() {
  MenuController_Template::OnEnable();
  // Re-enabled after its first frame: listen again (the selector follows every language change).
  if (started_) ListenToLanguage();
}

void MenuController::ListenToLanguage() {
  // An id of 0 or more means already listening, so calling this from both Start and OnEnable never
  // subscribes twice.
  if (language_listener_ >= 0) return;
  language_listener_ = Localization::OnLanguageChange.Add([this](SystemLanguage) {
    // The profile is fetched at the time of the change rather than captured, so the list is
    // rebuilt from the current one. The rebuild also puts the selection back on its default entry.
    auto* flow = Flow();
    UpdateUI_LevelDropDown(flow ? flow->Profile() : nullptr);
  });
}

void MenuController::OnDisable() {
  MenuController_Template::OnDisable();
  // The listener captures this, so it must not outlive the enabled menu.
  if (language_listener_ >= 0) Localization::OnLanguageChange.Remove(language_listener_);
  language_listener_ = -1;
}

void MenuController::UpdateUI_Profile(Profile*) {
  if (!UI_Coins) return;
  // The counter is refreshed only once a currency manager exists; the profile argument is not
  // used.
  if (CurrencyManager_Template::i()) UI_Coins->InstantUpdate();
}

// Rebuilds the options and InternalDropDownList together: entry n of one describes entry n of the
// other, and SelectedLevel relies on that. Both are emptied before the profile test, so a missing
// profile leaves no old levels to pick.
void MenuController::UpdateUI_LevelDropDown(Profile* profile) {
  InternalDropDownList.clear();
  if (LevelsDropDown) LevelsDropDown->ClearOptions();
  if (!profile) return;
  const bool debug = GameFlow_Template::GB_UseLevelSelector_Debug();
  std::vector<int> levels = debug ? profile->GetAllLevelsInLevelParameters() : profile->GetLevelsAvalaible();
  // Never a replay (stored as level 0) nor a level past the last one of the database (the "next"
  // after every level beaten).
  const int last = NO_DBREADER::GetMaxLevel();
  // With last = 20, the levels 0, 19, 20 and 21 shrink to 19 and 20. A last of 0 or less removes
  // the upper bound, so an empty maximum does not wipe the list.
  levels.erase(std::remove_if(levels.begin(), levels.end(), [last](int l) { return l < 1 || (last > 0 && l > last); }),
               levels.end());
  std::vector<std::string> texts;
  const std::string word = Localization::Translate("<LEVEL>");
  for (int l : levels) {
    texts.push_back(word + " " + std::to_string(l));
    InternalDropDownList.push_back(l);
  }
  if (!LevelsDropDown) return;
  LevelsDropDown->AddOptions(texts);
  if (texts.size() > 1) {
    // Normal play preselects the final entry of the list, index 2 of three levels, while the debug
    // list starts at its first. The value is set without notifying, so filling the list does not
    // look like a choice by the player.
    LevelsDropDown->SetValueWithoutNotify(debug ? 0 : static_cast<int>(texts.size()) - 1);
  } else if (texts.size() == 1) {
    LevelsDropDown->SetValueWithoutNotify(0);
  }
  LevelsDropDown->RefreshShownValue();
}

// The checks go from strongest to weakest: no map hides the button, then a beaten game that loops
// to level 0 and is set to remove it, and only then does the ButtonToMap setting decide.
void MenuController::MapButtonConfig() {
  if (!GoToMapButton) return;
  // A dormant map (no tiles) is never offered.
  if (!MenuNeighbours::Map()) {
    GoToMapButton->SetActive(false);
    return;
  }
  auto* flow = Flow();
  Profile* p = flow ? flow->Profile() : nullptr;
  if (p && p->GameBeated() && GameFlow_Template::GB_EndGame_Behaviour() == EndGameBehaviourEnum::LoadLevel0 &&
      GameFlow_Template::GB_EndGame_RemoveMapButton()) {
    GoToMapButton->SetActive(false);
    return;
  }
  switch (GameFlow_Template::GB_ButtonToMap()) {
    case ButtonToMapEnum::Never: GoToMapButton->SetActive(false); break;
    case ButtonToMapEnum::Always: GoToMapButton->SetActive(true); break;
    case ButtonToMapEnum::DisabledOnFirstPlay: GoToMapButton->SetActive(!FirstTimeGame); break;
  }
}

// Turns the dropdown position into a level number: with levels 3, 4 and 5 listed, position 2 gives
// 5 and position 3 gives -1. A missing dropdown or an empty list also gives -1.
int MenuController::SelectedLevel() const {
  const int index = LevelsDropDown ? LevelsDropDown->value() : -1;
  if (index < 0 || index >= static_cast<int>(InternalDropDownList.size())) return -1;
  return InternalDropDownList[static_cast<size_t>(index)];
}

// The argument is dropped on purpose: the level comes from the selector, and the base class
// decides whether it applies.
void MenuController::PlayButtonClicked(int) { MenuController_Template::PlayButtonClicked(SelectedLevel()); }

void MenuController::ShowSessionResultsUI(LevelSession& session, Profile&) {
  if (SessionResultsPanel) SessionResultsPanel->SetActive(true);
  if (SessionResultsCoinsText) SessionResultsCoinsText->SetText("+" + std::to_string(session.CoinsGained()));
  if (TotalCoinsText) {
    auto* m = CurrencyManager_Template::i();
    // The total comes from the currency manager and not from the session, and the text is left
    // blank when there is no manager. The gain above is shown with a plus sign, so 12 coins read
    // "+12".
    TotalCoinsText->SetText(m ? std::to_string(m->GetCurrency(CurrencyManager_Template::MONEY)) : "");
  }
  if (WonText) WonText->SetText(session.PlayerWon() ? "Nivel Completado" : "Has perdido!");
}

void MenuController::CloseSessionResultsUI() {
  if (SessionResultsPanel) SessionResultsPanel->SetActive(false);
}
