/*
 * Carries a level scene from its start-up checks to its way out. LaunchCheckList walks the check
 * list; a check answers through a callback that re-enters LaunchCheckList, and when the list runs
 * out GameStart is called. At the level's end LevelFinished settles the session with the game
 * flow, copies the level's position into the temporal_ fields and stores a route, which
 * Post_LevelFinished then runs. The session and profile come from the game flow on first use and
 * stay cached here, so both can be null when there is no flow.
 */
#include "TolvanPlugins/GameFlow/GameController_Template.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "TolvanPlugins/Toasts/Toast.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"

eng::Ref<GameController> GameController_Template::_instance;

namespace {
// The flag exists for its initialiser, which registers the hook during static initialisation.
// Without the reset, the static reference would carry a controller over into the next engine run.
const bool kReset = eng::OnReset([] {
  GameController_Template::_instance.Reset();
});

// Checks for an instance before asking for it, so callers get null when there is no game flow and
// must test for it.
GameFlow_Template* Flow() { return GameFlow_Template::isInstanceNull() ? nullptr : GameFlow_Template::i(); }
}  // namespace

// Only an item already checked and happened blocks this one, so an avoided check has to stand
// earlier in the list to have any effect. A name that is not in the list blocks nothing.
bool GCCheckListItem::PassCheckOthers(const std::vector<GCCheckListItem>& list) const {
  for (const auto& name : AvoidOtherChecks) {
    for (const auto& item : list) {
      if (item.Name != name) continue;
      if (item.Checked && item.Happened) return false;
      break;  // the first item of that name decides
    }
  }
  return true;
}

// ---- instance, session, profile ----

GameController* GameController_Template::i() {
  // The scene search runs only while an engine exists and nothing is cached; a search that finds
  // nothing is repeated on the next call.
  if (!_instance && eng::Engine::Current()) _instance.Reset(eng::FindObjectOfType<GameController>());
  return _instance.get();
}

void GameController_Template::SetI(GameController* c) { _instance.Reset(c); }

// The cached pointer shares ownership and is not refreshed when the flow replaces its
// CurrentSession. After a discard or finish this can therefore still return the session that was
// played, while flow->CurrentSession is another one.
LevelSession* GameController_Template::currentSession() {
  if (_currentSession) return _currentSession.get();
  auto* flow = Flow();
  if (!flow) return nullptr;
  if (!flow->CurrentSession) {
    Trace::LogWarning("No se encontró una sesión activa, Generando una nueva");
    flow->LoadSession();
  }
  _currentSession = flow->CurrentSession;
  return _currentSession.get();
}

::Profile* GameController_Template::profile() {
  if (_p) return _p;
  auto* flow = Flow();
  if (!flow) return nullptr;
  if (!flow->Profile()) {
    Trace::LogWarning("No se encontró un Perfil activo, Generando uno nuevo");
    flow->LoadProfile();
  }
  // A plain pointer, not owned here: the profile must outlive this controller's use of it.
  _p = flow->Profile();
  return _p;
}

// ---- game-behaviour properties ----

WinGameBehaviourEnum GameController_Template::WinMode() { return GameFlow_Template::GB_WinGameBehaviour(); }
LoseGameBehaviourEnum GameController_Template::LoseMode() { return GameFlow_Template::GB_LoseGameBehaviour(); }
MergeWhenLoseGameBehaviourEnum GameController_Template::LoseMergeMode() {
  return GameFlow_Template::GB_MergeWhenLoseBehaviour();
}
bool GameController_Template::UseLevelsMenu() { return GameFlow_Template::GB_UseLevelsMenu(); }
WinGameBehaviourMenuLevelsEnum GameController_Template::WinModeLevelsMenu() {
  return GameFlow_Template::GB_WinGameBehaviourMenuLevels();
}
UnlockLevelModeEnum GameController_Template::UnlockLevelMode() { return GameFlow_Template::GB_UnlockLevelMode(); }
UnlockTileModeEnum GameController_Template::UnlockTileMode() { return GameFlow_Template::GB_UnlockTileMode(); }
bool GameController_Template::AutoLevelFinished() { return GameFlow_Template::GB_AutoLevelFinished(); }
bool GameController_Template::BackButtonTakesToMenu() { return GameFlow_Template::GB_BackButtonTakesToMenu(); }
int GameController_Template::xStars() { return GameFlow_Template::GB_xStars(); }

