// The event bus: once-only firing, listener identity, and changes of the list during a firing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "engine/core/engine.h"

namespace {

struct Ping : GEvent<Ping> {
  int n = 0;
};

std::vector<std::string> g_calls;

class Listener {
 public:
  explicit Listener(std::string tag) : tag(std::move(tag)) {}
  void On(Ping& e) { g_calls.push_back(tag + ":" + std::to_string(e.n)); }
  void OnOnceThenLeave(Ping& e) {
    g_calls.push_back(tag + ":" + std::to_string(e.n));
    Ping::UnregisterListener({this, &Listener::OnOnceThenLeave});
  }
  std::string tag;
};

class GEventTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  eng::Engine engine;  // a fresh engine clears every listener list
};

TEST_F(GEventTest, FiresOnceInRegistrationOrder) {
  Listener a("a"), b("b");
  Ping::RegisterListener({&a, &Listener::On});
  Ping::RegisterListener({&b, &Listener::On});
  Ping e;
  e.n = 1;
  e.FireEvent();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:1", "b:1"}));
  try {
    e.FireEvent();
    FAIL() << "a second firing must be refused";
  } catch (const GEventAlreadyFired& error) {
    EXPECT_STREQ(error.what(), "This event has already fired, to prevent infinite loops you can't refire an event");
  }
  EXPECT_EQ(g_calls.size(), 2u) << "no listener sees the second firing";
  Ping fresh;
  fresh.n = 2;
  fresh.FireEvent();
  EXPECT_EQ(g_calls.size(), 4u) << "the guard belongs to the object";
}

TEST_F(GEventTest, FiringWithoutListenersMarksTheObjectFired) {
  Ping e;
  e.FireEvent();
  EXPECT_TRUE(e.HasFired());
  EXPECT_TRUE(e.UserEvent);
}

TEST_F(GEventTest, ListenerIdentityIsObjectAndMethod) {
  Listener a("a"), b("b");
  Ping::RegisterListener({&a, &Listener::On});
  Ping::RegisterListener({&a, &Listener::On});
  Ping::RegisterListener({&b, &Listener::On});
  Ping::UnregisterListener({&b, &Listener::OnOnceThenLeave});  // another method: nothing removed
  Ping::UnregisterListener({&a, &Listener::On});
  EXPECT_EQ(Ping::ListenerCount(), 2u) << "registered twice, removed once";
  Ping::UnregisterListener({&a, &Listener::On});
  Ping::UnregisterListener({&a, &Listener::On});  // not there any more
  Ping().FireEvent();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"b:0"}));
  int keyed = 0;
  int key = 0;
  Ping::RegisterListener({&key, [&](Ping&) { ++keyed; }});
  Ping::UnregisterListener({&key, nullptr});
  Ping().FireEvent();
  EXPECT_EQ(keyed, 0);
}

TEST_F(GEventTest, ListenerThatUnregistersItselfFinishesThisFiringOnly) {
  Listener a("a"), b("b");
  Ping::RegisterListener({&a, &Listener::OnOnceThenLeave});
  Ping::RegisterListener({&b, &Listener::On});
  Ping first;
  first.n = 1;
  first.FireEvent();
  Ping second;
  second.n = 2;
  second.FireEvent();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:1", "b:1", "b:2"}));
}

TEST_F(GEventTest, ListenerAddedOrRemovedDuringAFiringDoesNotChangeThatFiring) {
  Listener late("late"), victim("victim");
  int key = 0;
  Ping::RegisterListener({&key, [&](Ping&) {
    g_calls.push_back("adder");
    Ping::RegisterListener({&late, &Listener::On});
    Ping::UnregisterListener({&victim, &Listener::On});
  }});
  Ping::RegisterListener({&victim, &Listener::On});
  Ping first;
  first.n = 1;
  first.FireEvent();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"adder", "victim:1"}));
  g_calls.clear();
  Ping::UnregisterListener({&key, nullptr});
  Ping second;
  second.n = 2;
  second.FireEvent();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"late:2"}));
}

TEST_F(GEventTest, NestedFiringOfTheSameClassRunsWholeBeforeTheOuterGoesOn) {
  Listener tail("tail");
  int key = 0;
  Ping::RegisterListener({&key, [&](Ping& e) {
    g_calls.push_back("head:" + std::to_string(e.n));
    if (e.n == 1) {
      Ping inner;
      inner.n = 2;
      inner.FireEvent();
    }
  }});
  Ping::RegisterListener({&tail, &Listener::On});
  Ping outer;
  outer.n = 1;
  outer.FireEvent();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"head:1", "head:2", "tail:2", "tail:1"}));
}

TEST_F(GEventTest, ListenerExceptionEndsTheFiringAndReachesTheFirer) {
  Listener after("after");
  int key = 0;
  Ping::RegisterListener({&key, [](Ping&) { throw std::runtime_error("listener failed"); }});
  Ping::RegisterListener({&after, &Listener::On});
  Ping e;
  EXPECT_THROW(e.FireEvent(), std::runtime_error);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(GEventTest, EachEventClassHasItsOwnList) {
  int pings = 0, scenes = 0;
  int key = 0;
  Ping::RegisterListener({&key, [&](Ping&) { ++pings; }});
  GEvent_GF_SceneChange::RegisterListener({&key, [&](GEvent_GF_SceneChange& e) {
    ++scenes;
    EXPECT_EQ(e.sceneName, "Menu");
  }});
  GEvent_GF_SceneChange e;
  e.sceneName = "Menu";
  e.FireEvent();
  EXPECT_EQ(pings, 0);
  EXPECT_EQ(scenes, 1);
}

TEST_F(GEventTest, ChangingALetterAnnouncesItWithItsDescription) {
  std::vector<std::string> seen;
  int key = 0;
  GEvent_Data_OnLetterStatusChanged::RegisterListener({&key, [&](GEvent_Data_OnLetterStatusChanged& e) {
    seen.push_back(e.Description + "|" + e.data.ToString() + "|" + LetterStateName(e.lastState));
  }});
  WordData word;
  word.Initialize("Año", 3);
  ASSERT_EQ(word._Letters.size(), 3u) << "one letter per character, not per byte";
  EXPECT_EQ(word._Letters[1]._Value, "ñ");
  word._Letters[1] = word._Letters[1].SetHinted();
  EXPECT_EQ(word._Letters[1]._State, LetterState::Hinted);
  EXPECT_FALSE(word.IsCompleted());
  word.SetAllWordFound();
  EXPECT_TRUE(word.IsCompleted());
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], "Data: Letter status Changed To Hinted from Hidden|ñ((3,1))|Hidden");
  EXPECT_EQ(seen[2], "Data: Letter status Changed To Found from Hinted|ñ((3,1))|Hinted");
  EXPECT_FALSE(WordData{}.IsCompleted());
}

}  // namespace
