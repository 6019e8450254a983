/*
 * Turns a UI draw list into painter calls, either over a whole target or into the screen's area of
 * a window with a backdrop around it. Live drawing and saved pictures share one path: a picture is
 * made by building the UI's list, drawing it into an offscreen target and reading the pixels back.
 * The file writers wrap that path and report a failure in the log and an optional string. The
 * state kept here between calls is the backdrop source, which the reset registry clears.
 */
#include "engine/render/draw_list_renderer.h"

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/render/sprites.h"
#include "engine/screen/screen.h"
#include "engine/ui/ui_renderer.h"

namespace eng {
namespace {

Color ToColor(Color32 c) { return c.ToColor(); }

// The source is a function static, so its reset hook is registered once, on first use.
std::function<std::string()>& Backdrop() {
  static std::function<std::string()> source;
  static bool registered = OnReset([] { source = nullptr; });
  (void)registered;
  return source;
}

// List space (y up, list size) stretched over `to` (target pixels, y down).
void DrawCommands(const DrawList& list, Painter& painter, const WindowRect& to, bool clipToList) {
  // A list without a size takes that of the target area, which gives a scale of 1.
  const float lw = list.width > 0 ? static_cast<float>(list.width) : static_cast<float>(to.width);
  const float lh = list.height > 0 ? static_cast<float>(list.height) : static_cast<float>(to.height);
  Affine2D view;
  // The negative d turns y over. A 1920 x 1080 list on a 960 x 540 target at (0, 0) gets a = 0.5,
  // d = -0.5 and ty = 540, so list point (0, 0) lands at pixel y 540 and (0, 1080) at pixel y 0.
  view.a = to.width / lw;
  view.d = -to.height / lh;
  view.tx = static_cast<float>(to.x);
  view.ty = static_cast<float>(to.y + to.height);
  painter.SetView(view);
  // Must follow SetView: PushClip converts the rectangle to pixels with the view of that moment.
  if (clipToList) painter.PushClip(Rect(0, 0, lw, lh));

  std::vector<MeshVertex> verts;
  std::vector<int> indices;
  for (const DrawCommand& cmd : list.commands) {
    // Narrows the clip already in force; the PopClip after the switch has to stay paired with it.
    if (cmd.clipped)
      painter.PushClip(Rect(static_cast<float>(cmd.clip.x), static_cast<float>(cmd.clip.y),
                            static_cast<float>(cmd.clip.width), static_cast<float>(cmd.clip.height)));
    switch (cmd.kind) {
      case DrawCommand::Kind::Clear: {
        const ClipRect& vp = cmd.viewport;
        // An empty viewport means the whole list space.
        if (vp.width > 0 && vp.height > 0) {
          painter.FillRect(Rect(static_cast<float>(vp.x), static_cast<float>(vp.y), static_cast<float>(vp.width),
                                static_cast<float>(vp.height)),
                           cmd.clearColor);
        } else {
          painter.FillRect(Rect(0, 0, lw, lh), cmd.clearColor);
        }
        break;
      }
      case DrawCommand::Kind::Mesh: {
        verts.clear();
        indices.clear();
        for (const DrawVertex& v : cmd.vertices) verts.push_back({v.position, ToColor(v.color), v.uv});
        for (uint32_t i : cmd.indices) indices.push_back(static_cast<int>(i));
        Painter::Shine shine;
        bool hasShine = false;
        // Only a location switches the shine band on; a width by itself changes nothing.
        for (auto& [name, value] : cmd.materialFloats) {
          if (name == "_ShineLocation") shine.location = value, hasShine = true;
          if (name == "_ShineWidth") shine.width = value;
        }
        painter.Mesh(verts, indices, cmd.sprite, hasShine ? &shine : nullptr);
        break;
      }
      case DrawCommand::Kind::Glyphs: {
        verts.clear();
        indices.clear();
        for (const DrawVertex& v : cmd.vertices) verts.push_back({v.position, ToColor(v.color), v.uv});
        for (uint32_t i : cmd.indices) indices.push_back(static_cast<int>(i));
        painter.GlyphTriangles(cmd.font, cmd.fontSize, verts, cmd.glyphs, indices);
        break;
      }
    }
    if (cmd.clipped) painter.PopClip();
  }
  if (clipToList) painter.PopClip();
  painter.SetScreenView();
}

// The backdrop over the whole target: the picture scaled to cover it, centred and cut at the
// edges (its proportions kept), dimmed so the screen's area stands out; plain dark without one.
void DrawBackdrop(Painter& painter) {
  painter.SetScreenView();
  const float w = static_cast<float>(painter.width()), h = static_cast<float>(painter.height());
  painter.FillRect(Rect(0, 0, w, h), DrawListRenderer::kBackdropColor);
  // The source is asked again at every draw, so it may name another sprite from frame to frame.
  const std::string sprite = Backdrop() ? Backdrop()() : std::string();
  if (sprite.empty()) return;
  const SpriteInfo& info = SpriteTable::Info(sprite);
  const float pw = info.width > 0 ? static_cast<float>(info.width) : w;
  const float ph = info.height > 0 ? static_cast<float>(info.height) : h;
  // The part of the picture (uv) that covers the target.
  const float scale = std::max(w / pw, h / ph);
  // A 1000 x 1000 picture on a 1600 x 900 target is scaled by 1.6, so u = 1 and v = 900 / 1600 =
  // 0.5625, and v0 = 0.21875 cuts the same strip off top and bottom.
  const float u = std::min(1.0f, w / (pw * scale)), v = std::min(1.0f, h / (ph * scale));
  const float u0 = (1 - u) / 2, v0 = (1 - v) / 2;
  const Color dim{0.55f, 0.55f, 0.55f, 1};
  const MeshVertex quad[4] = {{{0, 0}, dim, {u0, v0}},
                              {{0, h}, dim, {u0, v0 + v}},
                              {{w, h}, dim, {u0 + u, v0 + v}},
                              {{w, 0}, dim, {u0 + u, v0}}};
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  painter.Mesh(quad, indices, sprite);
}

}  // namespace

void DrawListRenderer::Draw(const DrawList& list, Painter& painter) {
  DrawCommands(list, painter, {0, 0, painter.width(), painter.height()}, false);
}

void DrawListRenderer::DrawInWindow(const DrawList& list, Painter& painter) {
  const WindowRect area = Screen::windowArea();
  // When the area fills the target there is nothing around it, so both the backdrop and the clip
  // are left out.
  const bool whole = area == WindowRect{0, 0, painter.width(), painter.height()};
  if (!whole) DrawBackdrop(painter);
  DrawCommands(list, painter, area, !whole);
}

void DrawListRenderer::SetBackdropSource(std::function<std::string()> spriteKey) { Backdrop() = std::move(spriteKey); }

Texture2D DrawListRenderer::RenderFrame() {
  DrawList list;
  UIRenderer::Build(list);
  // A list without a size of its own gets a picture of the screen's size.
  int w = list.width > 0 ? list.width : Screen::width();
  int h = list.height > 0 ? list.height : Screen::height();
  OffscreenTarget target(w, h);
  if (!target.ok()) return Texture2D();
  target.painter().Clear(Color::black());
  Draw(list, target.painter());
  return target.ReadImage();
}

Texture2D DrawListRenderer::RenderWindowFrame() {
  DrawList list;
  UIRenderer::Build(list);
  OffscreenTarget target(Screen::windowWidth(), Screen::windowHeight());
  if (!target.ok()) return Texture2D();
  target.painter().Clear(Color::black());
  DrawInWindow(list, target.painter());
  return target.ReadImage();
}

namespace {

// An empty frame counts as a failure before any file is touched. `error` may be null, and it is
// left alone on success.
bool WritePicture(const std::string& path, const Texture2D& frame, std::string* error) {
  std::string why;
  if (frame.empty()) why = "no picture could be made";
  if (why.empty() && WritePng(path, frame, &why)) return true;
  Log::Error("Render: the frame was not saved: " + why);
  if (error) *error = why;
  return false;
}

}  // namespace

bool DrawListRenderer::WriteFrame(const std::string& path, std::string* error) {
  return WritePicture(path, RenderFrame(), error);
}

bool DrawListRenderer::WriteWindowFrame(const std::string& path, std::string* error) {
  return WritePicture(path, RenderWindowFrame(), error);
}

}  // namespace eng