// ---- lifecycle ----

void GameController_Template::Awake() {
  // The first controller to wake keeps the slot. The cast leaves the slot empty when the object is
  // not a GameController.
  if (!_instance) {
    if (auto* self = dynamic_cast<GameController*>(this)) _instance.Reset(self);
  }
}

void GameController_Template::Start() {
  if (auto* p = profile()) p->SetUnlockTileAnimation(-1);
}

void GameController_Template::OnEnable() {
  BackToExit_firstClick = false;
  // The listener captures this, so its id is kept for OnDisable to remove it; left registered, it
  // could call into a destroyed controller.
  if (auto* flow = Flow())
    back_listener_ = flow->OnAndroidBackButtonPress.Add([this](bool hayPopup) { AndroidBackButtonPressed(hayPopup); });
}

void GameController_Template::OnDisable() {
  if (back_listener_ >= 0) {
    if (auto* flow = Flow()) flow->OnAndroidBackButtonPress.Remove(back_listener_);
  }
  back_listener_ = -1;
}

void GameController_Template::OnDestroy() {
  // Clears the slot only if it holds this object, so a controller registered in its place through
  // SetI stays reachable.
  if (_instance.get() == this) _instance.Reset();
}

// ---- the check list ----

GCCheckParameters GameController_Template::MakeParameters(int id, bool withCallback) {
  GCCheckParameters p;
  auto* s = currentSession();
  p.LevelID = s ? s->Parameters().ID : 0;
  if (withCallback) p.Callback = [this](bool happened, int next) { LaunchCheckList(happened, next); };
  p.ID = id;
  p.CheckList = InitializeCheckList;
  p.IsGameSceneStarted = s ? s->IsGameSceneStarted : false;
  return p;
}

// Records the answer for id, then looks for the next check to run. With three items, an id of -1
// records nothing and starts at item 0; an answer for item 0 moves on to item 1; an answer for
// item 2 gives next = 3, which ends the list and calls GameStart with ID 3. A check that answers
// at once re-enters this method before RunCheck returns; one that keeps the callback makes the
// list wait.
void GameController_Template::LaunchCheckList(bool happened, int id) {
  if (!InitializeCheckList) {
    GameStart(MakeParameters(id, false));
    return;
  }
  auto& list = *InitializeCheckList;
  while (true) {
    // The bounds test lets the starting id of -1 through without marking an item.
    if (id >= 0 && id < static_cast<int>(list.size())) {
      list[static_cast<size_t>(id)].Checked = true;
      list[static_cast<size_t>(id)].Happened = happened;
    }
    const int next = id + 1;
    if (list.empty() || next >= static_cast<int>(list.size())) {
      GameStart(MakeParameters(next, false));
      return;
    }
    auto& item = list[static_cast<size_t>(next)];
    // A check that comes due once the level has ended (the swipe guide holds the list until the
    // level's last word) has no level in play to show over: it is answered at once, with no screen,
    // and what it would show stays for the next level's start (the notification that opened the game
    // is replayed there). Its pop-up would otherwise open over the level's end and live on into the
    // next scene.
    if (LevelEnded()) {
      id = next;
      happened = false;
      continue;
    }
    // Moving id on and looping marks the skipped item as checked but not happened, so it does not
    // block later items that avoid it.
    if (!item.PassCheckOthers(list)) {
      // skipped: checked, not happened
      id = next;
      happened = false;
      continue;
    }
    if (!item.Checker) return;  // the list stalls here
    auto checker = item.Checker;  // the item may be replaced while the check runs
    RunCheck(checker, next);
    return;
  }
}

// Besides the finished flag, a session counts as ended only if it is not new and has words; an
// empty board is not an ended level, whatever IsGameEnded says.
bool GameController_Template::LevelEnded() {
  if (isLevelFinished) return true;
  auto* s = currentSession();
  return s && !s->NewSession && !s->Words().empty() && s->IsGameEnded();
}

