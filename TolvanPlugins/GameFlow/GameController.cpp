/*
 * Carries one level scene from entry to exit as a chain of callbacks and coroutines. Start waits
 * out any ad or loading screen, StartMe hands the session to the board and launches the check
 * list, and GameStart unlocks input. During play, events bring in drags and correct words, and
 * Check_Chest_Win decides whether a chest or the level end follows. LevelFinished then passes
 * control through the coin step and the pop-ups to Post_LevelFinished. The static flags outlive
 * the controller, while one-shot listeners are armed before the pop-up or animation they wait for,
 * because the answer can arrive inside the opening call.
 */
#include "TolvanPlugins/GameFlow/GameController.h"

#include <algorithm>
#include <limits>

#include "TolvanPlugins/AccentsDictionary/AccentsDictionary.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/CurrencySystem/CurrencyUI.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/Plinkett/UI/SingleLetter.h"
#include "TolvanPlugins/Plinkett/Utils/FadeCanvas.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystem.h"
#include "engine/anim/tween.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/ui/canvas.h"

bool GameController::Initialized = false;
bool GameController::SkipEnterAnim = false;
bool GameController::isNewRank = false;
int GameController::LastIDLevel = -2;
bool GameController::Bees_Chest_Open = false;

namespace {
// The constant exists so that the hook is registered during static initialisation. Its values
// repeat the initialisers above and the wait limits in the header, so a changed default has to be
// changed in both places.
const bool kReset = eng::OnReset([] {
  GameController::Initialized = false;
  GameController::SkipEnterAnim = false;
  GameController::isNewRank = false;
  GameController::LastIDLevel = -2;
  GameController::Bees_Chest_Open = false;
  GameController::HiddenCoinsWaitLimit = 8.0f;
  GameController::BeesChestWaitLimit = 30.0f;
  LevelNeighbours::Reset();
});

// The ROCKET_DELAY of the board slots: the delay between the letters of one rocket reveal.
constexpr float kRocketDelay = 0.3f;

// Callers must handle null, which stands for "no flow exists".
GameFlow_Template* Flow() { return GameFlow_Template::isInstanceNull() ? nullptr : GameFlow_Template::i(); }

// Shared by the scene entry in Start and the PreCheck at the level end, so both ask about the same
// conditions. Start adds Show when the player does not come from the splash scene.
constexpr CheckStepParameters kEntrySteps = CheckStepParameters::Point | CheckStepParameters::NoAds |
                                            CheckStepParameters::Load | CheckStepParameters::Time |
                                            CheckStepParameters::HiTier;
}  // namespace

// ---- the content's fade ----

void GameController::SetContentAlpha(float alpha) {
  if (fCanvas) fCanvas->SetAlpha(alpha);
}

// A missing canvas or canvas group counts as fully visible, since nothing could be hiding the
// content.
float GameController::ContentAlpha() const { return fCanvas && fCanvas->myCG ? fCanvas->myCG->alpha() : 1.0f; }

// The level end and the notification flow continue from `after`, so it has to run even when there
// is no canvas to fade.
void GameController::FadeContent(float from, float to, float seconds, float wait, std::function<void()> after) {
  if (fCanvas) {
    if (wait > 0) {
      fCanvas->WaitAndFadeTo(from, to, seconds, wait, std::move(after));
    } else {
      fCanvas->FadeTo(from, to, seconds, std::move(after));
    }
    return;
  }
  // No fade canvas: only the time passes.
  if (fade_.isRunning()) StopCoroutine(fade_);
  // The lambda captures nothing and takes everything as parameters. A coroutine copies its
  // parameters into its frame, but captures would stay in the closure, which is gone once
  // FadeContent returns.
  auto run = [](GameController* self, float from, float to, float seconds, float wait,
                std::function<void()> after) -> eng::Routine {
    if (wait > 0) co_await eng::WaitForSeconds{wait};
    self->SetContentAlpha(from);
    float t = 0;
    while (t < seconds) {
      co_await eng::NextFrame{};
      t += eng::Time::deltaTime();
      // Linear blend, capped so a long last frame cannot overshoot. Fading 1 to 0 in 0.5 s, t =
      // 0.2 gives 1 - 0.4 = 0.6, and t = 0.52 gives exactly 0. With zero seconds the loop is
      // skipped and the division never happens.
      self->SetContentAlpha(from + (to - from) * std::min(1.0f, t / seconds));
    }
    self->SetContentAlpha(to);
    if (after) after();
  };
  // The handle lets the next timed fade stop this one; the `after` of a stopped fade does not run.
  fade_ = StartCoroutine(run(this, from, to, seconds, wait, std::move(after)));
}

