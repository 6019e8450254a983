#pragma once
// The prize wheel ("RoulettePopUp"): a wheel built from the level's loot table, one spin per opening
// that draws a slice by weight, turns the wheel so that the slice ends under the pointer, and pays
// that slice through the chest pop-up (plainly, or its video amount through the claim panel when a
// video can pay more).
//
// Angles: the wheel's rotation z is read in [0, 360). A slice covering the shares [a, b) of the wheel
// is drawn from a × 360 to b × 360 degrees counter-clockwise from the wheel's zero; the pointer sits at
// 180 degrees from the wheel's zero in the wheel's parent, so the slice under it is the one holding
// (180 − z) mod 360.
#include <functional>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/RangedFloatInt/RangedValues.h"
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/Plinkett/Roulette/RouletteLoot.h"
#include "TolvanPlugins/PopUps/AdvancedPopUp.h"
#include "engine/anim/curve.h"
#include "engine/core/routine.h"

namespace eng {
class Image;
class Text;
class CanvasGroup;
class RectTransform;
}  // namespace eng
class TButton;
class RewardPanel;

namespace Template::UI::Utils::Roulette {

enum class RouletteDirection_internal : int { Random = 0, Right = 1, Left = 2 };
enum class RouletteDirection : int { Random = 0, Right = 1, Left = 2, Default = 3 };
enum class RotationState : int { Stopped = 0, Infinte = 1, Finite = 2 };

struct RouletteAnimData {
  bool SpinToRight = false;
  float SpinResult = 0;      // landing point on the wheel, 0..1
  float DataSpinResult = 0;  // the uniform draw, 0..1
  float Offset = 0;          // the wheel's angle at the start, degrees in [0, 360)
  float TotalDegrees = 0;
  eng::AnimationCurve AnimCurve;
  float TimeToSpin = 0;
  float CounterStartsAt = 0;
  int AmountOfSpins = 0;
  std::function<void(float result, const Roulette_Loot& prize, int tableID)> OnFinish;
};

// One slice's back: its tier's picture, radially filled to the slice's share.
class RouletteSlate : public eng::Behaviour {
 public:
  eng::Image* BackImage = nullptr;
  eng::RectTransform* myRT = nullptr;
};

// One slice's front: the prize's picture and/or its amount. The slate turns with the slice's start
// angle; `Content` (when set) is turned on to the slice's middle, so the picture and the text read
// in the middle of slices of any size.
class RouletteSlate_Text : public eng::Behaviour {
 public:
  eng::Text* RewardText = nullptr;
  eng::Image* RewardImage = nullptr;
  eng::RectTransform* myRT = nullptr;
  eng::RectTransform* Content = nullptr;
  std::vector<std::string> CoinsSprites;  // coin pictures by tier: tier t > 0 shows entry t − 1

  // Shows a prize of the given tier: "+" + amount, and for coins above tier 0 that tier's picture
  // (a reused slate goes back to its own picture for the others).
  void Show(const RewardData& prize, int tier);

 private:
  bool defaultKept_ = false;
  std::string defaultSprite_;
};

// A pool of front slates of one currency key (or of back slates of one tier, "T" + tier). A new
// slate is made by `Original` under `TransformToSpawnTo`.
struct RoulettePool_Type {
  std::string Type;
  std::function<RouletteSlate_Text*(eng::Transform* parent)> Original;
  eng::Transform* TransformToSpawnTo = nullptr;
  std::vector<eng::Ref<RouletteSlate_Text>> pool;
};
struct RoulettePool_Tier {
  std::string Tier;
  std::function<RouletteSlate*(eng::Transform* parent)> Original;
  eng::Transform* TransformToSpawnTo = nullptr;
  std::vector<eng::Ref<RouletteSlate>> pool;
};

// The wheel's slates, kept across spins and openings: taking one gives the first inactive slate of
// the named pool (or a new one), activated; returning only deactivates it. A name with no pool, or
// a pool that cannot make a slate, logs an error and gives none.
class RoulettePoolSpawner : public eng::Behaviour {
 public:
  std::vector<RoulettePool_Type> FrontPool, FrontTextPool;
  std::vector<RoulettePool_Tier> BackPool, BackTextPool;