void GameController_Template::RunCheck(const std::function<void(GCCheckParameters)>& checker, int id) {
  // A check that throws before it answers would hold the level's input blocker up for good: it
  // counts as answered, not happened.
  auto answered = std::make_shared<bool>(false);
  GCCheckParameters p = MakeParameters(id, true);
  // The flag is shared because a check may keep the callback after RunCheck has returned. It is
  // set before the answer is passed on, so an exception thrown further along the list, by
  // GameStart for example, is not taken for a missing answer and the check is not answered twice.
  p.Callback = [answered, callback = p.Callback](bool happened, int next) {
    *answered = true;
    callback(happened, next);
  };
  try {
    checker(p);
  } catch (const std::exception& e) {
    // The name is looked up in the current list with a bounds test, since the check may have
    // replaced the list; otherwise the index stands in for it.
    const std::string name = InitializeCheckList && id < static_cast<int>(InitializeCheckList->size())
                                 ? (*InitializeCheckList)[static_cast<size_t>(id)].Name
                                 : std::to_string(id);
    Trace::LogWarning("GC: the start check " + name + " failed: " + e.what());
    if (!*answered) p.Callback(false, id);
  }
}

// ---- the back key and the menu button ----

void GameController_Template::AndroidBackButtonPressed(bool HayPopup) {
  // A press made while a pop-up is open neither counts as the first press nor clears an earlier
  // one.
  if (HayPopup) return;
  if (BackToExit_firstClick) {
    eng::Application::Quit();
    return;
  }
  BackToExit_firstClick = true;
  // An older wait still running would clear the flag too early for this press, so it is stopped
  // first. With the default 3 seconds, presses at 0 and 2 seconds quit, while a press at 4 seconds
  // counts as a first one again.
  if (back_wait_.isRunning()) StopCoroutine(back_wait_);
  back_wait_ = StartCoroutine(_backToExitWait());
  const std::string text = Localization::TranslateNoError(BackToExit_Localization_Key);
  Toast::ShowToast(text);
}

eng::Routine GameController_Template::_backToExitWait() {
  co_await eng::WaitForSecondsRealtime{BackToExit_Time};
  BackToExit_firstClick = false;
}

void GameController_Template::PlayerBackToMenu() {
  Trace::Log("GC: Jugador vuelve a Menu");
  auto* flow = Flow();
  if (!flow) return;
  // Either session setting is enough to ask for a discard, but it happens only when losing also
  // discards the benefits. Leaving the scene follows in both cases.
  if ((!GameFlow_Template::GB_SessionPersists() || GameFlow_Template::GB_BackFromGameDiscardsSession()) &&
      LoseMergeMode() == MergeWhenLoseGameBehaviourEnum::DiscardSessionBenefits) {
    flow->SessionDiscard(true);
    Trace::Log("GC: Sesion descartada");
  }
  auto* p = profile();
  // True only when the game is beaten, the end-game setting is LoadLevel0 and the map button is
  // removed; the player then goes to the main menu even though a levels menu is in use.
  const bool gameBeatenWithoutMap = p && p->GameBeated() &&
                                    GameFlow_Template::GB_EndGame_Behaviour() == EndGameBehaviourEnum::LoadLevel0 &&
                                    GameFlow_Template::GB_EndGame_RemoveMapButton();
  if (!UseLevelsMenu() || BackButtonTakesToMenu() || gameBeatenWithoutMap) {
    flow->BackToMenu(false);
  } else {
    flow->BackToLevelsMenu(false);
  }
}

// ---- the level end: finishing and routing ----

