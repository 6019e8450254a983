#pragma once
// The streak's row of numbered slates, one per step, with a marker on the step in force and each
// step's bee amount on its slate. StreakMarkerPanel lives in the win pop-up: when the pop-up shows its
// streak variant it composes the row and moves the marker from the previous step to the step in force.
// Slates are pooled across compositions; the look is built by the game's builder (game/streak_panels).
#include <functional>
#include <optional>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace eng {
class Text;
class Image;
class RectTransform;
}  // namespace eng

class StreakSlate : public eng::Behaviour {
 public:
  enum class Look { First, Middle, Last };

  eng::Text* NormalText = nullptr;
  eng::Text* FirstText = nullptr;
  eng::GameObject* LastText = nullptr;
  eng::GameObject* NormalBG = nullptr;
  eng::GameObject* FirstBG = nullptr;
  eng::GameObject* LastBG = nullptr;
  eng::GameObject* BeeObject = nullptr;  // the slate's bee, shown when the step gives bees
  eng::Text* amountOfBeesText = nullptr;
  int myNumber = 0, maxNumber = 0;
  bool beeActive = false;  // the bee's "active" state

  // Step index (0-based) of `max + 1` steps; returns the bee's (active, instant) action.
  std::function<void(bool, bool)> Initialize(int index, int max, int beeAmount);
  void UpdateUI(int number, int max, int beeAmount);
  void ActivateAnimator(bool active, bool instant);
  Look CurrentLook() const { return look_; }

 private:
  Look look_ = Look::First;
};

class StreakMarkerPanel : public eng::Behaviour {
 public:
  static constexpr float WAIT_TIME = 1.0f;
  static constexpr float MinCellWidth = 150.0f;

  // Authored row: cell size, spacing and how many columns fit.
  eng::Vec2 SlateGrid_OriginalCellSize{200, 200};
  float SlateGrid_OriginalSpacing = 10;
  int SlateGrid_OriginalColumnRestrain = 4;
  float cellWidth = 200;  // after the rework

  eng::RectTransform* SlateRow = nullptr;  // parent of the slates
  eng::RectTransform* MovingThingRT = nullptr;
  eng::Text* ThingText = nullptr;
  eng::GameObject* ThingNormalGO = nullptr;
  eng::GameObject* ThingLastGO = nullptr;
  eng::AnimationCurve ThingMoveCurve, ThingMoveCurve_Scale;
  float ThingMoveTime = 0.15f;

  std::vector<StreakSlate*> SlatePool;
  std::function<StreakSlate*(eng::Transform* parent)> MakeSlate;  // a new slate from the template
  std::vector<std::function<void(bool, bool)>> AnimatorsActions;
  std::vector<StreakSlate*> SlatesInUse;
  eng::Vec3 ThingTarget{};
  std::optional<eng::Vec3> ThingInitial;
  bool moving = false;  // the marker's move is under way

  static eng::Ref<StreakMarkerPanel> instance;

  // The win pop-up's row is the one the level scene initializes; a row inside another panel opts out.
  bool IsWinPanel = true;
  void OnEnable() override {
    if (IsWinPanel) instance = eng::Ref<StreakMarkerPanel>(this);
  }
  // Builds the slates and plays the marker sequence; onFinish runs at its end.
  void Initialize(std::function<void()> onFinish, bool givePlayerStreakReward, float delay);

  // Cell width for n steps (the authored width while they fit).
  static float ReworkedCellWidth(int n, float cellWidth, int columns, float spacing);
  void ReworkSlateGrid(int n);
  StreakSlate* GiveMeFreeSlate();
  void RemoveAllSlates();
  void ComposeUI(std::function<void()> callback);
  void SetThing(int current, int max);
  // The step the marker shows last: the step in force, within the table.
  static int StepInForce();
  // The previous step, when it is a step of the table other than the step in force.
  static std::optional<int> PreviousStep();
  // The marker's move from the previous step (when it must move) and the bees, then `callback`.
  void Animations(std::function<void()> callback);

 private:
  eng::Routine composeRoutine(std::function<void()> callback);
  eng::Routine sequence(float wait, std::function<void()> onFinish);
  eng::Routine moveThing(eng::Vec3 from, eng::Vec3 to, std::function<void()> mid, std::function<void()> end);
  void SetBees(int active, bool instant);
};
