#pragma once
// The main menu ("Menu" scene): the coin balance, the level selector and Play, the map and quest
// buttons (shown only while their subsystems exist), the settings button, and the back key (a
// second press within a few seconds of real time quits). `MenuController_Template` holds the
// singleton, the back-to-exit rule and the Play routing; `MenuController` the menu's widgets.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace eng {
class Dropdown;
class Text;
}  // namespace eng
class CurrencyUI;
class FadeCanvas;
class LevelSession;
class Profile;

class MenuController_Template : public eng::Behaviour {
 public:
  static eng::Ref<MenuController_Template> _instance;
  static MenuController_Template* i();
  static MenuController_Template* instance() { return i(); }

  bool BackToExit = true;
  std::string BackToExit_Localization_Key = "<BACKTOEXIT>";
  float BackToExit_Time = 3.0f;
  bool BackToExit_firstClick = false;

  virtual void ShowSessionResultsUI(LevelSession& session, Profile& profile) = 0;
  // Routes Play by the game-behaviour settings (-1: the next level).
  virtual void PlayButtonClicked(int level_id);
  // The game flow's back-key notification (`popUpOpen`: a pop-up was open at the press).
  void BackToExit_method(bool popUpOpen);

  void GoToLevelsMenu();
  void LoadLevelsMenuDirectly();
  void ShowSettings();
  // The fade canvas darkened before the quest pop-up opens (the scene's main fade).
  FadeCanvas* fadeCanvas = nullptr;
  void ShowQuestUI();
  void ButtonTest1();
  void ButtonTest2();
  void ButtonTest3();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  static void CloseCookies();
  eng::Routine _backToExitWait();
  eng::RoutineHandle back_wait_;
  int back_listener_ = -1;
};

class MenuController : public MenuController_Template {
 public:
  // ---- authored ----
  eng::GameObject* SessionResultsPanel = nullptr;
  eng::Text* SessionResultsCoinsText = nullptr;
  eng::Text* TotalCoinsText = nullptr;
  eng::Text* WonText = nullptr;
  // The coin display: a registered currency counter, so coin flights and count-ups land on it.
  CurrencyUI* UI_Coins = nullptr;
  eng::Dropdown* LevelsDropDown = nullptr;
  eng::GameObject* LevelsDropDownPanel = nullptr;
  eng::GameObject* AchivementsButton = nullptr;
  eng::GameObject* LeaderBoardsButton = nullptr;
  eng::GameObject* GoToMapButton = nullptr;
  eng::GameObject* QuestButton = nullptr;
  eng::GameObject* AdManagerTesterButton = nullptr;

  // ---- state ----
  std::vector<int> InternalDropDownList;
  bool FirstTimeGame = false;

  void ShowSessionResultsUI(LevelSession& session, Profile& profile) override;
  void CloseSessionResultsUI();
  // The platform's achievements and leaderboards: the game has neither, so these do nothing.
  void ShowAchivementsUI() {}
  void ShowLeaderboardsUI() {}
  void PlayButtonClicked(int ignored) override;
  // Plays the level selected in the selector (the next level when nothing valid is selected).
  void Play() { PlayButtonClicked(0); }
  void UpdateUI_Profile(Profile* profile);
  void UpdateUI_LevelDropDown(Profile* profile);
  void MapButtonConfig();
  // The level Play starts: the selected one, or -1 (the next level) when the list has none there.
  int SelectedLevel() const;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ListenToLanguage();
  int language_listener_ = -1;
  bool started_ = false;
};
