/*
 * Shows a currency's balance as text and counts it up or down to a new value. Enabled singleton
 * counters register by orientation and type, which is how the manager finds the one to update. The
 * value on screen is cached apart from the real balance, so a count runs from the cached value to
 * the balance read from the manager. One count runs per counter, and a count that is replaced or
 * cut short by disabling still has its callback run.
 */
#include "TolvanPlugins/CurrencySystem/CurrencyUI.h"

#include <cfenv>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/reset.h"
#include "engine/screen/screen.h"
#include "engine/ui/text.h"

std::map<std::string, eng::Ref<CurrencyUI>> CurrencyUI::_instance_portrait;
std::map<std::string, eng::Ref<CurrencyUI>> CurrencyUI::_instance_landscape;
// Keyed by type alone, so the portrait and landscape counters of one currency share the shown
// value, and a counter enabled after a rotation goes on from it.
std::map<std::string, int> CurrencyUI::_currentValue;

namespace {

std::optional<Orientation> ScreenOrientationNow() {
  switch (eng::Screen::orientation()) {
    case eng::ScreenOrientation::LandscapeLeft:
    case eng::ScreenOrientation::LandscapeRight:
      return Orientation::Landscape;
    case eng::ScreenOrientation::Portrait:
    case eng::ScreenOrientation::PortraitUpsideDown:
      return Orientation::Portrait;
    // With no clear orientation, GetInstance by type finds no counter and callers act as if there
    // were none.
    default:
      return std::nullopt;
  }
}

[[maybe_unused]] const bool kReset = eng::OnReset([] {
  CurrencyUI::_instance_portrait.clear();
  CurrencyUI::_instance_landscape.clear();
  CurrencyUI::_currentValue.clear();
  CurrencyUI::CurrentOrientation = ScreenOrientationNow;
});

int ClampToInt(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int>(v);
}

// Rounds to the nearest whole number, halves to the even neighbour.
int64_t RoundHalfEven(float x) {
  double r = std::nearbyint(static_cast<double>(x));  // the default rounding mode: ties to even
  return static_cast<int64_t>(r);
}

void Call(const std::function<void()>& fn, const char* where) {
  if (fn) eng::Guarded(where, fn);
}

std::map<std::string, eng::Ref<CurrencyUI>>& Dictionary(Orientation o) {
  return o == Orientation::Portrait ? CurrencyUI::_instance_portrait : CurrencyUI::_instance_landscape;
}

}  // namespace

std::function<std::optional<Orientation>()> CurrencyUI::CurrentOrientation = ScreenOrientationNow;

eng::Transform* CurrencyUI::AnimationTarget() const {
  if (auto* t = _AnimationTarget.get()) return t;
  return transform();
}

// ---- registry ----

CurrencyUI* CurrencyUI::GetInstance(const std::string& type) {
  if (!CurrentOrientation) return nullptr;
  auto orientation = CurrentOrientation();
  if (!orientation) return nullptr;
  return GetInstance(*orientation, type);
}

CurrencyUI* CurrencyUI::GetInstance(Orientation orientation, const std::string& type) {
  auto& dictionary = Dictionary(orientation == Orientation::Portrait ? Orientation::Portrait : Orientation::Landscape);
  auto it = dictionary.find(type);
  return it == dictionary.end() ? nullptr : it->second.get();
}

CurrencyUI* CurrencyUI::GetPortraitInstance(const std::string& type) { return GetInstance(Orientation::Portrait, type); }
CurrencyUI* CurrencyUI::GetLandscapeInstance(const std::string& type) {
  return GetInstance(Orientation::Landscape, type);
}

void CurrencyUI::OnEnable() {
  // A later counter with the same type and orientation takes over the entry.
  if (isSingleton) Dictionary(thisInstanceOrientation)[Type] = eng::Ref<CurrencyUI>(this);
  ChangeText(Current_Currency());
}

void CurrencyUI::OnDisable() {
  FinishRunning();
  if (!isSingleton) return;
  auto& dictionary = Dictionary(thisInstanceOrientation);
  auto it = dictionary.find(Type);
  // The entry is erased only if it is this counter's or its object is gone; a counter that took
  // the slot in the meantime stays registered.
  if (it != dictionary.end() && (it->second.get() == this || !it->second)) dictionary.erase(it);
}

// ---- values ----

std::optional<int> CurrencyUI::Target() const {
  auto* manager = CurrencyManager_Template::i();
  if (!manager) return std::nullopt;
  int balance = manager->GetCurrency(Type);
  if (balance == CurrencyManager_Template::UNKNOWN_CURRENCY) return std::nullopt;
  return balance;
}

int CurrencyUI::Current_Currency() {
  auto it = _currentValue.find(Type);
  if (it != _currentValue.end()) return it->second;
  int value = 12345;
  if (auto* manager = CurrencyManager_Template::i()) {
    value = manager->GetCurrency(Type);
    // A key the manager does not know shows 0, never the unknown value.
    if (value == CurrencyManager_Template::UNKNOWN_CURRENCY) value = 0;
  }
  _currentValue[Type] = value;
  return value;
}

void CurrencyUI::Show(int value) {
  ChangeText(value);
  _currentValue[Type] = value;
}

