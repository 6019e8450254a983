#include "TolvanPlugins/CalendarGift/CalendarGiftPopUp.h"

#include <algorithm>
#include <cstdio>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/GameController_Template.h"
#include "TolvanPlugins/ImageDictionary/ImageDictionary.h"
#include "TolvanPlugins/Plinkett/Utils/FadeCanvas.h"
#include "TolvanPlugins/Plinkett/Utils/FakeFade/FakeFadeCanvas.h"
#include "TolvanPlugins/PopUps/PopUpForegroundCanvas.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystem.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/reset.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"

eng::Ref<CalendarGiftPopUp> CalendarGiftPopUp::instance;
std::function<void()> CalendarGiftPopUp::OnClose;
bool CalendarGiftPopUp::OpenedTroughButton = false;

namespace {
const bool kReset = eng::OnReset([] { CalendarGiftPopUp::ResetStatics(); });
}

const char* CalendarGiftSlateStateName(CalendarGiftSlate_State state) {
  switch (state) {
    case CalendarGiftSlate_State::AlreadyTaken: return "AlreadyTaken";
    case CalendarGiftSlate_State::Avalaible: return "Avalaible";
    case CalendarGiftSlate_State::LockedNext: return "LockedNext";
    case CalendarGiftSlate_State::Locked: return "Locked";
  }
  return "?";
}

// ---- one day ----

std::string CalendarGiftSlate::ImageKey(const RewardData& reward, int coinsSize) {
  if (reward.Currency_Key == "Money") return "Cal_BigCoins" + std::to_string(coinsSize);
  return "Cal_" + reward.Currency_Key;
}

std::string CalendarGiftSlate::TimerString(eng::TimeSpan span) {
  if (span < eng::TimeSpan()) span = eng::TimeSpan();  // a due day shows zero, never a negative count
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", span.Hours(), span.Minutes(), span.Seconds());
  return (span.Days() >= 1 ? std::to_string(span.Days()) + "d " : std::string()) + clock;
}

void CalendarGiftSlate::Initialize(const std::optional<std::vector<RewardData>>& rewards, CalendarGiftSlate_State state,
                                   int day, int Coins_Size, std::function<void(int)> onClick,
                                   std::optional<eng::DateTime> nextUnlock) {
  OnClick = std::move(onClick);
  Day = day;
  if (AmountText) AmountText->SetText("NA");
  if (CurrencyTypeImage) CurrencyTypeImage->SetEnabled(false);
  if (rewards && !rewards->empty()) {
    const RewardData& first = rewards->front();
    if (AmountText) AmountText->SetText("+" + std::to_string(first.Amount));
    const std::string sprite = ImageDictionary::GetImage(ImageKey(first, Coins_Size));
    if (CurrencyTypeImage && !sprite.empty()) {
      CurrencyTypeImage->SetSprite(sprite);
      // Coins are drawn in their own colours; every other reward takes its currency's colour.
      CurrencyTypeImage->SetColor(first.Currency_Key == "Money" ? eng::Color::white()
                                                                : ImageDictionary::GetColor(first.Currency_Key));
      CurrencyTypeImage->SetEnabled(true);
    }
  }
  const std::string word = Localization::Translate(DayLocKey);
  const std::string number = std::to_string(day);
  for (auto& [s, text] : TopTexts)
    if (text) text->SetText(DayAmountBefore ? word + " " + number : number + " " + word);
  NextUnlock = eng::DateTime::Now();
  timerActive = false;
  if (state == CalendarGiftSlate_State::LockedNext && nextUnlock) {
    NextUnlock = *nextUnlock;
    timerActive = true;
    UpdateTime();
  }
  SetState(state);
}

void CalendarGiftSlate::SetState(CalendarGiftSlate_State state) {
  state_ = state;
  if (AllBottom) AllBottom->SetActive(state != CalendarGiftSlate_State::Locked);
  for (auto& [s, g] : Backs)
    if (g) g->SetActive(false);
  for (auto& [s, g] : BottomTexts)
    if (g) g->SetActive(false);
  for (auto& [s, t] : TopTexts)
    if (t) t->gameObject()->SetActive(false);
  if (auto it = Backs.find(state); it != Backs.end() && it->second) it->second->SetActive(true);
  if (auto it = BottomTexts.find(state); it != BottomTexts.end() && it->second) it->second->SetActive(true);
  if (auto it = TopTexts.find(state); it != TopTexts.end() && it->second) it->second->gameObject()->SetActive(true);
}

