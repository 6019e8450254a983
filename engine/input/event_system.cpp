#include "engine/input/event_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/input/input.h"
#include "engine/ui/raycast.h"

namespace eng {

namespace detail {
bool ShouldReceive(Component* c) {
  if (!c || c->destroyPending() || !c->gameObject() || !c->gameObject()->activeInHierarchy()) return false;
  if (auto* b = dynamic_cast<Behaviour*>(c)) return b->isActiveAndEnabled();
  return true;
}
}  // namespace detail

namespace {
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
  if (!a || !b) return nullptr;
  for (GameObject* x = a; x; x = x->parentObject())
    for (GameObject* y = b; y; y = y->parentObject())
      if (x == y) return x;
  return nullptr;
}
}  // namespace

EventSystem& EventSystem::current() {
  static std::unique_ptr<EventSystem> instance;
  static bool registered = OnReset([] { instance.reset(); });
  (void)registered;
  if (!instance) instance = std::make_unique<EventSystem>();
  return *instance;
}

PointerEventData* EventSystem::GetPointerData(int pointerId) {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : it->second.get();
}

PointerEventData& EventSystem::Data(int pointerId) {
  auto& slot = pointers_[pointerId];
  if (!slot) {
    slot = std::make_unique<PointerEventData>();
    slot->pointerId = pointerId;
  }
  return *slot;
}

void EventSystem::RaycastAll(Vec2 screenPosition, std::vector<RaycastResult>& results) const {
  ui::RaycastAll(screenPosition, results);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  if (it != pointers_.end()) return it->second->pointerEnter.get() != nullptr;
  if (pointerId == kMousePointerId) {
    std::vector<RaycastResult> hits;
    ui::RaycastAll(Input::mousePosition().xy(), hits);
    return !hits.empty();
  }
  return false;
}

void EventSystem::Process() {
  released_.clear();
  if (!enabled_) return;
  const auto touches = Input::touches();  // a copy: handlers may feed input
  bool realTouches = false;
  for (auto& t : touches) {
    if (t.fromMouse) continue;
    realTouches = true;
    bool pressed = t.phase == TouchPhase::Began;
    bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    if (!pressed && !GetPointerData(t.fingerId)) continue;  // began while the system was off
    PointerEventData& data = Data(t.fingerId);
    data.Reset();
    data.position = t.position;
    data.delta = pressed ? Vec2{} : t.deltaPosition;
    data.scrollDelta = {};
    data.button = InputButton::Left;
    ProcessPointer(data, pressed, released, true);
    if (released) {
      auto it = pointers_.find(t.fingerId);
      released_.push_back(std::move(it->second));
      pointers_.erase(it);
    }
  }
  if (realTouches || !Input::mouseUsed()) return;

  PointerEventData& mouse = Data(kMousePointerId);
  mouse.Reset();
  Vec2 pos = Input::mousePosition().xy();
  mouse.delta = pos - mouse.position;
  mouse.position = pos;
  mouse.scrollDelta = Input::mouseScrollDelta();
  mouse.button = InputButton::Left;
  ProcessPointer(mouse, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0), false);
  if (mouse.IsScrolling()) {
    GameObject* target = ExecuteEvents::GetEventHandler<IScrollHandler>(mouse.pointerCurrentRaycast.gameObject.get());
    if (target) ExecuteEvents::Execute<IScrollHandler>(target, mouse);
  }
}

void EventSystem::ProcessPointer(PointerEventData& data, bool pressed, bool released, bool isTouch) {
  std::vector<RaycastResult> hits;
  ui::RaycastAll(data.position, hits);
  data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
  ProcessPress(data, pressed, released, isTouch);
  if (!(isTouch && released)) {
    ProcessMove(data);
    ProcessDrag(data);
  }
}

