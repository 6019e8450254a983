#include "engine/render/draw_list_renderer.h"

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/screen/screen.h"
#include "engine/ui/ui_renderer.h"

namespace eng {
namespace {

Color ToColor(Color32 c) { return c.ToColor(); }

}  // namespace

void DrawListRenderer::Draw(const DrawList& list, Painter& painter) {
  // List space (y up, list size) to target pixels (y down, painter size).
  float lw = list.width > 0 ? static_cast<float>(list.width) : static_cast<float>(painter.width());
  float lh = list.height > 0 ? static_cast<float>(list.height) : static_cast<float>(painter.height());
  Affine2D view;
  view.a = painter.width() / lw;
  view.d = -painter.height() / lh;
  view.ty = static_cast<float>(painter.height());
  painter.SetView(view);

  std::vector<MeshVertex> verts;
  std::vector<int> indices;
  for (const DrawCommand& cmd : list.commands) {
    if (cmd.clipped)
      painter.PushClip(Rect(static_cast<float>(cmd.clip.x), static_cast<float>(cmd.clip.y),
                            static_cast<float>(cmd.clip.width), static_cast<float>(cmd.clip.height)));
    switch (cmd.kind) {
      case DrawCommand::Kind::Clear: {
        const ClipRect& vp = cmd.viewport;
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
  painter.SetScreenView();
}

Texture2D DrawListRenderer::RenderFrame() {
  DrawList list;
  UIRenderer::Build(list);
  int w = list.width > 0 ? list.width : Screen::width();
  int h = list.height > 0 ? list.height : Screen::height();
  OffscreenTarget target(w, h);
  if (!target.ok()) return Texture2D();
  target.painter().Clear(Color::black());
  Draw(list, target.painter());
  return target.ReadImage();
}

bool DrawListRenderer::WriteFrame(const std::string& path, std::string* error) {
  Texture2D frame = RenderFrame();
  std::string why;
  if (frame.empty()) why = "no picture could be made";
  if (why.empty() && WritePng(path, frame, &why)) return true;
  Log::Error("Render: the frame was not saved: " + why);
  if (error) *error = why;
  return false;
}

}  // namespace eng
