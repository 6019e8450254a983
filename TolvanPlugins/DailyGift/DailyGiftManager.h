#pragma once
// The daily gift (module "DailyGift"): one entry of the DAILYGIFTS list at a time, entry after entry,
// at most once per period or once per calendar day as DailyGiftSettings say, paid through the chest
// pop-up under "<DAILYGIFT>". Whole calendar days without a gift can send the list back to its first
// entry (DAILYGIFT_RESET_ON_FAIL).
//
// The stamp of the last gift is judged on trusted time when it was taken with it, else on the device
// clock; a device-clock stamp becomes trusted once trusted time is to be had (asked for at most once
// a minute while the time server cannot be reached). A trusted stamp, like the trusted "now" of a
// check, is an exchanged copy of the service's answer, so its GMTTime field holds trusted local time
// and calendar days turn at the player's local midnight.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvanPlugins/CurrencySystem/Rewards/RewardData.h"
#include "TolvanPlugins/Packeter/TolvanInitializer.h"
#include "TolvanPlugins/TimeRegionSystem/TimeState.h"
#include "engine/core/math.h"
#include "engine/core/datetime.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"

enum class DailyGiftType : int { CountPeriod = 0, CalendarDay = 1 };

class DailyGiftSettings {
 public:
  static inline const std::string folder = "Assets/TolvanPlugins/DailyGift/Resources";
  static inline const std::string fileName = "DailyGiftSettings.asset";
  static std::string AssetLocation() { return folder + "/" + fileName; }

  DailyGiftType Type = DailyGiftType::CalendarDay;
  double DailyGiftPeriod = 86400;
  bool RestartListOnFinish = true;
  bool StartsReclaimable = true;

  template <class V>
  void Fields(V& v) {
    v("Type", Type);
    v("DailyGiftPeriod", DailyGiftPeriod);
    v("RestartListOnFinish", RestartListOnFinish);
    v("StartsReclaimable", StartsReclaimable);
  }
};

class DailyGift_Template {
 public:
  std::vector<RewardData> Rewards;
  DailyGift_Template() = default;
  explicit DailyGift_Template(std::string_view rewards) : Rewards(RewardData::Deserialize_Rewards(rewards)) {}
};
class DailyGift : public DailyGift_Template {
 public:
  using DailyGift_Template::DailyGift_Template;
};

class DailyGiftManager_Template : public eng::Behaviour {
 public:
  static inline const std::string prefsPathFromResources = "DailyGiftSettings";
  // Seconds between two tries to make a device-clock stamp trusted while the time server is away.
  static constexpr double TransformRetrySeconds = 60;

  static DailyGiftManager_Template* i();
  static DailyGiftManager_Template* instance() { return i(); }
  static void SetInstance(DailyGiftManager_Template* m) { _instance = eng::Ref<DailyGiftManager_Template>(m); }
  static bool DailyBlocked;

  std::shared_ptr<DailyGiftSettings> settings;
  std::optional<bool> _instant_Gift_Rdy;
  eng::Signal<const DailyGift&> OnGift;
  // Whether the chest of the last gift opened (so its close will come).
  bool lastChestOpened = false;

  void Awake() override;
  void OnDisable() override;
  virtual void Initialize(std::shared_ptr<DailyGiftSettings> mySettings);
  void DoSchedule();
  const std::vector<DailyGift>& DailyGiftScheduleList();

  int NextGiftIndex() const;
  std::optional<DailyGift> NextGift();
  DailyGiftType Type() const { return s().Type; }
  double GiftPeriod() const { return s().DailyGiftPeriod; }

  void IsGiftReady(std::function<void(bool)> callback);
  bool Instant_Gift_Rdy();
  std::optional<DailyGift> GivePlayerDailyGift(bool AnimateParticles);
  void UpdateLastGivenTime();
  void TryTransformTimeToOnline();
  // Brings a trusted stamp that lies ahead of trusted now back to now (a sound reading only).
  static void BringBackAFutureStamp(const TimeState& trustedNow);
  bool isGiftReady_Time(const TimeState& tnow, const TimeState& tthen, bool AvoidOnline);
  eng::TimeSpan TimeToNextGift();
  static eng::TimeSpan SecondsToTimeSpan(double seconds) { return eng::TimeSpan::FromSeconds(seconds); }
  static eng::DateTime ClampToDays(eng::DateTime t) { return t.Date(); }
  void FireActiveDailyGift(bool active);
  // Adds coins with the animated counter (flights from start when given), then saves the profile.
  void GiveMoneyToPlayer(int amount, std::optional<eng::Vec3> start = std::nullopt);

  void SetUpAutoCheck();
  void AutoCheck(std::function<void()> callback);
  void AutoCheck_LoadingScreen();

  // The profile's stamp, made two days old on first read so the first gift is ready.
  static TimeState& LastGivenGiftTime();
  static void ResetStatics();

 protected:
  const DailyGiftSettings& s() const;
  std::optional<std::vector<DailyGift>> _DailyGiftScheduleList;
  int levelFinishedListener_ = 0;
  std::optional<double> lastTransformTry_;

 private:
  static eng::Ref<DailyGiftManager_Template> _instance;
};

class DailyGiftManager : public DailyGiftManager_Template {
 public:
  void Initialize(std::shared_ptr<DailyGiftSettings> mySettings) override;
  void UpdateData();
  void OnDisable() override;

 private:
  eng::Routine rescheduleRoutine();
  int remoteListener_ = 0;
};

class DailyGiftInitialize : public TolvanInitializer {
 public:
  static inline const std::string Name = "DailyGift";
  static inline const bool isRequiredTolvan = true;
  static inline const std::string ScriptingSymbol = "T_DAY";
  static inline const TolvanNameList Dependencies =
      MakeNames({"TimeSystem", "Localization", "PopUps", "GameFlow: Data Load"});

  static void AttachToInitialization() { AttachIfPlaying<DailyGiftInitialize>(); }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override;
};
