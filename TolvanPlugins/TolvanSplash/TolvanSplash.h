#pragma once
// The splash: a short clip from the resources over the first scene, optionally a more-games overlay
// that opens the maker's page in the store, a closing animation, then the module's ready report.
//
// The clip "splash1" is the engine's stand-in video (resources/splash1.json, an animated title card
// of a given length, engine/render/video_player.h).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvanPlugins/TolvanSplash/TolvanSplashRC.h"
#include "engine/render/video_player.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"

namespace eng {
class CanvasGroup;
class Graphic;
class RawImage;
class Text;
}  // namespace eng

class TolvanSplashAnimation : public eng::Behaviour {
 public:
  // Runs setAlpha from `from` to `to` over `time` seconds of game time, then the callback.
  eng::Routine animateAlphaSetFunc(float from, float to, float time, std::function<void(float)> setAlpha,
                                   std::function<void()> callback = nullptr);
  static eng::Color colorAlpha(eng::Color c, float alpha) {
    c.a = alpha;
    return c;
  }
};

class TolvanSplashVideoPlay : public TolvanSplashAnimation {
 public:
  using FinishCallback = std::function<void(bool isError, const std::string& error)>;

  static eng::Signal<> VideoAndSplashStarted;
  static eng::Signal<> SplashEnded;
  static eng::Signal<> VideoEnded;

  eng::GameObject* videoPlayCam = nullptr;
  eng::VideoPlayer* videoPlayer = nullptr;
  eng::RawImage* rawImage = nullptr;
  FinishCallback finishCallback;
  bool errorOcurred = false;
  TolvanSplashEndAnimationConfig AnimConfig;
  // A clip that never reports its end is closed this long after its own length.
  static inline float EndGraceSeconds = 2.0f;

  void StartSplash(const TolvanSplashEndAnimationConfig& config, const std::string& path, FinishCallback callback);
  void SetCallback(FinishCallback callback) {
    finishCallback = std::move(callback);
    errorOcurred = false;
  }
  void ResourceLoaded(std::shared_ptr<eng::VideoClip> clip);
  void SetClip(std::shared_ptr<eng::VideoClip> clip);
  // Switches the player to the address `url` and prepares it: `prepared` once it is ready, or `error`
  // with "Failed retrieving from URL: " + url + " Error: " + the player's message. Each handler is
  // dropped before it runs, so a second preparation does not call them again.
  void SetClip(const std::string& url, std::function<void()> prepared,
               std::function<void(const std::string&)> error);
  void PlayClip();
  void EndReached(eng::VideoPlayer* player);
  void OnError(const std::string& error);
  void AnimFinished(const std::string& error);
  void SetRawImageAlpha(float a);
  void SetRawImageColor(float v);
  void SetVideoPlayerAlpha(float a) {
    if (videoPlayer) videoPlayer->targetCameraAlpha = a;
  }

 private:
  eng::Routine LoadFromResources(std::string path);
  eng::Routine waitForMoreGames(std::string error);
  eng::Routine WatchClipEnd(float bound);
  bool ended_ = false;
  bool closed_ = false;
  int end_id_ = -1;
};

class TolvanSplashMoreGames : public TolvanSplashAnimation {
 public:
  eng::GameObject* MoreGamesGO = nullptr;
  std::vector<eng::Graphic*> FadeOutGraphics;
  std::vector<eng::CanvasGroup*> CanvasGroups;
  std::string mainLink = TolvanSplashRC::DefaultPlayStoreLink;
  std::string backUpLink = TolvanSplashRC::DefaultPlayStoreBackUpLink;
  bool inMoreGames = false;
  bool IsAppLeft = false;

  // Opens a web address (the platform's open-URL call); logs it by default.
  static inline std::function<void(const std::string&)> OpenURL;

  void SetMoreGames(bool active, const TolvanSplashStartMoreGamesAnimConfig& config, const std::string& link,
                    const std::string& backUp);
  void ClickMoreGames();
  void EndAnimation(const TolvanSplashEndAnimationConfig& config);
  void SetGraphics(float alpha);
  const std::string& getFirstLink() const { return mainLink; }
  const std::string& getSecondLink() const { return backUpLink; }
  void OnApplicationPause(bool paused) override {
    if (paused) IsAppLeft = true;
  }

 private:
  eng::Routine StartMoreGamesAnim(TolvanSplashStartMoreGamesAnimConfig config);
  eng::Routine OpenLink(std::string firstURL, std::string secondURL, float wait);
};
