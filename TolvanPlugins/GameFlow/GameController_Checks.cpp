// The level's start-up check list: eleven checks run one after the other before play, and the
// handling of notification clicks that the last one replays. Every path of every check calls back
// exactly once; a check whose pop-up cannot open answers "not shown" at once.
#include <algorithm>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/core/engine.h"

namespace {
GameFlow_Template* Flow() { return GameFlow_Template::isInstanceNull() ? nullptr : GameFlow_Template::i(); }

// Reports a check's result under the ID it was started with. False means that the check had
// nothing to do or could not show anything.
void Complete(const GCCheckParameters& p, bool happened) {
  if (p.Callback) p.Callback(happened, p.ID);
}

// Used for the log line alone. The switch has no default, so a compiler can warn when a new
// behaviour is missing; an out-of-range value reads "?".
const char* BehaviourName(NotificationClickBehaviour b) {
  switch (b) {
    case NotificationClickBehaviour::None: return "None";
    case NotificationClickBehaviour::Coins: return "Coins";
    case NotificationClickBehaviour::OpenDailyGift: return "OpenDailyGift";
    case NotificationClickBehaviour::Hint: return "Hint";
    case NotificationClickBehaviour::Roulette: return "Roulette";
  }
  return "?";
}
}  // namespace

// The order matters: the three gifts come before Anim, while the content is still hidden, and the
// notification replay comes last because it may fade the level or finish it.
std::shared_ptr<std::vector<GCCheckListItem>> GameController::BuildCheckList() {
  auto list = std::make_shared<std::vector<GCCheckListItem>>();
  // Turns a member function into a callable tied to this controller. It holds a raw pointer, so
  // the list must not be run after the controller is gone.
  auto bind = [this](void (GameController::*m)(GCCheckParameters)) {
    return [this, m](GCCheckParameters p) { (this->*m)(std::move(p)); };
  };
  list->emplace_back("StarterKit", bind(&GameController::Check_StarterKit));
  list->emplace_back("Premium", bind(&GameController::Check_PremiumCalendar));
  list->emplace_back("DailyGift", bind(&GameController::CheckDailyGift), std::vector<std::string>{"StarterKit"});
  list->emplace_back("Anim", bind(&GameController::EnterAnimation));
  list->emplace_back("Level1Choice", bind(&GameController::Level1Choice));
  list->emplace_back("Rate", bind(&GameController::RateCheck));
  list->emplace_back("Streak", bind(&GameController::Check_StreakPopUp));
  list->emplace_back("Bees", bind(&GameController::StartingBeesCheck));
  list->emplace_back("Tutorial", bind(&GameController::TutorialCheck));
  list->emplace_back("Banner", bind(&GameController::BannerShow));
  list->emplace_back("Notifications", bind(&GameController::CheckNotifications));
  return list;
}

// 1. The starter kit: a chest once per profile from its level on.
void GameController::Check_StarterKit(GCCheckParameters p) {
  // Both hooks are tested for null before use, and the last term makes sure a chest can be opened
  // at all.
  const bool due = p.LevelID >= RemoteConfigManager::PROGLVL_STARTER_KIT_LEVEL() && LevelNeighbours::Starter_Kit_Gotten &&
                   !LevelNeighbours::Starter_Kit_Gotten() && LevelNeighbours::SetChest_Normal;
  if (!due) {
    Complete(p, false);
    return;
  }
  AfterStarterKitCheck = p.Callback;
  AfterStarterKitCheck_ID = p.ID;
  auto markGotten = [] {
    if (LevelNeighbours::Set_Starter_Kit_Gotten) LevelNeighbours::Set_Starter_Kit_Gotten();
  };
  // Armed before the chest opens, since a chest that closes inside the open call must still be
  // heard.
  starterKitClosed_.Listen([this, markGotten](GEvent_ChestPopUp_Closed&) {
    markGotten();
    if (AfterStarterKitCheck) AfterStarterKitCheck(true, AfterStarterKitCheck_ID);
  });
  LevelChestRequest chest;
  chest.rewards = RewardData::Deserialize_Rewards(RemoteConfigManager::PROGLVL_STARTER_KIT_REWARD());
  chest.Title_Key = "<STARTERKIT>";
  chest.handleAndroidBack = true;
  const bool opened = LevelNeighbours::SetChest_Normal(chest);
  if (opened) {
    // The kit is marked as soon as the chest is open, so leaving the game before closing it does
    // not offer the kit again.
    markGotten();
    return;
  }
  if (!starterKitClosed_.active()) return;  // it closed inside the open
  // The chest could not open: nothing was given, so the kit stays unclaimed for a later entry.
  starterKitClosed_.Stop();
  Complete(p, false);
}

