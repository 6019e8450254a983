#include "engine/render/text_cover.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/core/game_object.h"
#include "engine/render/sprites.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace eng {
namespace {

constexpr float kSampleStep = 1.5f;  // target pixels between samples of an element's coverage
constexpr float kVeilShare = 0.9f;   // an element over this share of the screen is a veil, not a cover
constexpr float kDimAlpha = 0.8f;    // a see-through cover of a whole control is its dim (a waiting state)
// An element touches a glyph when it comes within this much of the glyph's ink box: a twelfth of the
// font's size, at least two target pixels; a glyph keeps an eighth of the font's size from the edge
// of the shape it is written on.
constexpr float kTouch = 2.0f;
constexpr float kTouchOfFontSize = 1.0f / 12;
constexpr float kMarginOfFontSize = 1.0f / 8;

struct Triangle {
  DrawVertex v[3];
  Rect bounds;
};

Rect BoundsOf(const DrawVertex* v, size_t n) {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (size_t i = 0; i < n; ++i) {
    x0 = std::min(x0, v[i].position.x);
    y0 = std::min(y0, v[i].position.y);
    x1 = std::max(x1, v[i].position.x);
    y1 = std::max(y1, v[i].position.y);
  }
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect Intersection(const Rect& a, const Rect& b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect Union(const Rect& a, const Rect& b) {
  float x0 = std::min(a.xMin(), b.xMin()), y0 = std::min(a.yMin(), b.yMin());
  float x1 = std::max(a.xMax(), b.xMax()), y1 = std::max(a.yMax(), b.yMax());
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Holds(const Rect& outer, const Rect& inner, float slack) {
  return inner.xMin() >= outer.xMin() - slack && inner.xMax() <= outer.xMax() + slack &&
         inner.yMin() >= outer.yMin() - slack && inner.yMax() <= outer.yMax() + slack;
}

// One command as the check sees it.
struct Piece {
  const DrawCommand* cmd = nullptr;
  const Graphic* source = nullptr;
  const Canvas* root = nullptr;
  Rect bounds;
  std::vector<Triangle> triangles;  // meshes
  std::vector<Rect> glyphBoxes;     // glyph runs: the visible glyphs' ink boxes
  bool veil = false;
  bool clipped = false;
  Rect clip;
};

Piece MakePiece(const DrawCommand& cmd, float screenArea) {
  Piece p;
  p.cmd = &cmd;
  p.source = cmd.source;
  if (const Canvas* c = cmd.source ? cmd.source->canvas() : nullptr) p.root = c->rootCanvas();
  const Rect clip{static_cast<float>(cmd.clip.x), static_cast<float>(cmd.clip.y), static_cast<float>(cmd.clip.width),
                  static_cast<float>(cmd.clip.height)};
  p.clipped = cmd.clipped;
  p.clip = clip;
  bool any = false;
  for (size_t t = 0; t + 2 < cmd.indices.size(); t += 3) {
    Triangle tri;
    bool visible = false;
    for (int k = 0; k < 3; ++k) {
      const uint32_t i = cmd.indices[t + k];
      if (i >= cmd.vertices.size()) return p;
      tri.v[k] = cmd.vertices[i];
      visible = visible || tri.v[k].color.a > kVisibleAlpha * 255;
    }
    tri.bounds = BoundsOf(tri.v, 3);
    if (cmd.clipped) tri.bounds = Intersection(tri.bounds, clip);
    if (tri.bounds.width <= 0 || tri.bounds.height <= 0) continue;
    if (cmd.kind == DrawCommand::Kind::Glyphs) {
      // Each glyph is a quad, so each of its triangles spans the glyph's whole ink box.
      if (!visible) continue;
      if (p.glyphBoxes.empty() || !(p.glyphBoxes.back() == tri.bounds)) p.glyphBoxes.push_back(tri.bounds);
    } else {
      p.triangles.push_back(tri);
    }
    p.bounds = any ? Union(p.bounds, tri.bounds) : tri.bounds;
    any = true;
  }
  p.veil = p.bounds.width * p.bounds.height >= kVeilShare * screenArea;
  return p;
}

// The alpha the piece draws at a point: the sprite's alpha times the vertex colour's.
float AlphaAt(const Piece& p, Vec2 at, bool spriteOnly = false) {
  const Texture2D* pixels = nullptr;
  const bool plain = p.cmd->sprite.empty() || p.cmd->sprite == "white";
  float best = 0;
  for (const Triangle& t : p.triangles) {
    if (!t.bounds.Contains(at)) continue;
    const Vec2 a = t.v[0].position, b = t.v[1].position, c = t.v[2].position;
    const float det = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
    if (std::fabs(det) < 1e-9f) continue;
    const float w0 = ((b.y - c.y) * (at.x - c.x) + (c.x - b.x) * (at.y - c.y)) / det;
    const float w1 = ((c.y - a.y) * (at.x - c.x) + (a.x - c.x) * (at.y - c.y)) / det;
    const float w2 = 1 - w0 - w1;
    if (w0 < -1e-4f || w1 < -1e-4f || w2 < -1e-4f) continue;
    float alpha = spriteOnly ? 1.0f : (w0 * t.v[0].color.a + w1 * t.v[1].color.a + w2 * t.v[2].color.a) / 255.0f;
    if (!plain) {
      if (!pixels) pixels = &SpriteTable::Pixels(p.cmd->sprite);
      if (!pixels->empty()) {
        const float u = w0 * t.v[0].uv.x + w1 * t.v[1].uv.x + w2 * t.v[2].uv.x;
        const float v = w0 * t.v[0].uv.y + w1 * t.v[1].uv.y + w2 * t.v[2].uv.y;
        const int x = std::clamp(static_cast<int>(u * pixels->width), 0, pixels->width - 1);
        const int y = std::clamp(static_cast<int>((1 - v) * pixels->height), 0, pixels->height - 1);
        alpha *= pixels->Row(y)[x * 4 + 3] / 255.0f;
      }
    }
    best = std::max(best, alpha);
  }
  return best;
}

// Whether the piece draws visibly anywhere inside `box`.
bool VisibleIn(const Piece& p, const Rect& box) {
  if (!p.bounds.Overlaps(box)) return false;
  if (p.cmd->kind == DrawCommand::Kind::Glyphs) {
    const Rect inner{box.x + 0.5f, box.y + 0.5f, box.width - 1, box.height - 1};
    for (const Rect& g : p.glyphBoxes)
      if (g.Overlaps(inner)) return true;
    return false;
  }
  for (const Triangle& t : p.triangles) {
    const Rect area = Intersection(t.bounds, box);
    if (area.width <= 0 || area.height <= 0) continue;
    for (float y = area.yMin() + kSampleStep / 2; y < area.yMax(); y += kSampleStep)
      for (float x = area.xMin() + kSampleStep / 2; x < area.xMax(); x += kSampleStep)
        if (AlphaAt(p, {x, y}) > kVisibleAlpha) return true;
  }
  return false;
}

Rect Grown(const Rect& r, float by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

// Whether the background's own shape (its sprite's alpha) holds the box: sampled along the box's
// edges, which is enough for the convex ends and corners of cards, buttons and pills.
bool ShapeHolds(const Piece& background, Rect box) {
  // What the clip hides is not seen (the samples keep half a pixel inside it).
  if (background.clipped) box = Intersection(box, Grown(background.clip, -0.5f));
  if (box.width <= 0 || box.height <= 0) return true;
  auto inside = [&background](float x, float y) { return AlphaAt(background, {x, y}, true) > 0.5f; };
  for (float x = box.xMin(); x <= box.xMax(); x += kSampleStep)
    if (!inside(x, box.yMin()) || !inside(x, box.yMax())) return false;
  for (float y = box.yMin(); y <= box.yMax(); y += kSampleStep)
    if (!inside(box.xMin(), y) || !inside(box.xMax(), y)) return false;
  return inside(box.xMax(), box.yMax());
}

// Whether `over`, drawn over a label, dims its whole control: a see-through mesh (every vertex below
// kDimAlpha) that holds the label's background whole, as a button's loading cover does. The text
// reads through it evenly, as under a screen's dim.
bool Dims(const Piece& over, const Piece* background) {
  if (!background || over.cmd->kind != DrawCommand::Kind::Mesh || over.cmd->vertices.empty() ||
      !Holds(over.bounds, background->bounds, 1.0f))
    return false;
  for (const DrawVertex& v : over.cmd->vertices)
    if (v.color.a > kDimAlpha * 255) return false;
  return true;
}

// Whether `over` draws visibly somewhere `under` does.
bool Covers(const Piece& over, const Piece& under) {
  const Rect area = Intersection(over.bounds, under.bounds);
  if (area.width <= 0 || area.height <= 0) return false;
  for (float y = area.yMin() + kSampleStep / 2; y < area.yMax(); y += kSampleStep)
    for (float x = area.xMin() + kSampleStep / 2; x < area.xMax(); x += kSampleStep)
      if (AlphaAt(under, {x, y}, true) > 0.5f && AlphaAt(over, {x, y}) > kVisibleAlpha) return true;
  return false;
}

// Whether `a`'s object is a parent (at any depth) of `b`'s.
bool IsParentOf(const Graphic* a, const Graphic* b) {
  const GameObject* parent = a->gameObject();
  for (const GameObject* g = b->gameObject()->parentObject(); g; g = g->parentObject())
    if (g == parent) return true;
  return false;
}

std::string NameOf(const Graphic* g) {
  const GameObject* o = g->gameObject();
  const GameObject* parent = o->parentObject();
  return parent ? parent->name() + "/" + o->name() : o->name();
}

// Whether `p` is a pill: a nine-sliced image whose top and bottom borders meet, so that its ends are
// rounded with no straight band between them; `left` and `right` are where its radius-wide caps
// (half its height) begin.
bool IsPill(const Piece& p, float& left, float& right) {
  auto* image = dynamic_cast<const Image*>(p.source);
  if (!image || image->type() != Image::Type::Sliced || !SpriteTable::Info(image->overrideSprite()).sliced())
    return false;
  // The image's own mesh is drawn last, after its shadow and outline copies.
  size_t copies = 1;
  for (auto* effect : image->gameObject()->GetComponents<Shadow>())
    if (effect->IsActive()) copies *= dynamic_cast<Outline*>(effect) ? 5 : 2;
  const auto& vertices = p.cmd->vertices;
  std::set<long> ys;
  float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
  for (size_t i = vertices.size() - vertices.size() / copies; i < vertices.size(); ++i) {
    const Vec2 at = vertices[i].position;
    ys.insert(std::lround(at.y * 10));
    x0 = std::min(x0, at.x), x1 = std::max(x1, at.x), y0 = std::min(y0, at.y), y1 = std::max(y1, at.y);
  }
  if (ys.empty() || ys.size() > 3) return false;
  const float radius = (y1 - y0) / 2;
  left = x0 + radius;
  right = x1 - radius;
  return right > left;
}

void AddFault(std::string& to, const std::string& what, const std::vector<std::string>& names) {
  if (names.empty()) return;
  if (!to.empty()) to += "; ";
  to += what + " ";
  for (size_t i = 0; i < names.size(); ++i) to += (i ? ", " : "") + names[i];
}

}  // namespace

std::vector<TextCover> FindTextCovers(const DrawList& list) {
  const float screenArea = static_cast<float>(list.width) * static_cast<float>(list.height);
  std::vector<Piece> pieces;
  pieces.reserve(list.commands.size());
  for (const DrawCommand& cmd : list.commands) {
    if (cmd.kind == DrawCommand::Kind::Clear || !cmd.source) continue;
    Piece p = MakePiece(cmd, screenArea);
    if (p.bounds.width > 0 && p.bounds.height > 0 && p.root) pieces.push_back(std::move(p));
  }
  // Each label's glyph runs, in drawing order.
  std::map<const Text*, std::vector<size_t>> labels;
  std::vector<const Text*> order;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].cmd->kind != DrawCommand::Kind::Glyphs || pieces[i].glyphBoxes.empty()) continue;
    auto* text = dynamic_cast<const Text*>(pieces[i].source);
    if (!text) continue;
    auto& runs = labels[text];
    if (runs.empty()) order.push_back(text);
    runs.push_back(i);
  }
  std::vector<TextCover> covers;
  for (const Text* label : order) {
    const std::vector<size_t>& runs = labels[label];
    std::vector<Rect> ink;
    for (size_t i : runs) ink.insert(ink.end(), pieces[i].glyphBoxes.begin(), pieces[i].glyphBoxes.end());
    Rect all = ink.front();
    for (const Rect& r : ink) all = Union(all, r);
    const Canvas* root = pieces[runs.front()].root;
    float fontSize = 0;
    for (size_t i : runs) fontSize = std::max(fontSize, pieces[i].cmd->fontSize);
    const float touch = std::max(kTouch, fontSize * kTouchOfFontSize);
    const size_t first = runs.front();
    // The background: the topmost element under the text that holds all its ink.
    size_t from = 0;
    const Piece* background = nullptr;
    for (size_t j = first; j-- > 0;) {
      const Piece& p = pieces[j];
      if (p.root != root || p.cmd->kind != DrawCommand::Kind::Mesh || !Holds(p.bounds, all, 1.0f)) continue;
      if (AlphaAt(p, all.center()) <= kVisibleAlpha) continue;
      background = &p;
      from = j + 1;
      break;
    }
    std::vector<std::string> under, over, edges;
    std::set<const Graphic*> seen;
    for (size_t j = from; j < pieces.size(); ++j) {
      const Piece& p = pieces[j];
      // The label's own parts (its underline, drawn by an object under it) are not other elements.
      if (p.source == label || p.root != root || p.veil || seen.count(p.source) || IsParentOf(label, p.source) ||
          !p.bounds.Overlaps(Grown(all, touch)))
        continue;
      bool meets = false;
      for (const Rect& box : ink)
        if ((meets = VisibleIn(p, Grown(box, touch)))) break;
      if (!meets) continue;
      seen.insert(p.source);
      if (IsParentOf(p.source, label))
        edges.push_back(NameOf(p.source));
      else if (j < first || !Dims(p, background))
        (j < first ? under : over).push_back(NameOf(p.source));
    }
    std::string fault;
    AddFault(fault, "overlaps", under);
    AddFault(fault, "is covered by", over);
    AddFault(fault, "runs past the edge of", edges);
    // The text keeps inside its background's shape, a margin from its edge.
    if (background && !background->cmd->sprite.empty() && background->cmd->sprite != "white") {
      const float margin = std::max(kTouch, fontSize * kMarginOfFontSize);
      bool held = true;
      for (const Rect& box : ink)
        if (!(held = ShapeHolds(*background, Grown(box, margin)))) break;
      float left = 0, right = 0;
      if (!held)
        AddFault(fault, IsPill(*background, left, right) ? "runs into the rounded ends of" : "runs past the edge of",
                 {NameOf(background->source)});
    }
    // A pill holding a label reads as the label's own shape: another element over its edge (a
    // neighbouring pill, a badge) covers part of what the text sits on. What lies wholly on the pill
    // (its icon) is its content.
    float left = 0, right = 0;
    if (background && IsPill(*background, left, right)) {
      std::vector<std::string> onPill;
      const size_t at = static_cast<size_t>(background - pieces.data());
      for (size_t j = at + 1; j < pieces.size(); ++j) {
        const Piece& p = pieces[j];
        if (p.source == label || p.root != root || p.veil || !p.bounds.Overlaps(background->bounds) ||
            IsParentOf(background->source, p.source) || IsParentOf(label, p.source) ||
            Holds(background->bounds, p.bounds, 1.0f) ||
            std::find(onPill.begin(), onPill.end(), NameOf(p.source)) != onPill.end())
          continue;
        if (Covers(p, *background) && !Dims(p, background)) onPill.push_back(NameOf(p.source));
      }
      AddFault(fault, "its pill " + NameOf(background->source) + " is overlapped by", onPill);
    }
    if (!fault.empty()) covers.push_back({label, fault});
  }
  return covers;
}

}  // namespace eng