// ---- waits ----

eng::Routine GameController::_waitFor(float seconds, std::function<void()> act) {
  co_await eng::WaitForSeconds{seconds};
  if (act) act();
}

eng::Routine GameController::_waitFrame(std::function<void()> act) {
  co_await eng::NextFrame{};
  if (act) act();
}

bool GameController::openPopUp(const std::string& name) { return LevelNeighbours::Popup(name); }

// ---- lifecycle ----

void GameController::Awake() {
  GameController_Template::Awake();
  if (auto* s = currentSession()) s->NewSession = false;
  Initialized = false;
  // The content stays hidden until the EnterAnimation check fades it in, so the start-up gifts
  // appear over an empty scene.
  SetContentAlpha(0);
}

void GameController::Start() {
  Initialized = false;
  GameController_Template::Start();
  // Without a scene hook the entry is treated as coming from the splash scene, which leads to the
  // loading-screen wait.
  const std::string current = LevelNeighbours::CURRENT_SCENE ? LevelNeighbours::CURRENT_SCENE() : "SPLASH";
  if (current != "SPLASH") {
    auto r = LevelNeighbours::SetScene("GAMEPLAY", kEntrySteps | CheckStepParameters::Show);
    if (r.Shown) {
      // With an ad shown on entry the board is set up only after it closes, and EnterAnimation
      // then shows the content without its fade.
      SkipEnterAnim = true;
      StartCoroutine(_waitAd());
    } else {
      StartMe();
    }
  } else {
    LevelNeighbours::SetScene("GAMEPLAY", kEntrySteps);
    StartCoroutine(_waitLoadingScreen());
  }
}

eng::Routine GameController::_waitAd() {
  // Tested once before waiting, so an ad that is already closed costs no extra frame.
  if (LevelNeighbours::Ask(LevelNeighbours::MinimizedForAd)) {
    co_await eng::WaitUntil([] { return !LevelNeighbours::Ask(LevelNeighbours::MinimizedForAd); });
  }
  StartMe();
}

eng::Routine GameController::_waitLoadingScreen() {
  co_await eng::NextFrame{};
  // Asked one frame after Start. If an interstitial is pending, both flags must clear before the
  // level starts; otherwise it starts at once.
  if (LoadingScreenManager::WaitInterstitial()) {
    co_await eng::WaitUntil([] { return !LoadingScreenManager::WaitInterstitial() && !LoadingScreenManager::WaitingOthers; });
  }
  StartMe();
}

void GameController::OnEnable() {
  GameController_Template::OnEnable();
  // A listener is identified by the object and the method together, so each registration here
  // needs the same pair in OnDisable.
  GEvent_Letter_OnUp::RegisterListener({this, &GameController::Letter_OnUp_Listener});
  GEvent_Data_WordIsCorrect::RegisterListener({this, &GameController::Data_OnWordCorrect_Listener});
  GEvent_Data_OnLetterStatusChanged::RegisterListener({this, &GameController::LetterStatusChanged_listener});
  GEVent_Not_NotificationClicked::RegisterListener({this, &GameController::NotificationClickedListener});
  GEvent_PopUpWin_ParticleFinish::RegisterListener({this, &GameController::PopUpWin_ParticleFinish_listener});
}

void GameController::OnDisable() {
  GameController_Template::OnDisable();
  GEvent_Letter_OnUp::UnregisterListener({this, &GameController::Letter_OnUp_Listener});
  GEvent_Data_WordIsCorrect::UnregisterListener({this, &GameController::Data_OnWordCorrect_Listener});
  GEvent_Data_OnLetterStatusChanged::UnregisterListener({this, &GameController::LetterStatusChanged_listener});
  GEVent_Not_NotificationClicked::UnregisterListener({this, &GameController::NotificationClickedListener});
  GEvent_PopUpWin_ParticleFinish::UnregisterListener({this, &GameController::PopUpWin_ParticleFinish_listener});
  // Dropping these waits unheard keeps a pop-up that closes later from driving the level end of a
  // disabled controller.
  hiddenCoinsDone_.Stop();
  beesChestClosed_.Stop();
  winClosed_.Stop();
  rouletteClosed_.Stop();
  levelUpClosed_.Stop();
  StopTimerListening();
  if (auto* s = _currentSession.get()) s->chestNotificationActive = false;
  if (BannerCloserCor.isRunning()) StopCoroutine(BannerCloserCor);
  BannerCloserCor = {};
}

