#include "TolvanPlugins/Streak/StreakPanels.h"

#include <algorithm>
#include <string>

#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/Streak/StreakManager.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

eng::Ref<StreakMarkerPanel> StreakMarkerPanel::instance;

namespace {
const bool kReset = eng::OnReset([] { StreakMarkerPanel::instance = {}; });
// Slates and the marker share the row as parent: positions are anchored positions in it.
eng::Vec3 slatePos(StreakSlate* s) {
  auto p = static_cast<eng::RectTransform*>(s->transform())->anchoredPosition();
  return {p.x, p.y, 0};
}
void setPos(eng::RectTransform* rt, eng::Vec3 p) { rt->SetAnchoredPosition({p.x, p.y}); }
}  // namespace

// ---- slate ----

std::function<void(bool, bool)> StreakSlate::Initialize(int index, int max, int beeAmount) {
  myNumber = index + 1;
  maxNumber = max + 1;
  UpdateUI(myNumber, maxNumber, beeAmount);
  eng::Ref<StreakSlate> self(this);
  return [self](bool active, bool instant) {
    if (auto* s = self.get()) s->ActivateAnimator(active, instant);
  };
}

void StreakSlate::UpdateUI(int number, int max, int beeAmount) {
  look_ = number < 2 ? Look::First : number == max ? Look::Last : Look::Middle;
  auto show = [](auto* thing, bool on) {
    if (!thing) return;
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(*thing)>, eng::GameObject>)
      thing->SetActive(on);
    else
      thing->gameObject()->SetActive(on);
  };
  show(FirstText, look_ == Look::First);
  show(FirstBG, look_ == Look::First);
  show(NormalText, look_ == Look::Middle);
  show(NormalBG, look_ == Look::Middle);
  show(LastText, look_ == Look::Last);
  show(LastBG, look_ == Look::Last);
  if (NormalText) NormalText->SetText(std::to_string(number));
  if (FirstText) FirstText->SetText(std::to_string(number));
  if (amountOfBeesText) amountOfBeesText->SetText(std::to_string(beeAmount));
  if (BeeObject) BeeObject->SetActive(beeAmount > 0);
}

void StreakSlate::ActivateAnimator(bool active, bool /*instant*/) {
  if (!BeeObject || !BeeObject->activeInHierarchy()) return;
  beeActive = active;
  BeeObject->transform()->SetLocalScale(active ? eng::Vec3{1.2f, 1.2f, 1} : eng::Vec3{0.85f, 0.85f, 1});
}

// ---- marker panel ----

int StreakMarkerPanel::StepInForce() { return std::max(0, StreakManager::StepCount() - 1); }

std::optional<int> StreakMarkerPanel::PreviousStep() {
  const int last = StreakManager::LastStreak();
  // The saved step may stand one past the table after an advance: only a step of the table counts.
  if (last < 0 || last >= StreakManager::StepCount() || last == StepInForce()) return std::nullopt;
  return last;
}

float StreakMarkerPanel::ReworkedCellWidth(int n, float width, int columns, float spacing) {
  if (n <= 0 || columns >= n) return width;
  const float w = (width * static_cast<float>(columns) + spacing * static_cast<float>(columns - 1) -
                   spacing * static_cast<float>(n - 1)) /
                  static_cast<float>(n);
  return std::max(MinCellWidth, w);
}

void StreakMarkerPanel::ReworkSlateGrid(int n) {
  cellWidth = ReworkedCellWidth(n, SlateGrid_OriginalCellSize.x, SlateGrid_OriginalColumnRestrain, SlateGrid_OriginalSpacing);
  if (MovingThingRT) MovingThingRT->SetSizeDelta({cellWidth, MovingThingRT->sizeDelta().y});
}

StreakSlate* StreakMarkerPanel::GiveMeFreeSlate() {
  for (auto* s : SlatePool) {
    if (!s->gameObject()->activeSelf()) {
      s->gameObject()->SetActive(true);
      return s;
    }
  }
  if (!MakeSlate) return nullptr;
  auto* s = MakeSlate(SlateRow ? static_cast<eng::Transform*>(SlateRow) : transform());
  if (!s) return nullptr;
  s->gameObject()->SetActive(true);
  SlatePool.push_back(s);
  return s;
}

void StreakMarkerPanel::RemoveAllSlates() {
  for (auto* s : SlatePool) s->gameObject()->SetActive(false);
}

void StreakMarkerPanel::SetThing(int current, int max) {
  if (ThingText) ThingText->SetText(std::to_string(current));
  if (ThingNormalGO) ThingNormalGO->SetActive(current - 1 < max);
  if (ThingLastGO) ThingLastGO->SetActive(current - 1 >= max);
}

void StreakMarkerPanel::SetBees(int active, bool instant) {
  for (size_t i = 0; i < AnimatorsActions.size(); ++i) AnimatorsActions[i](static_cast<int>(i) == active, instant);
}

