// The screens around the level: Play's routing and the level selector of the main menu, the back
// key's quit rule, the settings panel's switches and its language change, the header's quest fade.
#include <gtest/gtest.h>

#include <cmath>

#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/InGameUIController.h"
#include "TolvanPlugins/BasicTools/UI/Template_Animation_UIPanel.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/GameFlow/MenuController.h"
#include "TolvanPlugins/GameFlow/MenuNeighbours.h"
#include "TolvanPlugins/GameFlow/SettingsPanelController.h"
#include "TolvanPlugins/GameFlow/Utils/DebugPanel.h"
#include "TolvanPlugins/Plinkett/Utils/FadeCanvas.h"
#include "TolvanPlugins/Plinkett/Utils/SmallEffects.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/ui/input_field.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "tests/TolvanPlugins/GameFlow/gameflow_fixture.h"
#include "tests/TolvanPlugins/GameFlow/level_scene_fixture.h"

namespace {

using gftest::FlowWorld;

LevelProfile Record(int id, float beaten, bool aborted = false) {
  LevelParameters p;
  p.ID = id;
  LevelProfile r(beaten, p, id, 0);
  r.LevelAborted = aborted;
  return r;
}

class MenuWorld : public FlowWorld {
 protected:
  MenuController* BuildMenu() {
    auto* root = eng::ui::CreateUIObject("Menu");
    root->AddComponent<eng::Canvas>();
    auto* menu = root->AddComponent<MenuController>();
    menu->LevelsDropDown = eng::ui::CreateUIObject("Levels", root->transform())->AddComponent<eng::Dropdown>();
    Step();
    return menu;
  }
};

// ---- Play ----

struct RouteCase {
  const char* name;
  bool useMenuLevels;
  bool playTakesToGame;
  bool useSelector;
  bool mapHasTiles;
  bool emptySelector;
  const char* scene;
  int level;  // the level started (0: none)
};

class PlayRouting : public MenuWorld, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(PlayRouting, GoesWhereTheSettingsSay) {
  const auto& c = GetParam();
  auto gb = DefaultBehaviour();
  gb->UseMenuLevels = c.useMenuLevels;
  gb->PlayButtonTakesToGame = c.playTakesToGame;
  gb->UseLevelSelector = c.useSelector;
  gb->MenuToMenuLevels_LoadingScreen = LoadingMode::Sync;
  StartFlow(gb);
  if (c.mapHasTiles) MenuNeighbours::MapAvailable = [] { return true; };
  flow->Profile()->SetLevelHistory({Record(1, 1), Record(2, 1)});
  auto* menu = BuildMenu();
  if (c.emptySelector) {
    menu->InternalDropDownList.clear();
  } else {
    menu->LevelsDropDown->SetValueWithoutNotify(1);  // "Level 2" of 1, 2, 3
  }
  menu->Play();
  Step(3);
  EXPECT_EQ(ActiveScene(), c.scene);
  if (c.level) {
    EXPECT_EQ(flow->CurrentSession->Parameters().ID, c.level);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Menu, PlayRouting,
    ::testing::Values(RouteCase{"MapModePlayTakesToGame", true, true, true, true, false, "Game", 3},
                      RouteCase{"MapModeOpensTheMap", true, false, true, true, false, "LevelsMenu", 0},
                      RouteCase{"DormantMapStartsTheNextLevel", true, false, true, false, false, "Game", 3},
                      RouteCase{"SelectorPlaysTheSelectedLevel", false, false, true, false, false, "Game", 2},
                      RouteCase{"NoSelectorPlaysTheNextLevel", false, false, false, false, false, "Game", 3},
                      RouteCase{"EmptySelectorPlaysTheNextLevel", false, false, true, false, true, "Game", 3}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the level selector ----

struct SelectorCase {
  const char* name;
  std::vector<LevelProfile> history;
  std::vector<int> listed;
  int selected;
};

class LevelSelector : public MenuWorld, public ::testing::WithParamInterface<SelectorCase> {};

TEST_P(LevelSelector, ListsTheBeatenLevelsAndTheNextOneNeverPastTheLast) {
  const auto& c = GetParam();
  StartFlow();
  flow->Profile()->SetLevelHistory(c.history);
  auto* menu = BuildMenu();
  EXPECT_EQ(menu->InternalDropDownList, c.listed);
  ASSERT_EQ(menu->LevelsDropDown->options().size(), c.listed.size());
  EXPECT_EQ(menu->SelectedLevel(), c.selected);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, LevelSelector,
    ::testing::Values(SelectorCase{"NewPlayer", {}, {1}, 1},
                      SelectorCase{"SomeBeatenOneAborted",
                                   {Record(1, 1), Record(2, 1), Record(3, 1, true), Record(4, 1)},
                                   {1, 2, 4, 5},
                                   5},
                      SelectorCase{"EveryLevelBeaten",
                                   {Record(1, 1), Record(2, 1), Record(3, 1), Record(4, 1), Record(5, 1)},
                                   {1, 2, 3, 4, 5},
                                   5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuWorld, TheSelectorFollowsLanguageChangesAlsoAfterTheMenuWasReEnabled) {
  StartFlow();
  auto* menu = BuildMenu();
  menu->gameObject()->SetActive(false);
  menu->gameObject()->SetActive(true);
  flow->Profile()->SetLevelHistory({Record(1, 1)});
  Localization::ChangeLanguage(SystemLanguage::Spanish);
  EXPECT_EQ(menu->InternalDropDownList, (std::vector<int>{1, 2}));
  Localization::ChangeLanguage(SystemLanguage::English);
}

// ---- the back key ----

struct BackCase {
  const char* name;
  double secondsBetween;
  bool popUpOpen;
  bool quits;
};

class BackToExit : public MenuWorld, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackToExit, QuitsOnASecondPressWithinThreeSecondsOfRealTime) {
  const auto& c = GetParam();
  StartFlow();
  BuildMenu();
  bool open = c.popUpOpen;
  GameFlow_Template::IsAnyPopUpActive = [&open] { return open; };
  auto press = [this] {
    eng::Input::FeedKey(eng::KeyCode::Escape, true);
    Step();
    eng::Input::FeedKey(eng::KeyCode::Escape, false);
    Step();
  };
  engine.SetTimeScale(0);  // a stopped game clock changes nothing: the wait is real time
  press();
  Step(static_cast<int>(std::lround(c.secondsBetween * 10)), 0.1);
  press();
  EXPECT_EQ(engine.quitRequested(), c.quits);
  engine.SetTimeScale(1);
}

INSTANTIATE_TEST_SUITE_P(Menu, BackToExit,
                         ::testing::Values(BackCase{"SecondPressAfter2_9s", 2.9, false, true},
                                           BackCase{"SecondPressAfter3_1s", 3.1, false, false},
                                           BackCase{"PopUpOpen", 1.0, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the settings panel ----

class SettingsWorld : public FlowWorld {
 protected:
  void Open(std::shared_ptr<GameBehaviour> gb = nullptr) {
    StartFlow(gb);
    flow->GoToGame(1);
    Step(3);
    auto* root = eng::ui::CreateUIObject("SettingsPopUp");
    eng::DontDestroyOnLoad(root);
    panel = root->AddComponent<SettingsPanelController>();
    for (SystemLanguage l : {SystemLanguage::English, SystemLanguage::Spanish}) {
      auto* slate = eng::ui::CreateUIObject("Slate", root->transform())->AddComponent<LangSlate>();
      panel->lang_Dict.Set(l, slate);
    }
    Localization::ChangeLanguage(SystemLanguage::English);
    panel->InitializePopUp();
    Step();
  }
  LangSlate* Slate(SystemLanguage l) { return panel->lang_Dict.at(l); }
  size_t History() const { return flow->Profile()->LevelHistory().size(); }

  SettingsPanelController* panel = nullptr;
};

TEST_F(SettingsWorld, OpeningSnapsTheStoredVolumesAndTheSwitchesCommitAtOnce) {
  StartFlow();
  auto& s = flow->Profile()->Settings;
  s.SetMasterSoundVolume(0.4f);
  s.SetMasterMusicVolume(0.6f);
  Step();
  auto* root = eng::ui::CreateUIObject("SettingsPopUp");
  panel = root->AddComponent<SettingsPanelController>();
  panel->InitializePopUp();
  EXPECT_FALSE(panel->tempSound);
  EXPECT_TRUE(panel->tempMusic);
  EXPECT_EQ(s.MasterSoundVolume(), 0.0f);
  EXPECT_EQ(s.MasterMusicVolume(), 1.0f);
  panel->Button_Sound();
  EXPECT_EQ(s.MasterSoundVolume(), 0.0f) << "no input before the panel has opened";
  Step();  // no animator: the panel opens at once
  ASSERT_TRUE(panel->Active);
  panel->Button_Sound();
  panel->Button_Music();
  EXPECT_EQ(s.MasterSoundVolume(), 1.0f);
  EXPECT_EQ(s.MasterMusicVolume(), 0.0f);

  // The notification switch: refused permission puts it back to off.
  std::function<void(MenuNeighbours::Permission)> answer;
  MenuNeighbours::NotificationSettingChanged = [&answer](bool, std::function<void(MenuNeighbours::Permission)> a) {
    answer = std::move(a);
  };
  s.UseNotifications = false;
  panel->InitializePopUp();
  Step();
  panel->Button_Notifications();
  ASSERT_TRUE(answer);
  answer(MenuNeighbours::Permission::Denied);
  EXPECT_FALSE(s.UseNotifications);
  panel->Button_Notifications();
  answer(MenuNeighbours::Permission::Granted);
  EXPECT_TRUE(s.UseNotifications);
}

TEST_F(SettingsWorld, ALanguagePickRestartsPlayOnceInTheNewLanguage) {
  Open();
  ASSERT_TRUE(panel->Active);
  ASSERT_EQ(Localization::SelectedLanguage(), SystemLanguage::English);
  const size_t before = History();
  std::function<void(MenuNeighbours::Permission)> late;
  MenuNeighbours::NotificationSettingChanged = [&late](bool, std::function<void(MenuNeighbours::Permission)> a) {
    late = std::move(a);
  };

  panel->Button_ChangeLanguage(Slate(SystemLanguage::Spanish));
  panel->Button_Sound();          // a commit after the pick applies the language once
  panel->Button_Notifications();  // answered only after the close
  EXPECT_EQ(Localization::SelectedLanguage(), SystemLanguage::Spanish);
  EXPECT_EQ(flow->Profile()->Settings.ChosenLanguage, SystemLanguage::Spanish);
  panel->ClosePopUp();
  Step(3);
  ASSERT_TRUE(late);
  late(MenuNeighbours::Permission::Granted);
  Step(3);

  EXPECT_EQ(History(), before + 1) << "the level given up is stored once, the fresh one never";
  EXPECT_TRUE(flow->Profile()->LevelHistory().back().Beated == 0);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_EQ(ActiveScene(), "Game");
  EXPECT_FALSE(flow->CurrentSession->PlayerCannotWin());
  Localization::ChangeLanguage(SystemLanguage::English);
}

TEST_F(SettingsWorld, PickingTheLanguageInUseChangesNothing) {
  Open();
  const size_t before = History();
  const auto session = flow->CurrentSession;
  panel->Button_ChangeLanguage(Slate(SystemLanguage::English));
  EXPECT_FALSE(panel->LangChanged);
  panel->Button_ChangeLanguage(Slate(SystemLanguage::Spanish));
  panel->Button_ChangeLanguage(Slate(SystemLanguage::English));  // and back before closing
  EXPECT_FALSE(panel->LangChanged);
  panel->ClosePopUp();
  Step(3);
  EXPECT_EQ(History(), before);
  EXPECT_EQ(flow->CurrentSession, session);
}

TEST_F(SettingsWorld, WaitsEndWithoutAnAnimatorEndOrAnAdClose) {
  Open();
  // An interstitial whose wait flag never clears, under a stopped game clock.
  LoadingScreenManager::SetWaitInterstitial(true);
  LevelNeighbours::AdCheck_SetScene = [](const std::string&, CheckStepParameters) {
    LevelAdCheck r;
    r.Check = r.Shown = true;
    return r;
  };
  LevelNeighbours::CURRENT_SCENE = [] { return std::string("GAMEPLAY"); };
  panel->InitializePopUp();
  EXPECT_TRUE(panel->Active) << "after an interstitial the panel opens at once";
  engine.SetTimeScale(0);
  panel->ClosePopUp();
  Step(40);  // the ad never clears its flag
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  engine.SetTimeScale(1);
  LoadingScreenManager::SetWaitInterstitial(false);
}

TEST_F(SettingsWorld, AnAnimationThatNeverEndsHoldsThePanelOnlyForItsLimit) {
  Open();
  panel->ClosePopUp();
  Step(2);
  // An animator without animations: its end events never come, and the game clock stands still.
  auto* root = panel->gameObject();
  root->SetActive(true);
  root->AddComponent<eng::Animator>();
  panel->AnimPanel = root->AddComponent<Template_Animation_UIPanel>();
  engine.SetTimeScale(0);
  panel->InitializePopUp();
  Step(30);
  EXPECT_FALSE(panel->Active);
  Step(static_cast<int>(SettingsPanelController::AnimationLimitSeconds * 60));
  ASSERT_TRUE(panel->Active);
  panel->ClosePopUp();
  Step(static_cast<int>(SettingsPanelController::AnimationLimitSeconds * 60) + 2);
  EXPECT_FALSE(root->activeSelf());
  engine.SetTimeScale(1);
}

TEST_F(SettingsWorld, ThePrivacyCloseRunsNoInterstitialCheck) {
  int checks = 0;
  LevelNeighbours::AdCheck_SetScene = [&checks](const std::string&, CheckStepParameters) {
    ++checks;
    return LevelAdCheck{};
  };
  LevelNeighbours::CURRENT_SCENE = [] { return std::string("GAMEPLAY"); };
  int banners = 0;
  LevelNeighbours::Banner_Show = [&banners](bool) { ++banners; };
  std::function<void()> answered;
  MenuNeighbours::PrivacyAvailable = [] { return true; };
  MenuNeighbours::PrivacyUpdate = [&answered](std::function<void()> a) { answered = std::move(a); };
  Open();
  EXPECT_EQ(checks, 1);  // the opening's
  panel->UpdateGDPR();
  ASSERT_TRUE(answered);
  Step(30);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(banners, 0) << "no banner over the consent question";
  answered();
  EXPECT_EQ(banners, 1);
}

TEST_F(FlowWorld, OutsideALevelTheHeaderLightsFollowTheProfile) {
  StartFlow();
  auto* root = eng::ui::CreateUIObject("Header");
  auto* header = root->AddComponent<InGameUIController>();
  auto make = [root] {
    auto* n = eng::ui::CreateUIObject("Button", root->transform())->AddComponent<UIButtonNotification>();
    n->background.Reset(n->gameObject()->AddComponent<eng::Image>());
    return n;
  };
  header->questNotifiation = make();
  header->hiddenNotification = make();
  flow->Profile()->QuestLightActive = true;
  flow->Profile()->HiddenLightActive = true;
  header->CheckQuestLight();  // no level controller: the level counts as not finished
  EXPECT_EQ(header->questNotifiation->background->color(), header->notificationColor);
  GEvent_Data_OnHiddenAdded shake;
  shake.playAnimationOnly = true;
  shake.FireEvent();
  EXPECT_EQ(header->hiddenNotification->background->color(), eng::Color::white()) << "a shake only";
  GEvent_Data_OnHiddenAdded added;
  added.FireEvent();
  EXPECT_EQ(header->hiddenNotification->background->color(), header->notificationColor);
}

// ---- the level's input blocker and the header's quest fade ----

class HeaderWorld : public gftest::LevelWorld {};

TEST_F(HeaderWorld, ClosingTheSettingsKeepsTheBlockerUntilPlayStarts) {
  Enter(1);
  ASSERT_TRUE(StepUntilPlaying());
  auto* blocker = Controller()->PlayerBlocker;
  auto* root = eng::ui::CreateUIObject("SettingsPopUp");
  auto* settings = root->AddComponent<SettingsPanelController>();
  struct Case {
    bool playing;
    bool blockerAfter;
  };
  for (Case c : {Case{false, true}, Case{true, false}}) {
    GameController::Initialized = c.playing;
    blocker->SetActive(true);
    root->SetActive(true);
    settings->InitializePopUp();
    Step();
    settings->ClosePopUp();
    Step(2);
    EXPECT_EQ(blocker->activeSelf(), c.blockerAfter) << (c.playing ? "in play" : "during the start checks");
  }
}

TEST_F(HeaderWorld, TheQuestButtonFadesTheScreenOnlyForAQuestPopUpThatExists) {
  Enter(1);
  ASSERT_TRUE(StepUntilPlaying());
  auto* header = eng::ui::CreateUIObject("Header")->AddComponent<InGameUIController>();
  header->fadeCanvas = Controller()->fCanvas;
  MenuNeighbours::ActiveAdvancedPopUp = [this](const std::string& name) { return registered.count(name) > 0; };
  flow->Profile()->QuestLightActive = true;
  header->ShowQuestPopUp();
  Step(60);
  EXPECT_EQ(Controller()->ContentAlpha(), 1.0f) << "no quest pop-up: the screen stays shown";
  EXPECT_FALSE(flow->Profile()->QuestLightActive) << "the light goes off all the same";

  registered.insert("QuestPopUp");
  header->ShowQuestPopUp();
  Step(60);
  EXPECT_EQ(Controller()->ContentAlpha(), 0.0f);
  EXPECT_EQ(opened.back(), "QuestPopUp");
}

// ---- the developer's level panel ----

struct DebugCase {
  const char* name;
  const char* typed;
  std::vector<int> history;  // the level ids afterwards
};

class DebugLevels : public FlowWorld, public ::testing::WithParamInterface<DebugCase> {};

TEST_P(DebugLevels, RewritesTheHistoryUpToTheTypedLevel) {
  const auto& c = GetParam();
  StartFlow();
  flow->Profile()->SetLevelHistory({Record(2, 1), Record(4, 0, true)});
  auto* root = eng::ui::CreateUIObject("Debug");
  auto* panel = root->AddComponent<DebugPanel>();
  panel->FakeInput = eng::ui::CreateUIObject("Field", root->transform())->AddComponent<eng::InputField>();
  panel->FakeInput->SetText(c.typed);
  panel->DebugPanel_FakeLevels();
  std::vector<int> ids;
  for (const auto& r : flow->Profile()->LevelHistory()) ids.push_back(r.Parameters.ID);
  EXPECT_EQ(ids, c.history);
  if (c.history != std::vector<int>{2, 4})
    for (const auto& r : flow->Profile()->LevelHistory()) {
      EXPECT_EQ(r.Beated, 1.0f);
      EXPECT_FALSE(r.LevelAborted);
    }
}

INSTANTIATE_TEST_SUITE_P(Menu, DebugLevels,
                         ::testing::Values(DebugCase{"NotANumber", "3a", {2, 4}}, DebugCase{"Empty", "", {2, 4}},
                                           DebugCase{"PastTheLastLevel", "6", {2, 4}},
                                           DebugCase{"TooLargeForAnInteger", "99999999999", {2, 4}},
                                           DebugCase{"BelowZero", "-1", {2, 4}}, DebugCase{"Zero", "0", {}},
                                           DebugCase{"Three", "3", {1, 2, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