void GameController::OnDestroy() {
  // Hooks that other subsystems call later must not reach a controller that is gone.
  if (dailyGiftHook_ >= 0) LevelNeighbours::DailyGiftPanelUI_OnClosePopUp.Remove(dailyGiftHook_);
  if (notificationGiftHook_ >= 0) LevelNeighbours::DailyGiftPanelUI_OnClosePopUp.Remove(notificationGiftHook_);
  dailyGiftHook_ = notificationGiftHook_ = -1;
  // Parameters still held mean a notification replay has not finished, so the global callback
  // still captures this controller.
  if (notCheckParams) LevelNeighbours::NotificatinActionFinished = nullptr;
  // Cleared only if this controller installed it, so a callback set by someone else survives.
  if (ownsRouletteClose_) LevelNeighbours::RoulettePopUp_DoOnClose = nullptr;
  GameController_Template::OnDestroy();
}

// ---- the start ----

void GameController::StartTimerListening() {
  // A negative id means "not registered"; the test prevents a second registration whose id would
  // overwrite the first.
  if (timer_listener_ < 0)
    timer_listener_ = TimeSystem::AddTimerUpdate([this](eng::DateTime now) { CheckChestTime(now); });
}

void GameController::StopTimerListening() {
  // The delayed start is cancelled too, or it would register the timer after this stop.
  if (timerStart_.isRunning()) StopCoroutine(timerStart_);
  if (timer_listener_ >= 0) TimeSystem::RemoveTimerUpdate(timer_listener_);
  timer_listener_ = -1;
}

void GameController::FireHiddenLight() {
  GEvent_Data_OnHiddenAdded e;
  e.Description = "Data: check hidden words notification";
  e.FireEvent();
}

// The wheel and the board take the session's letters and words.
void GameController::InitializeBoard(LevelSession* s) {
  {
    GEvent_LetterControlManager_Initialize e;
    e.session = s;
    e.Description = "GameController: Initialize LetterControlManager";
    e.FireEvent();
  }
  {
    GEvent_UIWordsPanelController_Initialize e;
    e.session = s;
    e.Description = "GameController: Initialize UIWordsPanelController";
    e.FireEvent();
  }
}

// The wheel and board receive the session before the check list runs, because later checks launch
// bees and give hints on that session.
void GameController::StartMe() {
  auto* s = currentSession();
  InitializeBoard(s);
  if (auto* ui = CurrencyUI::GetInstance(CurrencyManager_Template::MONEY)) {
    ui->InstantUpdate();
  } else {
    Trace::LogError("Currency UI en el Start de GameController es NULL!");
  }
  // Chest notices are held back for the first second. The level can already be over by then, hence
  // the test when the wait ends.
  timerStart_ = StartCoroutine(_waitFor(1.0f, [this] {
    if (!isLevelFinished) StartTimerListening();
  }));
  FireHiddenLight();
  if (s) {
    // A chest left over from an earlier visit to the same session must not be announced or opened
    // in this one.
    s->hasChest = false;
    s->chestNotificationActive = false;
  }
  InitializeCheckList = BuildCheckList();
  LaunchCheckList(false, -1);
}

void GameController::GameStart(GCCheckParameters p) {
  // Replayed hints can finish the level while the checks run; then play never starts.
  if (isLevelFinished) return;
  if (PlayerBlocker) PlayerBlocker->SetActive(false);
  Initialized = true;
  if (p.Callback) p.Callback(true, p.ID);
  if (auto* s = currentSession()) s->IsGameSceneStarted = true;
}

// ---- play ----

void GameController::Letter_OnUp_Listener(GEvent_Letter_OnUp& e) {
  // Letters are joined in the order they were dragged over, skipping null entries. The session
  // judges the result, and a correct word comes back through Data_OnWordCorrect_Listener.
  std::string word;
  for (const auto* letter : e.clickedLetters) {
    if (letter) word += letter->myChar;
  }
  if (auto* s = currentSession()) s->CheckWord(word, profile(), -1, -1);
}

