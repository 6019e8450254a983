#pragma once
// The interface components of an object, sorted by what they are, so that layout, drawing and
// raycasting do not have to test every component's type on every frame. Kept per object and made
// again whenever the object's list of components changes.
#include <cstdint>
#include <vector>

namespace eng {
class Behaviour;
class Canvas;
class CanvasGroup;
class Component;
class GameObject;
class Graphic;
class ICanvasRaycastFilter;
class ILayoutController;
class ILayoutElement;
class ILayoutIgnorer;
class IMeshModifier;
class Mask;
class RectMask2D;
}  // namespace eng

namespace eng::ui {

template <class I>
struct Entry {
  Component* component;
  Behaviour* behaviour;  // null when the component is not a behaviour
  I* item;
  // Whether the component takes part now (not being destroyed; enabled when a behaviour).
  bool on() const;
};

struct ComponentSet {
  uint64_t signature = 0;
  std::vector<Graphic*> graphics;
  std::vector<Entry<ILayoutElement>> layoutElements;
  std::vector<Entry<ILayoutController>> selfControllers;
  std::vector<Entry<ILayoutController>> controllers;
  std::vector<Entry<ILayoutIgnorer>> ignorers;
  std::vector<Entry<ICanvasRaycastFilter>> raycastFilters;
  std::vector<Entry<IMeshModifier>> meshModifiers;
  Canvas* canvas = nullptr;
  CanvasGroup* canvasGroup = nullptr;
  Mask* mask = nullptr;
  RectMask2D* rectMask = nullptr;
};

const ComponentSet& Components(const GameObject* g);

// The nearest enabled canvas on the object or its parents.
Canvas* NearestCanvas(const GameObject* g);

}  // namespace eng::ui
