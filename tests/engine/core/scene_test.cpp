/*
 * Tests how scenes are loaded and replaced and how templates are instantiated. The fixture
 * registers two scene builders and subscribes to the engine's scene events, so a test can compare
 * both the resulting state and the order of notifications. Load requests take effect when the
 * engine is stepped, not at the call. The Marker behaviour copies its value during Awake, which
 * shows whether a builder had finished setting it by then.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

class Marker : public eng::Behaviour {
 public:
  int value = 0;
  // Stays -1 until Awake has run, so a missing Awake can be told from one that saw the default
  // value 0.
  int seen_in_awake = -1;
  void Awake() override { seen_in_awake = value; }
};

class SceneTest : public ::testing::Test {
 protected:
  SceneTest() {
    // The builder runs when the scene is loaded, not when it is registered.
    engine.RegisterScene("A", [](eng::Scene&) {
      auto* g = eng::GameObject::Create("a-root");
      g->AddComponent<Marker>()->value = 7;  // set before Awake: builders author values first
    });
    engine.RegisterScene("B", [](eng::Scene&) { eng::GameObject::Create("b-root"); });
    engine.activeSceneChanged.Add([this](eng::Scene*, eng::Scene* now) { events.push_back("active:" + now->name()); });
    engine.sceneLoaded.Add([this](eng::Scene* s, eng::LoadSceneMode) { events.push_back("loaded:" + s->name()); });
    engine.sceneUnloaded.Add([this](const std::string& n) { events.push_back("unloaded:" + n); });
  }
  eng::Engine engine;
  std::vector<std::string> events;
};

TEST_F(SceneTest, SingleReplacesAdditiveKeeps) {
  engine.LoadScene("A", eng::LoadSceneMode::Single);
  EXPECT_EQ(engine.activeScene(), nullptr);  // loads at the end of the frame
  engine.Step(0.016);
  ASSERT_NE(engine.activeScene(), nullptr);
  EXPECT_EQ(engine.activeScene()->name(), "A");
  auto* marker = eng::FindObjectOfType<Marker>();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->seen_in_awake, 7);

  engine.LoadScene("B", eng::LoadSceneMode::Additive);
  engine.Step(0.016);
  // An additive load adds "B" beside "A" and leaves the active scene as it was.
  EXPECT_EQ(engine.activeScene()->name(), "A");
  EXPECT_NE(engine.GetSceneByName("B"), nullptr);
  EXPECT_EQ(eng::SceneManager::sceneCount(), 2);

  engine.LoadScene("B", eng::LoadSceneMode::Single);
  engine.Step(0.016);
  EXPECT_EQ(eng::SceneManager::sceneCount(), 1);
  EXPECT_EQ(engine.activeScene()->name(), "B");
  EXPECT_EQ(eng::FindObjectOfType<Marker>(), nullptr);
  // The additive load adds "loaded:B" without an "active" entry. The last load removes "A" and the
  // earlier "B", in the order they were loaded, before the new "B" becomes active, and "loaded"
  // comes after "active".
  EXPECT_EQ(events, (std::vector<std::string>{"active:A", "loaded:A", "loaded:B", "unloaded:A", "unloaded:B",
                                              "active:B", "loaded:B"}));
}

TEST_F(SceneTest, AsyncLoadIsHeldAtNinetyPercentUntilAllowed) {
  auto op = engine.LoadSceneAsync("A", eng::LoadSceneMode::Single);
  ASSERT_TRUE(op);
  op->SetAllowSceneActivation(false);
  // Ten frames change nothing: the operation waits at 0.9 and no scene becomes active until
  // activation is allowed.
  for (int i = 0; i < 10; ++i) engine.Step(0.016);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(engine.activeScene(), nullptr);
  op->SetAllowSceneActivation(true);
  engine.Step(0.016);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(engine.activeScene()->name(), "A");
}

TEST_F(SceneTest, UnknownSceneIsAnErrorNotACrash) {
  eng::LogCapture log;
  eng::Log::SetConsole(false);
  engine.LoadScene("Nope", eng::LoadSceneMode::Single);
  // The asynchronous form reports an unknown name by returning null, so callers have to check the
  // operation before using it.
  EXPECT_EQ(engine.LoadSceneAsync("Nope", eng::LoadSceneMode::Single), nullptr);
  engine.Step(0.016);
  eng::Log::SetConsole(true);
  EXPECT_TRUE(log.Contains("Nope", eng::LogLevel::Error));
}

TEST_F(SceneTest, TemplatesWakeWhenWholeAndCanStartInactive) {
  engine.RegisterTemplate("Thing", [](eng::Transform* parent) {
    auto* g = eng::GameObject::Create("thing", parent);
    // The value is set after AddComponent, yet Awake sees 3 below, because Instantiate lets the
    // object wake when the template function has returned.
    g->AddComponent<Marker>()->value = 3;
    return g;
  });
  auto* parent = eng::GameObject::Create("parent");
  auto* made = engine.Instantiate("Thing", parent->transform());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->transform()->parent(), parent->transform());
  EXPECT_EQ(made->GetComponent<Marker>()->seen_in_awake, 3);

  // The last argument asks for an inactive object: it is fully built, but its Marker has not been
  // awoken.
  auto* hidden = engine.Instantiate("Thing", nullptr, false);
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_FALSE(hidden->GetComponent<Marker>()->awoken());
  // An unregistered template name gives null.
  EXPECT_EQ(engine.Instantiate("Missing"), nullptr);
}

}  // namespace