void StreakMarkerPanel::ComposeUI(std::function<void()> callback) {
  RemoveAllSlates();
  AnimatorsActions.clear();
  SlatesInUse.clear();
  const int n = StreakManager::StepCount();
  ReworkSlateGrid(n);
  const float spacing = SlateGrid_OriginalSpacing;
  const float rowWidth = cellWidth * static_cast<float>(n) + spacing * static_cast<float>(std::max(0, n - 1));
  for (int i = 0; i < n; ++i) {
    auto* slate = GiveMeFreeSlate();
    if (!slate) break;
    auto* rt = static_cast<eng::RectTransform*>(slate->transform());
    rt->SetSizeDelta({cellWidth, SlateGrid_OriginalCellSize.y});
    rt->SetAnchoredPosition({-rowWidth / 2 + cellWidth / 2 + static_cast<float>(i) * (cellWidth + spacing), 0});
    AnimatorsActions.push_back(
        slate->Initialize(i, n - 1, StreakManager::BeesOfStep((*StreakManager::StreakRewards)[static_cast<size_t>(i)])));
    SlatesInUse.push_back(slate);
  }
  if (MovingThingRT) MovingThingRT->SetAsLastSibling();  // the marker stays above the slates
  for (size_t i = 0; i < AnimatorsActions.size(); ++i) AnimatorsActions[i](i == 0, false);
  StartCoroutine(composeRoutine(std::move(callback)));
}

eng::Routine StreakMarkerPanel::composeRoutine(std::function<void()> callback) {
  co_await eng::NextFrame{};
  const int n = static_cast<int>(SlatesInUse.size());
  const int current = StepInForce();
  const std::optional<int> previous = PreviousStep();
  if (current < n) {
    ThingTarget = slatePos(SlatesInUse[static_cast<size_t>(current)]);
    if (MovingThingRT) setPos(MovingThingRT, ThingTarget);
    SetThing(current + 1, n - 1);
  }
  if (previous && *previous < n) {
    ThingInitial = slatePos(SlatesInUse[static_cast<size_t>(*previous)]);
    if (MovingThingRT) setPos(MovingThingRT, *ThingInitial);
    SetThing(*previous + 1, n - 1);
    SetBees(*previous, true);
  }
  if (callback) callback();
}

void StreakMarkerPanel::Initialize(std::function<void()> onFinish, bool givePlayerStreakReward, float delay) {
  ThingInitial.reset();
  if (givePlayerStreakReward) StreakManager::GiveStreakReward(true);
  if (!StreakManager::StreakRewards || StreakManager::StepCount() == 0) {
    // No table yet (the module has not started): nothing to show, the caller goes on.
    if (onFinish) onFinish();
    return;
  }
  eng::Ref<StreakMarkerPanel> self(this);
  ComposeUI([self, onFinish, delay] {
    auto* p = self.get();
    if (!p) return;
    const float wait = p->ThingInitial ? delay + WAIT_TIME : (delay + WAIT_TIME) * 0.5f;
    p->StartCoroutine(p->sequence(wait, onFinish));
  });
}

eng::Routine StreakMarkerPanel::sequence(float wait, std::function<void()> onFinish) {
  co_await eng::WaitForSeconds{wait};
  Animations(std::move(onFinish));
}

void StreakMarkerPanel::Animations(std::function<void()> callback) {
  const int n = static_cast<int>(SlatesInUse.size());
  const int current = StepInForce();
  if (ThingInitial) {
    const std::optional<int> previous = PreviousStep();
    SetThing(previous.value_or(current) + 1, n - 1);
    eng::Ref<StreakMarkerPanel> self(this);
    StartCoroutine(moveThing(
        *ThingInitial, ThingTarget,
        [self, current, n] {
          if (auto* p = self.get()) p->SetThing(current + 1, n - 1);
        },
        [self, current, callback] {
          if (auto* p = self.get()) p->SetBees(current, false);
          if (callback) callback();
        }));
    return;
  }
  SetBees(current, false);
  if (callback) callback();
}

eng::Routine StreakMarkerPanel::moveThing(eng::Vec3 from, eng::Vec3 to, std::function<void()> mid,
                                          std::function<void()> end) {
  moving = true;
  float counter = 0;
  bool midDone = false;
  const float total = std::max(ThingMoveTime, 1e-4f);
  while (counter <= ThingMoveTime) {
    const float t = std::clamp(counter / total, 0.0f, 1.0f);
    const float k = ThingMoveCurve.Evaluate(t);
    if (MovingThingRT) {
      setPos(MovingThingRT, from + (to - from) * k);
      MovingThingRT->SetLocalScale({ThingMoveCurve_Scale.Evaluate(t), 1, 1});
    }
    if (!midDone && counter > 0.35f * ThingMoveTime) {
      midDone = true;
      if (mid) mid();
    }
    counter += eng::Time::deltaTime();
    co_await eng::NextFrame{};
  }
  if (!midDone && mid) mid();
  if (MovingThingRT) {
    setPos(MovingThingRT, to);
    MovingThingRT->SetLocalScale({1, 1, 1});
  }
  moving = false;
  if (end) end();
}
