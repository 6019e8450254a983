#include "engine/render/video_player.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/anim/tween.h"
#include "engine/core/engine.h"

namespace eng {

void VideoPlayer::SetRenderMode(VideoRenderMode m) {
  render_mode_ = m;
  // In front of, or behind, everything else the camera draws.
  SetSortingOrder(m == VideoRenderMode::CameraNearPlane ? SHRT_MAX : SHRT_MIN);
}

void VideoPlayer::Prepare() {
  if (prepared_) return;
  if (source == VideoSource::Url) {
    errorReceived.Invoke(this, "VideoPlayer cannot play url " + url + ": only clips from the resources play here");
    return;
  }
  if (!clip || !(clip->length > 0)) {
    errorReceived.Invoke(this, "VideoPlayer has no clip to play");
    return;
  }
  prepared_ = true;
  prepareCompleted.Invoke(this);
}

void VideoPlayer::Play() {
  if (!prepared_) Prepare();
  if (!prepared_ || playing_) return;
  playing_ = true;
  started_frame_ = true;
  started.Invoke(this);
}

void VideoPlayer::Pause() { playing_ = false; }

void VideoPlayer::Stop() {
  playing_ = false;
  prepared_ = false;
  time_ = 0;
}

void VideoPlayer::OnEnable() {
  Renderer::OnEnable();
  if (playOnAwake && clip) Play();
}

void VideoPlayer::Update() {
  if (started_frame_) {
    started_frame_ = false;
    return;
  }
  Advance(Time::unscaledDeltaTime());
}

void VideoPlayer::Advance(double seconds) {
  if (!playing_ || !clip || seconds <= 0) return;
  time_ += seconds;
  double len = clip->length;
  if (time_ < len) return;
  if (isLooping) {
    time_ = std::fmod(time_, len);
  } else {
    time_ = len;
    playing_ = false;
  }
  loopPointReached.Invoke(this);
}

void VideoPlayer::Emit(DrawEmitter& out) {
  if (!clip || !prepared_ || targetCameraAlpha <= 0) return;
  if (render_mode_ != VideoRenderMode::CameraNearPlane && render_mode_ != VideoRenderMode::CameraFarPlane) return;
  // The whole view, in world units.
  const DrawList& list = out.list();
  Affine2D toWorld = out.worldToScreen().Inverse();
  float w = static_cast<float>(list.width), h = static_cast<float>(list.height);
  auto world = [&](float x, float y) { return toWorld.Apply(Vec3(x, y, 0)); };
  auto vertex = [](Vec3 p, Color c, Vec2 uv) {
    UIVertex v;
    v.position = p;
    v.color = Color32::From(c);
    v.uv0 = {uv.x, uv.y};
    return v;
  };
  Color bg = clip->background;
  bg.a *= targetCameraAlpha;
  std::vector<UIVertex> quad = {vertex(world(0, 0), bg, {0, 0}), vertex(world(0, h), bg, {0, 1}),
                                vertex(world(w, h), bg, {1, 1}), vertex(world(w, 0), bg, {1, 0})};
  out.AddMesh(quad, {0, 1, 2, 0, 2, 3}, "");
  // The title card: the picture grows in over the first third, then settles.
  float t = static_cast<float>(time_ / clip->length);
  float grow = Evaluate(Ease::OutBack, mathf::Clamp01(t * 3));
  float side = clip->size * h * grow;
  if (aspectRatio == VideoAspectRatio::FitInside || aspectRatio == VideoAspectRatio::FitHorizontally)
    side = std::min(side, clip->size * w * 1.6f * grow);
  Color tint = clip->tint;
  tint.a *= targetCameraAlpha * mathf::Clamp01(t * 4);
  float cx = w / 2, cy = h / 2, half = side / 2;
  std::vector<UIVertex> card = {vertex(world(cx - half, cy - half), tint, {0, 0}), vertex(world(cx - half, cy + half), tint, {0, 1}),
                                vertex(world(cx + half, cy + half), tint, {1, 1}), vertex(world(cx + half, cy - half), tint, {1, 0})};
  out.AddMesh(card, {0, 1, 2, 0, 2, 3}, clip->sprite);
}

}  // namespace eng
