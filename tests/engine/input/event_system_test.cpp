#include "engine/input/event_system.h"

#include <string>
#include <vector>

#include "engine/screen/camera.h"
#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

using Log_ = std::vector<std::string>;

// Records every pointer event it receives as "<object>:<event>".
class Recorder : public Behaviour,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
 public:
  Log_* log = nullptr;
  void OnPointerEnter(PointerEventData&) override { Add("enter"); }
  void OnPointerExit(PointerEventData&) override { Add("exit"); }
  void OnPointerDown(PointerEventData&) override { Add("down"); }
  void OnPointerUp(PointerEventData&) override { Add("up"); }
  void OnPointerClick(PointerEventData&) override { Add("click"); }

 protected:
  void Add(const char* what) { log->push_back(gameObject()->name() + ":" + what); }
};

class DragRecorder : public Recorder, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  void OnBeginDrag(PointerEventData&) override { Add("begindrag"); }
  void OnDrag(PointerEventData&) override { Add("drag"); }
  void OnEndDrag(PointerEventData&) override { Add("enddrag"); }
};

class EventSystemTest : public UiTest {
 protected:
  EventSystemTest() { canvas = MakeCanvas(); }

  template <class R = Recorder>
  Image* Element(const std::string& name, Transform* parent, Vec2 pos, Vec2 size) {
    Image* img = MakeImage(name, parent, pos, size);
    img->gameObject()->AddComponent<R>()->log = &log;
    return img;
  }

  // Screen point of a position relative to the screen centre.
  static Vec2 At(Vec2 fromCentre) { return Vec2{540, 960} + fromCentre; }
  void Move(Vec2 p) {
    Input::FeedMouseMove(At(p));
    Step();
  }
  void Press(Vec2 p) {
    Input::FeedMouseButton(0, true, At(p));
    Step();
  }
  void Release(Vec2 p) {
    Input::FeedMouseButton(0, false, At(p));
    Step();
  }
  // The events logged since the last call, without enter/exit when `hover` is false.
  Log_ Take(bool hover = true) {
    Log_ out;
    for (auto& e : log)
      if (hover || (e.find(":enter") == std::string::npos && e.find(":exit") == std::string::npos)) out.push_back(e);
    log.clear();
    return out;
  }

  Canvas* canvas;
  Log_ log;
};

TEST_F(EventSystemTest, TheTopmostRaycastTargetTakesThePressAndBlocksWhatIsBelow) {
  Image* below = Element("Below", canvas->transform(), {0, 0}, {200, 200});
  Image* above = Element("Above", canvas->transform(), {50, 0}, {200, 200});  // later sibling: drawn on top
  Press({60, 0});
  Release({60, 0});
  EXPECT_EQ(Take(false), (Log_{"Above:down", "Above:up", "Above:click"}));

  // A graphic that is not a raycast target lets the press through.
  above->SetRaycastTarget(false);
  Press({60, 0});
  Release({60, 0});
  EXPECT_EQ(Take(false), (Log_{"Below:down", "Below:up", "Below:click"}));

  // A canvas sorted in front wins over a later object of a canvas behind.
  Canvas* front = MakeCanvas("Front", 5);
  Element("Cover", front->transform(), {0, 0}, {100, 100});
  Press({0, 0});
  Release({0, 0});
  EXPECT_EQ(Take(false), (Log_{"Cover:down", "Cover:up", "Cover:click"}));

  // A canvas group that does not block raycasts takes its subtree out of the raycast.
  front->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
  Press({0, 0});
  Release({0, 0});
  EXPECT_EQ(Take(false), (Log_{"Below:down", "Below:up", "Below:click"}));
  (void)below;
}

TEST_F(EventSystemTest, ClickNeedsTheReleaseOverThePressedElement) {
  Element("A", canvas->transform(), {-200, 0}, {100, 100});
  Element("B", canvas->transform(), {200, 0}, {100, 100});
  Press({-200, 0});
  Release({200, 0});  // the up goes to the pressed element; no click anywhere
  EXPECT_EQ(Take(false), (Log_{"A:down", "A:up"}));
}

TEST_F(EventSystemTest, EnterAndExitKeepComingWhileThePointerIsPressed) {
  Element("A", canvas->transform(), {-200, 0}, {100, 100});
  Element("B", canvas->transform(), {200, 0}, {100, 100});
  Move({-200, 0});
  Press({-200, 0});
  Move({0, 0});
  Move({200, 0});
  Move({400, 0});
  Release({400, 0});
  EXPECT_EQ(Take(), (Log_{"A:enter", "A:down", "A:exit", "B:enter", "B:exit", "A:up"}));
}

