/*
 * Carries the player from the splash to a level and back to the menus, and keeps two saves in
 * step: the profile with its history and the level session. Initialize() loads both and has to run
 * before the version adaptation and StartGame(). GoToGame_Internal() settles the old session,
 * starts the new one and changes scene. A finished session goes through FinishSession() and
 * StoreSession() into the history, the profile is saved, and its file is removed after that.
 * finishedLevelOnDisk_ marks that this removal still waits for a successful profile save.
 */
#include "TolvanPlugins/GameFlow/MenuNeighbours.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"

#include <filesystem>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/CurrencySystem/CurrencyProfileLink.h"
#include "TolvanPlugins/GameFlow/Canvas_Template.h"
#include "TolvanPlugins/GameFlow/GameFlowServiceLinks.h"
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "TolvanPlugins/Toasts/Toast.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationInitializer.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/reset.h"
#include "engine/core/resources.h"
#include "engine/input/input.h"

eng::Ref<GameFlow_Template> GameFlow_Template::_instance;
bool GameFlow_Template::ApplicationIsQuitting = false;
std::shared_ptr<GameBehaviour> GameFlow_Template::gameBehaviour;

namespace {
// The log filter as it was before the game flow lowered it to warnings; restored on reset.
std::optional<eng::LogLevel> g_filterBefore;

// Clears the statics that would otherwise carry over into the next engine run; a newly added
// static hook needs its own line here.
const bool kReset = eng::OnReset([] {
  if (g_filterBefore) eng::Log::SetFilter(*g_filterBefore);
  g_filterBefore.reset();
  GameFlow_Template::_instance.Reset();
  GameFlow_Template::ApplicationIsQuitting = false;
  GameFlow_Template::gameBehaviour = nullptr;
  GameFlow_Template::ConsentPopupsOpened = nullptr;
  GameFlow_Template::AdStartBehaviourIsAd = nullptr;
  GameFlow_Template::SetAdStartBehaviourNone = nullptr;
  GameFlow_Template::IsAnyPopUpActive = nullptr;
  GameFlow_Template::PlayMusic = nullptr;
  Profile::ProgressionCheck = nullptr;
  Profile::ConsentNoAds = false;
  MenuNeighbours::Reset();
});
}  // namespace

// ---- instance ----

GameFlow_Template* GameFlow_Template::i() {
  // OnDestroy() sets this flag, so a late caller gets null and does not start a search for another
  // controller.
  if (ApplicationIsQuitting) return nullptr;
  // The search is lazy and its result is kept. Without a running engine there is nothing to
  // search, and the call ends in the null result below, which callers have to handle.
  if (!_instance && eng::Engine::Current()) _instance.Reset(eng::FindObjectOfType<GameFlow_Template>(true));
  if (!_instance) {
    Trace::LogError_NoReport("GenerateTestingInstance was called but Testing instance is disabled, Profile might return null");
    eng::Log::Error("GenerateTestingInstance was called but Testing instance is disabled, Profile might return null");
    return nullptr;
  }
  return _instance.get();
}

bool GameFlow_Template::isInstanceNull() { return !_instance; }

// Falls back to default settings, so callers can read them before Initialize() has set
// gameBehaviour.
const GameBehaviour& GameFlow_Template::GB() {
  static const GameBehaviour defaults;
  return gameBehaviour ? *gameBehaviour : defaults;
}

void GameFlow_Template::Awake() {
  if (!_instance) {
    _instance.Reset(this);
  } else if (_instance.get() != this) {
    eng::Destroy(gameObject());
  }
  eng::DontDestroyOnLoad(gameObject());
}

void GameFlow_Template::OnDestroy() {
  // A duplicate destroyed by Awake() stops here; it must not cut the hooks of the real instance or
  // mark the application as quitting.
  if (_instance.get() != this) return;
  ApplicationIsQuitting = true;
  // The handler captured this object, so it has to be removed before the object is gone.
  if (scene_changed_id_ >= 0 && eng::Engine::Current()) eng::SceneManager::activeSceneChanged().Remove(scene_changed_id_);
  scene_changed_id_ = -1;
  UnlinkProfileFromModules();
}

void GameFlow_Template::Update() {
  if (!eng::Input::GetKeyDown(eng::KeyCode::Escape) || NoAndroidBack) return;
  // Android's back button arrives as Escape. Listeners are told whether a popup is open; while the
  // hook is unset that answer is false.
  OnAndroidBackButtonPress.Invoke(IsAnyPopUpActive ? IsAnyPopUpActive() : false);
}

void GameFlow_Template::OnApplicationPause(bool paused) {
  // A phone may end a paused game without a quit event, so a pause is treated as the last chance
  // to save.
  if (paused) SaveAndQuit();
}

void GameFlow_Template::OnApplicationQuit() { SaveAndQuit(); }

// ---- start ----

