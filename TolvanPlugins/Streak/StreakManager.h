#pragma once
// The win streak (module "Streak"): a table of steps read from STREAK_REWARDS, whose step in force
// (always the table's last step) pays its rewards at every level start once the streak is unlocked;
// its bees land on the board as free bees of that level. The saved step advances with every win,
// falls back to 0 after more than STREAK_OVERTIME seconds away, and a streak boost puts it on the last
// step and suspends the fall-back until it expires.
//
// The time away is always measured between two readings of the same kind: trusted GMT on both
// sides, or the device clock on both when either reading was taken without trusted time.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvanPlugins/CurrencySystem/Rewards/RewardData.h"
#include "TolvanPlugins/Packeter/TolvanInitializer.h"
#include "TolvanPlugins/TimeRegionSystem/TimeState.h"
#include "engine/core/game_object.h"

class Profile;
class LevelSession;

class StreakManager : public eng::Behaviour {
 public:
  // ---- statics ----
  static std::optional<std::vector<std::vector<RewardData>>> StreakRewards;
  static bool _initialized;

  static int CurrentStreak();
  static void SetCurrentStreak(int value);
  static int LastStreak();
  static void SetLastStreak(int value);
  static std::shared_ptr<TimeState> UnFocusTime();
  static void SetUnFocusTime(const TimeState& t);
  static bool IsStreakBoostActive();
  static ::Profile* Profile();

  // Number of steps (0 before the table is built).
  static int StepCount() { return StreakRewards ? static_cast<int>(StreakRewards->size()) : 0; }

  void Initialize(std::function<void()> callback);
  static void DoStreakList();
  static void SetStreak(int amount);
  static std::optional<std::vector<RewardData>> GiveCurrentStreak(bool AdvanceStreak);
  static std::optional<std::vector<RewardData>> PeekCurrentStreak() { return GiveCurrentStreak(false); }
  static void GiveStreakReward(bool AdvanceStreak);
  static void SetStreakBoost(int minutes);
  // `now` is the time service's answer as it came (GMT in GMTTime); `isOffline` when it is a device
  // reading.
  static void CheckStreakTime(const TimeState& oldTime, const TimeState& now, bool isOffline);
  // Seconds between the two readings, compared as readings of the same kind.
  static double SecondsAway(const TimeState& oldTime, const TimeState& now, bool isOffline);
  // The bee amount of a step's list: the last "Bees" reward in list order (0 when none).
  static int BeesOfStep(const std::vector<RewardData>& step);
  // Removes every "Bees" reward from the list; the amount of the first one in list order.
  static int TakeBees(std::vector<RewardData>& rewards);
  // Free bees for the level: at most BEES_USED_AT_START and the words that still take bees.
  static void FireFreeBees(int bees, const LevelSession& session);
  // Grants the step in force (the streak pop-up's play): its bees become free bees when a level
  // is in play, and are dropped quietly when none is.
  static void GrantStep(bool AdvanceStreak);

  void OnApplicationFocus(bool focused) override;

  // Connects the level scene's streak hooks and the booster reward.
  static void Install();
  static void ResetStatics();
};

class StreakInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "Streak";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "T_STR";
  static inline const TolvanNameList Dependencies =
      MakeNames({"TimeSystem", "Localization", "GameFlow: Data Load", "Remote Config"});

  static void AttachToInitialization() { AttachIfPlaying<StreakInitializer>(); }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override;
};