// 2. The calendar gift, when one can be claimed.
void GameController::Check_PremiumCalendar(GCCheckParameters p) {
  if (!LevelNeighbours::Ask(LevelNeighbours::IsAnyCalendarReady)) {
    Complete(p, false);
    return;
  }
  // A gift pop-up now comes between the ad and the level, so the content gets its normal fade-in
  // after all.
  SkipEnterAnim = false;
  AfterCalendarPremium = p.Callback;
  AfterCalendarPremium_ID = p.ID;
  // The result tells whether the pop-up really opened; a failed open also answers, so the list
  // does not stall.
  OpenAndAwait(calendarClosed_, "CalendarGiftPopUp", [this](bool shown) {
    if (AfterCalendarPremium) AfterCalendarPremium(shown, AfterCalendarPremium_ID);
  });
}

// 3. The daily gift, above the starter-kit level, when it is ready.
void GameController::CheckDailyGift(GCCheckParameters p) {
  // Strictly above the starter-kit level: if that level were 4, the kit would be due from 4 and
  // the daily gift from 5.
  if (p.LevelID <= RemoteConfigManager::PROGLVL_STARTER_KIT_LEVEL() ||
      !LevelNeighbours::Ask(LevelNeighbours::Instant_Gift_Rdy)) {
    Complete(p, false);
    return;
  }
  SkipEnterAnim = false;
  afterDailyGiftPopUp_Parameters = p;
  // A hook left from an earlier run is removed first, or one closing would complete the check
  // twice.
  if (dailyGiftHook_ >= 0) LevelNeighbours::DailyGiftPanelUI_OnClosePopUp.Remove(dailyGiftHook_);
  // The hook id doubles as the "still waiting" mark: the callback removes itself and sets it to -1
  // before completing, which the code after the open call relies on.
  dailyGiftHook_ = LevelNeighbours::DailyGiftPanelUI_OnClosePopUp.Add([this] {
    LevelNeighbours::DailyGiftPanelUI_OnClosePopUp.Remove(dailyGiftHook_);
    dailyGiftHook_ = -1;
    Complete(afterDailyGiftPopUp_Parameters, true);
  });
  if (LevelNeighbours::Popup("DailyGiftPopUp")) return;
  if (dailyGiftHook_ < 0) return;  // it closed inside the open
  LevelNeighbours::DailyGiftPanelUI_OnClosePopUp.Remove(dailyGiftHook_);
  dailyGiftHook_ = -1;
  // The pop-up neither opened nor closed, so the hook is withdrawn and the check answers here.
  Complete(p, false);
}

// 4. The fade-in of the level content.
void GameController::EnterAnimation(GCCheckParameters p) {
  if (!fCanvas) {
    Trace::LogError("fCanvas en el Start de GameContoller es null");
    Complete(p, false);
    return;
  }
  // The flag is used up here, so the next entry fades normally unless another ad sets it again.
  // One hidden frame passes before the content appears.
  if (SkipEnterAnim) {
    SkipEnterAnim = false;
    SetContentAlpha(0);
    StartCoroutine(_waitFrame([this, p] {
      SetContentAlpha(1);
      Complete(p, true);
    }));
    return;
  }
  // Half a second of waiting plus half a second of fading, so the next check starts about one
  // second later.
  FadeContent(0, 1, 0.5f, 0.5f, [p] { Complete(p, true); });
}

