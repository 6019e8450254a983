/*
 * Launches groups of pooled images and tracks each group until its last image lands. Managers
 * register by type in Awake and leave the registry in OnDisable. AnimateCoins and
 * ForceAnimateCoins queue the caller's completion callback and hand over to Animate, which gives
 * every image of the flight the same two closures over one shared FlightState. Those closures
 * count landings, pace the sound and finally run the queued callbacks.
 */
#include "TolvanPlugins/ParticleSystem/ParticleManager.h"

#include <cmath>
#include <cstdint>

#include "TolvanPlugins/ParticleSystem/MoneyParticle.h"
#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/reset.h"

std::function<void(const std::string&)> ParticleManager::PlayClipAlias;

namespace {

// Null until the first Awake creates the map, so readers have to test the pointer before looking
// up a type.
std::unique_ptr<std::map<std::string, eng::Ref<ParticleManager>>>& Registry() {
  static std::unique_ptr<std::map<std::string, eng::Ref<ParticleManager>>> registry;
  return registry;
}

// The value is never read; initializing it is what installs the reset hook, which drops the
// registry and the sound hook.
[[maybe_unused]] const bool kReset = eng::OnReset([] {
  Registry().reset();
  ParticleManager::PlayClipAlias = nullptr;
});

void Call(const std::function<void()>& fn, const char* where) {
  if (fn) eng::Guarded(where, fn);
}

// What one flight keeps while its images are in the air.
struct FlightState {
  int numberOfCoins = 1;
  // Shared by the closures of all images in the flight, so it lives until the last of them is
  // released.
  int landed = 0;
  std::string soundAlias;
  CoinSoundPacer pacer;
  std::function<void()> firstCoinsCallback;
  std::function<void()> callback;
  std::function<void()> almostFinishedCoins;
  FlightState(int n, AnimateCoinsSoundMode mode) : numberOfCoins(n), pacer(n, mode) {}
};

}  // namespace

// ---- sound pacing ----

CoinSoundPacer::CoinSoundPacer(int numberOfCoins, AnimateCoinsSoundMode mode) : mode_(mode) {
  if (mode_ == AnimateCoinsSoundMode::Auto) {
    // Auto with 20 images gives 20 / 6 = 3 skips, so the 1st, 5th, 9th, 13th and 17th sound. With
    // 5 images the division gives 0 and every one sounds.
    skips_ = numberOfCoins / 6;
    if (skips_ <= 0) mode_ = AnimateCoinsSoundMode::All;
  } else if (static_cast<int>(mode_) >= 1) {
    // The value of a Skip mode is itself the number of silent images between two sounds.
    skips_ = static_cast<int>(mode_);
  }
  halfCoins_ = numberOfCoins / 2;
  // A single image would otherwise have a first half of 0 and stay silent.
  if (halfCoins_ == 0) halfCoins_ = 1;
}

bool CoinSoundPacer::Next() {
  bool play;
  if (mode_ == AnimateCoinsSoundMode::All) {
    play = true;
  } else if (mode_ == AnimateCoinsSoundMode::FirstHalfCoins) {
    play = e_ < halfCoins_;
  } else {
    // The count starts at 0, so the first image drops it to -1 and plays. With 2 skips it then
    // runs 1, 0, -1: two silent images, and the 4th plays.
    skipCount_ -= 1;
    if (skipCount_ >= 0) {
      play = false;
    } else {
      skipCount_ = skips_;
      play = true;
    }
  }
  // Counts images whether or not they played, since the first-half test goes by position in the
  // flight.
  e_ += 1;
  return play;
}

// ---- registry ----

std::map<std::string, eng::Ref<ParticleManager>>* ParticleManager::_instances() { return Registry().get(); }

ParticleManager* ParticleManager::GetInstance(const std::string& type) {
  auto* registry = Registry().get();
  if (!registry) return nullptr;
  // Uses find so that asking for an unknown type adds no empty entry.
  auto it = registry->find(type);
  return it == registry->end() ? nullptr : it->second.get();
}