void GameFlow_Template::Initialize(std::shared_ptr<GameBehaviour> myBehaviour, std::function<void()> callback) {
  // The settings come from the asset handed in, else from the resources, else from the defaults
  // below. This has to precede LoadSession(), because a fresh session is built from them.
  gameBehaviour = myBehaviour ? std::move(myBehaviour) : eng::Resources::Load<GameBehaviour>(GameBehaviour_ResourcesLocation());
  if (!gameBehaviour) {
    eng::Log::Warning("GF: the game-behaviour settings could not be loaded; playing with their defaults");
    gameBehaviour = std::make_shared<GameBehaviour>();
  }
  // Loaded additively so that the current scene stays open, and skipped when it is already there.
  if (eng::SceneManager::IsRegistered(loadingSceneName()) && !eng::SceneManager::GetSceneByName(loadingSceneName()))
    eng::SceneManager::LoadScene(loadingSceneName(), eng::LoadSceneMode::Additive);
  eng::Application::SetTargetFrameRate(60);
  // Kept from the first call: a second Initialize() would otherwise store the lowered filter as
  // the one to restore.
  if (!g_filterBefore) g_filterBefore = eng::Log::Filter();
  eng::Log::SetFilter(eng::LogLevel::Warning);
  Trace::Log("GF: Initialize...");
  // A negative id means no handler is registered; the test keeps a repeated Initialize() from
  // adding a second one.
  if (scene_changed_id_ < 0)
    scene_changed_id_ = eng::SceneManager::activeSceneChanged().Add([this](eng::Scene* a, eng::Scene* b) { SceneChanged(a, b); });
  // Set before the two loads, because both can already write a save that fails.
  data_detail::SetSaveFailureNotice([] { Toast::ShowToast(Localization::TranslateNoError("<SAVE_FAILED>")); });
  LoadSession();
  LoadProfile();
  // A session whose record is already the last of the history was stored just before the game
  // stopped (the profile is saved before the session file is removed): it is neither resumed nor
  // merged twice. Files of earlier builds hold it unfinished, later ones finished.
  if (CurrentSession && !CurrentSession->NewSession && _Profile && !_Profile->LevelHistory().empty()) {
    const LevelProfile& last = _Profile->LevelHistory().back();
    // The comparison uses the packed start time, so the live session's copy is refreshed first.
    CurrentSession->OnBeforeSerialize();
    // Start time, level ID and level number must all agree. The same level played again later has
    // another start time and is therefore not mistaken for the stored one.
    if (last._sessionStarted_binary == CurrentSession->_sessionStarted_binary &&
        last.Parameters.ID == CurrentSession->Parameters().ID && last.Level == CurrentSession->Level()) {
      eng::Log::Warning("GF: the session on disk was already stored; removing it");
      DeleteSavedFile(CurrentSession->SAVE_FILE());
      CurrentSession = NewFreshSession();
    }
  }
  if (auto* canvas = Canvas_Template::i()) canvas->StartSplashAnimation();
  // NewProfile is still true at this point; MenuLoaded() clears it later.
  if (_Profile && _Profile->NewProfile) FirstInit();
  // Opens SaveAndQuit(), which returns at once until now, so a pause during loading cannot write
  // half-loaded state over the files.
  initialized_ = true;
  if (callback) callback();
}

std::shared_ptr<LevelSession> GameFlow_Template::NewFreshSession() const {
  return std::make_shared<LevelSession>(GB().SessionPersists);
}

void GameFlow_Template::LoadSession() {
  CurrentSession = NewFreshSession();
  *CurrentSession = CurrentSession->Load();
  if (!CurrentSession->NewSession && !CurrentSession->FinishedSession && CurrentSession->Words().empty()) {
    // Saved while no level could be found: resuming it would show an empty board on every start.
    const std::string text = "GF: the saved level in progress (level " + std::to_string(CurrentSession->Parameters().ID) +
                             ") has no words; it is discarded";
    Trace::LogWarning(text);
    eng::Log::Warning(text);
    // A file that could not be opened is left alone, and the fresh session does not save over it.
    const auto discarded = CurrentSession;
    // The old session is still needed after the replacement: its save block is passed on to the
    // fresh one.
    if (!discarded->SaveBlocked) DeleteSavedFile(discarded->SAVE_FILE());
    CurrentSession = NewFreshSession();
    CurrentSession->InheritSaveBlock(*discarded);
  }
  if (!CurrentSession->FirstSave) CurrentSession->Save();
}

void GameFlow_Template::LoadProfile() {
  auto profile = std::make_shared<::Profile>(VersionCode());
  // The profile gets its own dictionary built from the starting balances, and has it before Load()
  // is called on it.
  if (auto* cm = CurrencyManager_Template::i())
    if (const auto* initial = cm->GetInitalCurrency_Dictionary())
      profile->Currency = std::make_shared<SerializedCurrencyDictionary>(*initial);
  *profile = profile->Load();
  if (VersionCode() >= 1 && profile->VersionCode > VersionCode()) {
    // Written by a newer version of the game: this one would drop what it does not know.
    eng::Log::Warning("GF: the profile was written by a newer version of the game (" +
                      std::to_string(profile->VersionCode) + " > " + std::to_string(VersionCode()) +
                      "); it is played but not saved over");
    profile->BlockSaves();
  }
  // No save file was read: the profile is born in this run (a flag of the run, never saved).
  profile->CreatedThisRun = !profile->FirstSave;
  if (!profile->FirstSave) profile->Save();
  _Profile = std::move(profile);
  // The links come last, when the profile they serve is in place.
  LinkProfileToModules();
}