// 5. The first-level question, once per profile on the first entry into level 1.
void GameController::Level1Choice(GCCheckParameters p) {
  auto* prof = profile();
  // Any stored answer other than None means the question was already put to this profile. A
  // skipped question still reports true.
  if (p.LevelID != 1 || p.IsGameSceneStarted || !prof || prof->Level1Choice != SmallPopupResponseEnum::None ||
      !LevelNeighbours::ShowDialog) {
    Complete(p, true);
    return;
  }
  // Shared between this method and the dialog's callback, which can run during the call or long
  // after it. Whoever sets it first completes the check, and the other does nothing.
  auto answered = std::make_shared<bool>(false);
  const bool shown = LevelNeighbours::ShowDialog("Level1Choice", [this, p, answered](LevelDialogResponse r) {
    if (*answered) return;
    *answered = true;
    // Any response that is not Ok, Yes or No is stored as Cancel. That differs from None, so
    // dismissing the dialog also counts as an answer.
    SmallPopupResponseEnum choice = SmallPopupResponseEnum::Cancel;
    if (r == LevelDialogResponse::Ok || r == LevelDialogResponse::Yes) choice = SmallPopupResponseEnum::Yes;
    if (r == LevelDialogResponse::No) choice = SmallPopupResponseEnum::No;
    // The profile is fetched again because the answer can come much later. It is written before
    // the event, so listeners find the choice already stored.
    if (auto* pr = profile()) pr->Level1Choice = choice;
    GEvent_Game_Level1Choice e;
    e.Choice = choice;
    e.FireEvent();
    Complete(p, true);
  });
  if (!shown && !*answered) {
    *answered = true;
    Complete(p, true);
  }
}

// 6. The rate prompt.
void GameController::RateCheck(GCCheckParameters p) {
  if (LevelNeighbours::RateCheck) {
    // The parameters, callback included, move to the hook, which then has to complete the check
    // itself.
    LevelNeighbours::RateCheck(std::move(p));
  } else {
    Complete(p, false);
  }
}

// 7. The streak reward of this level.
void GameController::Check_StreakPopUp(GCCheckParameters p) {
  auto* flow = Flow();
  auto* s = flow && flow->CurrentSession ? flow->CurrentSession.get() : nullptr;
  // StreakChecked keeps a session that is entered again from receiving its streak reward twice.
  if (!LevelNeighbours::Ask(LevelNeighbours::Unlock_Streak) || !s || s->StreakChecked ||
      !LevelNeighbours::GiveStreakReward) {
    Complete(p, false);
    return;
  }
  LevelNeighbours::GiveStreakReward(false);
  Complete(p, true);
}

// 8. The starting bees: the streak's free bees first, then the player's own.
void GameController::StartingBeesCheck(GCCheckParameters p) {
  auto* s = currentSession();
  int freeBees = 0;
  if (s) {
    // Adds up the bees in this level's streak rewards, then limits them. Rewards of 3 and 2 make
    // 5; with a start limit of 4 and 3 words that accept bees, 3 remain.
    for (const auto& r : s->ThisLevelStreak)
      if (r.Currency_Key == CurrencyManager_Template::BEES) freeBees += r.Amount;
    freeBees = std::min(freeBees, RemoteConfigManager::BEES_USED_AT_START());
    freeBees = std::min(freeBees, s->AmountOfWordsAceptingBees());
  }
  freeBees = std::max(0, freeBees);
  // StartingBees runs when this is called, not here, so the session and the bee stock are read
  // after any wait.
  auto finish = [this, p, freeBees] { Complete(p, StartingBees(false, freeBees)); };
  if (s && !s->StartBeesLaunched) {
    const int active = LevelNeighbours::GetAmountOfFreeBeesActive ? LevelNeighbours::GetAmountOfFreeBeesActive() : 0;
    // Only the shortfall is requested: with 3 free bees due and 1 already active, the event asks
    // for 2. The launch then waits a second for them.
    if (active < freeBees) {
      GEvent_Controller_FreeBees_Given e;
      e.amountOfFreeBees = freeBees - active;
      e.FireEvent();
      StartCoroutine(_waitFor(1.0f, finish));
      return;
    }
  }
  finish();
}

