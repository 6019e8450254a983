// The service bootstrap: its dependency check, its one-shot event and the gate of suite calls.
#include <gtest/gtest.h>

#include <thread>

#include "TolvanPlugins/Firebase_Template/Firebase_Template.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "platform/firebase/dependency_check.h"

namespace pf = platform::firebase;

namespace {

// Drives the bootstrap frame by frame with a dependency checker whose answer the test controls.
// Tests make the bootstrap, let the checker answer, then step the engine to see in which frame the
// answer takes effect.
class FirebaseGateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Held keeps the answer back until Release, so a test can look at the state while the check is
    // still running. The checker must be in place before Initialize starts the check.
    checker = std::make_shared<pf::FakeDependencyChecker>(pf::DependencyStatus::Available,
                                                          pf::FakeDependencyChecker::AnswerMode::Held);
    pf::SetDependencyChecker(checker);
  }
  // Returns with the check still unanswered. readyCalls then counts how often the bootstrap
  // reports that it has finished.
  Firebase_Template* Bootstrap() {
    auto* shared = eng::GameObject::Create("TolvanController");
    auto* b = shared->AddComponent<Firebase_Template>();
    b->Initialize([this] { ++readyCalls; });
    return b;
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Step(1.0 / 60);
  }

  // Declared before the checker, so it is built first and destroyed last.
  eng::Engine engine;
  std::shared_ptr<pf::FakeDependencyChecker> checker;
  int readyCalls = 0;
};

TEST_F(FirebaseGateTest, DeferredActionRunsOneFrameAfterTheCheckSucceedsAndOnlyOnce) {
  Firebase_Template* b = Bootstrap();
  Step();
  int runs = 0;
  // No frame has this number, so an action that never ran cannot match the frame expected below.
  int64_t runFrame = -1;
  Firebase_Template::DoFirebaseAction([&] {
    ++runs;
    runFrame = eng::Time::frameCount();
  });
  Step(3);
  // Three frames without an answer: the action is kept, neither run nor dropped.
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(b->isInitialized, FirebaseInitEnum::Initializing);

  checker->Release();  // the answer arrives between frames
  EXPECT_FALSE(Firebase_Template::DependenciesValid) << "applied on the main thread, in the next frame";
  Step();  // frame F: the answer is applied; the waiting routine sees it in this frame
  const int64_t applied = eng::Time::frameCount();
  EXPECT_TRUE(Firebase_Template::DependenciesValid);
  EXPECT_EQ(b->isInitialized, FirebaseInitEnum::Initialized);
  // The ready callback comes in frame F itself, one frame before the deferred action.
  EXPECT_EQ(readyCalls, 1);
  EXPECT_EQ(runs, 0);
  Step();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(runFrame, applied + 1);
  Step(5);
  EXPECT_EQ(runs, 1);

  // Once valid, an action runs inside the call.
  Firebase_Template::DoFirebaseAction([&] { ++runs; });
  // No frame was stepped since the call, so the action must have run inside it.
  EXPECT_EQ(runs, 2);
}

TEST_F(FirebaseGateTest, AnswerOnABackgroundThreadIsAppliedOnTheMainThread) {
  // Comes before Initialize, so that the check started there is answered from another thread.
  checker->SetMode(pf::FakeDependencyChecker::AnswerMode::Background);
  // A default id matches no running thread, so the last comparison also fails if the callback
  // never ran.
  std::thread::id applyThread;
  Firebase_Template* b = nullptr;
  {
    auto* shared = eng::GameObject::Create("TolvanController");
    b = shared->AddComponent<Firebase_Template>();
    b->Initialize([&] { applyThread = std::this_thread::get_id(); });
  }
  // Waits until the answer has been given. That the flag is still false afterwards shows the
  // answer is held for the next frame, not merely late.
  checker->WaitForAnswers();
  EXPECT_NE(checker->lastAnswerThread(), std::this_thread::get_id());
  EXPECT_FALSE(Firebase_Template::DependenciesValid);
  Step();
  EXPECT_TRUE(Firebase_Template::DependenciesValid);
  EXPECT_EQ(applyThread, std::this_thread::get_id());
}