void GameFlow_Template::LinkProfileToModules() {
  CurrencyProfileLink::Balances = [](bool create) -> SerializedCurrencyDictionary* {
    auto* p = ::Profile::instance();
    if (!p) return nullptr;
    // The flag separates reading from writing: with create false a missing dictionary gives null,
    // with create true an empty one is made and kept in the profile.
    if (!p->Currency && create) p->Currency = std::make_shared<SerializedCurrencyDictionary>();
    return p->Currency.get();
  };
  CurrencyProfileLink::Sale = []() -> IAP_Sale* {
    auto* p = ::Profile::instance();
    return p ? &p->Sale() : nullptr;
  };
  LocalizationProfileLink link;
  link.ChosenLanguage = [] {
    auto* p = ::Profile::instance();
    return p ? p->Settings.ChosenLanguage : SystemLanguage::English;
  };
  link.NewProfile = [] {
    auto* p = ::Profile::instance();
    // Until a profile exists the player counts as new and the language as English.
    return p ? p->NewProfile : true;
  };
  link.ReportLanguage = [](SystemLanguage language) {
    if (auto* p = ::Profile::instance()) {
      p->Settings.ChosenLanguage = language;
      p->Save();
    }
  };
  LocalizationInitializer::SetProfileLink(std::move(link));
  GameFlowServiceLinks::Link();
}

// Takes back the three links made by LinkProfileToModules(); a link added there needs its
// counterpart here.
void GameFlow_Template::UnlinkProfileFromModules() {
  CurrencyProfileLink::Clear();
  LocalizationInitializer::SetProfileLink({});
  GameFlowServiceLinks::Unlink();
}

void GameFlow_Template::StartGame() {
  CheckDiscrepancy();
  // A profile without a count yet counts the levels its history holds: the level in play (or one
  // ended but not yet merged) is counted when it ends, so the counter and the history agree.
  if (_Profile && _Profile->levelCounter <= 0)
    _Profile->levelCounter = static_cast<int32_t>(_Profile->LevelHistory().size());
  // The routine runs over several frames, so StartGame() returns before the splash has ended.
  StartCoroutine(_StartGame());
}

eng::Routine GameFlow_Template::_StartGame() {
  // Without a canvas there is no animation to wait for; otherwise the finished flag is polled once
  // a frame.
  if (Canvas_Template::i()) {
    while (!Canvas_Template::AnimationFinished) co_await eng::NextFrame{};
  }
  if (WaitAfterAnimation() > 0) {
    Trace::Log("GF: Esperando " + std::to_string(WaitAfterAnimation()) + " segundos tras animación de Splash");
    float waited = 0;
    // Adds up frame times: a wait of 0.5 at a steady 60 frames a second takes about 30 frames.
    // Both branches let at least one frame pass before the splash is finished.
    while (waited < WaitAfterAnimation()) {
      co_await eng::NextFrame{};
      waited += eng::Time::deltaTime();
    }
  } else {
    co_await eng::NextFrame{};
  }
  // Has to come before FinishSplash(), whose menu step can clear NewProfile.
  if (_Profile && _Profile->NewProfile) {
    GEvent_GF_NewUser e;
    auto codes = Localization::LanguageShortCodes(Localization::SelectedLanguage());
    e.lang = codes.empty() ? std::string("UNK") : codes.front();
    e.Description = "GE: New User Registered";
    e.FireEvent();
  }
  FinishSplash();
}

void GameFlow_Template::FinishSplash() {
  Trace::Log("GF: Comprobación de Session...");
  GEvent_GF_AfterSplash after;
  after.Description = "GameFlow: Finished Splash";
  after.FireEvent();
  if (PlayMusic) PlayMusic();
  if (!CurrentSession || CurrentSession->NewSession || CurrentSession->FinishedSession) {
    // For a finished session this schedules a disposal one frame ahead, but the
    // GoToGame_Internal(-1) call below stores that session at once. The scheduled routine then
    // finds another CurrentSession and stops, so the level is merged once.
    MenuLoaded();
    Trace::Log("GF: No hay Sesión, Empezamos nueva session...");
    GoToGame_Internal(-1, false, 0, 0, false);
    return;
  }
  // The order matters: with consent popups open the start behaviour is set to none before the next
  // line asks whether it is an ad.
  if (ConsentPopupsOpened && ConsentPopupsOpened() > 0 && SetAdStartBehaviourNone) SetAdStartBehaviourNone();
  if (AdStartBehaviourIsAd && AdStartBehaviourIsAd()) LoadingScreenManager::InitInterstitial = true;
  auto resume = [this] {
    Trace::Log("GF: Hay una Sesion empezada, la retomamos...");
    ChangeScene(SessionSceneName(), SplashToGame_LoadingScreen(), nullptr);
  };
  resume();
}