void GameController::Data_OnWordCorrect_Listener(GEvent_Data_WordIsCorrect& e) {
  auto* s = currentSession();
  // Copied out because the delayed lambda below runs after the event object is gone.
  const bool isLastWord = e.isLastWord;
  // A negative delay marks a word that no rocket revealed; only such words earn praise.
  if (e.Rocket_Delay < 0 && s) {
    // The listed form keeps its accents and the session's main word has none: compare folded forms.
    const bool isMainWord = AccentsDictionary::GetWordWithoutAccents(e.correctWord._originalWord) ==
                            AccentsDictionary::GetWordWithoutAccents(s->MainWord);
    FireMotivationalWords(isLastWord, s->hasChest, isMainWord);
  }
  if (e.Max_Rocket_Delay <= 0) {
    Check_Chest_Win(isLastWord);
  } else {
    // The chest or win waits until the last rocket letter has had its turn: a maximum delay of 4
    // gives 0.3 * 5 = 1.5 s.
    StartCoroutine(_waitFor(kRocketDelay * static_cast<float>(e.Max_Rocket_Delay + 1),
                            [this, isLastWord] { Check_Chest_Win(isLastWord); }));
  }
}

void GameController::FireMotivationalWords(bool isLastWord, bool hasChest, bool isMainWord) {
  // The three flags are captured by value at the moment of the word, since ShowChest clears the
  // session's hasChest after a similar half second.
  StartCoroutine(_waitFor(0.5f, [isLastWord, hasChest, isMainWord] {
    GEvent_Game_ShowMotivationalWord e;
    e.isLastWord = isLastWord;
    e.hasChest = hasChest;
    e.isMainWord = isMainWord;
    e.Description = "GE: Mostramos palabra motivacional";
    e.UserEvent = true;
    e.FireEvent();
  }));
}

void GameController::Check_Chest_Win(bool isLastWord) {
  auto* s = currentSession();
  const bool chest = s && s->hasChest;
  if (isLastWord) {
    if (chest) {
      // On the last word the chest goes first; its close handler sees that the game has ended and
      // calls LevelFinished.
      ShowChest();
    } else {
      LevelFinished();
    }
  } else if (chest) {
    ShowChest();
  }
}

void GameController::LetterStatusChanged_listener(GEvent_Data_OnLetterStatusChanged& e) {
  // A coin is paid once, when its letter leaves the Coin state by being hinted or found. Other
  // transitions pay nothing.
  if (e.lastState != LetterState::Coin) return;
  if (e.data._State != LetterState::Hinted && e.data._State != LetterState::Found) return;
  if (auto* cm = CurrencyManager_Template::i())
    cm->AddCurrency_UpdateUIAnimate(CurrencyManager_Template::MONEY, 1, false, std::nullopt, std::nullopt, "singlecoin",
                                    false, 0.5f);
}

// Runs on each timer update and announces a waiting chest at most once, because
// chestNotificationActive stays set until the chest opens or the controller is disabled.
void GameController::CheckChestTime(eng::DateTime) {
  if (LevelNeighbours::AnyPopUp() || LevelNeighbours::AnyTutorial()) return;
  auto* s = currentSession();
  if (!s) return;
  const int id = s->Parameters().ID;
  // Levels 1 to 5 get no notice, while ID 0 is let through.
  if (id <= 5 && id != 0) return;
  if (!s->hasChest || s->chestNotificationActive) return;
  // The notice must not appear in the middle of a drag.
  if (SingleLetter::draggin || !SingleLetter::clickedLetters().empty()) return;
  s->chestNotificationActive = true;
  GEvent_Data_ChestGiven e;
  e.session = s;
  e.showPanel = true;
  e.Description = "Data: Show chest advice panel: True";
  e.UserEvent = true;
  e.FireEvent();
  Trace::Log("Mostramos la notificación del cofre");
}

