#pragma once
// Interface meshes: vertices, the helper graphics fill their meshes with, and mesh effects.
//
// A graphic builds its mesh in its own space (units of its rectangle) whenever its vertices are
// dirty; then every enabled mesh effect on the same object (a component implementing IMeshModifier,
// in component order) may rewrite it. Text meshes are one quad (four vertices: bottom-left,
// top-left, top-right, bottom-right) per drawn glyph, each vertex carrying the glyph's code point.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/component_generation.h"
#include "engine/ui/draw_list.h"

namespace eng {

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vec4() = default;
  constexpr Vec4(float x_, float y_, float z_ = 0, float w_ = 0) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vec4(Vec2 v) : x(v.x), y(v.y) {}
  constexpr Vec2 xy() const { return {x, y}; }
  constexpr bool operator==(const Vec4&) const = default;
};

struct UIVertex {
  Vec3 position;
  Vec3 normal{0, 0, -1};
  Vec4 tangent{1, 0, 0, -1};
  Color32 color;
  Vec4 uv0, uv1, uv2, uv3;
  // Text: the glyph drawn by this vertex's quad, its pixel size and style (1 = bold).
  char32_t glyph = 0;
  float glyphSize = 0;
  uint8_t glyphStyle = 0;

  static UIVertex simpleVert() { return {}; }
};

class VertexHelper {
 public:
  VertexHelper() = default;

  void Clear() {
    verts_.clear();
    indices_.clear();
  }
  int currentVertCount() const { return static_cast<int>(verts_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }

  void PopulateUIVertex(UIVertex& v, int i) const {
    if (i >= 0 && i < currentVertCount()) v = verts_[i];
  }
  void SetUIVertex(const UIVertex& v, int i) {
    if (i >= 0 && i < currentVertCount()) verts_[i] = v;
  }
  void AddVert(const UIVertex& v) { verts_.push_back(v); }
  void AddVert(Vec3 position, Color32 color, Vec4 uv0) {
    UIVertex v;
    v.position = position;
    v.color = color;
    v.uv0 = uv0;
    verts_.push_back(v);
  }
  void AddTriangle(int a, int b, int c) {
    indices_.push_back(static_cast<uint32_t>(a));
    indices_.push_back(static_cast<uint32_t>(b));
    indices_.push_back(static_cast<uint32_t>(c));
  }
  // Four vertices in order (bottom-left, top-left, top-right, bottom-right): two triangles.
  void AddUIVertexQuad(const UIVertex quad[4]) {
    int start = currentVertCount();
    for (int i = 0; i < 4; ++i) verts_.push_back(quad[i]);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
  }
  // Replaces the mesh with a triangle list (three vertices per triangle, no sharing).
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
    Clear();
    verts_ = stream;
    for (size_t i = 0; i + 2 < stream.size(); i += 3)
      AddTriangle(static_cast<int>(i), static_cast<int>(i + 1), static_cast<int>(i + 2));
  }
  // The mesh as a triangle list (vertices repeated per triangle).
  void GetUIVertexStream(std::vector<UIVertex>& stream) const {
    stream.clear();
    stream.reserve(indices_.size());
    for (uint32_t i : indices_)
      if (i < verts_.size()) stream.push_back(verts_[i]);
  }

  std::vector<UIVertex>& vertices() { return verts_; }
  const std::vector<UIVertex>& vertices() const { return verts_; }
  std::vector<uint32_t>& indices() { return indices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }

 private:
  std::vector<UIVertex> verts_;
  std::vector<uint32_t> indices_;
};

// A component that rewrites the mesh of the graphic on its object after the mesh is built.
class IMeshModifier : private ui::CountedComponent {
 public:
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& vh) = 0;
};

}  // namespace eng