void GameFlow_Template::CheckDiscrepancy() {
  // A new or finished session is not a level in progress, so there is nothing to compare.
  if (!CurrentSession || !_Profile || CurrentSession->NewSession || CurrentSession->FinishedSession) return;
  const GameBehaviour& gb = GB();
  const UnlockLevelModeEnum m = gb.UnlockLevelMode;
  const int id = CurrentSession->Parameters().ID;
  // Only a warning: the next level is looked at without running the end of the game.
  const int next = _Profile->PeekNextLevel_ID(false);
  bool warn = false;
  if ((m == UnlockLevelModeEnum::NextLevelForced && gb.UseMenuLevels) || (!gb.UseMenuLevels && !gb.UseLevelSelector)) {
    // In these modes the session must hold exactly the next level: 8 in progress with 9 next gives
    // a warning. Level 0 is exempt.
    warn = id != 0 && id != next;
  } else if ((m == UnlockLevelModeEnum::NextLevel && gb.UseMenuLevels) || (!gb.UseMenuLevels && gb.UseLevelSelector)) {
    // Here a lower level is accepted: with 9 next, 8 in progress passes and 10 gives a warning.
    warn = id != 0 && id > next;
  } else if (m == UnlockLevelModeEnum::AfterFirst && gb.UseMenuLevels) {
    const int tile = CurrentSession->Tile();
    warn = !_Profile->GetHistory_IsTileUnlocked(tile, gb);
    if (!warn) {
      // Without a level list for the tile there is nothing to compare; no warning then.
      auto levels = NO_DBREADER::GetLevelsAtTile(tile);
      if (levels && !levels->empty())
        warn = !_Profile->GetHistory_IsLevelBeated(*std::min_element(levels->begin(), levels->end()), gb);
    }
  } else if (m == UnlockLevelModeEnum::AllLevels && gb.UseMenuLevels) {
    warn = !_Profile->GetHistory_IsTileUnlocked(CurrentSession->Tile(), gb);
  }
  if (warn) Trace::LogWarning("GF: Se encontró discrepancia de Niveles entre Perfil y Session");
}

void GameFlow_Template::CheckProfileAdaptation() {
  if (!_Profile) return;
  // Both numbers must be at least 1 to be compared. A profile of version 47 under version 44 also
  // gets through, but the loop in CheckVersion() would run from 48 to 44 and so takes no step.
  if (VersionCode() != _Profile->VersionCode && VersionCode() >= 1 && _Profile->VersionCode >= 1) CheckVersion();
}

void GameFlow_Template::CheckVersion() {
  _Profile->UpdateBD = true;
  Trace::Log("GF: Se encontró discordancia de versiones");
  // Goes up one version at a time, so no step is jumped over: a profile of version 10 under
  // version 22 passes 11, 12 and so on to 22, and each step can rely on the earlier ones.
  for (int v = _Profile->VersionCode + 1; v <= VersionCode(); ++v) {
    Trace::Log("GF: Adaptando Perfil: " + std::to_string(v - 1) + " -> " + std::to_string(v));
    AdaptGame(v);
    // Raised after the step, so AdaptGame() still sees the previous number in the profile.
    _Profile->VersionCode = v;
  }
  _Profile->Save();
  // Adaptation steps may change the session as well as the profile, so both are saved.
  if (CurrentSession) CurrentSession->Save();
}

void GameFlow_Template::FixDiscrepancy_MatchProfile(int session_ID, int profile_ID) {
  const int delta = session_ID - profile_ID;
  FixMatchProfileToSession(delta);
  eng::Log::Error("Discrepancy Happened! Profile was LOST???");
  if (!_Profile) return;
  if (delta > 0) {
    Trace::Log("GF: (FixDiscrepancy) Hay menos niveles en Profile de los que deberian, añadiendo...");
    // With session level 12 and profile level 9, entries 9, 10 and 11 are added; level 12 stays
    // out because it is the one in progress.
    for (int id = profile_ID; id < session_ID; ++id) {
      auto params = NO_DBREADER::GetLevelParameters(id).value_or(LevelParameters(id, gameSceneName(), 0));
      LevelProfile entry(1.0f, params, id, 0);
      entry.OnBeforeSerialize();
      _Profile->LevelHistory().push_back(entry);
      Trace::Log("GF: (FixDiscrepancy) Añadido nivel: " + std::to_string(id));
    }
  } else if (delta < 0) {
    Trace::Log("GF: (FixDiscrepancy) Hay mas niveles en Profile de los que deberian, removiendo...");
    for (int k = 0; k < -delta; ++k) {
      auto& h = _Profile->LevelHistory();
      std::erase_if(h, [&](const LevelProfile& e) { return e.Parameters.ID == profile_ID; });
      Trace::Log("GF: (FixDiscrepancy) Removiendo niveles: " + std::to_string(profile_ID));
      --profile_ID;
    }
  }
}

// ---- scenes ----

eng::Scene* GameFlow_Template::CurrentScene() const { return eng::SceneManager::GetActiveScene(); }

