#pragma once
// An on-screen counter of one currency: shows a value and counts up (or down) to the balance.
//
// Counters of one key share the value last shown (`_currentValue`), so a counter that appears shows
// what the previous one showed and counts on from there. A counter with isSingleton registers itself
// under its key for its orientation while it is enabled; GetInstance(key) finds the one of the
// current screen orientation, which coin flights aim at (AnimationTarget).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "TolvanPlugins/BasicTools/Utils/GEventTypes.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace eng {
class Text;
}

class CurrencyUI : public eng::Behaviour {
 public:
  using Action = std::function<void()>;

  // The current screen orientation; empty when it cannot be told (then GetInstance finds none).
  // By default the screen's own orientation; the screen watcher or the game flow may replace it.
  static std::function<std::optional<Orientation>()> CurrentOrientation;

  // ---- authored ----
  Orientation thisInstanceOrientation = Orientation::Portrait;
  std::string Type = "Money";
  eng::Ref<eng::Text> CurrencyCoin;
  bool isSingleton = true;
  eng::Ref<eng::Transform> _AnimationTarget;
  // Where flying coins aim: the authored target, else the counter itself.
  eng::Transform* AnimationTarget() const;

  // ---- run time ----
  eng::RoutineHandle UpdateAndAnimateCor;
  bool ForceStop = false;

  // Counters registered by orientation and key, and the value last shown for each key.
  static std::map<std::string, eng::Ref<CurrencyUI>> _instance_portrait;
  static std::map<std::string, eng::Ref<CurrencyUI>> _instance_landscape;
  static std::map<std::string, int> _currentValue;

  static CurrencyUI* GetInstance(const std::string& type);
  static CurrencyUI* GetInstance(Orientation orientation, const std::string& type);
  static CurrencyUI* GetPortraitInstance(const std::string& type);
  static CurrencyUI* GetLandscapeInstance(const std::string& type);

  // Shows the balance now.
  void InstantUpdate();
  // Shows the value now.
  void UpdateCurrency(int value);
  // Counts from the value shown to the balance over the time, then calls back. A count-up still
  // running on this counter is ended first (its callback runs at once), and one that cannot go on
  // because the counter goes away completes its callback too, so nobody waits forever.
  void UpdateAndAnimate(float AnimateTime, Action callback = nullptr);
  // Counts up every registered counter of both orientations whose object is active; the callback runs
  // once, when all of them have finished (at once when there was none).
  static void UpdateAndAnimate_AllInstances(float AnimateTime, Action callback = nullptr);

  // The key's shown value; the balance when nothing was shown yet (12345 without a manager).
  int Current_Currency();

  // The text written last (what the counter shows).
  const std::string& shownText() const { return shown_text_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Writes the value into the text.
  virtual void ChangeText(int value);
  void WriteText(const std::string& text);

 private:
  eng::Routine CountUp(float AnimateTime);
  void Show(int value);
  // The balance to count to; empty when there is no manager or the key is unknown.
  std::optional<int> Target() const;
  void FinishRunning();
  Action running_callback_;
  std::optional<int> running_target_;
  std::string shown_text_;
};
