#pragma once
// Video playback, as far as the game needs it: a splash clip played over the camera, with its
// length, an end notification and a fade of its alpha.
//
// There is no video decoder: a clip is a settings asset (resources/<name>.json, a VideoClip record)
// that describes a short animated title card — a background colour and a sprite that grows in and
// settles — lasting `length` seconds. The player draws it over its camera (near plane: in front of
// the camera's world drawables, behind overlay canvases; far plane: behind them) and tells when the
// clip has reached its end, exactly as a real video would.
//
//   auto request = eng::VideoClip::LoadAsync("splash1");   // completes in a later frame
//   player->clip = request->asset; player->loopPointReached.Add([](eng::VideoPlayer*) { ... });
//   player->Play();
//
// Time runs on the real clock (the game's time scale does not stop a video).
#include <memory>
#include <string>

#include "engine/core/record.h"
#include "engine/core/resources.h"
#include "engine/core/signal.h"
#include "engine/ui/renderer.h"

namespace eng {

struct VideoClip {
  std::string name;
  float length = 2;                                // seconds
  Color background = Color::FromBytes(255, 255, 255);
  std::string sprite = "star";                     // the title card's picture (sprite-key table)
  Color tint = Color::FromBytes(255, 200, 40);
  float size = 0.35f;                              // the picture's final size, a fraction of the view height

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("length", length);
    v("background", background);
    v("sprite", sprite);
    v("tint", tint);
    v("size", size);
  }

  static std::shared_ptr<ResourceRequest<VideoClip>> LoadAsync(const std::string& name) {
    return Resources::LoadAsync<VideoClip>(name);
  }
};

enum class VideoRenderMode { CameraFarPlane = 0, CameraNearPlane = 1, RenderTexture = 2, MaterialOverride = 3, APIOnly = 4 };
enum class VideoAspectRatio { NoScaling = 0, FitVertically = 1, FitHorizontally = 2, FitInside = 3, FitOutside = 4, Stretch = 5 };
enum class VideoSource { VideoClip = 0, Url = 1 };

class VideoPlayer : public Renderer {
 public:
  std::shared_ptr<VideoClip> clip;
  VideoSource source = VideoSource::VideoClip;
  std::string url;
  bool playOnAwake = true;
  bool isLooping = false;
  VideoRenderMode renderMode() const { return render_mode_; }
  void SetRenderMode(VideoRenderMode m);
  VideoAspectRatio aspectRatio = VideoAspectRatio::FitInside;
  float targetCameraAlpha = 1;

  // Readies the clip; prepareCompleted (or errorReceived) follows in this call.
  void Prepare();
  bool isPrepared() const { return prepared_; }
  // Starts (or resumes); prepares first when needed. Without a playable clip: errorReceived.
  void Play();
  void Pause();
  // Stops and goes back to the start.
  void Stop();
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return prepared_ && !playing_ && time_ > 0; }
  double time() const { return time_; }
  double length() const { return clip ? clip->length : 0; }

  Signal<VideoPlayer*> prepareCompleted;
  Signal<VideoPlayer*> started;
  Signal<VideoPlayer*> loopPointReached;  // the clip reached its end (each loop when looping)
  Signal<VideoPlayer*, const std::string&> errorReceived;

  // Advances by `seconds` of real time (the frame update calls it).
  void Advance(double seconds);

  void OnEnable() override;
  void Update() override;
  void Emit(DrawEmitter& out) override;

 private:
  VideoRenderMode render_mode_ = VideoRenderMode::CameraFarPlane;
  double time_ = 0;
  bool prepared_ = false, playing_ = false;
  bool started_frame_ = false;  // Play() was called this frame: time starts with the next one
};

}  // namespace eng
