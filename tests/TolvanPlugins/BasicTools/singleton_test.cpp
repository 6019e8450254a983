// The scene singletons: which instance is shared, what survives a scene change.
#include <gtest/gtest.h>

#include "TolvanPlugins/BasicTools/Utils/Singleton.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace {

class Fader : public Singleton<Fader> {};
class Keeper : public SingletonNonPersistant<Keeper> {};
class Forever : public SingletonPersistant<Forever> {};

class SingletonTest : public ::testing::Test {
 protected:
  // Both scenes are registered with empty builders, so an object found after LoadB was carried
  // over and not built by scene B.
  void SetUp() override {
    engine.RegisterScene("A", [](eng::Scene&) {});
    engine.RegisterScene("B", [](eng::Scene&) {});
    engine.LoadScene("A", eng::LoadSceneMode::Single);
    engine.Step(1.0 / 60);
  }
  // The scope object lives until the function returns, which holds the creation hook back until
  // isPersistent has its value. The flag is set just for classes derived from Singleton<T>; for
  // others the persistent argument has no effect.
  template <class T>
  T* Make(const char* name, bool persistent = false) {
    auto* g = eng::GameObject::Create(name);
    eng::ConstructionScope scope;  // the authored flag is set before the creation hook
    auto* c = g->AddComponent<T>();
    if constexpr (std::is_base_of_v<Singleton<T>, T>) c->isPersistent = persistent;
    return c;
  }
  void LoadB() {
    engine.LoadScene("B", eng::LoadSceneMode::Single);
    engine.Step(1.0 / 60);
  }
  eng::Engine engine;
};

TEST_F(SingletonTest, PersistentDuplicateIsDestroyedAndTheFirstSurvivesSceneLoads) {
  auto* first = Make<Fader>("first", true);
  auto* second = Make<Fader>("second", true);
  EXPECT_EQ(Fader::i(), first);
  // The duplicate is destroyed at the end of a frame, so the count below needs this step first.
  engine.Step(1.0 / 60);
  EXPECT_TRUE(first->gameObject()->activeInHierarchy());
  EXPECT_EQ(eng::FindObjectsOfType<Fader>().size(), 1u) << "the second one is gone at the end of the frame";
  (void)second;
  LoadB();
  EXPECT_EQ(Fader::i(), first);
}

TEST_F(SingletonTest, NonPersistentReplacesAndGoesWithItsScene) {
  auto* first = Make<Fader>("first");
  auto* second = Make<Fader>("second");
  // Without the persistent flag the newest instance takes over, the opposite of the test above.
  EXPECT_EQ(Fader::instance(), second);
  (void)first;
  LoadB();
  EXPECT_EQ(Fader::i(), nullptr) << "searched again after the scene went";
  auto* third = Make<Fader>("third");
  EXPECT_EQ(Fader::i(), third);
}

TEST_F(SingletonTest, AccessorFindsAnActiveInstanceBeforeItsHookRan) {
  EXPECT_EQ(Fader::i(), nullptr);
  auto* g = eng::GameObject::Create("found");
  Fader* f;
  {
    eng::ConstructionScope scope;
    f = g->AddComponent<Fader>();
  }
  // Clears the shared pointer so that i() cannot answer from it and has to find the component by
  // searching.
  Fader::SetI(nullptr);
  EXPECT_EQ(Fader::i(), f);
}

TEST_F(SingletonTest, NonPersistantKeepsTheFirstAndPersistantAlwaysSurvives) {
  auto* first = Make<Keeper>("k1");
  Make<Keeper>("k2");
  // Unlike a non-persistent Fader, a Keeper created later does not replace the first.
  EXPECT_EQ(Keeper::i(), first);
  auto* forever = Make<Forever>("f1");
  Make<Forever>("f2");
  // A frame passes before the scene load so that the second Forever is already gone; the count of
  // 1 at the end is then the first one, carried into scene B.
  engine.Step(1.0 / 60);
  LoadB();
  EXPECT_EQ(Forever::i(), forever);
  EXPECT_EQ(eng::FindObjectsOfType<Forever>().size(), 1u);
}

}  // namespace