bool GameController::StartingBees(bool force, int freeBees) {
  auto* s = currentSession();
  if (!s) return false;
  const int id = s->Parameters().ID;
  // Below the bees level the player's own bees stay in stock; bees the streak gave for this level fly
  // all the same, since they already wander over the board and would otherwise hover there all level.
  const bool ownBees = !(id < RemoteConfigManager::BEES_NO_BEES_UNTIL_LEVEL() && id > 0);
  if (!ownBees && freeBees <= 0) return false;
  auto* cm = CurrencyManager_Template::i();
  // Own bees count as zero when the level bars them or there is no currency manager; a negative
  // balance is treated as zero too.
  const int own = ownBees && cm ? std::max(0, cm->GetCurrency(CurrencyManager_Template::BEES)) : 0;
  int amount = std::min(freeBees + own, RemoteConfigManager::BEES_USED_AT_START());
  // A session whose starting bees have already flown launches and pays nothing more unless forced;
  // the result then reflects only the amount available.
  if (force || !s->StartBeesLaunched) {
    amount = s->StartingBees(amount);
    // Free bees are spent first and the stock pays for the rest. With 2 free, 5 owned and a limit
    // of 4, 4 are offered; if the session launches 3, one is paid. Launching fewer than the free
    // ones costs nothing.
    const int paid = amount - freeBees;
    if (paid >= 1 && cm) cm->RemoveCurrency_UpdateUIInstant(CurrencyManager_Template::BEES, paid);
  }
  return amount > 0;
}

// 9. The level's tutorials.
void GameController::TutorialCheck(GCCheckParameters p) {
  if (LevelNeighbours::CheckTutorials) {
    // As with the rate prompt, the hook takes over the duty to call back.
    LevelNeighbours::CheckTutorials(std::move(p));
  } else {
    Complete(p, false);
  }
}

// 10. The banner, from level 2 on; the closer hides it under pop-ups and tutorials.
void GameController::BannerShow(GCCheckParameters p) {
  // The old closer is stopped first so that a single loop watches the banner.
  if (BannerCloserCor.isRunning()) StopCoroutine(BannerCloserCor);
  BannerCloserCor = StartCoroutine(BannerCloser());
  if (p.LevelID > 1) LevelNeighbours::BannerShow(false);
  // Reports whether the banner is really visible, not whether it was requested.
  Complete(p, LevelNeighbours::Ask(LevelNeighbours::Banner_Shown));
}

// 11. The notification that opened the app, replayed.
void GameController::CheckNotifications(GCCheckParameters p) {
  if (!LevelNeighbours::Ask(LevelNeighbours::NotificationController_Initialized) ||
      !LevelNeighbours::Ask(LevelNeighbours::IsStartNotificationClickedDisposed) ||
      !LevelNeighbours::FireNotificationStart) {
    Complete(p, false);
    return;
  }
  // Holding a value here means "completion still owed". Each path that completes empties it first,
  // so a late second report finds nothing to do.
  notCheckParams = p;
  LevelNeighbours::NotificatinActionFinished = [this] {
    LevelNeighbours::NotificatinActionFinished = nullptr;
    if (!notCheckParams) return;
    auto kept = *notCheckParams;
    notCheckParams.reset();
    Complete(kept, false);
  };
  notificationClickHeard_ = false;
  try {
    // A replay that throws is only logged; the test below then completes the check if no click was
    // heard.
    LevelNeighbours::FireNotificationStart();
  } catch (const std::exception& e) {
    Trace::LogWarning(std::string("GC: the notification that opened the game could not be replayed: ") + e.what());
  }
  // The replay produced no click (a stale notification): nothing will say it finished.
  if (!notificationClickHeard_ && notCheckParams) {
    LevelNeighbours::NotificatinActionFinished = nullptr;
    auto kept = *notCheckParams;
    notCheckParams.reset();
    Complete(kept, false);
  }
}