// A later manager of the same type replaces the earlier one in the registry.
void ParticleManager::Awake() {
  auto& registry = Registry();
  if (!registry) registry = std::make_unique<std::map<std::string, eng::Ref<ParticleManager>>>();
  (*registry)[type] = eng::Ref<ParticleManager>(this);
  // Applied to the root, so the whole hierarchy around the manager survives a scene change.
  eng::DontDestroyOnLoad(transform()->root()->gameObject());
}

void ParticleManager::OnDisable() {
  auto* registry = Registry().get();
  if (!registry) return;
  auto it = registry->find(type);
  // Erases only its own or a dead entry; a manager that was replaced must not remove its
  // successor.
  if (it != registry->end() && (it->second.get() == this || !it->second)) registry->erase(it);
}

void ParticleManager::Initialize(std::shared_ptr<ParticleManagerSettings> mySettings) { settings = std::move(mySettings); }

// ---- amounts ----

int ParticleManager::AmountOfCoins(int amountGained) {
  if (amountGained < 1) return 2;
  // 64 bits, because the last step can carry the sum past the int range for a very large gain.
  int64_t sum = 0;
  int step = 1;
  int result = 2;
  do {
    sum += step;
    // The product is taken in single precision, so that 10 gives 11 and not 12.
    float next = static_cast<float>(step) * 1.1f;
    // Rounding up makes each step grow by at least 1, so the loop ends. A gain of 10 adds 1, 2, 3
    // and 4, four steps, and returns 6.
    step = static_cast<int>(std::ceil(next));
    result += 1;
  } while (sum < amountGained);
  return result;
}

// ---- pool ----

MoneyParticle* ParticleManager::GiveMeCoin() {
  for (auto& ref : coinPool) {
    auto* coin = ref.get();
    if (coin && !coin->gameObject()->activeSelf()) {
      // An inactive object is what counts as free. Activating it here claims it, so the next call
      // in the same launch loop takes another one.
      coin->gameObject()->SetActive(true);
      return coin;
    }
  }
  auto* original = originalCoin.get();
  // Without a template the caller gets null and has to cope with it.
  if (!original) return nullptr;
  auto* parent = coinsParent.get() ? coinsParent.get() : original->transform()->parent();
  auto* copy = MoneyParticle::CloneFrom(*original, parent);
  if (!copy) return nullptr;
  copy->gameObject()->SetActive(true);
  copy->transform()->SetLocalScale({1, 1, 1});
  // The pool grows to the largest number of images in the air at once and keeps them for later
  // flights.
  coinPool.emplace_back(copy);
  return copy;
}

void ParticleManager::DestroyThisCoin(MoneyParticle* coin) {
  if (coin) coin->destroyThisCoin();
}

// ---- flights ----

void ParticleManager::RunPendingCallbacks() {
  // The list is moved out first, because a callback may launch a new flight and add to Callback.
  // Such additions wait for a later landing instead of changing the list being walked.
  auto pending = std::move(Callback);
  Callback.clear();
  for (auto& fn : pending) Call(fn, "ParticleManager flight finished");
}

void ParticleManager::AnimateCoins(eng::Vec3 startPosition, eng::Vec3 endPosition, int numberOfCoins,
                                   const std::string& soundAlias, Action firstCoinsCallback, Action callback,
                                   AnimateCoinsSoundMode soundCoinsMode, float oneCoinAlmosftFinishedAdvance,
                                   const eng::AnimationCurve* moveX, const eng::AnimationCurve* moveY,
                                   Action almostFinishedCoins) {
  // With no flight under way, leftover callbacks are dropped so they cannot run with this one.
  if (!_Playing) Callback.clear();
  if (callback) Callback.push_back(std::move(callback));
  // The images may land after the manager is gone, so the closure holds a Ref and checks it
  // instead of capturing this.
  eng::Ref<ParticleManager> self(this);
  Animate(startPosition, endPosition, numberOfCoins, soundAlias, soundCoinsMode, oneCoinAlmosftFinishedAdvance,
          std::move(firstCoinsCallback),
          [self] {
            if (auto* manager = self.get()) manager->RunPendingCallbacks();
          },
          moveX, moveY, std::move(almostFinishedCoins));
}