void CalendarGiftSlate::UpdateTime() {
  if (TimerText) TimerText->SetText(TimerString(NextUnlock - TimeSystem::CreateFakeGMTTime().GMTTime));
}

void CalendarGiftSlate::Update() {
  if (timerActive) UpdateTime();
}

void CalendarGiftSlate::ButtonClick() {
  if (OnClick) OnClick(Day);
}

// ---- a calendar view ----

CalendarUI::Plan CalendarUI::MakePlan(CalendarInfo& info) {
  Plan plan;
  for (const auto& day : info.rewardList) {
    if (IsEmpty(day) || day->front().Currency_Key != "Money") continue;
    plan.smallest = std::min(plan.smallest, day->front().Amount);
    plan.largest = std::max(plan.largest, day->front().Amount);
  }
  if (info.GetReadyState())
    plan.validState = info.GetRewardForDay().Rewards ? CalendarGiftSlate_State::Avalaible
                                                     : CalendarGiftSlate_State::LockedNext;
  plan.valid = info.GetNextValidReward();
  return plan;
}

int CalendarUI::CoinsSize(const CalendarInfo::Day& day, const Plan& plan) {
  int size = 2;
  if (IsEmpty(day)) return size;
  const int amount = day->front().Amount;
  if (amount == plan.smallest) size = 1;
  if (amount == plan.largest) size = 3;
  return size;
}

void CalendarUI::InitSlate(CalendarGiftSlate* slate, const CalendarInfo::Day& day, int index,
                           CalendarGiftSlate_State state, const Plan& plan) {
  eng::Ref<CalendarUI> self(this);
  slate->Initialize(day, state, index + 1, CoinsSize(day, plan),
                    [self](int d) {
                      if (auto* view = self.get()) view->OnButtonClick(d);
                    },
                    plan.valid.TimeToReward);
}

CalendarGiftSlate* CalendarUI::GiveMeSlate() {
  CalendarGiftSlate* slate = nullptr;
  for (auto* s : Pool_Slates)
    if (s && !s->gameObject()->activeSelf()) {
      slate = s;
      break;
    }
  if (!slate) {
    if (!Original_Slate) return nullptr;
    slate = Original_Slate(RT_ToSpawn_Slates);
    if (!slate) return nullptr;
    slate->transform()->SetLocalScale({1, 1, 1});
    Pool_Slates.push_back(slate);
  }
  slate->gameObject()->SetActive(true);
  slate->transform()->SetAsLastSibling();
  inUse_.push_back(slate);
  return slate;
}

void CalendarUI::DestroyAllSlates() {
  for (auto* s : Pool_Slates)
    if (s) s->gameObject()->SetActive(false);
  inUse_.clear();
}

std::vector<CalendarGiftSlate*> CalendarUI::ActiveSlates() const { return inUse_; }

void CalendarUI::Initialize(CalendarInfo* info) {
  StopListening();
  Info = info;
  DestroyAllSlates();
  if (!info) return;
  const Plan plan = MakePlan(*info);
  for (int i = 0; i < static_cast<int>(info->rewardList.size()); ++i) {
    const auto& day = info->rewardList[static_cast<size_t>(i)];
    if (IgnoreEmptyDays && IsEmpty(day)) continue;
    auto* slate = GiveMeSlate();
    if (!slate) break;
    const auto state = i == plan.valid.DayIndex ? plan.validState
                       : i < plan.valid.DayIndex ? CalendarGiftSlate_State::AlreadyTaken
                                                 : CalendarGiftSlate_State::Locked;
    InitSlate(slate, day, i, state, plan);
  }
  Listen();
}

void CalendarUI::Listen() {
  StopListening();
  if (!Info) return;
  eng::Ref<CalendarUI> self(this);
  readyId_ = Info->OnCalendarReady.Add([self](int k, CalendarInfo& c) {
    if (auto* view = self.get()) view->readyListener(k, c);
  });
  reclaimedId_ = Info->OnCalendarReclaimed.Add([self](int k, CalendarInfo& c) {
    if (auto* view = self.get()) view->reclaimedListener(k, c);
  });
  listened_ = Info;
  listenedLife_ = Info->life;
}

