#pragma once
// The calendar gift (module "CalendarGift"): one or more calendars of day rewards read from the remote
// value CALENDAR_GIFT. Each calendar offers its current day once a day, after the reset time of the
// player's local day; taking it pays the day through the chest pop-up under "<THANKYOU>" and moves the
// calendar on to its next day (back to the first after the last, or staying on the last). Empty days
// ("" or "0") are days like the others and pay nothing.
//
// Each calendar's current day and the time it was last taken live in the profile
// (CalendarGiftProfileData). Those lists are only ever padded to the number of calendars: a remote
// list that loses calendars never deletes their saved progress, so it is found again when they return.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvanPlugins/CalendarGift/CalendarGiftProfileData.h"
#include "TolvanPlugins/CurrencySystem/Rewards/RewardData.h"
#include "TolvanPlugins/Packeter/TolvanInitializer.h"
#include "TolvanPlugins/TimeRegionSystem/TimeState.h"
#include "TolvanPlugins/TimeRegionSystem/TimedActivity.h"
#include "engine/core/datetime.h"
#include "engine/core/game_object.h"
#include "engine/core/signal.h"

// The record of CALENDAR_GIFT (JSON names are the field names; absent fields keep these values).
class CalendarGift_RCSettings {
 public:
  // One text per calendar: its days separated by ","; a day is one reward text, "" or "0" an empty day.
  std::vector<std::string> calendarData;
  // A new profile may take each calendar's first day at once; false: they count as taken at the start.
  bool startsReclaimable = true;
  // Time of day ("HH:MM", the player's local clock) from which a new day can be taken.
  std::string resetTime = "00:00";
  // After the last day the calendar starts again at its first; false: it stays on the last day.
  bool resetsOnFinish = true;
  int32_t coinsEquivalent = 5000;  // not read by the game

  const std::vector<std::string>& CalendarData() const { return calendarData; }
  bool StartsReclaimable() const { return startsReclaimable; }
  const std::string& ResetTime() const { return resetTime; }
  bool ResetsOnFinish() const { return resetsOnFinish; }
  int32_t CoinsEquivalent() const { return coinsEquivalent; }

  template <class V>
  void Fields(V& v) {
    v("calendarData", calendarData);
    v("startsReclaimable", startsReclaimable);
    v("resetTime", resetTime);
    v("resetsOnFinish", resetsOnFinish);
    v("coinsEquivalent", coinsEquivalent);
  }
};

// One day as the reward look-ups answer it.
struct CalendarReward {
  std::optional<std::vector<RewardData>> Rewards;  // none: an empty day
  eng::DateTime TimeToReward;                       // when that day can be taken (trusted GMT)
  int DayIndex = 0;
};

class CalendarInfo;
using CalendarInfo_CurrentDay_Getter = std::function<int(int calendarIndex)>;
using CalendarInfo_GivenGetter = std::function<TimeState(int calendarIndex)>;
using CalendarInfo_ReclaimCallback = std::function<void(int calendarIndex, CalendarInfo&)>;
using CalendarInfo_GivenSetter = std::function<void(int calendarIndex, const TimeState&)>;

// One calendar: its days and its daily timing. Built by the manager, which keeps it for the run.
class CalendarInfo {
 public:
  using Day = std::optional<std::vector<RewardData>>;

  std::vector<Day> rewardList;
  CalendarInfo_CurrentDay_Getter currentDayGetter;
  CalendarInfo_GivenGetter givenGetter;
  CalendarInfo_ReclaimCallback reclaimCallback;
  CalendarInfo_GivenSetter calendarGivenSetter;
  int calendarIndex = 0;
  std::unique_ptr<TimedActivity> timedActivity;
  // True: an empty day waits to be taken like any day; false: it is taken by itself once available.
  bool reclaimEmpties = true;
  bool ResetsOnFinish = true;
  // Raised when the calendar becomes available on a day with rewards.
  eng::Signal<int, CalendarInfo&> OnCalendarReady;
  // Raised after the calendar was taken through ReclaimReward.
  eng::Signal<int, CalendarInfo&> OnCalendarReclaimed;

  CalendarInfo(const std::string& serializedRewards, int index, const std::string& reset_time,
               CalendarInfo_CurrentDay_Getter dayGetter, CalendarInfo_ReclaimCallback reclaim,
               CalendarInfo_GivenGetter givenGetter, CalendarInfo_GivenSetter givenSetter, bool startsReseted,
               bool resetsOnFinish, bool needsToReclaimEmptyDays);
  CalendarInfo(const CalendarInfo&) = delete;
  CalendarInfo& operator=(const CalendarInfo&) = delete;

  // A calendar text split into days ("" and "0" are empty days; empty pieces are kept).
  static std::vector<Day> ParseDays(const std::string& serializedRewards);

  int GetCurrentDay() const;
  // Whether the calendar can be taken now (a change to available raises its notice).
  bool GetReadyState();
  const std::vector<Day>& GetCalendarList() const { return rewardList; }
  int CalendarIndex() const { return calendarIndex; }
  TimedActivity* TimedActivity_() const { return timedActivity.get(); }
  bool NeedsToReclaimEmpties() const { return reclaimEmpties; }