void GameController_Template::LevelFinished() {
  // In automatic mode the stored route marks that the level has already been finished. It is not
  // cleared after running, so a repeated call stops here.
  if (AfterLevel_Callback && AutoLevelFinished()) {
    Trace::LogWarning("GC: LevelFinished ha sido llamado dos veces! Hay que llamar a Post_LevelFinished despues!");
    return;
  }
  auto* flow = Flow();
  auto* s = currentSession();
  // Set before the null checks, so LevelEnded reports the end even when there is no flow or
  // session to settle.
  isLevelFinished = true;
  if (!flow || !s) {
    Trace::LogError("GC: LevelFinished without a game flow or a session");
    return;
  }
  // Hold the session: discarding and finishing replace the game flow's current one.
  auto held = _currentSession;
  const bool won = s->PlayerWon();
  s->FinishedSession = true;
  // A session still marked new is discarded here, and the later finish and discard calls are
  // skipped for it, so it is settled once.
  const bool untouched = s->NewSession;
  if (untouched) {
    Trace::LogError("GC: La session está sin estrenar!\nFue generada durante esta Escena por un agente externo!");
    flow->SessionDiscard(false);
  }
  // Copied because the routes may run much later, when the flow's current session is no longer
  // this one.
  temporal_myLevelID = s->Parameters().ID;
  temporal_Level = s->Level();
  temporal_tile = s->Tile();
  temporal_LastLevelOnTile = s->LastLevelOnTile;
  const char* continues = AutoLevelFinished() ? "GC: Finishing Session now, Scene Finishes now"
                                              : "GC: Finishing Session now, Scene Continues...";
  if (won) {
    Trace::Log("GC: Player Won..");
    Trace::Log(continues);
    if (!untouched) flow->FinishSession(false, std::nullopt);
  } else {
    Trace::Log("GC: Player Lost...");
    if (LoseMergeMode() == MergeWhenLoseGameBehaviourEnum::MergeBenefits) {
      Trace::Log(continues);
      if (!AutoLevelFinished() && !untouched) flow->FinishSession(false, std::nullopt);
    } else {
      Trace::Log("GC: Discarding Session...");
      if (!untouched) flow->SessionDiscard(true);
      if (!AutoLevelFinished()) Trace::Log("GC: Scene Continues...");
    }
  }
  // Must come after the temporal_ copies, since the choice reads temporal_LastLevelOnTile. In
  // automatic mode the route runs at once; otherwise it waits for a call to Post_LevelFinished.
  AfterLevel_Callback = ChooseRoute(won);
  if (AutoLevelFinished()) Post_LevelFinished();
}

// Settings are read now, not when the route runs, so a later change does not alter a stored route.
// The lambdas call virtual methods, so a subclass's overrides take effect. An empty result makes
// Post_LevelFinished log its warning instead of leaving the scene.
std::function<void()> GameController_Template::ChooseRoute(bool won) {
  if (won) {
    if (!UseLevelsMenu()) {
      switch (WinMode()) {
        case WinGameBehaviourEnum::ContinueToNextLevel: return [this] { PlayerWon_NoLevelsMenu_GoToNextLevel(); };
        case WinGameBehaviourEnum::BackToMenuAfterLevel: return [this] { PlayerWon_NoLevelsMenu_BackToMenu(); };
      }
      return {};
    }
    switch (WinModeLevelsMenu()) {
      case WinGameBehaviourMenuLevelsEnum::ContinueUntilTileCompleted:
        if (temporal_LastLevelOnTile) {
          Trace::Log("GC: (levelsMenu) Last Level on this TILE!");
          return [this] { PlayerWon_LevelsMenu_BackToMenu(); };
        }
        return [this] { PlayerWon_LevelsMenu_GoToNextLevel(); };
      case WinGameBehaviourMenuLevelsEnum::ContinueToNextLevel: return [this] { PlayerWon_LevelsMenu_GoToNextLevel(); };
      case WinGameBehaviourMenuLevelsEnum::BackToMenuAfterLevel: return [this] { PlayerWon_LevelsMenu_BackToMenu(); };
    }
    return {};
  }
  switch (LoseMode()) {
    case LoseGameBehaviourEnum::BackToMenu:
      if (UseLevelsMenu()) return [this] { PlayerLost_LevelsMenu_BackToMenu(); };
      return [this] { PlayerLost_NoLevelsMenu_BackToMenu(); };
    case LoseGameBehaviourEnum::RestartLevel:
      if (UseLevelsMenu()) return [this] { PlayerLost_LevelsMenu_RestartLevel(); };
      return [this] { PlayerLost_NoLevelsMenu_RestartLevel(); };
  }
  return {};
}