namespace {
bool ActiveIs(const std::string& name) {
  auto* s = eng::SceneManager::GetActiveScene();
  return s && s->name() == name;
}
}  // namespace

bool GameFlow_Template::IsMenuScene() const { return ActiveIs(menuSceneName()); }
bool GameFlow_Template::IsLoadingScene() const { return ActiveIs(loadingSceneName()); }
bool GameFlow_Template::IsSplashScene() const { return ActiveIs(splashSceneName()); }
bool GameFlow_Template::IsLevelsMenu() const { return ActiveIs(levelsMenuSceneName()); }

bool GameFlow_Template::IsGameScene(const std::string& sceneName) const {
  if (sceneName == gameSceneName()) return true;
  // A level can name a scene of its own, so the running session's scene counts as well. A new
  // session has no level in play and its scene name is ignored.
  return CurrentSession && !CurrentSession->NewSession && sceneName == CurrentSession->Parameters().SceneName;
}

bool GameFlow_Template::isGameScene() const {
  auto* s = CurrentScene();
  return s && IsGameScene(s->name());
}

bool GameFlow_Template::IsOtherScene(const std::string& n) const {
  // The loading scene is not in this list, so it counts as another scene.
  return n != splashSceneName() && n != menuSceneName() && n != gameSceneName() && n != levelsMenuSceneName();
}

bool GameFlow_Template::isOtherScene() const {
  auto* s = CurrentScene();
  return s && IsOtherScene(s->name());
}

std::string GameFlow_Template::SessionSceneName() const {
  if (CurrentSession && !CurrentSession->Parameters().SceneName.empty()) return CurrentSession->Parameters().SceneName;
  return gameSceneName();
}

bool GameFlow_Template::ChangeScene(const std::string& sceneName, LoadingMode Mode, std::function<void()> callback) {
  bool accepted = false;
  // Refused before any loading starts: the callback is dropped and one already waiting in
  // unicoCallback stays.
  if (!eng::SceneManager::IsRegistered(sceneName)) {
    eng::Log::Warning("GF: no scene named " + sceneName + "; the change is refused");
    return false;
  }
  switch (Mode) {
    case LoadingMode::ASync:
      Trace::Log("GF: Cargando Escena: " + sceneName);
      eng::SceneManager::LoadSceneAsync(sceneName, eng::LoadSceneMode::Single);
      unicoCallback = std::move(callback);
      accepted = true;
      break;
    case LoadingMode::Sync:
      Trace::Log("GF: Cargando Escena: " + sceneName);
      eng::SceneManager::LoadScene(sceneName, eng::LoadSceneMode::Single);
      unicoCallback = std::move(callback);
      accepted = true;
      break;
    case LoadingMode::LoadingScreen:
      Trace::Log("GF: Cargando Escena: " + sceneName + " con Loading Scene");
      // The callback goes to the loading screen in this mode and not into unicoCallback, so
      // SceneChanged() does not run it.
      accepted = LoadingScreenManager_Template::LoadScene(loadingSceneName(), sceneName, std::move(callback));
      if (!accepted) eng::Log::Warning("GF: the loading screen refused the change to " + sceneName);
      break;
    default:
      break;
  }
  // The event tells that a change was accepted, not that the new scene is ready; a refused change
  // sends none.
  if (accepted) {
    GEvent_GF_SceneChange e;
    e.sceneName = sceneName;
    e.Description = "GameFlow: Changing Scene";
    e.FireEvent();
  }
  return accepted;
}

bool GameFlow_Template::ChangeScene(int sceneIndex, LoadingMode Mode, std::function<void()> callback) {
  return ChangeScene(eng::SceneManager::NameOfBuildIndex(sceneIndex), Mode, std::move(callback));
}

void GameFlow_Template::SceneChanged(eng::Scene*, eng::Scene*) {
  // Taken out and cleared before it is called, so a callback that changes scene itself can leave a
  // new one without losing it afterwards.
  auto cb = std::move(unicoCallback);
  unicoCallback = nullptr;
  if (cb) cb();
}

void GameFlow_Template::MenuLoaded() {
  if (_Profile && _Profile->NewProfile) {
    Trace::Log("GF: Se encontró un nuevo Profile al entrar al Menú...");
    _Profile->NewProfile = false;
    _Profile->Save();
    OnProfileChanged.Invoke(_Profile.get());
  }
  if (CurrentSession && CurrentSession->FinishedSession && !CurrentSession->NewSession) {
    Trace::Log("GF: Se encontró una sesión caducada al entrar al menú, lanzando Session Dispose...");
    StartCoroutine(_disposeSession(CurrentSession));
  }
  OnMenuSceneLoaded.Invoke();
}

// Holds its own shared pointer, which keeps the session alive over the wait and makes the
// comparison afterwards reliable.
eng::Routine GameFlow_Template::_disposeSession(std::shared_ptr<LevelSession> scheduled) {
  co_await eng::NextFrame{};
  // Only the session that was waiting: one disposed meanwhile, or started after, is left alone.
  if (CurrentSession != scheduled || !scheduled->FinishedSession || scheduled->NewSession) co_return;
  SessionDispose(false, false, std::nullopt);
}