void GameController::NotificationClickedListener(GEVent_Not_NotificationClicked& e) {
  // Tells CheckNotifications that the replay reached a handler, which is now responsible for
  // reporting the end.
  notificationClickHeard_ = true;
  Trace::Log(std::string("CLICKED: ") + BehaviourName(e.specialBehaviour));
  // Copied because most branches finish after the event object has gone.
  auto finished = e.NotificationActionFinished;
  auto done = [finished] {
    if (finished) finished();
  };
  switch (e.specialBehaviour) {
    case NotificationClickBehaviour::Coins: {
      AfterNotificatiónAction = finished;
      auto collected = [this] {
        // Moved out and cleared before it runs, so the same action cannot fire twice.
        auto act = std::move(AfterNotificatiónAction);
        AfterNotificatiónAction = nullptr;
        if (act) act();
      };
      notificationChestClosed_.Listen([collected](GEvent_ChestPopUp_Closed&) { collected(); });
      LevelChestRequest chest;
      chest.rewards = {RewardData::GetCoinsRewards(RemoteConfigManager::NOTIFICATION_COINS_REWARD())};
      chest.Title_Key = "<GIFT>";
      chest.handleAndroidBack = false;
      const bool opened = LevelNeighbours::SetChest_Normal && LevelNeighbours::SetChest_Normal(chest);
      // If the chest closed inside the open call, the listener has already reported; only a
      // listener still waiting is withdrawn and answered here.
      if (!opened && notificationChestClosed_.active()) {
        notificationChestClosed_.Stop();
        collected();
      }
      break;
    }
    case NotificationClickBehaviour::OpenDailyGift: {
      // Only fade the level out for a gift that can open.
      if (!LevelNeighbours::HasAdvancedPopUp || !LevelNeighbours::HasAdvancedPopUp("DailyGiftPopUp")) {
        done();
        break;
      }
      // The type is copied for the same reason: the pop-up opens only after about a second of
      // fading.
      const std::string type = e.type;
      // The sequence is fade out, pop-up, fade back in, and only then the report, so the check
      // list stays paused until the level is visible again.
      FadeContent(1, 0, 0.5f, 0.5f, [this, type, done] {
        if (LevelNeighbours::SetNotificationsPopUpType) LevelNeighbours::SetNotificationsPopUpType(type);
        auto fadeBack = [this, done] { FadeContent(0, 1, 0.5f, 0.5f, done); };
        if (notificationGiftHook_ >= 0) LevelNeighbours::DailyGiftPanelUI_OnClosePopUp.Remove(notificationGiftHook_);
        notificationGiftHook_ = LevelNeighbours::DailyGiftPanelUI_OnClosePopUp.Add([this, fadeBack] {
          LevelNeighbours::DailyGiftPanelUI_OnClosePopUp.Remove(notificationGiftHook_);
          notificationGiftHook_ = -1;
          fadeBack();
        });
        // Nothing is left to do if the pop-up is open, or if it closed inside the call and the
        // hook has already started the fade back.
        if (LevelNeighbours::Popup("DailyGiftPopUp") || notificationGiftHook_ < 0) return;
        LevelNeighbours::DailyGiftPanelUI_OnClosePopUp.Remove(notificationGiftHook_);
        notificationGiftHook_ = -1;
        fadeBack();
      });
      break;
    }
    case NotificationClickBehaviour::Hint: {
      auto* s = currentSession();
      const int remaining = s ? s->WordsRemaining() : 0;
      if (remaining <= 0) {
        done();
        break;
      }
      // All waits start together, so with 3 words remaining three hints arrive about a second
      // later. They can finish the level, which is why GameStart tests for that.
      for (int k = 0; k < remaining; ++k) {
        StartCoroutine(_waitFor(1.0f, [this, done] {
          if (auto* session = currentSession()) session->GiveHint("Hint");
          done();
        }));
      }
      break;
    }
    case NotificationClickBehaviour::Roulette: {
      // Clears the global callback and the ownership mark before fading back, so OnDestroy does
      // not touch a callback set later by someone else.
      auto restore = [this, done] {
        LevelNeighbours::RoulettePopUp_DoOnClose = nullptr;
        ownsRouletteClose_ = false;
        FadeContent(0, 1, 0.25f, 0, done);
      };
      LevelNeighbours::RoulettePopUp_DoOnClose = restore;
      ownsRouletteClose_ = true;
      // This fade has no follow-up, because the roulette opens right away while the level is still
      // fading out.
      FadeContent(1, 0, 0.25f, 0, nullptr);
      LevelNeighbours::RoulettePopUp_ComeFromNotification = true;
      // A callback that is still installed means the roulette did not close inside the call, so
      // the content has to be restored here.
      if (!LevelNeighbours::Popup("RoulettePopUp") && LevelNeighbours::RoulettePopUp_DoOnClose) {
        LevelNeighbours::RoulettePopUp_ComeFromNotification = false;
        restore();
      }
      break;
    }
    case NotificationClickBehaviour::None:
    // Even a click without an action must report its end, or the check list would wait for it
    // forever.
    default: done(); break;
  }
}