void GameController_Template::Post_LevelFinished() {
  if (AfterLevel_Callback) {
    // Running a local copy lets the route replace AfterLevel_Callback without destroying the
    // function being executed.
    auto route = AfterLevel_Callback;  // kept: it is not cleared after it runs
    route();
    return;
  }
  Trace::LogWarning(
      "GC: Post_LevelFinished ha sido llamado antes de que LevelFinished sea llamado... debes llamar a LevelFinished antes!");
}

void GameController_Template::PlayerWon_NoLevelsMenu_GoToNextLevel() {
  Trace::Log("GC: Next Level...");
  if (auto* flow = Flow()) flow->GoToGame(-1);
}

void GameController_Template::PlayerWon_NoLevelsMenu_BackToMenu() {
  Trace::Log("GC: Back To Menu...");
  if (auto* flow = Flow()) flow->BackToMenu(false);
}

// With a levels menu in use, the menu returned to is the levels menu, not the main one.
void GameController_Template::PlayerWon_LevelsMenu_BackToMenu() {
  Trace::Log("GC: (levelsMenu) Back To LevelsMenu...");
  if (auto* flow = Flow()) flow->BackToLevelsMenu(false);
}

// Level IDs run on across tiles, while the level number restarts at 1 on each tile. From ID 12,
// level 4 of tile 2, the next is ID 13 as level 5 of tile 2; if level 4 was the tile's last, it is
// ID 13 as level 1 of tile 3. If tile 2 was also the highest tile, 3 > 2 leads to the levels menu.
void GameController_Template::PlayerWon_LevelsMenu_GoToNextLevel() {
  Trace::Log("GC: (levelsMenu) Next Level...");
  auto* flow = Flow();
  if (!flow) return;
  const int maxTile = NO_DBREADER::GetMaxTile();
  int tile = temporal_tile;
  int relative = temporal_Level + 1;
  if (temporal_LastLevelOnTile) {
    tile = temporal_tile + 1;
    if (tile > maxTile) {
      flow->BackToLevelsMenu(false);
      return;
    }
    relative = 1;
  }
  // A tile that the database lists no levels for counts as a tile of no levels.
  const auto levels = NO_DBREADER::GetLevelsAtTile(tile);
  // The count tells whether the next level is its tile's last: level 5 of 5 is. A count of 0 never
  // matches, because relative is at least 1 for a level that has a position on a tile.
  const int count = levels ? static_cast<int>(levels->size()) : 0;
  if (NO_DBREADER::GetMaxLevel() >= temporal_myLevelID + 1) {
    flow->GoToGame_Internal(temporal_myLevelID + 1, false, relative, tile, relative == count);
    return;
  }
  // Reached when no level has the next ID. This asks the flow for its own current session, not the
  // cached one, and passes the win button's position only if a button is assigned.
  if (flow->CurrentSession && flow->CurrentSession->FinishedSession) {
    std::optional<eng::Vec3> at;
    if (WinButton_Transform) at = WinButton_Transform->position();
    flow->FinishSession(false, at);
  }
  flow->GoToGame(-1);
}

void GameController_Template::PlayerLost_NoLevelsMenu_BackToMenu() {
  Trace::Log("GC: Back To Menu...");
  if (auto* flow = Flow()) flow->BackToMenu(false);
}

void GameController_Template::PlayerLost_LevelsMenu_BackToMenu() {
  Trace::Log("GC: (LevelsMenu) Back To MenuLevels...");
  if (auto* flow = Flow()) flow->BackToLevelsMenu(false);
}

void GameController_Template::PlayerLost_NoLevelsMenu_RestartLevel() {
  Trace::Log("GC: Restarting Level...");
  // Without a levels menu the level is reloaded by ID alone, with level and tile left at 0.
  if (auto* flow = Flow()) flow->GoToGame_Internal(temporal_myLevelID, false, 0, 0, false);
}

void GameController_Template::PlayerLost_LevelsMenu_RestartLevel() {
  Trace::Log("GC: (LevelsMenu) Restarting Level...");
  // Uses the saved position, since a lost session may already have been discarded by
  // LevelFinished.
  if (auto* flow = Flow())
    flow->GoToGame_Internal(temporal_myLevelID, false, temporal_Level, temporal_tile, temporal_LastLevelOnTile);
}