// ---- sessions ----

void GameFlow_Template::GoToGame(int level_id) {
  // An ID of -1 asks for the next level: 1 with an empty history, otherwise the profile's answer.
  // With a levels menu the same number is also passed as the relative one, so it is not worked out
  // from the tile.
  if (level_id == -1) {
    level_id = (!_Profile || _Profile->LevelHistory().empty()) ? 1 : _Profile->GetNextLevel_ID(isGameScene());
  }
  GoToGame_Internal(level_id, false, GB_UseLevelsMenu() ? level_id : 0, 0, false);
}

void GameFlow_Template::GoToGame_Internal(int level_id, bool discardOldSession, int level_relative, int tile,
                                          bool finalLevelonTile) {
  // Level 0 lies on no tile, so its place is zeroed. Once the game is beaten and set to load level
  // 0, ordinary level IDs are turned into 0 too. Negative IDs pass through, because they are
  // requests: -1 for the next level, -2 for the menu, -3 for the levels menu.
  if (level_id == 0 || (_Profile && _Profile->GameBeated() && GB_EndGame_Behaviour() == EndGameBehaviourEnum::LoadLevel0 &&
                        level_id >= 0)) {
    level_id = 0;
    level_relative = 0;
    tile = 0;
    finalLevelonTile = false;
  }
  // Read before the session can be replaced: IsGameScene() also compares with the session's own
  // scene name, so a later answer could differ.
  const bool fromGame = isGameScene();
  if (!CurrentSession) CurrentSession = NewFreshSession();
  // A level won but not yet merged (the game stopped during its end) is merged first, so that the
  // next level counts it.
  if (level_id == -1 && CurrentSession->FinishedSession && !CurrentSession->NewSession) FinishSession(discardOldSession);
  if (level_id == -1) {
    level_id = (!_Profile || _Profile->LevelHistory().empty()) ? 1 : _Profile->GetNextLevel_ID(fromGame);
    // The profile can answer 0 as well, after the check at the top has already run, so the place
    // is zeroed again.
    if (level_id == 0) {
      level_relative = 0;
      tile = 0;
      finalLevelonTile = false;
    }
  }
  // Counts five levels to a tile: level 13 on tile 2 becomes 13 - 10 = 3. On tile 0 the relative
  // number equals the ID.
  if (level_relative == 0) level_relative = level_id - 5 * tile;
  if (!GB_SessionPersists() || GB_BackFromGameDiscardsSession() || CurrentSession->NewSession ||
      CurrentSession->FinishedSession) {
    FinishSession(discardOldSession);
  } else if (CurrentSession->Parameters().ID == level_id) {
    // Nothing is replaced here, so NewSession stays false and the start block further down is
    // skipped; the saved board goes on as it was.
    Trace::Log("GF: Se ha encontrado una sesion anterior compatible con este nivel! La retomamos");
  } else {
    Trace::Log("GF: Se ha encontrado una sesion anterior, pero es OTRO nivel, finalizamos la sesión anterior y generamos unanueva");
    FinishSession(discardOldSession);
  }
  // Tested after the session has been settled, so a level just ended is stored even when no
  // further level follows.
  if (level_id == -3) {
    ChangeScene(levelsMenuSceneName(), GameToMenu_LoadingScreen(), nullptr);
    Trace::Log("GF: GoToGame llamado: No se encontrarón mas niveles, volviendo al mapa...");
    return;
  }
  if (level_id == -2) {
    ChangeScene(menuSceneName(), GameToMenu_LoadingScreen(), nullptr);
    Trace::Log("GF: GoToGame llamado: No se encontrarón mas niveles, volviendo al menú...");
    return;
  }
  Trace::Log("GF: GoToGame llamado: Iniciando nueva sesión y cargando siguiente nivel...");
  bool lastOnTile;
  if (level_id == NO_DBREADER::GetMaxLevel()) {
    Trace::Log("ENDGAME: Se trata del ultimo nivel!");
    lastOnTile = false;
  } else {
    lastOnTile = finalLevelonTile && GB_UseLevelsMenu();
  }
  if (CurrentSession->NewSession) {
    // Has to come before StartSession() and the save below, since that save could overwrite a
    // finished level the profile does not hold yet.
    if (!SettleFinishedLevel()) {
      LevelWaitsForSave(level_id);
      return;
    }
    CurrentSession->StartSession(level_id, level_relative, tile, lastOnTile);
    // Checked before Save(), so a session without words is not written to disk by this start.
    if (CurrentSession->Words().empty()) {
      NoLevelToStart(level_id);
      return;
    }
    CurrentSession->Save();
    GEvent_GF_PlayerGoesIntoNewSession e;
    e.level_id = level_id;
    e.puzzle_id = CurrentSession->Parameters().GetPuzzleParameters() ? CurrentSession->Parameters().GetPuzzleParameters()->PuzzleID : 0;
    e.Description = "Player Goes Into New Session";
    e.FireEvent();
  }
  ChangeScene(SessionSceneName(), fromGame ? GameToGame_LoadingScreen() : MenuToGame_LoadingScreen(), nullptr);
}

