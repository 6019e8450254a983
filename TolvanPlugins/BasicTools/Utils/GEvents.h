/*
 * Carries the messages through which the game's modules talk without calling each other. A firer
 * fills a struct and calls FireEvent, which hands that same object to the listeners of its class
 * before returning; a listener taking it by non-const reference can change what later ones read.
 * Pointer fields are null by default and borrowed: the event neither deletes what they point to
 * nor keeps it alive. Copying an event copies its fired flag too, so each firing needs a new
 * object or a copy made before the first firing.
 */
#pragma once
// Every event class of the game, with its payload fields in order. Modules fire and hear them:
//
//   GEvent_GF_PlayerGoesIntoNewSession e;
//   e.level_id = 12;
//   e.puzzle_id = 40;
//   e.FireEvent();
//
// Each class's comment says who fires it and who hears it. Classes without a firer are declared so
// that listeners compile; nothing creates them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/Utils/GEvent.h"
#include "TolvanPlugins/BasicTools/Utils/GEventTypes.h"
#include "TolvanPlugins/BasicTools/Utils/IntVector.h"
#include "TolvanPlugins/Plinkett/Models/LetterData.h"
#include "engine/core/datetime.h"
#include "engine/core/math.h"

// ---- general ----

// A rewarded video has paid (analytics; called from the reward screens).
struct GEvent_RewardedViewed : GEvent<GEvent_RewardedViewed> {
  std::string Origin;
  int32_t LevelId = 0;
  bool IsRoulette = false;
  std::string CurrencyId;
};

// A rewarded video was offered (analytics; called from the reward screens).
struct GEvent_TotalRewardedViewed : GEvent<GEvent_TotalRewardedViewed> {
  // Same four fields as GEvent_RewardedViewed, but a separate class with its own listener list, so
  // a listener for one does not hear the other.
  std::string Origin;
  int32_t LevelId = 0;
  bool IsRoulette = false;
  std::string CurrencyId;
};

// No payload; no firer.
struct DebugEvent : GEvent<DebugEvent> {};

// The praise banner's cue (word puzzle).
struct GEvent_Game_ShowMotivationalWord : GEvent<GEvent_Game_ShowMotivationalWord> {
  bool isLastWord = false;
  bool hasChest = false;
  bool isMainWord = false;
};

// ---- ads (TolvanAds) ----

// No firer; heard by the ad manager.
struct GEvent_GF_InitialAd : GEvent<GEvent_GF_InitialAd> {
  // Empty unless the firer sets it. Calling an empty std::function throws std::bad_function_call,
  // and an exception ends the firing for the remaining listeners, so test it first.
  std::function<void()> AdFinished;
};

// ---- progression ----

// A feature unlock was met (economy).
struct GEvent_Progression_Unlock : GEvent<GEvent_Progression_Unlock> {
  // The field has the same name as its type. Writing `class` makes the lookup consider types only,
  // so the type is still found past the field.
  class Unlock* Unlock = nullptr;
};

// ---- share ----

struct GEvent_Share : GEvent<GEvent_Share> {
  bool HasScreenshot = false;
  std::string product;
};

// ---- resolution (interface framework) ----

struct GEvent_Resolution_OrientationChanged : GEvent<GEvent_Resolution_OrientationChanged> {
  Orientation NewOrientation = Orientation::Portrait;
};

// Firing GEvent_Resolution_OrientationChanged does not reach these listeners. The two stages run
// in order only if the firer fires that event first and then this one, each as its own object.
struct GEvent_Resolution_OrientationChanged_After : GEvent<GEvent_Resolution_OrientationChanged_After> {
  Orientation NewOrientation = Orientation::Portrait;
};

struct GEvent_Resolution_ScreenResolutionChanged : GEvent<GEvent_Resolution_ScreenResolutionChanged> {};

// ---- notifications ----

// The player opened a delivered notification (notifications; heard by analytics and the level scene).
struct GEVent_Not_NotificationClicked : GEvent<GEVent_Not_NotificationClicked> {
  std::string payload;
  std::string type;
  int32_t hour = 0;
  NotificationClickBehaviour specialBehaviour = NotificationClickBehaviour::None;
  eng::DateTime DeliveryTime;
  NotificationController* controllerInstance = nullptr;
  // Each listener sees the same callback and the event does not record a call, so listeners must
  // agree on which of them runs it. It may be empty.
  std::function<void()> NotificationActionFinished;
};

struct GEvent_Not_ScheduleNotifications : GEvent<GEvent_Not_ScheduleNotifications> {};
struct GEvent_Not_UnscheduleNotifications : GEvent<GEvent_Not_UnscheduleNotifications> {};