  // The day `day` (the current day when none) as a look-up: its rewards, when it can be taken, its index.
  CalendarReward GetRewardForDay(std::optional<int> day = std::nullopt);
  CalendarReward GetNextReward() { return GetRewardForDay(); }
  bool IsEmptyDay() { return !GetRewardForDay().Rewards; }
  // The first day with rewards from the current day on.
  CalendarReward GetNextValidReward();

  TimeState GetGivenTime() const;
  void SetState(const TimeState& taken);
  // Takes the current day when the calendar is available.
  void ReclaimReward();
  bool CheckForEmptyReward(bool activityAvalaible);
  void ActivityAvalaibleListener(bool consecutive);

  // Look-ups of the search for a day with rewards (at most this many).
  static constexpr int kMaxLookUps = 51;

  // Expires with the calendar, so views that listen to it know when it is gone.
  std::shared_ptr<int> life = std::make_shared<int>(0);
};

class CalendarGiftManager_Template : public eng::Behaviour {
 public:
  // The registered manager; when none, the manager found in the scene is started (and registered
  // once its calendars build). Null when there is none or its calendars cannot be built.
  static CalendarGiftManager_Template* Instance();
  static void SetInstance(CalendarGiftManager_Template* m);
  // Calendar `index` of Instance(); throws when there is no manager or no such calendar.
  static CalendarInfo& Get_CalendarInfo(int index);
  // Takes every available calendar and gives all their rewards in one chest. True when that chest
  // opened (its close will come).
  static bool ReclaimAllCalendarsAtOnce();
  // Whether any calendar can be taken now; false on any error.
  static bool IsAnyCalendarReady();
  // The number of calendars built (0 without a manager).
  static int CalendarCount();
  static void DEBUG_CheatADay() {}
  static void DEBUG_CheatTwoDays() {}
  static void ResetStatics();

  std::shared_ptr<CalendarGift_RCSettings> CalendarGiftRcData();
  CalendarGiftProfileData& CalendarGiftProfile();
  int numberOfCalendars();
  const std::vector<std::unique_ptr<CalendarInfo>>& Calendars();

  virtual void Initialize();
  virtual CalendarInfo& GetCalendarInfo(int index);
  virtual int GetCalendarCurrentDay(int index);
  virtual void SetCalendarCurrentDay(int index, int day);
  virtual TimeState GetCalendarTakenTime(int index);
  virtual void SetCalendarTakenTime(int index, const TimeState& taken);
  virtual void ReclaimACalendar(int index, CalendarInfo& calendar);
  // Pads both saved lists to the number of calendars (never shortens them).
  void FixCurrentDayList();
  void FixTakenList();

  void OnDestroy() override;

 protected:
  virtual std::shared_ptr<CalendarGift_RCSettings> _calendarGiftRCData() = 0;
  virtual CalendarGiftProfileData& _calendarGiftProfile() = 0;
  virtual bool IsNewProfile() = 0;
  virtual bool NeedsToReclaimEmptyDays() = 0;
  virtual void OnCalendarReady(int calendarIndex, CalendarInfo& calendar) = 0;
  // Gives the rewards; true when their chest opened.
  virtual bool GiveRewardsToPlayer(const std::vector<RewardData>& rewards) = 0;

  bool InitializeCalendars();
  void CheckIndex(int index, const char* method);

  std::shared_ptr<CalendarGift_RCSettings> _rcData;
  std::vector<std::unique_ptr<CalendarInfo>> _calendars;
  bool built_ = false;
  bool lastChestOpened_ = false;

  static eng::Ref<CalendarGiftManager_Template> _instance;
  static bool _doNotGiveRewardsYet;
};

class CalendarGiftManager : public CalendarGiftManager_Template {
 public:
  static CalendarInfo& GetCalendarA() { return Get_CalendarInfo(0); }
  static CalendarInfo& GetCalendarB() { return Get_CalendarInfo(1); }

 protected:
  std::shared_ptr<CalendarGift_RCSettings> _calendarGiftRCData() override;
  CalendarGiftProfileData& _calendarGiftProfile() override;
  bool IsNewProfile() override;
  bool NeedsToReclaimEmptyDays() override { return true; }
  void OnCalendarReady(int calendarIndex, CalendarInfo& calendar) override;
  bool GiveRewardsToPlayer(const std::vector<RewardData>& rewards) override;

 private:
  CalendarGiftProfileData noProfile_;
};

class CalendarGiftInitialize : public TolvanInitializer {
 public:
  static inline const std::string Name = "CalendarGift";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "T_CLG";
  static inline const TolvanNameList Dependencies =
      MakeNames({"TimeSystem", "Localization", "PopUps", "GameFlow: Data Load"});

  static void AttachToInitialization() { AttachIfPlaying<CalendarGiftInitialize>(); }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override;
};