void GameFlow_Template::NoLevelToStart(int level_id) {
  const std::string text = "GF: no level with words could be found for level " + std::to_string(level_id) +
                           "; no session is started, going to the menu";
  Trace::LogError(text);
  eng::Log::Error(text);
  // Replaces the wordless session, so a later save does not write it.
  CurrentSession = NewFreshSession();
  if (!IsMenuScene()) ChangeScene(menuSceneName(), GameToMenu_LoadingScreen(), nullptr);
}

void GameFlow_Template::LevelWaitsForSave(int level_id) {
  const std::string text = "GF: the last level is not saved in the profile yet (its save failed again); level " +
                           std::to_string(level_id) + " is not started, the finished level stays on disk";
  Trace::LogError(text);
  eng::Log::Error(text);
  Toast::ShowToast(Localization::TranslateNoError("<SAVE_FAILED_RETRY>"));
  // The flag for the waiting level stays set, so the next attempt to start a level tries the
  // profile's save again.
  if (!IsMenuScene()) ChangeScene(menuSceneName(), GameToMenu_LoadingScreen(), nullptr);
}

void GameFlow_Template::AfterLevelEndSave(bool profileSaved, const std::string& sessionFile) {
  if (profileSaved) {
    DeleteSavedFile(sessionFile);
    finishedLevelOnDisk_ = false;
    return;
  }
  // Warns on the first failure; while the flag is already set, further failures are not logged
  // here.
  if (!finishedLevelOnDisk_) {
    const std::string text = "GF: the profile could not be saved at the level's end; the finished level stays in " +
                             sessionFile + " until it is";
    Trace::LogWarning(text);
    eng::Log::Warning(text);
  }
  finishedLevelOnDisk_ = true;
}

bool GameFlow_Template::SettleFinishedLevel() {
  // True means the session file may be overwritten. When an earlier profile save failed, it is
  // tried again now; another failure leaves both the file and the flag as they are.
  if (!finishedLevelOnDisk_) return true;
  if (!_Profile || !_Profile->Save()) return false;
  DeleteSavedFile(CurrentSession ? CurrentSession->SAVE_FILE() : std::string("SessionFile.dat"));
  finishedLevelOnDisk_ = false;
  return true;
}

void GameFlow_Template::FinishSession(bool discardOldSession, std::optional<eng::Vec3> position) {
  // A level broken off midway is replaced here and gets no history entry; the block below handles
  // a finished session alone.
  if (!CurrentSession || (!CurrentSession->NewSession && !CurrentSession->FinishedSession)) CurrentSession = NewFreshSession();
  CurrentSession->LevelFinished = eng::DateTime::Now();
  if (CurrentSession->FinishedSession && !CurrentSession->NewSession) {
    OnBeforeSessionFinish.Invoke();
    // Balances and the level counter are read before the session is merged, so the event carries
    // the values from before the merge.
    int coins = 0, rockets = 0, bullseye = 0;
    if (auto* cm = CurrencyManager_Template::i()) {
      coins = cm->GetCurrency("Money");
      rockets = cm->GetCurrency("Rocket");
      bullseye = cm->GetCurrency("Bullseye");
    }
    GEvent_GF_PlayerFinishSession e;
    // A plain pointer, meant for use during FireEvent(): storing the session right afterwards
    // replaces it, so a listener must not keep it.
    e.session = CurrentSession.get();
    e.CurrentCoins = coins;
    e.CurrentRockets = rockets;
    e.CurrentBullseye = bullseye;
    e.level = _Profile ? _Profile->levelCounter : 0;
    e.Description = "GF: Player Finished Session, and " + std::string(CurrentSession->PlayerWon() ? "won" : "lost") +
                    " with level ID " + std::to_string(CurrentSession->Parameters().ID);
    e.FireEvent();
    // With a profile, both ways put the finished level into the history. The discard leaves out
    // MergeSessionResults().
    if (discardOldSession) {
      SessionDiscard(true);
    } else {
      SessionDispose(true, false, position);
    }
    OnAfterSessionFinish.Invoke();
  }
  if (!CurrentSession) CurrentSession = NewFreshSession();
}

void GameFlow_Template::SessionDispose(bool noUI, bool fromMenu, std::optional<eng::Vec3> position) {
  if (!CurrentSession) {
    Trace::LogError("SessionDispose no encuentra una sesión activa!.\n Abortando...");
    return;
  }
  if (!CurrentSession->FinishedSession) Trace::LogWarning("La sesión no se marcó como terminada.");
  if (fromMenu && !IsMenuScene()) Trace::LogWarning("SessionDispose debe ser llamado desde el Menu");
  // The level's end is written first: a stop from here until the profile is saved finds the session
  // finished on disk and merges it at the next start; a stop after that finds its record in the
  // history and drops it. Either way the level is counted once and the game goes on after it.
  if (CurrentSession->FinishedSession) CurrentSession->Save();
  if (_Profile) _Profile->MergeSessionResults(*CurrentSession, position);
  if (fromMenu && IsMenuScene() && !noUI) Trace::LogWarning("No se ha encontrado a MenuController!");
  // The file name is taken while the session is still the old one; StoreSession() puts a fresh one
  // in its place.
  const std::string file = CurrentSession->SAVE_FILE();
  StoreSession();
  // The profile with the merged level is saved before the session file goes, so a stop in between
  // loses nothing (the next start recognises the already stored session); a save that fails keeps it.
  AfterLevelEndSave(!_Profile || _Profile->Save(), file);
  OnProfileChanged.Invoke(_Profile.get());
}