// ---- timed sale (economy) ----

struct GEvent_IAPS_SaleStarted : GEvent<GEvent_IAPS_SaleStarted> {
  // IAP_Sale is only declared here, so a listener that reads the sale must include the header that
  // defines it.
  IAP_Sale* Sale = nullptr;
};

struct GEvent_IAPS_SaleIsOver : GEvent<GEvent_IAPS_SaleIsOver> {
  bool Expired = false;
  // Held by value, so a listener can tell which kind of sale ended without needing an IAP_Sale
  // object, which this event does not carry.
  IAP_SaleType OldSaleType = IAP_SaleType::None;
};

// ---- game flow ----

struct GEvent_GF_NewUser : GEvent<GEvent_GF_NewUser> {
  std::string lang;
};

struct GEvent_GF_SceneChange : GEvent<GEvent_GF_SceneChange> {
  std::string sceneName;
};

struct GEvent_GF_PlayerGoesIntoNewSession : GEvent<GEvent_GF_PlayerGoesIntoNewSession> {
  int32_t level_id = 0;
  int32_t puzzle_id = 0;
};

struct GEvent_GF_AfterSplash : GEvent<GEvent_GF_AfterSplash> {};

struct GEvent_GF_PlayerFinishSession : GEvent<GEvent_GF_PlayerFinishSession> {
  LevelSession* session = nullptr;
  int32_t CurrentCoins = 0;
  int32_t CurrentRockets = 0;
  int32_t CurrentBullseye = 0;
  int32_t level = 0;
};

// ---- game: letters (word puzzle) ----

struct GEvent_Game_UpdateLetter : GEvent<GEvent_Game_UpdateLetter> {
  // X is the word index and Y the letter index. The default (0,0) is also a real position, so an
  // ID left unset cannot be told from that letter.
  IntVector ID;
};

struct GEvent_LetterControlManager_Initialize : GEvent<GEvent_LetterControlManager_Initialize> {
  LevelSession* session = nullptr;
};

struct GEvent_Letter_OnLetterSet : GEvent<GEvent_Letter_OnLetterSet> {
  // The vector belongs to the event, so later changes to the firer's own list do not show here.
  // The letters are only pointed to, so a listener that stores the list must not use it after they
  // are destroyed.
  std::vector<SingleLetter*> clickedLetters;
  SingleLetter* LetterSet = nullptr;
};

struct GEvent_Letter_OnLettersClear : GEvent<GEvent_Letter_OnLettersClear> {};

struct GEvent_Letter_OnDown : GEvent<GEvent_Letter_OnDown> {
  std::vector<SingleLetter*> clickedLetters;
  eng::Vec3 mousePos;
};

struct GEvent_Letter_OnEnter : GEvent<GEvent_Letter_OnEnter> {
  std::vector<SingleLetter*> clickedLetters;
  eng::Vec3 mousePos;
};

struct GEvent_Letter_OnUpdate : GEvent<GEvent_Letter_OnUpdate> {
  std::vector<SingleLetter*> clickedLetters;
  eng::Vec3 mousePos;
};

struct GEvent_Letter_OnUp : GEvent<GEvent_Letter_OnUp> {
  std::vector<SingleLetter*> clickedLetters;
};

struct GEvent_Letter_OrderSingleLetterChangeAlpha : GEvent<GEvent_Letter_OrderSingleLetterChangeAlpha> {
  float alpha = 0;
};

// ---- game: data ----

// No firer.
struct GEvent_Data_PlayerGainsCoin : GEvent<GEvent_Data_PlayerGainsCoin> {
  int32_t Amount = 0;
  std::string Reason;
  IntVector LetterID;
};

// The level session judged a word wrong or repeated.
struct GEVent_Data_WordIsWrong : GEvent<GEVent_Data_WordIsWrong> {
  LevelSession* session = nullptr;
  std::string wrongWord;
  bool isRepeated = false;
  // The leading `::` names the global type, because the field itself is called WordData inside
  // this struct. The value may be absent, so test it before reading.
  std::optional<::WordData> WordData;
};

// The two Controller events ending in _WordCorrect repeat session, wordIndex, correctWord,
// isLastWord and Rocket_Delay, with no common payload type. Passing a word on means copying field
// by field, and a new field that must travel along has to be added to each struct.
struct GEvent_Data_WordIsCorrect : GEvent<GEvent_Data_WordIsCorrect> {
  LevelSession* session = nullptr;
  int32_t wordIndex = 0;
  WordData correctWord;
  bool isLastWord = false;
  int32_t Rocket_Delay = 0;
  // Not repeated in the controller events, so a listener that needs it has to take it from here.
  int32_t Max_Rocket_Delay = 0;
};

