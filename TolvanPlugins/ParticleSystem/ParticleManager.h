#pragma once
// Flights of small images from a point to a target: coins to the coin counter, experience to the
// rank display. One manager per type ("coins", "exp"), found with GetInstance(type).
//
// A flight launches N pooled images in one frame; each bursts from the start point, hovers, waits its
// stagger (real time) and moves along the curves to the end point. The manager paces the landing
// sound, and calls back when the first image has landed, as each image is about to land, and when
// all have landed. Completion callbacks of overlapping flights share one pending list: the first
// flight to land its last image runs them all.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/ParticleSystem/ParticleManagerSettings.h"
#include "engine/anim/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class MoneyParticle;

// Which images play the landing sound as they pass their advance point.
// Auto: every (n / 6 + 1)th image, or every one when n < 6; All; FirstHalfCoins: the first n / 2;
// SkipK: the 1st, (K + 2)th, (2K + 3)th ...
enum class AnimateCoinsSoundMode { Auto = -2, All = -1, FirstHalfCoins = 0, Skip1 = 1, Skip2 = 2, Skip3 = 3, Skip4 = 4, Skip5 = 5, Skip6 = 6 };

// The landing-sound pacing of one flight of n images: Next() answers, image after image, whether it
// plays the sound.
class CoinSoundPacer {
 public:
  CoinSoundPacer(int numberOfCoins, AnimateCoinsSoundMode mode);
  bool Next();
  AnimateCoinsSoundMode mode() const { return mode_; }
  int skips() const { return skips_; }
  int halfCoins() const { return halfCoins_; }

 private:
  AnimateCoinsSoundMode mode_;
  int skips_ = 0;
  int halfCoins_ = 1;
  int skipCount_ = 0;
  int e_ = 0;
};

class ParticleManager : public eng::Behaviour {
 public:
  using AnimateCoinsSoundMode = ::AnimateCoinsSoundMode;
  using Action = std::function<void()>;

  static inline const std::string prefsPathFromResources = "ParticleManagerSettings";

  // Plays a sound alias once (the sound system sets this: PlayClipAlias with UseDefaultValues false,
  // no fades, no callback). Without it flights are silent.
  static std::function<void(const std::string& alias)> PlayClipAlias;

  // The manager registered under the type, or null.
  static ParticleManager* GetInstance(const std::string& type);
  // The registry by type (null until the first manager registers).
  static std::map<std::string, eng::Ref<ParticleManager>>* _instances();

  // Number of images to fly for a gain: 2 plus the number of steps 1, 2, ... (each the previous one
  // times 1.1, rounded up) summed until the sum reaches the gain; 2 for a gain below 1.
  static int AmountOfCoins(int amountGained);

  // ---- authored ----
  std::string type;
  std::shared_ptr<ParticleManagerSettings> settings;
  std::vector<eng::Ref<MoneyParticle>> coinPool;
  eng::Ref<MoneyParticle> originalCoin;
  eng::Ref<eng::Transform> coinsParent;
  float force = 1;
  float forceTime = 0.3f;
  float forceWait = 0.2f;
  float moveTime = 0.2f;
  float waitOnAir = 0.25f;
  eng::AnimationCurve moveCurve_X = eng::AnimationCurve::Linear(0, 0, 1, 1);
  eng::AnimationCurve moveCurve_Y = eng::AnimationCurve::Linear(0, 0, 1, 1);

  // ---- run time ----
  std::vector<Action> Callback;  // pending completion callbacks
  bool _Playing = false;
  bool isPlaying() const { return _Playing; }

  // Launches a flight. `callback` joins the pending completion callbacks when a flight is under way,
  // else replaces them. Curves left null use the manager's.
  void AnimateCoins(eng::Vec3 startPosition, eng::Vec3 endPosition, int numberOfCoins, const std::string& soundAlias,
                    Action firstCoinsCallback, Action callback,
                    AnimateCoinsSoundMode soundCoinsMode = AnimateCoinsSoundMode::Auto,
                    float oneCoinAlmosftFinishedAdvance = 0.8f, const eng::AnimationCurve* moveX = nullptr,
                    const eng::AnimationCurve* moveY = nullptr, Action almostFinishedCoins = nullptr);
  // As AnimateCoins with the manager's curves; `callback` always joins the pending ones.
  void ForceAnimateCoins(eng::Vec3 startPosition, eng::Vec3 endPosition, int numberOfCoins,
                         const std::string& soundAlias, Action firstCoinsCallback, Action callback,
                         AnimateCoinsSoundMode soundCoinsMode = AnimateCoinsSoundMode::Auto,
                         float oneCoinAlmosftFinishedAdvance = 0.8f);
  // The flight itself.
  void Animate(eng::Vec3 startPosition, eng::Vec3 endPosition, int numberOfCoins, const std::string& soundAlias,
               AnimateCoinsSoundMode soundCoinsMode, float oneCoinAlmosftFinishedAdvance, Action firstCoinsCallback,
               Action callback, const eng::AnimationCurve* moveX = nullptr, const eng::AnimationCurve* moveY = nullptr,
               Action almostFinishedCoins = nullptr);

  // A free pooled image, activated (a new copy of originalCoin when none is free).
  MoneyParticle* GiveMeCoin();
  // Releases an image to the pool.
  void DestroyThisCoin(MoneyParticle* coin);
  void Initialize(std::shared_ptr<ParticleManagerSettings> mySettings);

  void Awake() override;
  void OnDisable() override;

 private:
  void RunPendingCallbacks();
};