  RouletteSlate* GetSlateBack(const std::string& tier);
  RouletteSlate* GetSlateBackText(const std::string& tier);
  RouletteSlate_Text* GetSlateFront(const std::string& type);
  RouletteSlate_Text* GetSlateFrontText(const std::string& type);
  // Deactivate a slate of the back (or front) lists; false (logged) when no pool holds it.
  bool ReturnSlateBack(RouletteSlate* slate);
  bool ReturnSlateFront(RouletteSlate_Text* slate);
  // Deactivates every slate of the four lists.
  void RemoveAll();
};

struct RouletteLight {
  eng::Image* BackLight = nullptr;
  eng::Image* FrontLight = nullptr;
  eng::Color offColor{0.55f, 0.45f, 0.3f, 1};
  eng::Color onColor{1, 0.9f, 0.45f, 1};
  void TurnLight(bool on);
};

class Roulette : public eng::Behaviour {
 public:
  // ---- authored ----
  eng::Text* textBtn = nullptr;  // the spin button's label (a translated key)
  TButton* _spinButton = nullptr;
  eng::RectTransform* Rotator = nullptr;
  std::vector<eng::AnimationCurve> Curves;
  RangedInt AmountOfSpins{3, 5};
  RangedFloat TimeToSpin{4, 5};
  RouletteDirection_internal default_SpinDirection = RouletteDirection_internal::Right;
  bool InfiniteSpin = false;
  float InfiniteSpin_Timeout = 5;  // 0 or less: until a press, at most kLongestFreeSpinSeconds
  static constexpr float kLongestFreeSpinSeconds = 30;
  bool AutoSizeUI = true;
  bool AutoSizeUI_MiddleSlice = true;
  std::vector<RouletteLight> Lights;
  float RotateFrecuency_Init = 1.5f, RotateFrecuency_Rotate = 0.3f, FinishFrecuency = 2;
  // The slices' slates: backs by tier ("T" + tier), fronts by the prize's currency key.
  RoulettePoolSpawner* spawner = nullptr;
  // Plays a sound alias (the sound system sets it).
  static inline std::function<void(const std::string&)> PlaySound;
  // A uniform draw in [0, 1] (the game's generator unless a test replaces it).
  std::function<float()> Draw01;

  // ---- state ----
  Roulette_Loot_Table myTable;
  RotationState Rotating = RotationState::Stopped;
  RouletteAnimData LastAnimationData;
  bool timeOutActive = false, initialized = false;
  float currentRotZ = 0, deltaSoundZ = 0;
  int soundFrame = 0;

  void Initialize(int levelID);
  // A press: starts, stops a free spin, or does nothing while landing.
  RouletteAnimData Spin(std::function<void(float, const Roulette_Loot&, int)> OnFinish,
                        std::function<void()> OnInfiniteStops, RouletteDirection direction);
  TButton* spinButton() const { return _spinButton; }
  float RotatorZ() const;      // the wheel's angle in [0, 360)
  void SetRotatorZ(float v);   // turns the wheel (and ticks)
  // The shares the slices are drawn with (1/n each with AutoSizeUI).
  std::vector<float> DrawnShares() const;
  // The slice under the pointer for a wheel angle.
  int SliceUnderPointer(float z) const;

  // Degrees the landing turns: with s = spinResult × 360 and z the start angle in [0, 360),
  // (right ? 360 − s : s) + turns × 360 − 180 + (right ? 360 − z : z).
  static float TotalDegreesFor(bool right, float spinResult, int turns, float z);
  // The wheel's angle at landing fraction u of a spin (curve value c = curve(u)): right spins turn
  // up from z, left spins down, and both end with the drawn point under the pointer.
  static float AngleAt(bool right, float c, float totalDegrees, float offset);
  static float Wrap360(float a);

  void OnDisable() override;

 private:
  float NextDraw();
  void StartLanding();
  void StopInfinite(bool callStops);
  eng::Routine Landing();
  eng::Routine FreeSpin();
  eng::Routine TimeOut(float seconds, std::function<void()> onStops);
  eng::Routine LightsRoutine(int direction, float frequency);
  eng::Routine FinishLights();
  void StartLights(eng::Routine r);
  void PlaceSlices();
  float angle_ = 0;
  std::function<void()> onInfiniteStops_;
  eng::RoutineHandle spin_, timeout_, lights_;
};

}  // namespace Template::UI::Utils::Roulette

class RoulettePopUp : public AdvancedPopUp {
 public:
  static inline const std::string TemplateName = "PopUpPrefabs/RoulettePopUp";
  // ---- authored ----
  Template::UI::Utils::Roulette::Roulette* _roulette = nullptr;
  RewardPanel* rewardPanel = nullptr;
  eng::CanvasGroup* _fadePopUp = nullptr;
  eng::GameObject* RewardPanelGO = nullptr;  // shown while the claim panel asks
  eng::Text* PrizeText = nullptr;            // the landed prize, shown after the spin
  int lastRouletteID = 0;
  bool _Clickable = false;
  static inline std::function<void()> DoOnClose;
  static inline bool ComeFromNotification = false;

  bool Clickable() const { return _Clickable; }
  void SetClickable(bool v) { _Clickable = v; }

  void InitializePopUp() override;
  void ClosePopUp() override;
  void OnDisable() override;
  // The spin button: one spin per opening.
  void Spin();
  bool HasSpun() const { return spun_; }

 private:
  void ShowRewards(float result, const Template::UI::Utils::Roulette::Roulette_Loot& prize, int tableID);
  void Claim(const Template::UI::Utils::Roulette::Roulette_Loot& prize, bool watched);
  eng::Routine CloseAfter(float seconds);
  GEventOnce<GEvent_ChestPopUp_Closed> chestClosed_;
  bool spun_ = false;
  bool closing_ = false;
};