struct GEvent_Data_WordIsHidden : GEvent<GEvent_Data_WordIsHidden> {
  LevelSession* session = nullptr;
  std::string word;
  bool isRepeated = false;
};

struct GEvent_Data_HintGiven : GEvent<GEvent_Data_HintGiven> {
  LevelSession* session = nullptr;
  WordData word;
  LetterData letter;
  // Plain text rather than an enumeration, so the compiler cannot catch a misspelling: firers and
  // listeners must use exactly the same strings.
  std::string HintType;
  int32_t index = 0;
  // Off by default, so a firer that wants it must set it explicitly.
  bool LaunchAnalytics = false;
};

struct GEvent_Data_ChestGiven : GEvent<GEvent_Data_ChestGiven> {
  LevelSession* session = nullptr;
  bool showPanel = false;
};

struct GEvent_Data_BeesTaken : GEvent<GEvent_Data_BeesTaken> {
  std::vector<WordData> WordsImplicated;
};

struct GEvent_Data_OnHiddenAdded : GEvent<GEvent_Data_OnHiddenAdded> {
  // The default is Added, a real outcome. A firer that forgets to set it reports success even for
  // a repeated word or a full set, so assign it on every path.
  AddHiddenResult AddOperationResult = AddHiddenResult::Added;
  std::string Word;
  bool playAnimationOnly = false;
  int32_t AmountOfHints = 0;
};

struct GEvent_Data_OnHiddenFinished : GEvent<GEvent_Data_OnHiddenFinished> {
  int32_t RewardAmount = 0;
};

struct GEvent_Data_Exp : GEvent<GEvent_Data_Exp> {
  int32_t exp = 0;
  int32_t level = 0;
  bool newLevel = false;
};

struct GEvent_Data_OnLetterStatusChanged : GEvent<GEvent_Data_OnLetterStatusChanged> {
  LetterState lastState = LetterState::Hidden;
  LetterData data;
};

// ---- game: controller (word puzzle) ----

struct GEvent_Controller_PreviewController_WordCorrect : GEvent<GEvent_Controller_PreviewController_WordCorrect> {
  LevelSession* session = nullptr;
  int32_t wordIndex = 0;
  WordData correctWord;
  bool isLastWord = false;
  eng::RectTransform* PreviewTransform = nullptr;
  eng::Color color;
  int32_t Rocket_Delay = 0;
};

struct GEvent_Controller_UILetterController_WordCorrect
    : GEvent<GEvent_Controller_UILetterController_WordCorrect> {
  LevelSession* session = nullptr;
  int32_t wordIndex = 0;
  WordData correctWord;
  bool isLastWord = false;
  eng::RectTransform* PreviewTransform = nullptr;
  // A list, unlike the single TargetTransform of the WordHidden event below. It is empty by
  // default, so check its size before indexing by letter.
  std::vector<eng::RectTransform*> TargetsTransform;
  bool ReverseAnimation = false;
  eng::Color color;
  int32_t Rocket_Delay = 0;
};

struct GEvent_Controller_UILetterController_WordHidden : GEvent<GEvent_Controller_UILetterController_WordHidden> {
  LevelSession* session = nullptr;
  std::string word;
  eng::Color color;
  eng::RectTransform* PreviewTransform = nullptr;
  eng::RectTransform* TargetTransform = nullptr;
  float keys_AnimationTime = 0;
};

struct GEvent_Controller_LevelFinishedCalled : GEvent<GEvent_Controller_LevelFinishedCalled> {};

struct GEvent_Game_Level1Choice : GEvent<GEvent_Game_Level1Choice> {
  SmallPopupResponseEnum Choice = SmallPopupResponseEnum::None;
};

struct GEvent_Controller_FreeBees_Given : GEvent<GEvent_Controller_FreeBees_Given> {
  int32_t amountOfFreeBees = 0;
};

struct GEvent_Bullseye_Button_Clicked : GEvent<GEvent_Bullseye_Button_Clicked> {
  bool Active = false;
  std::optional<LetterData> AnimateClicked;
};

struct GEvent_Bullseye_LetterSelected : GEvent<GEvent_Bullseye_LetterSelected> {
  // Reading an empty optional with `*` is undefined, and value() throws, which would stop the
  // firing; check has_value() first.
  std::optional<LetterData> Data;
};