void CalendarUI::StopListening() {
  // The calendar may already be gone (the manager ends before the view at shutdown).
  if (listened_ && !listenedLife_.expired()) {
    listened_->OnCalendarReady.Remove(readyId_);
    listened_->OnCalendarReclaimed.Remove(reclaimedId_);
  }
  listened_ = nullptr;
  listenedLife_.reset();
  readyId_ = reclaimedId_ = 0;
}

void CalendarUI::readyListener(int, CalendarInfo& info) {
  StopListening();
  Initialize(&info);
}

void CalendarUI::reclaimedListener(int, CalendarInfo& info) {
  StopListening();
  Initialize(&info);
}

void CalendarUI::OnDisable() { StopListening(); }

void CalendarUI::OnButtonClick(int) {
  // Whatever slate was tapped, the calendar's current day is what can be taken.
  if (Info) Info->ReclaimReward();
}

// ---- a view in rows ----

eng::GameObject* CalendarUI_Layout::GiveMeRow() {
  for (auto* r : Row_Pool)
    if (r && !r->activeSelf()) {
      r->SetActive(true);
      r->transform()->SetAsLastSibling();
      return r;
    }
  if (!Original_Row) return nullptr;
  auto* row = Original_Row(Row_SpawnRT);
  if (!row) return nullptr;
  row->transform()->SetLocalScale({1, 1, 1});
  row->SetActive(true);
  Row_Pool.push_back(row);
  return row;
}

void CalendarUI_Layout::DestroyAllRows() {
  for (auto* r : Row_Pool)
    if (r) r->SetActive(false);
}

int CalendarUI_Layout::RowsInUse() const {
  int n = 0;
  for (auto* r : Row_Pool)
    if (r && r->activeSelf()) ++n;
  return n;
}

void CalendarUI_Layout::DestroyAllSlates() {
  for (auto* s : Pool_Slates)
    if (s && RT_ToSpawn_Slates) s->transform()->SetParent(RT_ToSpawn_Slates, false);
  CalendarUI::DestroyAllSlates();
  DestroyAllRows();
}

void CalendarUI_Layout::Initialize(CalendarInfo* info) {
  StopListening();
  Info = info;
  DestroyAllSlates();
  if (!info) return;
  const Plan plan = MakePlan(*info);
  const int days = static_cast<int>(info->rewardList.size());
  int total = days;
  if (IgnoreEmptyDays) total = static_cast<int>(std::count_if(info->rewardList.begin(), info->rewardList.end(),
                                                              [](const CalendarInfo::Day& d) { return !IsEmpty(d); }));
  const int perRow = std::max(1, Items_Per_Row);
  eng::GameObject* row = nullptr;
  int inRow = 0, rowsTaken = 0, planned = 0;
  for (int i = 0; i < days; ++i) {
    const auto& day = info->rewardList[static_cast<size_t>(i)];
    if (IgnoreEmptyDays && IsEmpty(day)) continue;
    CalendarGiftSlate_State state = plan.validState;
    if (i != plan.valid.DayIndex) {
      if (Only_NextDay) continue;
      state = i < plan.valid.DayIndex ? CalendarGiftSlate_State::AlreadyTaken : CalendarGiftSlate_State::Locked;
    }
    if (!row || inRow == perRow) {
      row = GiveMeRow();
      if (!row) break;
      planned = std::min(perRow, total - perRow * rowsTaken);
      ++rowsTaken;
      inRow = 0;
    }
    auto* slate = GiveMeSlate();
    if (!slate) break;
    slate->transform()->SetParent(row->transform(), false);
    slate->transform()->SetAsLastSibling();
    ++inRow;
    InitSlate(slate, day, i, state, plan);
    const int size = Only_NextDay ? 1 : planned;
    if (slate->myLayoutElement) slate->myLayoutElement->SetPreferredWidth(size < perRow ? Item_Width_Big : Item_Width_Small);
  }
  Listen();
}

// ---- the pop-up ----

void CalendarGiftPopUp::ResetStatics() {
  instance = {};
  OnClose = nullptr;
  OpenedTroughButton = false;
}

FakeFadeCanvas* CalendarGiftPopUp::PopUpFakeFade() {
  auto* foreground = PopUpForegroundCanvas::i();
  return foreground ? foreground->PopUpFakeCanvas.get() : nullptr;
}

