#pragma once
// The level scene's controller: starts the level once the scene is ready (after the loading screen
// or an ad shown on entry), tells the wheel and the board which session to show, runs the start-up
// check list (GameController_Checks.cpp) and unblocks play, submits each drag to the level session,
// reacts to correct words (praise, rocket flights, the bonus chest), pays coin letters, keeps the
// banner hidden under pop-ups and tutorials, and runs the level end: experience, the session merge,
// the hidden-word coins, the win pop-up, the rank-up and roulette pop-ups, then the chosen route.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/GameFlow/GameController_Template.h"
#include "engine/core/datetime.h"
#include "engine/core/routine.h"

class FadeCanvas;

// A listener of event E that runs once and then removes itself; Stop removes it unheard. A second
// Listen replaces the first.
template <class E>
class GEventOnce {
 public:
  GEventOnce() = default;
  GEventOnce(const GEventOnce&) = delete;
  GEventOnce& operator=(const GEventOnce&) = delete;
  ~GEventOnce() { Stop(); }

  void Listen(std::function<void(E&)> fn) {
    Stop();
    fn_ = std::move(fn);
    active_ = true;
    E::RegisterListener({this, [this](E& e) {
                           if (!active_) return;
                           Stop();
                           auto f = std::move(fn_);
                           fn_ = nullptr;
                           if (f) f(e);
                         }});
  }
  void Stop() {
    if (!active_) return;
    active_ = false;
    E::UnregisterListener({this, nullptr});
  }
  bool active() const { return active_; }

 private:
  std::function<void(E&)> fn_;
  bool active_ = false;
};

class GameController : public GameController_Template {
 public:
  // False from scene creation until GameStart, and again from the level end.
  static bool Initialized;
  // Skips the enter animation once (an interstitial was shown on entry).
  static bool SkipEnterAnim;
  static bool isNewRank;
  static int LastIDLevel;
  // A bonus chest is open; the hidden-coin step waits until it closes.
  static bool Bees_Chest_Open;

  // ---- authored ----
  // The fade over the level content: alpha 1 shows it, 0 hides it.
  FadeCanvas* fCanvas = nullptr;
  // A full-screen input blocker: active until GameStart and again from the level end.
  eng::GameObject* PlayerBlocker = nullptr;

  // ---- state ----
  eng::RoutineHandle BannerCloserCor;
  int AfterCalendarPremium_ID = 0;
  std::function<void(bool, int)> AfterCalendarPremium;
  std::function<void(bool, int)> AfterStarterKitCheck;
  int AfterStarterKitCheck_ID = 0;
  GCCheckParameters afterDailyGiftPopUp_Parameters;
  std::optional<GCCheckParameters> notCheckParams;
  std::function<void()> AfterNotificatiónAction;
  int AmountOfCoins = 0;

  // Limits of waits on other components that may never answer (seconds of game time); each ends
  // with a warning naming the wait.
  static inline float HiddenCoinsWaitLimit = 8.0f;
  static inline float BeesChestWaitLimit = 30.0f;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void GameStart(GCCheckParameters p) override;
  void LevelFinished() override;

  // ---- the start ----
  virtual void StartMe();
  // Fires the wheel's and the board's initialisation with the session.
  void InitializeBoard(LevelSession* session);
  void Check_StreakPopUp(GCCheckParameters p);
  void EnterAnimation(GCCheckParameters p);
  void Check_PremiumCalendar(GCCheckParameters p);
  void Check_StarterKit(GCCheckParameters p);
  void CheckDailyGift(GCCheckParameters p);
  void Level1Choice(GCCheckParameters p);
  void StartingBeesCheck(GCCheckParameters p);
  void BannerShow(GCCheckParameters p);
  void CheckNotifications(GCCheckParameters p);
  void RateCheck(GCCheckParameters p);
  void TutorialCheck(GCCheckParameters p);
  bool StartingBees(bool force, int freeBees);
  // The eleven checks in their order.
  std::shared_ptr<std::vector<GCCheckListItem>> BuildCheckList();

