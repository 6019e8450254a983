/*
 * Keeps the settings as plain public members with defaults and shows them to a visitor through the
 * Fields template, which pairs each member with a text key. The static getters do not use the
 * object they might be called on: they go to the asset held by the game flow. The enums have a
 * fixed int32_t type and written-out numbers, so moving an enumerator within its list does not
 * change its value.
 */
#pragma once
// The game-flow settings asset "GameBehaviour" (resources/GameBehaviour.json): the game's version, the
// loading mode of each scene change, what follows a won or lost level, how the next level and the
// unlocks are chosen, whether the level session persists, and what happens once every level is beaten.
// Members absent from the asset keep the defaults below. Read-only at run time.
#include <cstdint>
#include <string>

#include "TolvanPlugins/BasicTools/Utils/GEventTypes.h"
#include "TolvanPlugins/ValkoLocalization/SystemLanguage.h"

enum class LoadingMode : int32_t { LoadingScreen = 0, Sync = 1, ASync = 2 };
enum class WinGameBehaviourEnum : int32_t { ContinueToNextLevel = 0, BackToMenuAfterLevel = 1 };
enum class LoseGameBehaviourEnum : int32_t { BackToMenu = 0, RestartLevel = 1 };
enum class MergeWhenLoseGameBehaviourEnum : int32_t { DiscardSessionBenefits = 0, MergeBenefits = 1 };
enum class NextLevelBehaviourEnum : int32_t { MostRecentSession = 0, GreaterLevelEverBeated = 1 };
// Not interchangeable with WinGameBehaviourEnum although two names are the same:
// ContinueToNextLevel is 1 here and 0 there, BackToMenuAfterLevel is 2 here and 1 there. A number
// cast from one to the other changes its meaning.
enum class WinGameBehaviourMenuLevelsEnum : int32_t {
  ContinueUntilTileCompleted = 0,
  ContinueToNextLevel = 1,
  BackToMenuAfterLevel = 2
};
enum class UnlockTileModeEnum : int32_t { AllStars = 0, XStars = 1 };
enum class UnlockLevelModeEnum : int32_t { NextLevel = 0, NextLevelForced = 1, AllLevels = 2, AfterFirst = 3 };
enum class ButtonToMapEnum : int32_t { Never = 0, Always = 1, DisabledOnFirstPlay = 2 };
enum class FixProfileSessionDiscrepancy : int32_t { DontFix = 0, MatchProfileToSession = 1, KillSession = 2 };
enum class EndGameBehaviourSceneLoadEnum : int32_t { NextLevel = 0, GoToHome = 1, GoToMap = 2 };
enum class EndGameBehaviourEnum : int32_t { LoadLevel0 = 0, ResetProfileLevels = 1 };

class GameBehaviour {
 public:
  static inline const std::string folder = "Assets/TolvanPlugins/GameFlow/Resources";
  static inline const std::string fileName = "GameBehaviour.asset";
  // Gives "Assets/TolvanPlugins/GameFlow/Resources/GameBehaviour.asset". The folder has no slash
  // at its end, so the separator is added here.
  static std::string AssetLocation() { return folder + "/" + fileName; }

  bool AutoVersionCode = true;
  // Zero is also what GetVersionCode answers without an asset, so a caller cannot tell a missing
  // asset from a number that was never set. The same holds for an empty Version and
  // GetVersionString.
  int32_t VersionCode = 0;
  std::string Version;
  bool systemAutoDetect = true;
  SystemLanguage defaultLanguage = SystemLanguage::English;
  Orientation default_Orientation = Orientation::Portrait;
  float WaitAfterAnimation = 1.0f;
  // The one scene change that defaults to Sync; the six below default to LoadingScreen.
  LoadingMode SplashToMenu_LoadingScreen = LoadingMode::Sync;
  LoadingMode MenuToGame_LoadingScreen = LoadingMode::LoadingScreen;
  LoadingMode GameToMenu_LoadingScreen = LoadingMode::LoadingScreen;
  LoadingMode SplashToGame_LoadingScreen = LoadingMode::LoadingScreen;
  LoadingMode GameToGame_LoadingScreen = LoadingMode::LoadingScreen;
  LoadingMode MenuToMenuLevels_LoadingScreen = LoadingMode::LoadingScreen;
  LoadingMode MenuLevelsToMenu_LoadingScreen = LoadingMode::LoadingScreen;
  float LevelWonThreshold = 1.0f;
  WinGameBehaviourEnum WinGameBehaviour = WinGameBehaviourEnum::ContinueToNextLevel;
  LoseGameBehaviourEnum LoseGameBehaviour = LoseGameBehaviourEnum::BackToMenu;
  MergeWhenLoseGameBehaviourEnum MergeWhenLoseBehaviour = MergeWhenLoseGameBehaviourEnum::DiscardSessionBenefits;
  NextLevelBehaviourEnum NextLevelBehaviour = NextLevelBehaviourEnum::MostRecentSession;
  bool UseLevelSelector = true;
  // The two _Debug flags start as false while their plain counterparts start as true, so the
  // members of a pair differ unless the asset sets them alike.
  bool UseLevelSelector_Debug = false;
  bool UseMenuLevels = true;
  bool UseMenuLevels_Debug = false;
  WinGameBehaviourMenuLevelsEnum WinGameBehaviourMenuLevels = WinGameBehaviourMenuLevelsEnum::ContinueUntilTileCompleted;
  UnlockTileModeEnum UnlockTileMode = UnlockTileModeEnum::AllStars;
  UnlockLevelModeEnum UnlockLevelMode = UnlockLevelModeEnum::NextLevel;
  int32_t xStars = 0;
  bool SaveAbortedLevelsOnHistory = true;
  bool SessionPersists = true;
  bool AutoLevelFinished = false;
  bool UseMapQuests = false;
  bool PlayButtonTakesToGame = false;
  bool BackButtonTakesToMenu = false;
  bool BackFromGameDiscardsSession = false;
  // The default is not the zero enumerator: leaving the key out gives DisabledOnFirstPlay, whereas
  // Never has to be set explicitly.
  ButtonToMapEnum ButtonToMap = ButtonToMapEnum::DisabledOnFirstPlay;
  // Text, and separate from the integer VersionCode above; GetVersionCode does not read it.
  std::string Game_VersionCode;
  FixProfileSessionDiscrepancy FixDiscrepancy = FixProfileSessionDiscrepancy::MatchProfileToSession;
  EndGameBehaviourSceneLoadEnum EndGame_SceneToLoad = EndGameBehaviourSceneLoadEnum::NextLevel;
  EndGameBehaviourEnum EndGame_Behaviour = EndGameBehaviourEnum::LoadLevel0;
  bool EndGame_RemoveMapButton = false;

