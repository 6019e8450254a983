#pragma once
// The splash's remote record (key "SPLASH"): whether the splash plays, how it closes, the more-games
// overlay's fade-in and its two store links. Members the JSON lacks keep the constructor's values.
#include <cstdint>
#include <string>

// The splash's times come from a remote record; every one is kept within 0 .. MaxSeconds (NaN reads
// as 0), so that a huge value cannot hold the start-up.
struct TolvanSplashTimes {
  static constexpr float MaxSeconds = 10.0f;
  static float Bounded(float seconds) { return seconds > 0 ? (seconds < MaxSeconds ? seconds : MaxSeconds) : 0.0f; }
};

class TolvanSplashEndAnimationConfig {
 public:
  enum class TolvanSplashEndAnimation : int32_t { none = 0, Melding = 1, Fade = 2 };
  int32_t animationType = static_cast<int32_t>(TolvanSplashEndAnimation::Fade);
  float time = 1.0f;

  TolvanSplashEndAnimation Animation() const { return static_cast<TolvanSplashEndAnimation>(animationType); }
  float Time() const { return TolvanSplashTimes::Bounded(time); }

  template <class V>
  void Fields(V& v) {
    v("animationType", animationType);
    v("time", time);
  }
};

class TolvanSplashStartMoreGamesAnimConfig {
 public:
  float delay = 1.0f;
  float time = 1.0f;

  TolvanSplashStartMoreGamesAnimConfig() = default;
  TolvanSplashStartMoreGamesAnimConfig(float d, float t) : delay(d), time(t) {}
  float Delay() const { return TolvanSplashTimes::Bounded(delay); }
  float Time() const { return TolvanSplashTimes::Bounded(time); }

  template <class V>
  void Fields(V& v) {
    v("delay", delay);
    v("time", time);
  }
};

enum class TolvanSplashModeEnum : int32_t { none = 0, Splash = 1, SplashNMoreGames = 2 };

class TolvanSplashRC {
 public:
  static inline const std::string RC_KEY = "SPLASH";
  // The maker's developer page in the store, and a search for its publisher name in the store app.
  static inline std::string DefaultPlayStoreLink = "https://play.google.com/store/apps/dev?id=tolvan";
  static inline std::string DefaultPlayStoreBackUpLink = "market://search?q=pub:Tolvan";

  int32_t splashMode = static_cast<int32_t>(TolvanSplashModeEnum::none);
  TolvanSplashEndAnimationConfig endSplashAnim;
  TolvanSplashStartMoreGamesAnimConfig startMoreGamesAnim{4.0f, 0.25f};
  std::string playStoreLink = DefaultPlayStoreLink;
  std::string playStoreBackUpLink = DefaultPlayStoreBackUpLink;

  TolvanSplashModeEnum SplashMode() const { return static_cast<TolvanSplashModeEnum>(splashMode); }
  const TolvanSplashEndAnimationConfig& SplashEndAnimation() const { return endSplashAnim; }
  const TolvanSplashStartMoreGamesAnimConfig& StartMoreGamesAnim() const { return startMoreGamesAnim; }
  const std::string& PlayStoreLink() const { return playStoreLink; }
  const std::string& PlayStoreBackUpLink() const { return playStoreBackUpLink; }

  template <class V>
  void Fields(V& v) {
    v("splashMode", splashMode);
    v("endSplashAnim", endSplashAnim);
    v("startMoreGamesAnim", startMoreGamesAnim);
    v("playStoreLink", playStoreLink);
    v("playStoreBackUpLink", playStoreBackUpLink);
  }
};
