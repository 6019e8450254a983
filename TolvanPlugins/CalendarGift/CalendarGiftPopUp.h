#pragma once
// The calendar pop-up ("CalendarGiftPopUp"): the first two calendars side by side as rows of day
// slates (days taken, today's, the next one with its countdown, later ones). A tap on a slate takes
// that calendar's available day; closing while any calendar is still available takes them all and
// hands everything over in one chest before the pop-up goes. GEvent_CalendarPopUp_Closed fires when it
// has closed. With a single calendar the second view stays hidden.
//
// The logic lives here; the look (slates, rows, card) is built by the game's builder
// (game/calendar_popup.cpp), which fills the factories and the state dictionaries.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvanPlugins/CalendarGift/CalendarGiftManager.h"
#include "TolvanPlugins/PopUps/AdvancedPopUp.h"
#include "engine/core/datetime.h"
#include "engine/core/game_object.h"

namespace eng {
class CanvasGroup;
class Image;
class LayoutElement;
class Text;
}  // namespace eng
class FakeFadeCanvas;

enum class CalendarGiftSlate_State : int { AlreadyTaken = 0, Avalaible = 1, LockedNext = 2, Locked = 3 };
const char* CalendarGiftSlateStateName(CalendarGiftSlate_State state);

using GOGiftState_Dic = std::map<CalendarGiftSlate_State, eng::GameObject*>;
using TextGiftState_Dic = std::map<CalendarGiftSlate_State, eng::Text*>;

// One day of a calendar view.
class CalendarGiftSlate : public eng::Behaviour {
 public:
  GOGiftState_Dic Backs;
  GOGiftState_Dic BottomTexts;
  TextGiftState_Dic TopTexts;
  eng::Text* AmountText = nullptr;
  eng::Image* CurrencyTypeImage = nullptr;
  eng::GameObject* AllBottom = nullptr;
  eng::Text* TimerText = nullptr;
  std::string DayLocKey = "<DAY>";
  bool DayAmountBefore = false;
  eng::LayoutElement* myLayoutElement = nullptr;

  bool timerActive = false;
  eng::DateTime NextUnlock;
  int Day = 0;  // 1-based
  std::function<void(int)> OnClick;

  void Initialize(const std::optional<std::vector<RewardData>>& rewards, CalendarGiftSlate_State state, int day,
                  int Coins_Size, std::function<void(int)> onClick,
                  std::optional<eng::DateTime> nextUnlock = std::nullopt);
  void SetState(CalendarGiftSlate_State state);
  CalendarGiftSlate_State State() const { return state_; }
  void UpdateTime();
  void ButtonClick();
  void Update() override;
  // "1d 02:03:04", or "02:03:04" under a day.
  static std::string TimerString(eng::TimeSpan span);
  // The image key of a day's first reward ("Cal_BigCoins" + size for coins, else "Cal_" + currency).
  static std::string ImageKey(const RewardData& reward, int coinsSize);

 private:
  CalendarGiftSlate_State state_ = CalendarGiftSlate_State::Locked;
};

// One calendar shown as a list of slates.
class CalendarUI : public eng::Behaviour {
 public:
  bool IgnoreEmptyDays = true;  // empty days get no slate
  std::vector<CalendarGiftSlate*> Pool_Slates;
  std::function<CalendarGiftSlate*(eng::Transform* parent)> Original_Slate;
  eng::Transform* RT_ToSpawn_Slates = nullptr;
  CalendarInfo* Info = nullptr;

  virtual void DestroyAllSlates();
  virtual void Initialize(CalendarInfo* info);
  virtual void reclaimedListener(int calendarIndex, CalendarInfo& info);
  virtual void readyListener(int calendarIndex, CalendarInfo& info);
  void OnDisable() override;
  virtual void OnButtonClick(int day);
  CalendarGiftSlate* GiveMeSlate();
  // The slates in use, in day order.
  std::vector<CalendarGiftSlate*> ActiveSlates() const;

 protected:
  // What every view works out before placing slates.
  struct Plan {
    int smallest = 99999999, largest = 0;
    CalendarGiftSlate_State validState = CalendarGiftSlate_State::LockedNext;
    CalendarReward valid;
  };
  Plan MakePlan(CalendarInfo& info);
  static bool IsEmpty(const CalendarInfo::Day& day) { return !day || day->empty(); }
  static int CoinsSize(const CalendarInfo::Day& day, const Plan& plan);
  void InitSlate(CalendarGiftSlate* slate, const CalendarInfo::Day& day, int index, CalendarGiftSlate_State state,
                 const Plan& plan);
  void Listen();
  void StopListening();

  std::vector<CalendarGiftSlate*> inUse_;
  int readyId_ = 0, reclaimedId_ = 0;
  CalendarInfo* listened_ = nullptr;
  std::weak_ptr<int> listenedLife_;
};

// A calendar view that lays its slates out in rows of Items_Per_Row.
class CalendarUI_Layout : public CalendarUI {
 public:
  int Items_Per_Row = 3;
  float Item_Width_Big = 435;
  float Item_Width_Small = 280;
  bool Only_NextDay = false;  // only the valid day's slate
  std::vector<eng::GameObject*> Row_Pool;
  std::function<eng::GameObject*(eng::Transform* parent)> Original_Row;
  eng::Transform* Row_SpawnRT = nullptr;

  void DestroyAllSlates() override;
  void Initialize(CalendarInfo* info) override;
  eng::GameObject* GiveMeRow();
  void DestroyAllRows();
  int RowsInUse() const;
};

class CalendarGiftPopUp : public AdvancedPopUp {
 public:
  static inline const std::string TemplateName = "PopUpPrefabs/CalendarGiftPopUp";
  static constexpr float FadeSeconds = 0.5f;

  eng::CanvasGroup* myCG = nullptr;
  CalendarUI* CalendarA = nullptr;
  CalendarUI* CalendarB = nullptr;
  // The second view's holder, hidden while there is a single calendar.
  eng::GameObject* CalendarBHolder = nullptr;
  // Lays the panel out for one calendar or two (set by the look's builder).
  std::function<void(bool twoCalendars)> Arrange;
  CalendarInfo* InfoA = nullptr;
  CalendarInfo* InfoB = nullptr;

  static eng::Ref<CalendarGiftPopUp> instance;
  static std::function<void()> OnClose;
  static bool OpenedTroughButton;

  static FakeFadeCanvas* PopUpFakeFade();

  void ClosePopUp() override;
  void InitializePopUp() override;
  void ChestClosed();
  void _realClose();
  void OnDisable() override;
  // Whether a close is under way (the taps are ignored meanwhile).
  bool Closing() const { return closing_; }
  static void ResetStatics();

 private:
  void Rebuild();
  void StopChestListening();
  void FinishClose();
  bool closing_ = false;
  bool chestListening_ = false;
};

// A button that opens the calendar pop-up from a screen; it hides itself whenever it is enabled.
class OpenCalendarGiftPopUp : public eng::Behaviour {
 public:
  void OnEnable() override;
  void OpenCalendarGift();
  void DEBUG_CheatADay() {}
  void DEBUG_CheatTwoDays() {}
};