  // The loaded asset's values (0 and "" without one).
  static int32_t GetVersionCode();
  // Returns a copy, so the text stays valid for the caller even if the asset is later replaced.
  static std::string GetVersionString();
  static void LoadVersionCode_Editor() {}

  // Calls the visitor once for each data member, in the order of declaration, with its key and a
  // non-const reference, so the visitor can read the member or overwrite it in place. A new
  // setting needs a line here besides its declaration; without one the visitor never meets it. No
  // value is checked or clamped on the way, so a range has to be enforced elsewhere.
  template <class V>
  void Fields(V& v) {
    // Each key repeats its member's name letter for letter. If a member is renamed, the key has to
    // stay as it is for existing assets to go on matching.
    v("AutoVersionCode", AutoVersionCode);
    v("VersionCode", VersionCode);
    v("Version", Version);
    v("systemAutoDetect", systemAutoDetect);
    // Enums are passed with their own types, so a visitor has to accept them as well as bool,
    // int32_t, float and std::string.
    v("defaultLanguage", defaultLanguage);
    v("default_Orientation", default_Orientation);
    v("WaitAfterAnimation", WaitAfterAnimation);
    v("SplashToMenu_LoadingScreen", SplashToMenu_LoadingScreen);
    v("MenuToGame_LoadingScreen", MenuToGame_LoadingScreen);
    v("GameToMenu_LoadingScreen", GameToMenu_LoadingScreen);
    v("SplashToGame_LoadingScreen", SplashToGame_LoadingScreen);
    v("GameToGame_LoadingScreen", GameToGame_LoadingScreen);
    v("MenuToMenuLevels_LoadingScreen", MenuToMenuLevels_LoadingScreen);
    v("MenuLevelsToMenu_LoadingScreen", MenuLevelsToMenu_LoadingScreen);
    v("LevelWonThreshold", LevelWonThreshold);
    v("WinGameBehaviour", WinGameBehaviour);
    v("LoseGameBehaviour", LoseGameBehaviour);
    v("MergeWhenLoseBehaviour", MergeWhenLoseBehaviour);
    v("NextLevelBehaviour", NextLevelBehaviour);
    v("UseLevelSelector", UseLevelSelector);
    v("UseLevelSelector_Debug", UseLevelSelector_Debug);
    v("UseMenuLevels", UseMenuLevels);
    v("UseMenuLevels_Debug", UseMenuLevels_Debug);
    v("WinGameBehaviourMenuLevels", WinGameBehaviourMenuLevels);
    v("UnlockTileMode", UnlockTileMode);
    v("UnlockLevelMode", UnlockLevelMode);
    v("xStars", xStars);
    v("SaveAbortedLevelsOnHistory", SaveAbortedLevelsOnHistory);
    v("SessionPersists", SessionPersists);
    v("AutoLevelFinished", AutoLevelFinished);
    v("UseMapQuests", UseMapQuests);
    v("PlayButtonTakesToGame", PlayButtonTakesToGame);
    v("BackButtonTakesToMenu", BackButtonTakesToMenu);
    v("BackFromGameDiscardsSession", BackFromGameDiscardsSession);
    v("ButtonToMap", ButtonToMap);
    v("Game_VersionCode", Game_VersionCode);
    v("FixDiscrepancy", FixDiscrepancy);
    v("EndGame_SceneToLoad", EndGame_SceneToLoad);
    v("EndGame_Behaviour", EndGame_Behaviour);
    v("EndGame_RemoveMapButton", EndGame_RemoveMapButton);
  }
};