void CalendarGiftPopUp::Rebuild() {
  InfoA = InfoB = nullptr;
  try {
    const int count = CalendarGiftManager_Template::CalendarCount();
    if (count > 0) InfoA = &CalendarGiftManager_Template::Get_CalendarInfo(0);
    if (count > 1) InfoB = &CalendarGiftManager_Template::Get_CalendarInfo(1);
  } catch (const std::exception& e) {
    Trace::LogError(std::string("CalendarGift: ") + e.what());
  }
  if (CalendarA) CalendarA->Initialize(InfoA);
  // A single calendar: the second view is not shown at all.
  if (CalendarBHolder) CalendarBHolder->SetActive(InfoB != nullptr);
  if (Arrange) Arrange(InfoB != nullptr);
  if (CalendarB) CalendarB->Initialize(InfoB);
}

void CalendarGiftPopUp::InitializePopUp() {
  StopChestListening();
  closing_ = false;
  instance = eng::Ref<CalendarGiftPopUp>(this);
  Rebuild();
  if (myCG) myCG->SetAlpha(0);
  eng::Ref<CalendarGiftPopUp> self(this);
  auto reveal = [self] {
    auto* popup = self.get();
    if (!popup) return;
    if (auto* fake = PopUpFakeFade()) fake->FadeTo(0, 1, FadeSeconds, nullptr);
    if (popup->myCG) popup->myCG->SetAlpha(1);
  };
  if (auto* fade = FadeCanvas::i()) fade->FadeTo(1, 0, FadeSeconds, reveal);
  else reveal();
}

void CalendarGiftPopUp::ClosePopUp() {
  if (closing_) return;
  if (!CalendarGiftManager_Template::IsAnyCalendarReady()) {
    _realClose();
    return;
  }
  closing_ = true;
  chestListening_ = true;
  GEvent_ChestPopUp_Closed::UnregisterListener({this, nullptr});
  eng::Ref<CalendarGiftPopUp> self(this);
  GEvent_ChestPopUp_Closed::RegisterListener({this, [self](GEvent_ChestPopUp_Closed&) {
                                                if (auto* popup = self.get()) popup->ChestClosed();
                                              }});
  const bool opened = CalendarGiftManager_Template::ReclaimAllCalendarsAtOnce();
  Rebuild();
  if (!chestListening_) return;  // the chest already closed
  if (!opened) {
    // No chest to wait for (nothing to hand over, or it could not open): close now.
    StopChestListening();
    _realClose();
  }
}

void CalendarGiftPopUp::StopChestListening() {
  if (!chestListening_) return;
  chestListening_ = false;
  GEvent_ChestPopUp_Closed::UnregisterListener({this, nullptr});
}

void CalendarGiftPopUp::ChestClosed() {
  if (!chestListening_) return;
  StopChestListening();
  _realClose();
}

void CalendarGiftPopUp::_realClose() {
  closing_ = true;
  eng::Ref<CalendarGiftPopUp> self(this);
  auto rest = [self] {
    auto* popup = self.get();
    if (!popup) return;
    if (OpenedTroughButton) {
      OpenedTroughButton = false;
      if (auto* fade = FadeCanvas::i()) {
        fade->FadeTo(0, 1, FadeSeconds, [self] {
          if (auto* p = self.get()) p->FinishClose();
        });
        return;
      }
    }
    popup->FinishClose();
  };
  if (auto* fake = PopUpFakeFade()) {
    eng::Ref<FakeFadeCanvas> fakeRef(fake);
    fake->FadeTo(1, 0, FadeSeconds, [self, fakeRef, rest](float) {
      if (auto* f = fakeRef.get()) f->SetAlpha(1);
      if (auto* p = self.get(); p && p->myCG) p->myCG->SetAlpha(0);
      rest();
    });
    return;
  }
  if (myCG) myCG->SetAlpha(0);
  rest();
}

void CalendarGiftPopUp::FinishClose() {
  if (auto* level = GameController_Template::i(); level && level->PlayerBlocker) level->PlayerBlocker->SetActive(false);
  if (OnClose) OnClose();
  GEvent_CalendarPopUp_Closed closed;
  closed.Description = "CalendarGift: the calendar pop-up closed";
  closed.FireEvent();
  closing_ = false;
  gameObject()->SetActive(false);
}

void CalendarGiftPopUp::OnDisable() { StopChestListening(); }

void OpenCalendarGiftPopUp::OnEnable() { gameObject()->SetActive(false); }

void OpenCalendarGiftPopUp::OpenCalendarGift() {
  CalendarGiftPopUp::OpenedTroughButton = true;
  PopUp::ShowAdvancedPopUp(PopUp::CALENDARGIFT_ADV_POPUP);
}