void GameFlow_Template::SessionDiscard(bool Store) {
  const std::string file = CurrentSession ? CurrentSession->SAVE_FILE() : std::string("SessionFile.dat");
  if (Store) {
    StoreSession();
    AfterLevelEndSave(!_Profile || _Profile->Save(), file);
    OnProfileChanged.Invoke(_Profile.get());
  } else {
    // A finished level waiting for the profile's save is not this session's to remove.
    if (!finishedLevelOnDisk_) DeleteSavedFile(file);
    CurrentSession = NewFreshSession();
  }
}

void GameFlow_Template::StoreSession() {
  if (_Profile && !_Profile->_LevelHistory) _Profile->_LevelHistory = std::make_shared<std::vector<LevelProfile>>();
  if (!CurrentSession) return;
  // An unfinished level enters the history when the settings keep aborted ones. The session is
  // replaced either way.
  if (_Profile && (CurrentSession->FinishedSession || GB_SaveAbortedLevelsOnHistory()))
    _Profile->LevelHistory().push_back(LevelProfileFromSession(*CurrentSession));
  CurrentSession = NewFreshSession();
  Trace::Log("GF: Session Almacenada con Exito...");
}

void GameFlow_Template::BackToMenu(bool Discard) {
  if (!GB_SessionPersists() || GB_BackFromGameDiscardsSession()) {
    if (CurrentSession) {
      // A level left for the menu ends unfinished: recorded, never as won.
      CurrentSession->SetPlayerCannotWin(true);
      CurrentSession->FinishedSession = true;
      CurrentSession->LevelFinished = eng::DateTime::Now();
      // Written as finished before anything else happens, so a stop right here leaves a level for
      // the next start to merge, not one to resume.
      CurrentSession->Save();
    }
    if (Discard) {
      Trace::Log("GF: BackToMenu llamado: Descartando sessión y volviendo al Menú...");
      SessionDiscard(true);
    } else {
      // The finished session stays in CurrentSession, where MenuLoaded() or the next
      // GoToGame_Internal() picks it up and stores it.
      Trace::Log("GF: BackToMenu llamado: Volviendo al Menú...");
    }
  } else {
    Trace::Log("GF: La Sesion NO se descarta al volver al Menu!");
  }
  ChangeScene(menuSceneName(), GameToMenu_LoadingScreen(), nullptr);
}

// The argument is ignored; the settings alone decide whether the session ends.
void GameFlow_Template::BackToLevelsMenu(bool) {
  if (!GB_SessionPersists() || GB_BackFromGameDiscardsSession()) {
    if (CurrentSession) {
      CurrentSession->SetPlayerCannotWin(true);
      CurrentSession->FinishedSession = true;
      CurrentSession->LevelFinished = eng::DateTime::Now();
      CurrentSession->Save();
    }
    // Unlike BackToMenu(), this settles the level at once, with its merge and its before and after
    // events, so the profile is up to date when the levels menu loads.
    FinishSession(false);
  } else {
    Trace::Log("GF: La Sesion NO se descarta al volver al Menu!");
  }
  ChangeScene(levelsMenuSceneName(), MenuToGame_LoadingScreen(), nullptr);
}

void GameFlow_Template::SaveAndQuit() {
  if (!initialized_) return;
  // While a finished level waits for the profile's save, the session on disk is that level: the
  // fresh one in memory is not written over it.
  if (CurrentSession && SettleFinishedLevel()) {
    if (GB_SessionPersists()) {
      CurrentSession->Save();
    } else {
      SessionDiscard(true);
    }
  }
  // Also runs when SettleFinishedLevel() has just failed. Its result is not used, so the finished
  // level's file and flag stay for the next settling.
  if (_Profile) _Profile->Save();
}

bool GameFlow_Template::DeleteSavedFile(const std::string& SAVE_FILE) {
  const std::string folder = eng::Paths::persistentDataPath();
  const bool existed = data_detail::Remove(eng::Paths::Join(folder, SAVE_FILE));
  // The temporary companion goes too, but the returned value speaks for the main file.
  data_detail::Remove(eng::Paths::Join(folder, "temp_" + SAVE_FILE));
  return existed;
}

bool GameFlow_Template::CheckIfSavedFile(const std::string& SAVE_FILE) {
  std::error_code ec;
  // With the error code a failed lookup gives false instead of throwing.
  return std::filesystem::exists(eng::Paths::Join(eng::Paths::persistentDataPath(), SAVE_FILE), ec);
}
