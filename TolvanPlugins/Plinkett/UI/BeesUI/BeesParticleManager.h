#pragma once
// The bees' show at the start of a level: for each row that took bees a "fake" bee flies from the
// edge of the play area towards the row and hands over to a real bee that swoops along the row from
// right to left, drops a coin on every letter it passes (the slot redraws as its coin lands) and
// lands on the first letter (which then redraws). Free bees first wander on the screen and are the
// first to fly off. Every launch is announced (GEvent_UI_BeeFired) for the bees button.
//
// The level screen is an overlay canvas whose world units are screen pixels; the authored offsets
// and distances below are in tenths of the screen height (a view whose half-height is 5 units).
#include <functional>
#include <optional>
#include <vector>

#include "TolvanPlugins/BasicTools/RangedFloatInt/RangedValues.h"
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "engine/anim/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace eng {
class RectTransform;
class Transform;
}  // namespace eng
class MoneyParticle;
class UILetter;
class UIWord;

namespace BeeParticles {

struct ParticleWatchPoint {
  float xPosition = 0;
  UILetter* letter = nullptr;
};

class BeeParticle : public eng::Behaviour {
 public:
  using SlotCallback = std::function<void(UILetter* slot, eng::Vec3 point)>;
  struct Flight {
    UIWord* row = nullptr;
    float scale = 1;
    eng::Vec3 start, p1Target, p2Target;
    float p1Time = 2, p2Time = 0.4f, giggle = 1;
    eng::AnimationCurve p1X, p1Y, giggleCurve, p2X, p2Y;
    std::vector<ParticleWatchPoint> watch;
    SlotCallback onWatch;
    std::function<void()> onPhase1End;
    std::function<void()> onEnd;
  };

  void Animate(Flight flight);
  // Fires (and removes) the entries at or right of x, from the last; all of them with `all`.
  static void CheckWatchList(eng::Vec3 current, std::vector<ParticleWatchPoint>& list, const SlotCallback& callback,
                             bool all);
  void SetScale(float s);

 private:
  eng::Routine Fly(Flight flight);
};

class BeesParticleManager : public eng::Behaviour {
 public:
  using ParticleTemplate = std::function<MoneyParticle*(eng::Transform* parent)>;
  using BeeTemplate = std::function<BeeParticle*(eng::Transform* parent)>;

  static BeesParticleManager* i();
  static BeesParticleManager* instance() { return i(); }

  float Delay = 1.5f;
  eng::RectTransform* FakeMoveFrom = nullptr;
  float fake_TargetPos_xOffset = 1;
  float Bees_Group_DeltaTime = 1;
  float FakeBees_MoveTime = 0.5f;
  float Fake_Target_MinusYOffset = -3;
  eng::AnimationCurve Fake_xCurve = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  eng::AnimationCurve Fake_yCurve = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float p1_MoveTime = 2;
  float p1_YOffset = 1;
  float p1_Giggle_Offset = 1;
  eng::AnimationCurve p1_CurveX = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  eng::AnimationCurve p1_CurveY = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  eng::AnimationCurve p1_Giggle_Offset_Curve = eng::AnimationCurve({eng::Keyframe(0, 0), eng::Keyframe(0.5f, 0.3f), eng::Keyframe(1, 0)});
  float p2_MoveTime = 0.4f;
  eng::AnimationCurve p2_CurveX = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  eng::AnimationCurve p2_CurveY = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float p3_MoveTime = 0.5f;
  eng::AnimationCurve p3_CurveX = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  eng::AnimationCurve p3_CurveY = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  std::vector<eng::Transform*> PosQ1, PosQ2, PosQ3, PosQ4, PosQPlus;
  eng::AnimationCurve Fake_yCurve_FreeBee = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float Fake_Target_MinusYOffset_FreeBee = 0;
  RangedFloat WanderSpeed{2, 4};
  eng::AnimationCurve WanderMovementCurve = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float WanderDistance = 3;
  float WanderScaleTime = 0.25f;
  float WanderMinDelay = 0, WanderMaxDelay = 0.5f;
  eng::AnimationCurve WanderScaleCurve_x = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  eng::AnimationCurve WanderScaleCurve_y = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  std::vector<BeeParticle*> BeePool;
  BeeTemplate OriginalBee;
  eng::Transform* BeeRTSpawnIn = nullptr;
  std::vector<MoneyParticle*> FakeBeePool;
  ParticleTemplate OriginalFakeBee;
  eng::Transform* FakeBeeRTSpawnIn = nullptr;
  std::vector<MoneyParticle*> BeeCoinPool;
  ParticleTemplate OriginalBeeCoin;
  eng::Transform* BeeCoinRTSpawnIn = nullptr;

  int GetAmountOfFreeBeesActive() const;
  BeeParticle* GiveMeBee();
  MoneyParticle* GiveMeFakeBee_Normal();
  MoneyParticle* GiveMeFakeBee_Unused();
  MoneyParticle* GiveMeBeeCoin();
  void DestroyThisBeeParticle(BeeParticle* b);
  void DestroyThisFakeBeeParticle(MoneyParticle* b);
  void DestroyThisBeeCoinParticle(MoneyParticle* b);
  void DestroyAllBees();
  void DestroyAllFakeBees();
  void DestroyBeeCoins();

  void FreeBees(int n);
  void BeeGroup(const std::vector<UIWord*>& rows);
  // The bee flight of one row from a point; a row that cannot have one (fewer than two slots, no
  // bee) still reveals what its bee would have.
  void BeeFlightOfRow(UIWord* row, eng::Vec3 start);

  // One authored unit in screen pixels (a tenth of the screen height).
  static float Unit();

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnBeesTaken(GEVent_UIWordsPanelController_BeesTaken& e) { BeeGroup(e.UIWordsWithBees); }
  void OnFreeBees(GEvent_Controller_FreeBees_Given& e) { FreeBees(e.amountOfFreeBees); }
  eng::Routine Group(std::vector<eng::Ref<UIWord>> rows);
  eng::Routine FireAfter(float seconds, bool wasFree);
  void CoinTo(UILetter* slot, eng::Vec3 point);
  MoneyParticle* NewParticle(const ParticleTemplate& t, eng::Transform* parent, std::vector<MoneyParticle*>& pool);
  static void UpdateLetter(UILetter* slot);
  static eng::Ref<BeesParticleManager> instance_;
};

// Turns its object to face along a point; unused by the bees' show.
}  // namespace BeeParticles

class ParticleAutoRotator : public eng::Behaviour {
 public:
  eng::RectTransform* myRT = nullptr;
  void AutoRotate(eng::Vec3 point);

 protected:
  void Start() override;
};