  // ---- play ----
  void Letter_OnUp_Listener(GEvent_Letter_OnUp& e);
  void Data_OnWordCorrect_Listener(GEvent_Data_WordIsCorrect& e);
  void LetterStatusChanged_listener(GEvent_Data_OnLetterStatusChanged& e);
  void NotificationClickedListener(GEVent_Not_NotificationClicked& e);
  void PopUpWin_ParticleFinish_listener(GEvent_PopUpWin_ParticleFinish& e);
  void CheckChestTime(eng::DateTime now);
  void Check_Chest_Win(bool isLastWord);
  void ShowChest();

  // ---- the level end ----
  // Grants what the rank just reached pays (LevelNeighbours::RankUpReward) with the level's gains.
  void GrantRankUpReward();
  virtual void FireHiddenCoinAnimation(int amount);
  virtual void _AfterAnimationCoins();
  void After_PopUpWinClosed();
  void After_PopUpLevelUpClosed();
  void Check_Roulette();
  void After_Roulette_PopUp_Closed();

  // ---- the level content's fade (through fCanvas) ----
  void SetContentAlpha(float alpha);
  float ContentAlpha() const;
  // Waits `wait` seconds, then fades from `from` to `to` in `seconds`, then `after`.
  void FadeContent(float from, float to, float seconds, float wait, std::function<void()> after);

 protected:
  virtual eng::Routine BannerCloser();
  eng::Routine _waitFor(float seconds, std::function<void()> act);
  eng::Routine _waitFrame(std::function<void()> act);
  eng::Routine _waitAd();
  eng::Routine _waitLoadingScreen();
  eng::Routine _hiddenCoinStep(int amount);
  void FireHiddenLight();
  void FireMotivationalWords(bool isLastWord, bool hasChest, bool isMainWord);
  void StartTimerListening();
  void StopTimerListening();
  // Opens a named pop-up after listening for its closed event E; when it cannot open, the listener
  // is removed and `closed` runs at once with false. A pop-up that closes inside the open is heard.
  static bool openPopUp(const std::string& name);
  template <class E>
  void OpenAndAwait(GEventOnce<E>& once, const std::string& name, std::function<void(bool shown)> closed);

  GEventOnce<GEvent_ChestPopUp_Closed> starterKitClosed_;
  GEventOnce<GEvent_CalendarPopUp_Closed> calendarClosed_;
  GEventOnce<GEvent_ChestPopUp_Closed> notificationChestClosed_;
  GEventOnce<GEvent_ChestPopUp_Closed> beesChestClosed_;
  GEventOnce<GEvent_Game_Hiddens_FinishAnimation_Finished> hiddenCoinsDone_;
  GEventOnce<GEvent_PopUpWin_Closed> winClosed_;
  GEventOnce<GEvent_PopUpLevelUp_Closed> levelUpClosed_;
  GEventOnce<GEvent_PopUpRoulette_Closed> rouletteClosed_;
  int dailyGiftHook_ = -1;
  int notificationGiftHook_ = -1;
  int timer_listener_ = -1;
  bool notificationClickHeard_ = false;
  bool levelFinishing_ = false;
  bool ownsRouletteClose_ = false;
  eng::RoutineHandle fade_;
  eng::RoutineHandle timerStart_;
};

template <class E>
inline void GameController::OpenAndAwait(GEventOnce<E>& once, const std::string& name, std::function<void(bool)> closed) {
  auto shared = std::make_shared<std::function<void(bool)>>(std::move(closed));
  once.Listen([shared](E&) {
    if (*shared) (*shared)(true);
  });
  if (openPopUp(name)) return;
  // It could not open: nothing will close; answer "not shown" (unless it closed inside the open).
  if (!once.active()) return;
  once.Stop();
  if (*shared) (*shared)(false);
}