void GameController::ShowChest() {
  if (PlayerBlocker) PlayerBlocker->SetActive(true);
  // Raised before the delay, so a level end that starts within this half second already waits for
  // the chest in _hiddenCoinStep.
  Bees_Chest_Open = true;
  StartCoroutine(_waitFor(0.5f, [this] {
    if (PlayerBlocker && !isLevelFinished) PlayerBlocker->SetActive(false);
    auto closed = [this] {
      Bees_Chest_Open = false;
      // After the last word the chest's closing is what ends the level; in mid-level play simply
      // goes on.
      if (auto* s = currentSession(); s && s->IsGameEnded()) LevelFinished();
    };
    beesChestClosed_.Listen([closed](GEvent_ChestPopUp_Closed&) { closed(); });
    const bool opened = LevelNeighbours::Ask(LevelNeighbours::SetChest_Bonus_Chest_Bees);
    auto* s = currentSession();
    if (s) {
      // Cleared before the event below so that neither the next correct word nor the timer brings
      // the same chest back.
      s->hasChest = false;
      s->chestNotificationActive = false;
    }
    GEvent_Data_ChestGiven e;
    e.session = s;
    e.showPanel = false;
    e.Description = "Data: Show chest advice panel: False";
    e.UserEvent = true;
    e.FireEvent();
    // No bee chest could open: nothing will close it, so the level goes on now.
    if (!opened && beesChestClosed_.active()) {
      beesChestClosed_.Stop();
      closed();
    }
  }));
}

void GameController::PopUpWin_ParticleFinish_listener(GEvent_PopUpWin_ParticleFinish&) {
  // isNewRank was decided in LevelFinished, before the win pop-up could open.
  if (auto* p = profile()) p->FireUpdateExp(isNewRank);
}

eng::Routine GameController::BannerCloser() {
  co_await eng::WaitForSeconds{1.0f};
  co_await eng::WaitForSeconds{0.3f};
  // Loops until OnDisable or a new BannerShow stops it. It only hides the banner and does not
  // bring it back when the pop-up closes.
  while (true) {
    co_await eng::WaitUntil([] {
      return (LevelNeighbours::AnyTutorial() || LevelNeighbours::AnyPopUp()) &&
             LevelNeighbours::Ask(LevelNeighbours::Banner_Shown);
    });
    LevelNeighbours::BannerHide();
    co_await eng::WaitForSeconds{0.3f};
  }
}

// ---- the level end ----

void GameController::LevelFinished() {
  // A level finishes once: a second call (a bonus chest closing after the last word, a replayed
  // hint) would pay the experience and merge the session again.
  if (levelFinishing_) {
    Trace::LogWarning("GC: LevelFinished ha sido llamado dos veces! Hay que llamar a Post_LevelFinished despues!");
    return;
  }
  // Set before any work, so a call that re-enters from the steps below is turned away as well.
  levelFinishing_ = true;
  Initialized = false;
  auto* flow = Flow();
  // Must be stored before GrantRankUpReward, which looks up the reward by this ID.
  if (flow && flow->CurrentSession) LastIDLevel = flow->CurrentSession->Parameters().ID;
  auto* p = profile();
  // The experience and the level's count go with the session, which is saved finished first.
  isNewRank = p && p->PayLevelEnd(currentSession(), RemoteConfigManager::EXP_PER_LEVEL());
  // Granted before the base class handles the level end, so a won session already carries these
  // coins.
  if (isNewRank) GrantRankUpReward();
  StopTimerListening();
  LevelNeighbours::BannerHide();
  // An absent hidden-word set counts as empty.
  AmountOfCoins = (p && p->HiddenSet) ? static_cast<int>(p->HiddenSet->size()) : 0;
  GameController_Template::LevelFinished();
  // The coroutine yields for a frame first, so the rest of this method, including the input
  // blocker, is done before any pop-up opens.
  FireHiddenCoinAnimation(AmountOfCoins);
  if (PlayerBlocker) PlayerBlocker->SetActive(true);
  LevelNeighbours::PreCheck("GAMEPLAY", kEntrySteps);
  GEvent_Controller_LevelFinishedCalled e;
  e.Description = "GE: LevelFinished Called";
  e.UserEvent = false;
  e.FireEvent();
}

void GameController::GrantRankUpReward() {
  const int coins = LevelNeighbours::RankUpReward ? LevelNeighbours::RankUpReward(LastIDLevel) : 0;
  if (coins <= 0) return;
  // Paid as the rank is reached, not when its pop-up shows: a won level's gains are kept with its
  // record (merged now, or at the next start after a stop), so a quit before or during the pop-up
  // keeps them. A level that is not merged pays them straight into the balance.
  auto* flow = Flow();
  LevelSession* s = flow ? flow->CurrentSession.get() : nullptr;
  if (s && s->PlayerWon()) {
    // The sum is made in 64 bits and capped: 2,147,483,640 gained plus 50 stays at 2,147,483,647
    // instead of wrapping to a negative number.
    s->SetCoinsGained(static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(s->CoinsGained()) + coins,
                                                             std::numeric_limits<int32_t>::max())));
  } else if (auto* cm = CurrencyManager_Template::i()) {
    cm->_AddCurrency(CurrencyManager_Template::MONEY, coins);
    if (auto* p = profile()) p->Save();
  }
}