void CurrencyUI::InstantUpdate() {
  // Without a manager or a known balance, the text and the cached value stay as they are.
  if (auto target = Target()) Show(*target);
}

void CurrencyUI::UpdateCurrency(int value) { Show(value); }

void CurrencyUI::ChangeText(int value) { WriteText(std::to_string(value)); }

// ---- count-up ----

void CurrencyUI::FinishRunning() {
  if (!UpdateAndAnimateCor && !running_callback_) return;
  StopCoroutine(UpdateAndAnimateCor);
  UpdateAndAnimateCor = {};
  ForceStop = false;
  // What it was counting to is what it would have shown at the end.
  if (running_target_) _currentValue[Type] = *running_target_;
  running_target_.reset();
  // The callback is moved out and the state cleared before it is called, so it can start a new
  // count without being taken for the old one.
  auto callback = std::move(running_callback_);
  running_callback_ = nullptr;
  Call(callback, "CurrencyUI count-up");
}

void CurrencyUI::UpdateAndAnimate(float AnimateTime, Action callback) {
  if (UpdateAndAnimateCor.isRunning() || running_callback_) {
    // Superseded: it stops where it is (the new one goes on from the value shown), and whoever
    // waited for it is told now.
    StopCoroutine(UpdateAndAnimateCor);
    UpdateAndAnimateCor = {};
    running_target_.reset();
    auto previous = std::move(running_callback_);
    running_callback_ = nullptr;
    Call(previous, "CurrencyUI count-up");
  }
  // Stored before the routine starts, because CountUp takes it from here when it ends, and a count
  // with nothing to do ends without waiting for a frame.
  running_callback_ = std::move(callback);
  if (!gameObject()->activeInHierarchy()) {
    // An inactive counter cannot run routines: it takes the balance as shown and answers at once.
    InstantUpdate();
    auto done = std::move(running_callback_);
    running_callback_ = nullptr;
    Call(done, "CurrencyUI count-up");
    return;
  }
  auto handle = StartCoroutine(CountUp(AnimateTime));
  // A handle that has already finished is not kept, since it would overwrite the handle of a new
  // count started by the callback.
  if (handle.isRunning()) UpdateAndAnimateCor = handle;
}

eng::Routine CurrencyUI::CountUp(float AnimateTime) {
  ForceStop = false;
  int from = Current_Currency();
  auto targetValue = Target();
  int target = targetValue ? *targetValue : from;
  running_target_ = target;
  // Taken in 64 bits because the distance between two 32-bit values may not fit in 32.
  int64_t delta = static_cast<int64_t>(target) - from;
  float elapsed = 0;
  // Counting from 100 to 250 over 0.5 seconds with frames of 0.1 shows 130, 160, 190 and 220, then
  // reaches 250 and leaves the loop. A time of 0 or an unchanged balance skips the loop and ends
  // at once.
  while (elapsed < AnimateTime && delta != 0) {
    elapsed += eng::Time::deltaTime();
    // Past the end it is the end: the count never shows a value beyond the target.
    float progress = elapsed / AnimateTime;
    if (progress > 1) progress = 1;
    // A float cannot hold every large distance exactly: from 0 to 2147483647 it becomes
    // 2147483648, and the clamp brings the last step back to the target.
    int value = ClampToInt(from + RoundHalfEven(progress * static_cast<float>(delta)));
    if (value == target) break;
    Show(value);
    co_await eng::NextFrame{};
  }
  if (!ForceStop) Show(target);
  // Cleared before the callback runs, so that a count started from it is a fresh one and does not
  // supersede this one.
  UpdateAndAnimateCor = {};
  ForceStop = false;
  running_target_.reset();
  auto callback = std::move(running_callback_);
  running_callback_ = nullptr;
  Call(callback, "CurrencyUI count-up");
}

void CurrencyUI::UpdateAndAnimate_AllInstances(float AnimateTime, Action callback) {
  struct Pending {
    int count = 1;  // the starter's own share, released after every count-up has started
    std::function<void()> callback;
  };
  auto pending = std::make_shared<Pending>();
  pending->callback = std::move(callback);
  auto release = [pending] {
    if (--pending->count == 0) Call(pending->callback, "CurrencyUI all count-ups");
  };
  // Counters are collected first because a callback may enable or disable counters, which changes
  // the maps and would upset a loop over them.
  std::vector<eng::Ref<CurrencyUI>> counters;
  for (auto* dictionary : {&_instance_portrait, &_instance_landscape})
    for (auto& [key, ref] : *dictionary)
      if (auto* counter = ref.get(); counter && counter->gameObject()->activeInHierarchy()) counters.push_back(ref);
  for (auto& ref : counters) {
    auto* counter = ref.get();
    if (!counter) continue;
    // With two active counters the count rises from 1 to 3, the final release brings it to 2, and
    // the two endings to 0, which runs the callback. With none, the final release runs it at once.
    ++pending->count;
    counter->UpdateAndAnimate(AnimateTime, release);
  }
  release();
}

void CurrencyUI::WriteText(const std::string& text) {
  // The text is remembered even when there is no widget to show it.
  shown_text_ = text;
  if (auto* widget = CurrencyCoin.get()) widget->SetText(text);
}