TEST_F(EventSystemTest, DragStartsPastTheThresholdAndEndsAtRelease) {
  Element<DragRecorder>("Handle", canvas->transform(), {0, 0}, {300, 300});
  EventSystem::current().SetPixelDragThreshold(10);
  Press({0, 0});
  Move({5, 0});  // within the threshold: no drag yet
  EXPECT_EQ(Take(false), (Log_{"Handle:down"}));
  Move({20, 0});
  Move({40, 0});
  Release({40, 0});
  // The element that handles both keeps its press: up and click follow the drag.
  EXPECT_EQ(Take(false),
            (Log_{"Handle:begindrag", "Handle:drag", "Handle:drag", "Handle:up", "Handle:click", "Handle:enddrag"}));
}

TEST_F(EventSystemTest, DraggingAnotherHandlerCancelsThePressAndItsClick) {
  Image* list = Element<DragRecorder>("List", canvas->transform(), {0, 0}, {600, 600});
  Element("Row", list->transform(), {0, 0}, {500, 100});
  Press({0, 0});
  Move({0, 30});
  Release({0, 30});
  EXPECT_EQ(Take(false), (Log_{"Row:down", "List:begindrag", "Row:up", "List:drag", "List:enddrag"}));
}

TEST_F(EventSystemTest, EventsBubbleToTheFirstParentWithAHandlerAndEnterReachesTheChain) {
  Image* parent = Element("Parent", canvas->transform(), {0, 0}, {400, 400});
  MakeImage("Child", parent->transform(), {0, 0}, {100, 100});  // no handler of its own
  Move({0, 0});
  Press({0, 0});
  Release({0, 0});
  EXPECT_EQ(Take(), (Log_{"Parent:enter", "Parent:down", "Parent:up", "Parent:click"}));
}

TEST_F(EventSystemTest, RotatedStripIsHitOnlyInsideItsShape) {
  // A 400x20 strip turned 45 degrees: its bounding box is a 297x297 square.
  Image* strip = Element("Strip", canvas->transform(), {0, 0}, {400, 20});
  Rt(strip)->SetLocalEulerAngles({0, 0, 45});
  Press({100, 100});  // on the strip's axis
  Release({100, 100});
  EXPECT_EQ(Take(false), (Log_{"Strip:down", "Strip:up", "Strip:click"}));
  Press({100, -100});  // inside the bounding box, off the strip
  Release({100, -100});
  EXPECT_TRUE(Take(false).empty());
}

TEST_F(EventSystemTest, DisabledHandlersAndInactiveObjectsGetNothing) {
  Image* a = Element("A", canvas->transform(), {0, 0}, {100, 100});
  a->GetComponent<Recorder>()->SetEnabled(false);
  Press({0, 0});
  Release({0, 0});
  EXPECT_TRUE(Take().empty());
  a->gameObject()->SetActive(false);
  Element("B", canvas->transform(), {0, 0}, {200, 200});
  Press({0, 0});
  Release({0, 0});
  EXPECT_EQ(Take(false), (Log_{"B:down", "B:up", "B:click"}));
}

TEST_F(EventSystemTest, TouchesAreRoutedEachToTheirOwnElement) {
  Element("A", canvas->transform(), {-200, 0}, {100, 100});
  Element("B", canvas->transform(), {200, 0}, {100, 100});
  Input::FeedTouch(3, TouchPhase::Began, At({-200, 0}));
  Input::FeedTouch(7, TouchPhase::Began, At({200, 0}));
  Step();
  Input::FeedTouch(7, TouchPhase::Ended, At({200, 0}));
  Step();
  Input::FeedTouch(3, TouchPhase::Ended, At({-200, 0}));
  Step();
  EXPECT_EQ(Take(), (Log_{"A:enter", "A:down", "B:enter", "B:down", "B:up", "B:click", "B:exit", "A:up",
                          "A:click", "A:exit"}));
}

TEST_F(EventSystemTest, CameraCanvasIsHitThroughItsCamera) {
  GameObject* camGo = GameObject::Create("Camera");
  camGo->SetTag("MainCamera");
  auto* cam = camGo->AddComponent<Camera>();
  camGo->transform()->SetPosition({100, 50, -10});
  cam->SetOrthographicSize(10);
  Canvas* world = MakeCanvas("CameraCanvas", 0);
  world->SetRenderMode(RenderMode::ScreenSpaceCamera);
  world->SetWorldCamera(cam);
  Canvas::ForceUpdateCanvases();
  // The camera canvas still spans the screen, in canvas units that are screen pixels.
  EXPECT_NEAR(Rt(world)->rect().width, 1080, 1e-3f);
  ExpectNear(world->transform()->position(), {100, 50, 90});
  Element("OnCamera", world->transform(), {300, -400}, {100, 100});
  Press({300, -400});
  Release({300, -400});
  EXPECT_EQ(Take(false), (Log_{"OnCamera:down", "OnCamera:up", "OnCamera:click"}));
}

}  // namespace
}  // namespace eng::test
