#pragma once
// The player profile: everything kept about the player between runs (settings, the level history,
// rank and experience, currencies, tutorials, the hidden-word set, the replay pools). Owned by the
// game flow, saved in "ProfileFile.dat", reached by every module through GameFlow_Template::i().
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TolvanPlugins/BasicTools/SaveLoadFramework/Data.h"
#include "TolvanPlugins/BasicTools/Utils/GEventTypes.h"
#include "TolvanPlugins/BasicTools/Utils/SerializableDictionary.h"
#include "TolvanPlugins/CurrencySystem/IAP_Sale.h"
#include "TolvanPlugins/Plinkett/Progression/ProgresionProfile.h"
#include "TolvanPlugins/CurrencySystem/SerializedCurrencyDictionary.h"
#include "TolvanPlugins/GameFlow/Models/EndGameLevelList.h"
#include "TolvanPlugins/GameFlow/Models/LevelParameters.h"
#include "TolvanPlugins/GameFlow/Models/PlayerConfig.h"
#include "TolvanPlugins/CalendarGift/CalendarGiftProfileData.h"
#include "TolvanPlugins/Quests/QuestProfile.h"
#include "TolvanPlugins/TimeRegionSystem/TimeState.h"
#include "TolvanPlugins/TolvanCMP/Data/CMP_Data.h"
#include "engine/core/math.h"

class GameBehaviour;
class LevelSession;
class Profile;

enum class GDPRAnswerEnum : int32_t { NoAnswer = 0, AnswerYes = 1, AnswerNo = 2 };

class Profile_Template : public Data<Profile> {
 public:
  // ---- stored, in order (after the container's fields) ----
  bool UpdateBD = false;
  int32_t VersionCode = 0;
  bool NewProfile = true;
  std::string ProfileName = "DefualtProfile";
  PlayerConfig Settings;
  std::shared_ptr<std::vector<LevelProfile>> _LevelHistory = std::make_shared<std::vector<LevelProfile>>();
  std::shared_ptr<QuestProfile> Quests = std::make_shared<QuestProfile>();  // the quest part
  bool CookiesSeen = false;
  std::string oldSSPath;
  std::string oldSSPath_def;
  bool _NoAds = false;
  bool _firstTimeShare = false;
  bool QuestLightActive = false;
  std::shared_ptr<SerializedCurrencyDictionary> Currency;
  GDPRAnswerEnum GDPRAnswer = GDPRAnswerEnum::NoAnswer;
  int32_t _UnlockTileAnimation = -1;
  bool _GameBeated = false;
  std::shared_ptr<std::vector<std::string>> _TutorialsCompleted;
  std::shared_ptr<SerializedAmountOfAnalyticDictionary> _AnalyticsCount;

  Profile_Template() = default;
  explicit Profile_Template(int version) : VersionCode(version) {}

  std::string SAVE_FILE() const override { return "ProfileFile.dat"; }

  // Saves with the history dates packed; loads with them rebuilt. The history only grows, so each
  // entry's dates are packed once, at the first save that holds it (packing a local date reads the
  // zone, which is slow); an entry whose dates are changed afterwards packs them itself.
  bool Save();
  Profile Load();

  // The level history (created empty when absent).
  std::vector<LevelProfile>& LevelHistory();
  const std::vector<LevelProfile>& LevelHistory() const;
  void SetLevelHistory(std::vector<LevelProfile> history);
  int UnlockTileAnimation() const { return _UnlockTileAnimation; }
  void SetUnlockTileAnimation(int v) { _UnlockTileAnimation = v; }
  // Every level of the database is beaten.
  virtual bool GameBeated() const;

  virtual void MergeSessionResults(LevelSession& session, std::optional<eng::Vec3> winButtonPosition) = 0;

  // ---- history queries; `threshold` is the least Beated value that counts as beaten ----
  virtual std::vector<LevelProfile> GetHistory_LevelsAboveBeated(float threshold) const;
  std::vector<LevelProfile> GetHistory_LevelsAboveBeated_NotEndgame(float threshold) const;
  std::optional<int> GetHistory_GreaterLevelEverBeated(float threshold) const;
  virtual const LevelProfile* GetHistory_MostRecentBeated(float threshold) const;
  virtual const LevelProfile* GetHistory_MostRecentBeated_OnTile(int tile, float threshold) const;
  int GetHistory_DistinctLevelsCompleted(float threshold) const;
  bool GetHistory_IsLevelBeated(int levelID, const GameBehaviour& gb) const;
  bool GetHistory_IsTileUnlocked(int tile, const GameBehaviour& gb) const;
  // Entries of the current profile's history with some Beated value (the advertising rules' level).
  static int TotalLevelID();

  // ---- next level and the end of the game ----
  virtual int GetNextLevel_ID(bool StraightNext);
  // The level GetNextLevel_ID would give, without running the end of the game (which may clear the
  // history): for checks that only compare.
  int PeekNextLevel_ID(bool StraightNext) const;
  int GetNextLevel_AfterLastLevel(bool StraightNext);
  int GetNextLevel_Endgame() const;
  void EndGame();
  virtual void EndGameHappened() = 0;