struct GEvent_PopUpWin_Closed : GEvent<GEvent_PopUpWin_Closed> {};
struct GEvent_PopUpWin_ParticleFinish : GEvent<GEvent_PopUpWin_ParticleFinish> {};

// No firer; heard by the word puzzle.
struct GEvent_RoulettePopUp_HintSales : GEvent<GEvent_RoulettePopUp_HintSales> {
  int32_t amount = 0;
  bool animated = false;
};

struct GEvent_PopUpRoulette_Closed : GEvent<GEvent_PopUpRoulette_Closed> {};

struct GEvent_UI_BeeFired : GEvent<GEvent_UI_BeeFired> {
  bool WasFree = false;
};

struct GEvent_ChestPopUp_Closed : GEvent<GEvent_ChestPopUp_Closed> {
  bool RewardWatched = false;
  RewardData* RewardedData = nullptr;
};

struct GEvent_Game_Hiddens_FinishAnimation : GEvent<GEvent_Game_Hiddens_FinishAnimation> {
  // The _Finished event that follows has no payload, so a listener that needs the amount at that
  // point must keep it from this one.
  int32_t amount = 0;
};

struct GEvent_Game_Hiddens_FinishAnimation_Finished : GEvent<GEvent_Game_Hiddens_FinishAnimation_Finished> {};

struct GEvent_PopUpLevelUp_Closed : GEvent<GEvent_PopUpLevelUp_Closed> {};

struct GEVent_UIWordsPanelController_BeesTaken : GEvent<GEVent_UIWordsPanelController_BeesTaken> {
  std::vector<UIWord*> UIWordsWithBees;
};

struct GEvent_UIWordsPanelController_Initialize : GEvent<GEvent_UIWordsPanelController_Initialize> {
  LevelSession* session = nullptr;
};

// ---- daily gift ----

struct GEvent_IAPS_DailyGift : GEvent<GEvent_IAPS_DailyGift> {
  bool active = false;
};

struct GEvent_Day_DailyGiftRecieved : GEvent<GEvent_Day_DailyGiftRecieved> {
  DailyGift* Gift = nullptr;
  int32_t index = 0;  // 0-based position of the gift in the schedule
};

// ---- currency ----

struct GEvent_Currency_AddedCurrency : GEvent<GEvent_Currency_AddedCurrency> {
  std::string Type;
  int32_t Amount = 0;
};

// ---- calendar gift ----

struct GEvent_CalendarPopUp_Closed : GEvent<GEvent_CalendarPopUp_Closed> {};

// ---- ads ----

// No firer.
struct GEvent_Ads_AfterSplash : GEvent<GEvent_Ads_AfterSplash> {};

// No firer.
struct GEvent_Ads_SceneChanged : GEvent<GEvent_Ads_SceneChanged> {
  std::string sceneName;
};

// No firer.
struct GEvent_Ad_CoroutineLoader : GEvent<GEvent_Ad_CoroutineLoader> {};

// No firer.
struct GEvent_Ad_WaitFor : GEvent<GEvent_Ad_WaitFor> {
  bool nextFrame = false;
  std::function<void(eng::DateTime)> act;
  float time = 0;
  eng::DateTime StartedAt;
};

// After every interstitial check (advertising; heard by analytics).
struct GEvent_Ads_AdOnIntCheck : GEvent<GEvent_Ads_AdOnIntCheck> {
  std::string Key;
  // A set of flags, so test it with HasFlag and not with ==. For example, Point | Load is 1 | 4 =
  // 5: HasFlag finds Load because 5 & 4 = 4, while 5 == Load is false.
  std::optional<::CheckStepParameters> Checks;
  std::optional<::CheckPointResult> CheckPointResult;
  // Has three states. `if (NoAdsStatus)` asks only whether a value is present, so an optional
  // holding false passes that test; dereference it to get the status.
  std::optional<bool> NoAdsStatus;
  // Optional because Shown is 0: a plain zero-initialised field would claim an ad was shown when
  // no launch result was recorded.
  std::optional<::CheckTimeResult> CheckTimeResult;
  std::string Status;
  bool Check = false;
  bool Shown = false;
};

// The return-to-app ad panel's check (advertising; heard by analytics).
struct GEvent_Ads_AppMaximizedAd : GEvent<GEvent_Ads_AppMaximizedAd> {
  std::string Key;
  bool Shown = false;
  // Hides the base class's Description string: on this type the name means this method, built from
  // Shown, while code holding a GEvent base reference still reads the separate text field.
  std::string Description() const { return std::string("AppMaximizedAd: ") + (Shown ? "ok" : "not shown"); }
};