void ParticleManager::ForceAnimateCoins(eng::Vec3 startPosition, eng::Vec3 endPosition, int numberOfCoins,
                                        const std::string& soundAlias, Action firstCoinsCallback, Action callback,
                                        AnimateCoinsSoundMode soundCoinsMode, float oneCoinAlmosftFinishedAdvance) {
  if (callback) Callback.push_back(std::move(callback));
  eng::Ref<ParticleManager> self(this);
  Animate(startPosition, endPosition, numberOfCoins, soundAlias, soundCoinsMode, oneCoinAlmosftFinishedAdvance,
          std::move(firstCoinsCallback), [self] {
            if (auto* manager = self.get()) manager->RunPendingCallbacks();
          });
}

void ParticleManager::Animate(eng::Vec3 startPosition, eng::Vec3 endPosition, int numberOfCoins,
                              const std::string& soundAlias, AnimateCoinsSoundMode soundCoinsMode,
                              float oneCoinAlmosftFinishedAdvance, Action firstCoinsCallback, Action callback,
                              const eng::AnimationCurve* moveX, const eng::AnimationCurve* moveY,
                              Action almostFinishedCoins) {
  _Playing = true;
  // At least one image flies, so a count of 0 or less still reaches its callbacks.
  int n = numberOfCoins < 1 ? 1 : numberOfCoins;
  auto flight = std::make_shared<FlightState>(numberOfCoins, soundCoinsMode);
  flight->numberOfCoins = n;
  flight->soundAlias = soundAlias;
  flight->firstCoinsCallback = std::move(firstCoinsCallback);
  flight->callback = std::move(callback);
  flight->almostFinishedCoins = std::move(almostFinishedCoins);

  eng::Ref<ParticleManager> self(this);
  auto almostLanded = [flight] {
    Call(flight->almostFinishedCoins, "ParticleManager almost finished");
    // The pacer advances even when there is no alias or sound hook, so it stays in step with the
    // images.
    bool play = flight->pacer.Next();
    if (play && !flight->soundAlias.empty() && ParticleManager::PlayClipAlias) {
      eng::Guarded("ParticleManager sound", [&] { ParticleManager::PlayClipAlias(flight->soundAlias); });
    }
  };
  auto landed = [flight, self] {
    if (flight->landed == 0) Call(flight->firstCoinsCallback, "ParticleManager first coin");
    flight->landed += 1;
    if (flight->landed == flight->numberOfCoins) {
      // Cleared before the callback runs: a flight launched from inside it sets the flag again,
      // and that must not be undone afterwards.
      if (auto* manager = self.get()) manager->_Playing = false;
      Call(flight->callback, "ParticleManager flight finished");
    }
  };

  // Each image's routine copies the curves, so the caller's pointers need to be valid only during
  // this call.
  const eng::AnimationCurve& curveX = moveX ? *moveX : moveCurve_X;
  const eng::AnimationCurve& curveY = moveY ? *moveY : moveCurve_Y;
  int launched = 0;
  for (int i = 0; i < n; ++i) {
    auto* coin = GiveMeCoin();
    if (!coin) break;
    // Spreads the departures evenly over forceWait: 5 images with 0.2 s leave at 0, 0.05, 0.1,
    // 0.15 and 0.2. A lone image does not wait, which also avoids dividing by 0.
    float stagger = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) * forceWait : 0.0f;
    coin->Animate(startPosition, endPosition, force, forceTime, stagger, moveTime, curveX, curveY, almostLanded,
                  oneCoinAlmosftFinishedAdvance, landed, waitOnAir, false);
    ++launched;
  }
  // Images that could not be had (no template to copy) count as landed, so the callbacks still run.
  for (int i = launched; i < n; ++i) {
    // If 2 of 5 images were launched, this counts 3 landings at once and the 2 real ones complete
    // the flight. If none were, the completion callback runs before Animate returns.
    almostLanded();
    landed();
  }
}