  // ---- tutorials, share, ads ----
  bool IsTutorialCompleted(const std::string& alias) const;
  bool CompleteTutorial(const std::string& alias);
  void Shared(bool animate, std::optional<eng::Vec3> clickPosition);
  virtual void FirstTimeShareReward(bool animate, std::optional<eng::Vec3> clickPosition) = 0;
  bool NoAds();
  void SetNoAds(bool v);
  // Set while the consent module's no-ads action is in force.
  static inline bool ConsentNoAds = false;

  int GetIndexLastLevel() const;

 private:
  // The next level within the level database, or nothing when none is left.
  std::optional<int> NextLevelWithinDatabase(bool StraightNext) const;
  // What the end of the game answers after `afterLast` (GetNextLevel_Endgame's value).
  static int EndGameAnswer(bool StraightNext, int afterLast);

 public:
  std::vector<int> GetLevelsAvalaible() const;
  std::vector<int> GetAllLevelsInLevelParameters() const;
  SerializedAmountOfAnalyticDictionary& AnalyticsCount();

  template <class V>
  void Fields(V& v) {
    Data::Fields(v);
    v("UpdateBD", UpdateBD);
    v("VersionCode", VersionCode);
    v("NewProfile", NewProfile);
    v("ProfileName", ProfileName);
    v("Settings", Settings);
    v("_LevelHistory", _LevelHistory);
    v("Quests", Quests);
    v("CookiesSeen", CookiesSeen);
    v("oldSSPath", oldSSPath);
    v("oldSSPath_def", oldSSPath_def);
    v("_NoAds", _NoAds);
    v("_firstTimeShare", _firstTimeShare);
    v("QuestLightActive", QuestLightActive);
    v("Currency", Currency);
    v("GDPRAnswer", GDPRAnswer);
    v("_UnlockTileAnimation", _UnlockTileAnimation);
    v("_GameBeated", _GameBeated);
    v("_TutorialsCompleted", _TutorialsCompleted);
    v("_AnalyticsCount", _AnalyticsCount);
  }

 private:
  // How many entries of which history list have their dates packed already. The list is held by a
  // weak reference: a list replaced since (even one built at the same address) never matches it.
  std::weak_ptr<const std::vector<LevelProfile>> packedHistory_;
  size_t packedCount_ = 0;
};

class Profile : public Profile_Template {
 public:
  static constexpr int HiddenMaxSet = 4;
  static constexpr int HiddenReward = 10;

  // ---- stored, in order ----
  std::shared_ptr<ProgresionProfile> _prog;  // the unlock flags; Progression() makes it when absent
  std::shared_ptr<std::vector<std::string>> HiddenSet = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<IAP_Sale> _sale;
  int32_t _currentLevel = 1;
  int32_t _currentExp = 0;
  int32_t hintSalesCounter = 0;
  int32_t numWordsTutorial = 0;
  int32_t levelCounter = -2;
  SmallPopupResponseEnum Level1Choice = SmallPopupResponseEnum::None;
  bool HiddenLightActive = false;
  std::shared_ptr<EndGameLevelList> endgameList;
  int32_t amountOfRewardedsSeen = 0;
  std::shared_ptr<CalendarGiftProfileData> calendarGiftProfile;  // the calendar gift's days and stamps
  std::shared_ptr<TimeState> _LastGivenGiftTime;                 // the daily gift's stamp
  int32_t _NextGiftIndex = 0;
  bool _dailyGiftOnlineTime = false;
  std::shared_ptr<TolvanCMP::Data::CMP_ProfileData> cMPProfileData;  // the consent answers
  // Notifications: ids scheduled at the last focus loss, the start-up permission question asked.
  std::vector<int32_t> ScheduledNotificationIDs;
  bool NotificationsAskedForPermisionAtStartUp = false;
  int64_t NotificationScheduledTime = 0;
  // Review prompt: the packed date from which the next prompt is allowed, and prompts launched.
  int64_t lastRate = 0;
  int32_t rateTrys = 0;
  std::string RotatoryCurrentHint;
  // The rotatory hint sale: start of its current segment (null, or a zero date, until first set)
  // and the purchases at the sale price in that segment.
  std::shared_ptr<TimeState> RotatoryResetTime;
  int32_t RotatoryHintsUsed = 0;
  // The win streak.
  std::shared_ptr<TimeState> _Streak_AppLostFocus;
  int32_t _Last_Streak = 0;
  int32_t _Current_Streak = 0;
  std::shared_ptr<TimeState> _Streak_Boost_ExpireTime;