void GameController::FireHiddenCoinAnimation(int amount) { StartCoroutine(_hiddenCoinStep(amount)); }

eng::Routine GameController::_hiddenCoinStep(int amount) {
  co_await eng::NextFrame{};
  // The win pop-up must not open on top of a bonus chest, so the chest gets until
  // BeesChestWaitLimit to close.
  if (Bees_Chest_Open) {
    const float limit = eng::Time::time() + BeesChestWaitLimit;
    co_await eng::WaitUntil([limit] { return !Bees_Chest_Open || eng::Time::time() >= limit; });
    if (Bees_Chest_Open) {
      Trace::LogWarning("GC: the bonus chest did not close; the level end goes on");
      Bees_Chest_Open = false;
    }
  }
  if (amount <= 0) {
    _AfterAnimationCoins();
    co_return;
  }
  // Nobody flies the coins (no hidden-words button): nothing would report the flight's end.
  if (GEvent_Game_Hiddens_FinishAnimation::ListenerCount() == 0) {
    _AfterAnimationCoins();
    co_return;
  }
  // This flag lives in the coroutine's frame and the listener refers to it, so the listener must
  // be stopped before the coroutine ends without an answer.
  bool done = false;
  hiddenCoinsDone_.Listen([&done](GEvent_Game_Hiddens_FinishAnimation_Finished&) { done = true; });
  {
    GEvent_Game_Hiddens_FinishAnimation e;
    e.amount = amount;
    e.Description = "GC: Ordering Hidden Coin Animation Now..";
    e.FireEvent();
  }
  // The flight may report its end while the event is still being fired; then there is nothing to
  // wait for.
  if (!done) {
    const float limit = eng::Time::time() + HiddenCoinsWaitLimit;
    co_await eng::WaitUntil([&done, limit] { return done || eng::Time::time() >= limit; });
  }
  if (!done) {
    hiddenCoinsDone_.Stop();
    Trace::LogWarning("GC: the hidden-word coin flight did not report its end; the level end goes on");
  }
  _AfterAnimationCoins();
}

void GameController::_AfterAnimationCoins() {
  // Whether the pop-up was shown makes no difference: a win pop-up that cannot open leads straight
  // to the next step.
  OpenAndAwait(winClosed_, "PopUpWin", [this](bool) { After_PopUpWinClosed(); });
}

void GameController::After_PopUpWinClosed() {
  if (!isNewRank) {
    FadeContent(1, 0, 1.0f, 0, [this] { Post_LevelFinished(); });
    return;
  }
  // With the roulette unlocked, two chains run side by side: the level-up pop-up, and a timed fade
  // that leads to Check_Roulette. Only the second one then reaches Post_LevelFinished.
  const bool roulette = LevelNeighbours::Ask(LevelNeighbours::Unlock_Roulette);
  // Counting the one-second fade, the roulette step comes 4 or 3 seconds after the win pop-up
  // closes.
  const float wait = LevelNeighbours::Ask(LevelNeighbours::HasNextOrLastUnlock) ? 3.0f : 2.0f;
  if (roulette) {
    StartCoroutine(_waitFor(wait, [this] { FadeContent(1, 0, 1.0f, 0, [this] { Check_Roulette(); }); }));
  }
  OpenAndAwait(levelUpClosed_, "PopUpNewLevel", [this](bool) { After_PopUpLevelUpClosed(); });
}

void GameController::After_PopUpLevelUpClosed() {
  // Ends the level only when no roulette chain is running, otherwise Post_LevelFinished would be
  // called twice.
  if (!LevelNeighbours::Ask(LevelNeighbours::Unlock_Roulette)) Post_LevelFinished();
}

void GameController::Check_Roulette() {
  if (!LevelNeighbours::Ask(LevelNeighbours::Unlock_Roulette)) {
    Post_LevelFinished();
    return;
  }
  OpenAndAwait(rouletteClosed_, "RoulettePopUp", [this](bool) { After_Roulette_PopUp_Closed(); });
}

void GameController::After_Roulette_PopUp_Closed() { Post_LevelFinished(); }
