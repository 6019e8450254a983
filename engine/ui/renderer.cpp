/*
 * Keeps the list of enabled renderers and turns their world geometry into draw commands in target
 * pixels. Renderers enter the list in OnEnable and leave it in OnDisable; a sprite's Emit builds a
 * quad and passes it to AddMesh, which projects the vertices.
 */
#include "engine/ui/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reset.h"
#include "engine/ui/graphic.h"

namespace eng {
namespace {
std::vector<Ref<Renderer>>& Registry() {
  static std::vector<Ref<Renderer>> renderers;
  // A static initializer runs once, so the reset handler is registered a single time however often
  // the list is requested.
  static bool registered = OnReset([] { renderers.clear(); });
  (void)registered;
  return renderers;
}
}  // namespace

float DrawEmitter::pixelsPerUnit() const {
  const Affine2D& m = world_to_screen_;
  // The determinant is the area scale, and its root a mean length scale: axes scaled by 2 and 8
  // give 4.
  return std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
}

void DrawEmitter::AddMesh(const std::vector<UIVertex>& vertices, const std::vector<uint32_t>& indices,
                          const std::string& sprite, const Material* material) {
  if (vertices.empty() || indices.empty()) return;
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Mesh;
  cmd.sprite = sprite;
  cmd.vertices.reserve(vertices.size());
  for (const UIVertex& v : vertices) cmd.vertices.push_back({world_to_screen_.Apply(v.position).xy(), v.color, v.uv0.xy()});
  cmd.indices = indices;
  // Name and float values are copied into the command, so later changes to the material do not
  // affect it.
  if (material) {
    cmd.material = material->name();
    cmd.materialFloats = material->floats();
  }
  list_.commands.push_back(std::move(cmd));
}

void Renderer::OnEnable() {
  auto& reg = Registry();
  // Removing this entry before adding it prevents duplicates and moves it to the end; dead
  // references go too.
  std::erase_if(reg, [this](const Ref<Renderer>& r) { return !r.get() || r.get() == this; });
  reg.emplace_back(this);
}

void Renderer::OnDisable() {
  std::erase_if(Registry(), [this](const Ref<Renderer>& r) { return !r.get() || r.get() == this; });
}

std::vector<Renderer*> Renderer::AllRenderers() {
  std::vector<Renderer*> out;
  for (auto& r : Registry())
    if (Renderer* x = r.get(); x && x->isActiveAndEnabled()) out.push_back(x);
  return out;
}

void SpriteRenderer::Emit(DrawEmitter& out) {
  Affine2D m = transform()->localToWorldMatrix();
  float hx = size_.x / 2, hy = size_.y / 2;
  // Flipping swaps the texture coordinates and leaves the corners in place, so the winding stays
  // the same.
  float u0 = flip_x_ ? 1.f : 0.f, u1 = 1 - u0, v0 = flip_y_ ? 1.f : 0.f, v1 = 1 - v0;
  Color32 c = Color32::From(color_);
  std::vector<UIVertex> verts(4);
  const Vec3 corners[4] = {{-hx, -hy, 0}, {-hx, hy, 0}, {hx, hy, 0}, {hx, -hy, 0}};
  const Vec2 uvs[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
  for (int i = 0; i < 4; ++i) {
    verts[i].position = m.Apply(corners[i]);
    verts[i].color = c;
    verts[i].uv0 = uvs[i];
  }
  out.AddMesh(verts, {0, 1, 2, 2, 3, 0}, sprite_);
}

}  // namespace eng