  // The win streak's saved values: the step in force, the step before the last change, the moment
  // the app last lost focus and the end of a running boost (null when none).
  int Streak_Current_Streak() const { return _Current_Streak; }
  void SetStreak_Current_Streak(int value) { _Current_Streak = value; }
  int Streak_Last_Streak() const { return _Last_Streak; }
  void SetStreak_Last_Streak(int value) { _Last_Streak = value; }
  const std::shared_ptr<TimeState>& Streak_AppLostFocus() const { return _Streak_AppLostFocus; }
  void SetStreak_AppLostFocus(std::shared_ptr<TimeState> value) { _Streak_AppLostFocus = std::move(value); }
  const std::shared_ptr<TimeState>& Streak_Boost_ExpireTime() const { return _Streak_Boost_ExpireTime; }
  void SetStreak_Boost_ExpireTime(std::shared_ptr<TimeState> value) { _Streak_Boost_ExpireTime = std::move(value); }
  // The daily gift's stamp was taken with trusted time.
  bool DailyGiftOnlineTime() const { return _dailyGiftOnlineTime; }
  void SetDailyGiftOnlineTime(bool value) { _dailyGiftOnlineTime = value; }
  // Review prompts launched.
  int RateTrys() const { return rateTrys; }
  void SetRateTrys(int value) { rateTrys = value; }

  // Not saved: the profile was created in this run (no save file was read). Unlike NewProfile, which
  // stays set until the menu is first seen, it is false on every later run.
  bool CreatedThisRun = false;

  Profile() = default;
  explicit Profile(int version) : Profile_Template(version) {}
  // A deep copy: nothing is shared with the source; the quest part starts empty.
  static Profile CopyOf(const Profile& p);

  // The game flow's current profile.
  static Profile* instance();
  // The feature-unlock check run with a merged level's id (the progression module sets it).
  static inline std::function<void(int levelID)> ProgressionCheck;

  std::string SAVE_FILE() const override { return "ProfileFile.dat"; }

  void MergeSessionResults(LevelSession& session, std::optional<eng::Vec3> winButtonPosition) override;
  void FirstTimeShareReward(bool, std::optional<eng::Vec3>) override {}
  void EndGameHappened() override {}

  IAP_Sale& Sale();
  ProgresionProfile& Progression();
  int CurrentRank() const { return _currentLevel; }
  int CurrentExp() const { return _currentExp; }
  void SetCurrentExp(int value);
  // The end of a level: adds `exp` to the experience and one level to levelCounter, and records both
  // on the level's session (when given), which is saved finished before the profile: the merge of a
  // session whose end was not paid in this run pays them, so a stop or a failed profile save at the
  // level's end never loses them, nor pays them twice. True when the rank went up.
  bool PayLevelEnd(LevelSession* session, int exp);
  void FireUpdateExp(bool newRank);
  void Cheat_SetRankAndExp(int exp, int rank) {
    _currentExp = exp;
    _currentLevel = rank;
  }
  int SessionsAmount();
  // The consent answer store (created empty for a profile saved before it existed).
  TolvanCMP::Data::CMP_ProfileData& CMPProfileData() {
    if (!cMPProfileData) cMPProfileData = std::make_shared<TolvanCMP::Data::CMP_ProfileData>();
    return *cMPProfileData;
  }

  // ---- hidden words ----
  std::vector<std::string>& Hidden();
  AddHiddenResult AddHiddenSet(const std::string& word);
  bool IsHiddenCompleted() const;
  void ClearHidden();
  void FinishHidden();

  // ---- replay draws ----
  int Endgame_GetListedRandomLevelID();
  int Endgame_GetListedRandomLevelID_Nearby(int levelID, int range, int minDistance);

  template <class V>
  void Fields(V& v) {
    Profile_Template::Fields(v);
    // The parts of the other modules sit around the game flow's own: the rewarded-video count, the
    // calendar gift and the daily gift before it; consent, notifications, the review prompt, the
    // rotatory hint sale and the win streak after it. Files are read by name, so any order loads.
    v("amountOfRewardedsSeen", amountOfRewardedsSeen);
    v("calendarGiftProfile", calendarGiftProfile);
    v("_LastGivenGiftTime", _LastGivenGiftTime);
    v("_NextGiftIndex", _NextGiftIndex);
    v("_dailyGiftOnlineTime", _dailyGiftOnlineTime);
    v("_prog", _prog);
    v("HiddenSet", HiddenSet);
    v("_sale", _sale);
    v("_currentLevel", _currentLevel);
    v("_currentExp", _currentExp);
    v("hintSalesCounter", hintSalesCounter);
    v("numWordsTutorial", numWordsTutorial);
    v("levelCounter", levelCounter);
    v("Level1Choice", Level1Choice);
    v("HiddenLightActive", HiddenLightActive);
    v("endgameList", endgameList);
    v("cMPProfileData", cMPProfileData);
    v("ScheduledNotificationIDs", ScheduledNotificationIDs);
    v("NotificationsAskedForPermisionAtStartUp", NotificationsAskedForPermisionAtStartUp);
    v("NotificationScheduledTime", NotificationScheduledTime);
    v("lastRate", lastRate);
    v("rateTrys", rateTrys);
    v("RotatoryResetTime", RotatoryResetTime);
    v("RotatoryHintsUsed", RotatoryHintsUsed);
    v("RotatoryCurrentHint", RotatoryCurrentHint);
    v("_Streak_AppLostFocus", _Streak_AppLostFocus);
    v("_Last_Streak", _Last_Streak);
    v("_Current_Streak", _Current_Streak);
    v("_Streak_Boost_ExpireTime", _Streak_Boost_ExpireTime);
  }
};
