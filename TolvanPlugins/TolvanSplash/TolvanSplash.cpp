#include "TolvanPlugins/TolvanSplash/TolvanSplash.h"

#include "platform/url/url_opener.h"

#include <algorithm>
#include <exception>

#include "TolvanPlugins/Analytics/Analytics_Template.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/core/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

eng::Signal<> TolvanSplashVideoPlay::VideoAndSplashStarted;
eng::Signal<> TolvanSplashVideoPlay::SplashEnded;
eng::Signal<> TolvanSplashVideoPlay::VideoEnded;

namespace {
const bool kReset = eng::OnReset([] {
  TolvanSplashVideoPlay::VideoAndSplashStarted.Clear();
  TolvanSplashVideoPlay::SplashEnded.Clear();
  TolvanSplashVideoPlay::VideoEnded.Clear();
  TolvanSplashVideoPlay::EndGraceSeconds = 2.0f;
  TolvanSplashMoreGames::OpenURL = nullptr;
});

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// ---- fades ----

eng::Routine TolvanSplashAnimation::animateAlphaSetFunc(float from, float to, float time,
                                                        std::function<void(float)> setAlpha,
                                                        std::function<void()> callback) {
  float counter = 0;
  setAlpha(from);
  while (counter < time) {
    co_await eng::NextFrame{};
    counter += eng::Time::deltaTime();
    setAlpha(from + (to - from) * Clamp01(counter / time));
  }
  setAlpha(to);
  if (callback) callback();
}

// ---- the splash ----

void TolvanSplashVideoPlay::StartSplash(const TolvanSplashEndAnimationConfig& config, const std::string& path,
                                        FinishCallback callback) {
  AnimConfig = config;
  finishCallback = std::move(callback);
  errorOcurred = false;
  StartCoroutine(LoadFromResources(path));
}

eng::Routine TolvanSplashVideoPlay::LoadFromResources(std::string path) {
  std::shared_ptr<eng::ResourceRequest<eng::VideoClip>> request;
  try {
    request = eng::VideoClip::LoadAsync(path);
  } catch (const std::exception& e) {
    OnError(std::string("could not load from resources path: ") + e.what());
    co_return;
  }
  co_await request;
  if (request->isDone() && request->asset) {
    ResourceLoaded(request->asset);
  } else {
    OnError(std::string("could not load from resources path: isDone=") + (request->isDone() ? "True" : "False") +
            " asset=" + (request->asset ? "not null" : "null"));
  }
}

void TolvanSplashVideoPlay::ResourceLoaded(std::shared_ptr<eng::VideoClip> clip) {
  SetClip(std::move(clip));
  PlayClip();
}

void TolvanSplashVideoPlay::SetClip(std::shared_ptr<eng::VideoClip> clip) {
  if (videoPlayer) videoPlayer->clip = std::move(clip);
}

void TolvanSplashVideoPlay::SetClip(const std::string& url, std::function<void()> prepared,
                                    std::function<void(const std::string&)> error) {
  const std::string failure = "Failed retrieving from URL: " + url + " Error: ";
  eng::VideoPlayer* player = videoPlayer;
  if (!player) {
    if (error) error(failure + "no video player");
    return;
  }
  player->source = eng::VideoSource::Url;
  player->url = url;
  auto ids = std::make_shared<std::pair<int, int>>(0, 0);
  auto drop = [player, ids] {
    player->prepareCompleted.Remove(ids->first);
    player->errorReceived.Remove(ids->second);
  };
  ids->first = player->prepareCompleted.Add([drop, prepared](eng::VideoPlayer*) {
    drop();
    if (prepared) prepared();
  });
  ids->second = player->errorReceived.Add([drop, error, failure](eng::VideoPlayer*, const std::string& message) {
    drop();
    if (error) error(failure + message);
  });
  player->Prepare();
}

void TolvanSplashVideoPlay::PlayClip() {
  if (rawImage) rawImage->SetColor(eng::Color{1, 1, 1, 1});
  if (!videoPlayer) {
    OnError("no video player");
    return;
  }
  videoPlayer->playOnAwake = false;
  videoPlayer->SetRenderMode(eng::VideoRenderMode::CameraNearPlane);
  videoPlayer->aspectRatio = eng::VideoAspectRatio::FitInside;
  if (end_id_ < 0) end_id_ = videoPlayer->loopPointReached.Add([this](eng::VideoPlayer* p) { EndReached(p); });
  videoPlayer->Play();
  VideoAndSplashStarted.Invoke();
  // A clip that never reports its end does not hold the start-up.
  const float length = static_cast<float>(videoPlayer->length());
  StartCoroutine(WatchClipEnd(length + EndGraceSeconds));
}

eng::Routine TolvanSplashVideoPlay::WatchClipEnd(float bound) {
  float waited = 0;
  while (!ended_ && waited < bound) {
    co_await eng::NextFrame{};
    waited += eng::Time::unscaledDeltaTime();
  }
  if (!ended_) {
    eng::Log::Warning("Tolvan Splash: the clip never reported its end; closing");
    EndReached(videoPlayer);
  }
}

void TolvanSplashVideoPlay::EndReached(eng::VideoPlayer*) {
  if (ended_) return;
  ended_ = true;
  VideoEnded.Invoke();
  Trace::Log("Tolvan Splash Video Finished... animating end");
  const float T = AnimConfig.Time();
  switch (AnimConfig.Animation()) {
    case TolvanSplashEndAnimationConfig::TolvanSplashEndAnimation::Melding:
      StartCoroutine(animateAlphaSetFunc(1, 0, T, [this](float a) { SetRawImageAlpha(a); },
                                         [this] { AnimFinished(""); }));
      break;
    case TolvanSplashEndAnimationConfig::TolvanSplashEndAnimation::Fade:
      StartCoroutine(animateAlphaSetFunc(1, 0, T * 0.5f, [this](float v) { SetRawImageColor(v); }, [this, T] {
        StartCoroutine(animateAlphaSetFunc(1, 0, T * 0.5f, [this](float a) { SetRawImageAlpha(a); },
                                           [this] { AnimFinished(""); }));
      }));
      break;
    default:
      AnimFinished("");
      break;
  }
}

void TolvanSplashVideoPlay::SetRawImageAlpha(float a) {
  if (rawImage) rawImage->SetColor(colorAlpha(rawImage->color(), a));
}

void TolvanSplashVideoPlay::SetRawImageColor(float v) {
  if (!rawImage) return;
  const float c = 1 - Clamp01(1 - v);
  rawImage->SetColor(eng::Color{c, c, c, rawImage->color().a});
}

void TolvanSplashVideoPlay::OnError(const std::string& error) {
  Trace::LogError_NoReport("Tolvan Splash Error Ocurred: " + error +
                           ".\nApp is resuming normally. Probably there will be no Splash Screen for this user");
  errorOcurred = true;
  AnimFinished(error);
}

void TolvanSplashVideoPlay::AnimFinished(const std::string& error) {
  if (closed_) return;
  closed_ = true;
  StartCoroutine(waitForMoreGames(error));
}

eng::Routine TolvanSplashVideoPlay::waitForMoreGames(std::string error) {
  if (auto* more = GetComponent<TolvanSplashMoreGames>()) {
    eng::Ref<TolvanSplashMoreGames> ref(more);
    while (ref && ref->inMoreGames) co_await eng::NextFrame{};
  }
  Trace::Log("Tolvan Splash Video Anim Finished.. closing");
  SplashEnded.Invoke();
  auto cb = std::move(finishCallback);
  finishCallback = nullptr;
  if (cb) cb(errorOcurred, error);
  gameObject()->SetActive(false);
}

// ---- the more-games overlay ----

void TolvanSplashMoreGames::SetMoreGames(bool active, const TolvanSplashStartMoreGamesAnimConfig& config,
                                         const std::string& link, const std::string& backUp) {
  mainLink = link;
  backUpLink = backUp;
  if (!active) {
    if (MoreGamesGO) MoreGamesGO->SetActive(false);
    return;
  }
  StartCoroutine(StartMoreGamesAnim(config));
}

eng::Routine TolvanSplashMoreGames::StartMoreGamesAnim(TolvanSplashStartMoreGamesAnimConfig config) {
  if (config.Delay() > 0) co_await eng::WaitForSeconds{config.Delay()};
  SetGraphics(0);
  if (MoreGamesGO) MoreGamesGO->SetActive(true);
  co_await animateAlphaSetFunc(0, 1, config.Time(), [this](float a) { SetGraphics(a); });
}

void TolvanSplashMoreGames::SetGraphics(float alpha) {
  for (auto* g : FadeOutGraphics)
    if (g) g->SetColor(colorAlpha(g->color(), alpha));
  for (auto* c : CanvasGroups)
    if (c) c->SetAlpha(alpha);
}

void TolvanSplashMoreGames::EndAnimation(const TolvanSplashEndAnimationConfig& config) {
  using A = TolvanSplashEndAnimationConfig::TolvanSplashEndAnimation;
  if (config.Animation() == A::Melding || config.Animation() == A::Fade) {
    StartCoroutine(animateAlphaSetFunc(1, 0, config.Time() * 0.5f, [this](float a) { SetGraphics(a); }));
  } else if (MoreGamesGO) {
    MoreGamesGO->SetActive(false);
  }
}

void TolvanSplashMoreGames::ClickMoreGames() {
  Analytics_Template::LaunchCustomEvent("MoreGamesClicked");
  StartCoroutine(OpenLink(mainLink, backUpLink, 1.0f));
}

eng::Routine TolvanSplashMoreGames::OpenLink(std::string firstURL, std::string secondURL, float wait) {
  if (inMoreGames) co_return;
  inMoreGames = true;
  auto open = [](const std::string& url) {
    if (OpenURL) {
      OpenURL(url);
    } else {
      platform::url::OpenURL(url);
    }
  };
  open(firstURL);
  Trace::Log("MoreGames: Trying To Go To: " + firstURL);
  co_await eng::WaitForSeconds{wait};
  Trace::Log("MoreGames: Waited " + std::to_string(wait) + " seconds");
  if (IsAppLeft) {
    IsAppLeft = false;
    Trace::Log("MoreGames: User is Out of App, First Link worked!");
  } else {
    Trace::Log("MoreGames: First Link Failed!, using Second URL: " + secondURL);
    open(secondURL);
  }
  inMoreGames = false;
}
