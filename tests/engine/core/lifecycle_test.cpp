/*
 * Pins down the order in which the engine calls lifecycle methods on behaviours, and what happens
 * to objects on activation, destruction, scene loads and quitting. Recorder behaviours append each
 * call to a list owned by the fixture, reached through a global pointer. A test builds objects,
 * steps the engine and compares the list with the expected sequence, emptying it between phases
 * with Take. Further tests cover lookup, exceptions thrown from Update and keeping the world
 * position when a transform changes parent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

// Points to the running fixture's list and is null otherwise. A plain global lets recorders report
// without knowing the fixture.
std::vector<std::string>* g_calls = nullptr;

// Records every lifecycle call as "<name>.<call>".
class Recorder : public eng::Behaviour {
 public:
  std::string tag = "?";
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { Note("Quit"); }

 private:
  void Note(const char* what) {
    // Calls made while no list is set are dropped, such as those during the engine's destruction,
    // which comes after TearDown.
    if (g_calls) g_calls->push_back(tag + "." + what);
  }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls = &calls; }
  void TearDown() override { g_calls = nullptr; }
  Recorder* Add(eng::GameObject* g, const std::string& tag) {
    // On an active object Awake and OnEnable have run by the time Add returns. Without the scope
    // they would be recorded under the default tag "?".
    eng::ConstructionScope scope;  // the tag is set before Awake, as a builder would
    auto* r = g->AddComponent<Recorder>();
    r->tag = tag;
    return r;
  }
  // Hands out the list and leaves an empty one, so that each check sees just the calls made since
  // the one before.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
  using V = std::vector<std::string>;

  std::vector<std::string> calls;
  eng::Engine engine;
};

TEST_F(LifecycleTest, OrderOfOneFrame) {
  auto* g = eng::GameObject::Create("a");
  Add(g, "a");
  EXPECT_EQ(Take(), (V{"a.Awake", "a.OnEnable"}));
  // Start is put off to the first frame after waking and runs there before Update; the second step
  // shows that it does not repeat.
  engine.Step(0.016);
  EXPECT_EQ(Take(), (V{"a.Start", "a.Update", "a.LateUpdate"}));
  engine.Step(0.016);
  EXPECT_EQ(Take(), (V{"a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, TreeCreatedInactiveWakesOnFirstActivation) {
  auto* root = eng::GameObject::Create("root", nullptr, false);
  auto* child = eng::GameObject::Create("child", root->transform());
  auto* off = eng::GameObject::Create("off", root->transform(), false);
  Add(root, "root");
  Add(child, "child");
  Add(off, "off");
  engine.Step(0.016);
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(child->activeInHierarchy());

  root->SetActive(true);
  // Activation goes down the tree, and each object finishes Awake and OnEnable before its child
  // begins. The third object keeps its own inactive flag and stays asleep although its parent is
  // now active.
  EXPECT_EQ(Take(), (V{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
  EXPECT_TRUE(child->activeInHierarchy());
  EXPECT_FALSE(off->activeInHierarchy());

  root->SetActive(false);
  EXPECT_EQ(Take(), (V{"root.OnDisable", "child.OnDisable"}));
  root->SetActive(true);
  EXPECT_EQ(Take(), (V{"root.OnEnable", "child.OnEnable"}));  // Awake only once
}

TEST_F(LifecycleTest, DisabledBehaviourStartsWhenFirstEnabled) {
  auto* g = eng::GameObject::Create("a");
  auto* r = Add(g, "a");
  r->SetEnabled(false);
  // Drops the Awake, OnEnable and OnDisable calls made so far; what matters is that Start waits
  // until the behaviour is enabled.
  Take();
  engine.Step(0.016);
  EXPECT_EQ(Take(), (V{}));
  r->SetEnabled(true);
  engine.Step(0.016);
  EXPECT_EQ(Take(), (V{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredAndWeakReferencesReadNull) {
  auto* parent = eng::GameObject::Create("p");
  auto* child = eng::GameObject::Create("c", parent->transform());
  auto* pr = Add(parent, "p");
  Add(child, "c");
  eng::Ref<Recorder> ref(pr);
  eng::Ref<eng::GameObject> childRef(child);
  engine.Step(0.016);
  // Start has run in the step above, so it does not appear in the sequence below.
  Take();

  eng::Destroy(parent);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  EXPECT_EQ(Take(), (V{}));
  engine.Step(0.016);
  // The doomed tree still gets a complete frame. Then OnDisable runs over the whole tree before
  // the first OnDestroy, so no object is torn down while another is still enabled.
  EXPECT_EQ(Take(), (V{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "p.OnDisable", "c.OnDisable",
                       "p.OnDestroy", "c.OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsTheObject) {
  auto* g = eng::GameObject::Create("a");
  auto* r = Add(g, "a");
  Take();
  // Destroyed before its first frame, and yet Start still runs, because removal waits until the
  // frame's end.
  eng::Destroy(r);
  engine.Step(0.016);  // it still plays out this frame
  EXPECT_EQ(Take(), (V{"a.Start", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_EQ(g->GetComponent<Recorder>(), nullptr);
  engine.Step(0.016);
  EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, NeverAwokenObjectGetsNoOnDestroy) {
  auto* g = eng::GameObject::Create("a", nullptr, false);
  Add(g, "a");
  // An object that has not been awake has nothing to undo, so neither OnDisable nor OnDestroy is
  // called.
  eng::Destroy(g);
  engine.Step(0.016);
  EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, PersistentObjectsSurviveSingleLoads) {
  engine.RegisterScene("One", [](eng::Scene&) { eng::GameObject::Create("from-one"); });
  engine.RegisterScene("Two", [](eng::Scene&) {});
  engine.LoadScene("One", eng::LoadSceneMode::Single);
  // The load takes effect during the step, so the keeper created afterwards begins its life in
  // scene "One".
  engine.Step(0.016);
  auto* keeper = eng::GameObject::Create("keeper");
  Add(keeper, "k");
  eng::DontDestroyOnLoad(keeper);
  // Index 0 is the object made by the scene's builder, which ran before the keeper was created.
  // The weak reference can be read after that object is gone.
  eng::Ref<eng::GameObject> fromOne(engine.activeScene()->rootObjects()[0].get());
  engine.LoadScene("Two", eng::LoadSceneMode::Single);
  engine.Step(0.016);
  EXPECT_EQ(engine.activeScene()->name(), "Two");
  EXPECT_FALSE(fromOne);
  // The keeper carries the one Recorder in this test, so finding any proves that it survived the
  // load.
  EXPECT_NE(eng::FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, FindSkipsInactiveUnlessAsked) {
  auto* a = eng::GameObject::Create("a", nullptr, false);
  Add(a, "a");
  EXPECT_EQ(eng::FindObjectOfType<Recorder>(), nullptr);
  EXPECT_NE(eng::FindObjectOfType<Recorder>(true), nullptr);
  auto* b = eng::GameObject::Create("b");
  Add(b, "b");
  EXPECT_EQ(eng::FindObjectsOfType<Recorder>().size(), 1u);
  EXPECT_EQ(eng::FindObjectsOfType<Recorder>(true).size(), 2u);
}

TEST_F(LifecycleTest, ApplicationNotificationsAndQuit) {
  auto* g = eng::GameObject::Create("a");
  Add(g, "a");
  engine.Step(0.016);
  Take();
  engine.SetPaused(true);
  engine.SetPaused(false);
  engine.Quit();
  // Quit does not cut the frame short: Update and LateUpdate still run, and the quit notification
  // follows them.
  engine.Step(0.016);
  EXPECT_EQ(Take(), (V{"a.Pause", "a.Resume", "a.Update", "a.LateUpdate", "a.Quit"}));
  EXPECT_TRUE(engine.isQuitting());
}

class Thrower : public eng::Behaviour {
 public:
  int updates = 0;
  void Update() override {
    // Counted before the throw, so the counter shows that Update was called again even after it
    // had failed.
    ++updates;
    throw std::runtime_error("boom");
  }
};

TEST_F(LifecycleTest, ExceptionsAreLoggedAndPlayGoesOn) {
  eng::LogCapture log;
  // Keeps the expected errors off the console; the capture still receives them.
  eng::Log::SetConsole(false);
  auto* t = eng::GameObject::Create("t")->AddComponent<Thrower>();
  Add(eng::GameObject::Create("a"), "a");
  engine.Step(0.016);
  engine.Step(0.016);
  eng::Log::SetConsole(true);
  EXPECT_EQ(t->updates, 2);
  EXPECT_TRUE(log.Contains("boom", eng::LogLevel::Exception));
  // The thrower was added first, so its exception must not keep later behaviours from their update
  // in either frame.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.Update"), 2);
}

TEST(TransformTest, PivotLikeMoveKeepsWorldPlaceWhenReparented) {
  eng::Engine engine;
  auto* parent = eng::GameObject::Create("p");
  parent->transform()->SetLocalPosition({100, 50, 0});
  parent->transform()->SetLocalEulerAngles({0, 0, 90});
  parent->transform()->SetLocalScale({2, 2, 1});
  auto* child = eng::GameObject::Create("c");
  child->transform()->SetLocalPosition({10, 0, 0});
  // The second argument asks to keep the world position, so the local position has to be
  // recomputed through the inverse of the parent's move, turn and scale.
  child->transform()->SetParent(parent->transform(), true);
  auto world = child->transform()->position();
  EXPECT_NEAR(world.x, 10, 1e-4);
  EXPECT_NEAR(world.y, 0, 1e-4);
  auto local = child->transform()->localPosition();
  // In numbers: (-90, -50) turned by -90 degrees is (-50, 90), and halved it is (-25, 45).
  EXPECT_NEAR(local.x, -25, 1e-4);  // (10-100, 0-50) rotated by -90 and halved
  EXPECT_NEAR(local.y, 45, 1e-4);
  child->transform()->SetParent(nullptr, true);
  EXPECT_NEAR(child->transform()->localPosition().x, 10, 1e-4);
  // Leaving a parent scaled by 2 must also undo the compensation in the child's own scale, which
  // returns to 1.
  EXPECT_NEAR(child->transform()->localScale().x, 1, 1e-5);
}

}  // namespace
