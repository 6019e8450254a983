#pragma once
// Pointer events for interface elements.
//
// Each frame the event system takes the pointers of eng::Input (every real touch, or else the mouse),
// finds the element under each by a raycast of the interface in drawing order (the topmost raycast
// target wins and blocks those below it), and sends the element's components the events they
// implement: enter, exit, down, up, click, initialise-potential-drag, begin drag, drag, end drag,
// drop and scroll. An event goes to the first object from the hit object up through its parents that
// has a handler for it; enter and exit go to every object of the chain that the pointer entered or
// left. While a pointer is pressed, enter and exit keep coming as it slides over other elements.
//
// Components implement the handler interfaces below (several at once if they like):
//
//   class Tile : public eng::Behaviour, public eng::IPointerDownHandler {
//     void OnPointerDown(eng::PointerEventData& e) override { ... e.position ... }
//   };
//
// Disabled behaviours and inactive objects receive nothing.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/math.h"

namespace eng {

class Camera;
class Canvas;
class Graphic;

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

struct RaycastResult {
  Ref<GameObject> gameObject;
  Graphic* graphic = nullptr;   // valid during the frame of the raycast
  Canvas* canvas = nullptr;     // the graphic's root canvas
  Camera* eventCamera = nullptr;  // null for overlay canvases
  int depth = 0;                // drawing order (higher is in front)
  Vec3 worldPosition;
  Vec2 screenPosition;
  bool isValid() const { return gameObject.get() != nullptr; }
};

class PointerEventData {
 public:
  int pointerId = -1;  // -1 the mouse, else the finger id
  Vec2 position;       // screen pixels, y up
  Vec2 delta;          // since the previous frame
  Vec2 pressPosition;
  Vec2 scrollDelta;
  InputButton button = InputButton::Left;
  int clickCount = 0;
  float clickTime = 0;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;

  Ref<GameObject> pointerEnter;     // the element the pointer is over (deepest entered)
  Ref<GameObject> pointerPress;     // the element that took the press
  Ref<GameObject> rawPointerPress;  // the object hit at the press
  Ref<GameObject> lastPress;
  Ref<GameObject> pointerDrag;      // the element being dragged
  Ref<GameObject> pointerClick;     // the element that will take the click
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Ref<GameObject>> hovered;  // every object the pointer is inside, leaf first

  Camera* enterEventCamera() const { return pointerCurrentRaycast.eventCamera; }
  Camera* pressEventCamera() const { return pointerPressRaycast.eventCamera; }
  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
  bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0; }
  bool used() const { return used_; }
  void Use() { used_ = true; }
  void Reset() { used_ = false; }

 private:
  bool used_ = false;
};

class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};
class IPointerEnterHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IDropHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnScroll(PointerEventData& eventData) = 0;
};

namespace detail {
inline void Dispatch(IPointerEnterHandler* h, PointerEventData& e) { h->OnPointerEnter(e); }
inline void Dispatch(IPointerExitHandler* h, PointerEventData& e) { h->OnPointerExit(e); }
inline void Dispatch(IPointerDownHandler* h, PointerEventData& e) { h->OnPointerDown(e); }
inline void Dispatch(IPointerUpHandler* h, PointerEventData& e) { h->OnPointerUp(e); }
inline void Dispatch(IPointerClickHandler* h, PointerEventData& e) { h->OnPointerClick(e); }
inline void Dispatch(IInitializePotentialDragHandler* h, PointerEventData& e) { h->OnInitializePotentialDrag(e); }
inline void Dispatch(IBeginDragHandler* h, PointerEventData& e) { h->OnBeginDrag(e); }
inline void Dispatch(IDragHandler* h, PointerEventData& e) { h->OnDrag(e); }
inline void Dispatch(IEndDragHandler* h, PointerEventData& e) { h->OnEndDrag(e); }
inline void Dispatch(IDropHandler* h, PointerEventData& e) { h->OnDrop(e); }
inline void Dispatch(IScrollHandler* h, PointerEventData& e) { h->OnScroll(e); }
bool ShouldReceive(Component* c);
}  // namespace detail

// Sending events by hand (for example a list row passing its drags on to its scroll view).
struct ExecuteEvents {
  // Calls the handler H of every component of `target` that implements it; true when one did.
  template <class H>
  static bool Execute(GameObject* target, PointerEventData& data);
  // The first object from `root` up through its parents with a component that handles H.
  template <class H>
  static GameObject* GetEventHandler(GameObject* root);
  template <class H>
  static bool CanHandle(GameObject* target);
  // Execute on GetEventHandler(root); returns the object that handled it (or null).
  template <class H>
  static GameObject* ExecuteHierarchy(GameObject* root, PointerEventData& data);
};

class EventSystem {
 public:
  static constexpr int kMousePointerId = -1;

  // The event system of the current engine.
  static EventSystem& current();

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  // Pixels a pressed pointer must move before a drag begins.
  int pixelDragThreshold() const { return drag_threshold_; }
  void SetPixelDragThreshold(int px) { drag_threshold_ = px < 0 ? 0 : px; }

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* go) { selected_.Reset(go); }

  // Whether the pointer (the mouse by default) is over an interface raycast target.
  bool IsPointerOverGameObject(int pointerId = kMousePointerId) const;
  // Every raycast target under the screen position, topmost first.
  void RaycastAll(Vec2 screenPosition, std::vector<RaycastResult>& results) const;

  // The live data of a pointer, or null.
  PointerEventData* GetPointerData(int pointerId);

  // One frame of pointer events (the engine calls this after Input::BeginFrame).
  void Process();

 private:
  PointerEventData& Data(int pointerId);
  void ProcessPointer(PointerEventData& data, bool pressed, bool released, bool isTouch);
  void ProcessPress(PointerEventData& data, bool pressed, bool released, bool isTouch);
  void ProcessMove(PointerEventData& data);
  void ProcessDrag(PointerEventData& data);
  void HandleExitAndEnter(PointerEventData& data, GameObject* newEnter);

  bool enabled_ = true;
  int drag_threshold_ = 10;
  Ref<GameObject> selected_;
  std::map<int, std::unique_ptr<PointerEventData>> pointers_;
  std::vector<std::unique_ptr<PointerEventData>> released_;  // kept until the next frame
};

// ---- templates ----

template <class H>
bool ExecuteEvents::Execute(GameObject* target, PointerEventData& data) {
  if (!target) return false;
  std::vector<Ref<Component>> handlers;
  for (auto& c : target->components())
    if (dynamic_cast<H*>(c.get()) && detail::ShouldReceive(c.get())) handlers.emplace_back(c.get());
  bool any = false;
  for (auto& ref : handlers) {
    Component* c = ref.get();
    if (!c || !detail::ShouldReceive(c)) continue;
    H* h = dynamic_cast<H*>(c);
    Guarded("pointer event", [&] { detail::Dispatch(h, data); });
    any = true;
  }
  return any;
}

template <class H>
bool ExecuteEvents::CanHandle(GameObject* target) {
  if (!target) return false;
  for (auto& c : target->components())
    if (dynamic_cast<H*>(c.get()) && detail::ShouldReceive(c.get())) return true;
  return false;
}

template <class H>
GameObject* ExecuteEvents::GetEventHandler(GameObject* root) {
  for (GameObject* g = root; g; g = g->parentObject())
    if (CanHandle<H>(g)) return g;
  return nullptr;
}

template <class H>
GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* root, PointerEventData& data) {
  GameObject* handler = GetEventHandler<H>(root);
  if (handler) Execute<H>(handler, data);
  return handler;
}

}  // namespace eng