void EventSystem::ProcessPress(PointerEventData& data, bool pressed, bool released, bool isTouch) {
  GameObject* over = data.pointerCurrentRaycast.gameObject.get();
  if (pressed) {
    data.eligibleForClick = true;
    data.delta = {};
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    if (isTouch && data.pointerEnter.get() != over) HandleExitAndEnter(data, over);

    GameObject* newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, data);
    GameObject* newClick = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    if (!newPressed) newPressed = newClick;
    float now = static_cast<float>(Engine::Get().unscaledTime());
    if (newPressed && newPressed == data.lastPress.get()) {
      data.clickCount = (now - data.clickTime < 0.3f) ? data.clickCount + 1 : 1;
    } else {
      data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress.Reset(newPressed);
    data.rawPointerPress.Reset(over);
    data.pointerClick.Reset(newClick);
    data.lastPress.Reset(newPressed);
    data.pointerDrag.Reset(ExecuteEvents::GetEventHandler<IDragHandler>(over));
    if (GameObject* drag = data.pointerDrag.get())
      ExecuteEvents::Execute<IInitializePotentialDragHandler>(drag, data);
  }
  if (released) {
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(), data);
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    if (data.pointerClick.get() && data.pointerClick.get() == clickHandler && data.eligibleForClick)
      ExecuteEvents::Execute<IPointerClickHandler>(data.pointerClick.get(), data);
    if (data.pointerDrag.get() && data.dragging) {
      if (GameObject* drop = ExecuteEvents::GetEventHandler<IDropHandler>(over))
        ExecuteEvents::Execute<IDropHandler>(drop, data);
    }
    data.eligibleForClick = false;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
    data.pointerClick.Reset();
    if (data.pointerDrag.get() && data.dragging) ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.get(), data);
    data.dragging = false;
    data.pointerDrag.Reset();
    if (isTouch) {
      HandleExitAndEnter(data, nullptr);
    } else if (over != data.pointerEnter.get()) {
      HandleExitAndEnter(data, nullptr);
      HandleExitAndEnter(data, over);
    }
  }
}

void EventSystem::ProcessMove(PointerEventData& data) {
  HandleExitAndEnter(data, data.pointerCurrentRaycast.gameObject.get());
}

void EventSystem::ProcessDrag(PointerEventData& data) {
  GameObject* drag = data.pointerDrag.get();
  if (!drag || !data.IsPointerMoving()) return;
  if (!data.dragging) {
    float threshold = static_cast<float>(drag_threshold_);
    bool start = !data.useDragThreshold || (data.pressPosition - data.position).sqrMagnitude() >= threshold * threshold;
    if (start) {
      ExecuteEvents::Execute<IBeginDragHandler>(drag, data);
      data.dragging = true;
    }
  }
  if (!data.dragging) return;
  if (data.pointerPress.get() != data.pointerDrag.get()) {
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(), data);
    data.eligibleForClick = false;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
  }
  if (GameObject* d = data.pointerDrag.get()) ExecuteEvents::Execute<IDragHandler>(d, data);
}

void EventSystem::HandleExitAndEnter(PointerEventData& data, GameObject* newEnter) {
  // Objects destroyed since the last frame have dropped out of the hovered list on their own.
  std::erase_if(data.hovered, [](const Ref<GameObject>& r) { return !r.get(); });
  GameObject* oldEnter = data.pointerEnter.get();
  if (!newEnter || !oldEnter) {
    auto hovered = data.hovered;
    data.hovered.clear();
    for (auto& h : hovered)
      if (GameObject* g = h.get()) ExecuteEvents::Execute<IPointerExitHandler>(g, data);
    if (!newEnter) {
      data.pointerEnter.Reset();
      return;
    }
  }
  if (oldEnter == newEnter) return;
  GameObject* common = FindCommonRoot(oldEnter, newEnter);
  if (oldEnter) {
    std::vector<Ref<GameObject>> chain;
    for (GameObject* g = oldEnter; g && g != common; g = g->parentObject()) chain.emplace_back(g);
    for (auto& r : chain) {
      GameObject* g = r.get();
      if (!g) continue;
      ExecuteEvents::Execute<IPointerExitHandler>(g, data);
      std::erase_if(data.hovered, [g](const Ref<GameObject>& h) { return h.get() == g; });
    }
  }
  data.pointerEnter.Reset(newEnter);
  std::vector<Ref<GameObject>> chain;
  for (GameObject* g = newEnter; g && g != common; g = g->parentObject()) chain.emplace_back(g);
  for (auto& r : chain) {
    GameObject* g = r.get();
    if (!g) continue;
    ExecuteEvents::Execute<IPointerEnterHandler>(g, data);
    data.hovered.emplace_back(g);
  }
}

}  // namespace eng