// An action asked for before the failed answer and one asked for after it are both dropped. Ready
// is still reported, so whoever waits for the bootstrap can go on, and it tells nothing about
// whether the suite works: isInitialized stays at Initializing.
TEST_F(FirebaseGateTest, UnavailableSuiteStillReportsReadyButNothingEverRuns) {
  checker->SetStatus(pf::DependencyStatus::UnavailableMissing);
  eng::LogCapture log;
  Firebase_Template* b = Bootstrap();
  int runs = 0, events = 0;
  Firebase_Template::OnDependenciesValid.Add([&] { ++events; });
  Firebase_Template::DoFirebaseAction([&] { ++runs; });
  checker->Release();
  Step(5);
  EXPECT_EQ(readyCalls, 1);
  EXPECT_TRUE(log.Contains("Could not resolve all Firebase dependencies: UnavailableMissing", eng::LogLevel::Error));
  EXPECT_EQ(b->isInitialized, FirebaseInitEnum::Initializing);
  Firebase_Template::DoFirebaseAction([&] { ++runs; });
  Step(5);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(Firebase_Template::deferredCount(), 0u) << "nothing is kept waiting for the rest of the run";
}

TEST_F(FirebaseGateTest, WithoutBootstrapTheActionIsDroppedWithOneMessage) {
  eng::LogCapture log;
  int runs = 0;
  Firebase_Template::DoFirebaseAction([&] { ++runs; });
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(
      "Firebase: Intentando hacer Acción de Firebase sin dependencias resueltas y sin instancia de Firebase_Template"));
  // The flag is static and is looked at before the instance, so no object is needed once it is
  // true.
  Firebase_Template::DependenciesValid = true;  // valid without an object: runs at once
  Firebase_Template::DoFirebaseAction([&] { ++runs; });
  EXPECT_EQ(runs, 1);
}

TEST_F(FirebaseGateTest, DependenciesValidEventIsRaisedOnceAndWaitsForItsFirstListener) {
  Bootstrap();
  checker->Release();
  Step(3);  // valid, but nobody listens yet: not raised, not marked
  int first = 0, late = 0;
  Firebase_Template::OnDependenciesValid.Add([&] { ++first; });
  // Adding a listener does not raise the event. The bootstrap raises it in the next frame.
  EXPECT_EQ(first, 0);
  Step();
  EXPECT_EQ(first, 1);
  Firebase_Template::OnDependenciesValid.Add([&] { ++late; });
  Step(3);
  EXPECT_EQ(first, 1);
  // The event was spent on the first listener. Code that may come late should use
  // DoFirebaseAction, which runs at once when the dependencies are valid.
  EXPECT_EQ(late, 0) << "a listener added after the event is never called";
}

// Goes through the module's initializer as the plugin setup would, with the shared object and the
// callback passed in the parameters.
TEST_F(FirebaseGateTest, ModuleAddsTheBootstrapToTheSharedObjectAndReportsWhenTheCheckEnds) {
  auto* shared = eng::GameObject::Create("TolvanController");
  Firebase_TemplateInitializer init;
  int ready = 0;
  TolvanInitParameters p;
  p.gameObject = shared;
  p.Callback = [&] { ++ready; };
  init.Initialize(p);
  ASSERT_NE(shared->GetComponent<Firebase_Template>(), nullptr);
  EXPECT_EQ(Firebase_Template::instance(), shared->GetComponent<Firebase_Template>());
  Step();
  // The module is set up, but the check is still held, so it must not report ready yet.
  EXPECT_EQ(ready, 0);
  checker->Release();
  Step();
  EXPECT_EQ(ready, 1);
  auto link = init.Link();
  EXPECT_EQ(link->TolvanName(), "Firebase");
  EXPECT_TRUE(link->NeedsInitialization());
  EXPECT_TRUE(link->Dependencies().empty());
}

TEST_F(FirebaseGateTest, SecondBootstrapOnTheSharedObjectRemovesOnlyItself) {
  auto* shared = eng::GameObject::Create("TolvanController");
  auto* first = shared->AddComponent<Firebase_Template>();
  // Lets the first component settle as the instance before the second one is added.
  Step();
  shared->AddComponent<Firebase_Template>();
  Step(2);
  EXPECT_EQ(Firebase_Template::instance(), first);
  EXPECT_EQ(shared->GetComponents<Firebase_Template>().size(), 1u);
  // The duplicate removes its own component and not the object, which the first bootstrap still
  // lives on.
  EXPECT_FALSE(shared->destroyPending());
}

}  // namespace
