/*
 * Sorts a game object's components into lists by interface once, so that later queries need no
 * type tests. Components() hashes the object's current component list and compares it with the
 * signature stored in its set; Fill rebuilds the set only on a mismatch. Objects with a
 * RectTransform hold their set in that transform, the others share a static table. NearestCanvas
 * reads the same sets while climbing the parents.
 */
#include "engine/ui/ui_components.h"

#include <memory>
#include <unordered_map>

#include "engine/core/reset.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_interfaces.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"

namespace eng::ui {

template <class I>
bool Entry<I>::on() const {
  // An entry without a behaviour has nothing to disable, so it counts as on unless its component
  // is being destroyed.
  if (component->destroyPending()) return false;
  return !behaviour || behaviour->isActiveAndEnabled();
}
template struct Entry<ILayoutElement>;
template struct Entry<ILayoutController>;
template struct Entry<ILayoutIgnorer>;
template struct Entry<ICanvasRaycastFilter>;
template struct Entry<IMeshModifier>;

namespace {

// The components' addresses, and the count of destroyed interface components (so that a component
// freed and another made at the same address cannot keep an old entry).
uint64_t Signature(const GameObject* g) {
  uint64_t h = 1469598103934665603ull ^ g->components().size();
  // Multiplying after each address makes the hash depend on order, so reordered components cause a
  // refill too. Order matters because Fill keeps the first canvas, group and mask it meets.
  for (auto& c : g->components()) {
    h ^= reinterpret_cast<uintptr_t>(c.get());
    h *= 1099511628211ull;
  }
  return h ^ (componentGeneration * 0x9E3779B97F4A7C15ull);
}

void Fill(const GameObject* g, ComponentSet& s) {
  s = ComponentSet{};
  s.signature = Signature(g);
  for (auto& owned : g->components()) {
    Component* c = owned.get();
    if (dynamic_cast<Transform*>(c)) continue;
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) continue;  // every interface component is a behaviour
    if (auto* x = dynamic_cast<Graphic*>(c)) s.graphics.push_back(x);
    if (auto* x = dynamic_cast<ILayoutElement*>(c)) s.layoutElements.push_back({c, b, x});
    if (auto* x = dynamic_cast<ILayoutController*>(c)) {
      // A self controller is a layout controller too; it goes into its own list only, so the two
      // lists never overlap.
      if (dynamic_cast<ILayoutSelfController*>(c)) {
        s.selfControllers.push_back({c, b, x});
      } else {
        s.controllers.push_back({c, b, x});
      }
    }
    if (auto* x = dynamic_cast<ILayoutIgnorer*>(c)) s.ignorers.push_back({c, b, x});
    if (auto* x = dynamic_cast<ICanvasRaycastFilter*>(c)) s.raycastFilters.push_back({c, b, x});
    if (auto* x = dynamic_cast<IMeshModifier*>(c)) s.meshModifiers.push_back({c, b, x});
    // Only the first of each kind is kept, enabled or not, so callers still have to check its
    // state.
    if (auto* x = dynamic_cast<Canvas*>(c); x && !s.canvas) s.canvas = x;
    if (auto* x = dynamic_cast<CanvasGroup*>(c); x && !s.canvasGroup) s.canvasGroup = x;
    if (auto* x = dynamic_cast<Mask*>(c); x && !s.mask) s.mask = x;
    if (auto* x = dynamic_cast<RectMask2D*>(c); x && !s.rectMask) s.rectMask = x;
  }
}

// Objects with a plain transform keep their set here (rare under a canvas).
std::unordered_map<const GameObject*, ComponentSet>& PlainSets() {
  static std::unordered_map<const GameObject*, ComponentSet> sets;
  static bool registered = OnReset([] { sets.clear(); });
  (void)registered;
  return sets;
}

}  // namespace

const ComponentSet& Components(const GameObject* g) {
  if (auto* rt = dynamic_cast<RectTransform*>(g->transform())) {
    ComponentSet& s = rt->uiComponentCache();
    if (s.signature != Signature(g)) Fill(g, s);
    return s;
  }
  auto& sets = PlainSets();
  // Clearing frees sets already handed out, so a reference from this table must not be held across
  // another call.
  if (sets.size() > 4096) sets.clear();
  ComponentSet& s = sets[g];
  if (s.signature != Signature(g)) Fill(g, s);
  return s;
}

Canvas* NearestCanvas(const GameObject* g) {
  for (; g; g = g->parentObject()) {
    Canvas* c = Components(g).canvas;
    if (c && !c->destroyPending() && c->isActiveAndEnabled()) return c;
  }
  return nullptr;
}

}  // namespace eng::ui
