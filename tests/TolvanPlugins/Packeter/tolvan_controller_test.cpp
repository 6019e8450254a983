// The start-up controller on a stepped frame loop with scripted modules.
#include <gtest/gtest.h>

#include <algorithm>

#include "TolvanPlugins/Packeter/TolvanController.h"
#include "engine/core/log.h"
#include "tests/TolvanPlugins/Packeter/fake_module.h"

using moduletest::FakeInit;
using moduletest::IsReady;
using moduletest::ModuleWorld;
using Mode = FakeInit::Mode;

namespace {

TEST(TolvanControllerTest, StartsModulesInDependencyOrderAndFinishes) {
  ModuleWorld w;
  auto c = w.Add(std::make_shared<FakeInit>("C", std::vector<std::string>{"B"}));
  auto b = w.Add(std::make_shared<FakeInit>("B", std::vector<std::string>{"A"}, false, true, Mode::Manual));
  auto a = w.Add(std::make_shared<FakeInit>("A"));
  w.Start();
  EXPECT_EQ(eng::Application::targetFrameRate(), 60);

  w.Step();  // first frame: the tasks start in registry order (C, B, A); only A's dependencies hold
  EXPECT_EQ(w.order, (std::vector<std::string>{"A"}));
  w.Step();  // B sees A ready and starts; it reports later
  EXPECT_EQ(w.order, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(c->initializeCalls, 0);
  EXPECT_EQ(TolvanController::TolvansInitializing(), (std::vector<std::string>{"B"}));

  w.Step(3);
  EXPECT_EQ(c->initializeCalls, 0) << "C waits for B's ready report";
  b->Ready();
  EXPECT_EQ(c->initializeCalls, 0) << "dependencies are checked once a frame";
  w.Step();
  EXPECT_EQ(w.order, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(TolvanController::AllTolvansFinished());
  EXPECT_EQ(TolvanController::TolvansReady(), (std::vector<std::string>{"A", "B", "C"}));

  w.Step();  // the controller removes itself; the shared object stays with its managers
  EXPECT_EQ(w.shared->GetComponent<TolvanController>(), nullptr);
  EXPECT_NE(eng::FindObjectOfType<eng::Transform>(), nullptr);
  EXPECT_TRUE(TolvanController::AllTolvansFinished()) << "the lists outlive the controller";
}

TEST(TolvanControllerTest, RequiredsWaitsForEveryActiveRequiredModule) {
  ModuleWorld w;
  auto start = w.Add(std::make_shared<FakeInit>("GameFlow: Start Game", std::vector<std::string>{"Requireds"}));
  auto r1 = w.Add(std::make_shared<FakeInit>("R1", std::vector<std::string>{}, true, true, Mode::Manual));
  auto r2 = w.Add(std::make_shared<FakeInit>("R2", std::vector<std::string>{}, true, true, Mode::Manual));
  auto plain = w.Add(std::make_shared<FakeInit>("Plain", std::vector<std::string>{}, false, true, Mode::Manual));
  w.Start();
  w.Step(2);
  r1->Ready();
  w.Step(2);
  EXPECT_EQ(start->initializeCalls, 0);
  EXPECT_FALSE(TolvanController::RequiredTolvansReady());
  r2->Ready();
  EXPECT_TRUE(TolvanController::RequiredTolvansReady());
  w.Step();
  EXPECT_EQ(start->initializeCalls, 1) << "a module that is not required is not waited for";
  EXPECT_FALSE(TolvanController::AllTolvansFinished());
  plain->Ready();
  EXPECT_TRUE(TolvanController::AllTolvansFinished());
}

TEST(TolvanControllerTest, RequiredsHoldsAtOnceWithoutRequiredModulesButTheFlagStaysClear) {
  ModuleWorld w;
  auto start = w.Add(std::make_shared<FakeInit>("Start", std::vector<std::string>{"Requireds"}, false, true, Mode::Manual));
  w.Start();
  w.Step();
  EXPECT_EQ(start->initializeCalls, 1);
  EXPECT_FALSE(TolvanController::RequiredTolvansReady());
}

TEST(TolvanControllerTest, DependencyRulesOfNames) {
  // Asset: "NoInit" needs no initialization; "Off" needs it but is inactive; "Missing" is in no link.
  ModuleWorld w({ModuleWorld::AssetLink("NoInit", {}, false, false), ModuleWorld::AssetLink("Off", {}, false, true, false)});
  auto unknown = w.Add(std::make_shared<FakeInit>("UsesUnknown", std::vector<std::string>{"Missing"}));
  auto noInit = w.Add(std::make_shared<FakeInit>("UsesNoInit", std::vector<std::string>{"NoInit"}));
  auto off = w.Add(std::make_shared<FakeInit>("UsesOff", std::vector<std::string>{"Off"}));
  auto all = w.Add(std::make_shared<FakeInit>("UsesAll", std::vector<std::string>{"Missing", "NoInit", "Off"}));
  w.Start();
  w.Step(30);
  EXPECT_EQ(unknown->initializeCalls, 1);
  EXPECT_EQ(noInit->initializeCalls, 1);
  EXPECT_EQ(off->initializeCalls, 0) << "a dependency on an inactive module never holds";
  EXPECT_EQ(all->initializeCalls, 0) << "every entry is evaluated";
  EXPECT_FALSE(IsReady("NoInit")) << "a module that needs no initialization is never started";
  EXPECT_FALSE(TolvanController::AllTolvansFinished());
}

TEST(TolvanControllerTest, LinkWithoutCodeReportsInTheFirstFrameWithoutWaiting) {
  ModuleWorld w({ModuleWorld::AssetLink("Blocker", {}, false, true), ModuleWorld::AssetLink("NoCode", {"Blocker"}, true)});
  auto blocker = w.Add(std::make_shared<FakeInit>("Blocker", std::vector<std::string>{}, false, true, Mode::Manual));
  w.Start();
  w.Step();
  EXPECT_TRUE(IsReady("NoCode"));
  EXPECT_FALSE(IsReady("Blocker"));
  EXPECT_TRUE(TolvanController::RequiredTolvansReady());
}

TEST(TolvanControllerTest, SecondReadyCallIsIgnoredWithoutError) {
  ModuleWorld w;
  w.Add(std::make_shared<FakeInit>("Twice", std::vector<std::string>{}, false, true, Mode::ReadyTwice));
  auto other = w.Add(std::make_shared<FakeInit>("Other", std::vector<std::string>{}, false, true, Mode::Manual));
  eng::LogCapture log;
  w.Start();
  w.Step();
  other->params.Callback();
  other->params.Callback();
  EXPECT_EQ(TolvanController::TolvansReady(), (std::vector<std::string>{"Twice", "Other"}));
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
  EXPECT_TRUE(TolvanController::AllTolvansFinished());
}

TEST(TolvanControllerTest, ThrowingInitializerIsLoggedAndItsDependantsKeepWaiting) {
  ModuleWorld w;
  w.Add(std::make_shared<FakeInit>("Broken", std::vector<std::string>{}, true, true, Mode::Throw));
  auto dependant = w.Add(std::make_shared<FakeInit>("Dependant", std::vector<std::string>{"Broken"}));
  auto afterRequireds = w.Add(std::make_shared<FakeInit>("Late", std::vector<std::string>{"Requireds"}));
  auto fine = w.Add(std::make_shared<FakeInit>("Fine"));
  eng::LogCapture log;
  w.Start();
  w.Step(10);
  EXPECT_TRUE(log.Contains("The Tolvan Broken has Failed to Initialize: boom in Broken\n", eng::LogLevel::Error));
  EXPECT_EQ(TolvanController::TolvansInitializing(), (std::vector<std::string>{"Broken"}));
  EXPECT_EQ(dependant->initializeCalls, 0);
  EXPECT_EQ(afterRequireds->initializeCalls, 0);
  EXPECT_EQ(fine->initializeCalls, 1) << "the others go on";
  EXPECT_FALSE(TolvanController::AllTolvansFinished());
}

TEST(TolvanControllerTest, ModuleThatReportedBeforeThrowingCountsAsReady) {
  ModuleWorld w;
  w.Add(std::make_shared<FakeInit>("Early", std::vector<std::string>{}, false, true, Mode::ReadyThenThrow));
  eng::LogCapture log;
  w.Start();
  w.Step();
  EXPECT_TRUE(IsReady("Early"));
  EXPECT_TRUE(TolvanController::AllTolvansFinished());
  EXPECT_TRUE(log.Contains("The Tolvan Early has Failed to Initialize: late boom", eng::LogLevel::Error));
}

TEST(TolvanControllerTest, ProgressRisesByOneTwentiethPerReportAndNeverPassesOne) {
  ModuleWorld w;
  std::vector<std::shared_ptr<FakeInit>> modules;
  for (int i = 0; i < 20; ++i)
    modules.push_back(w.Add(std::make_shared<FakeInit>("M" + std::to_string(i), std::vector<std::string>{}, false, true, Mode::Manual)));
  std::vector<float> progress;
  std::vector<std::string> reported;
  TolvanContext::OnProgressBar.Add([&](float p) { progress.push_back(p); });
  TolvanContext::OnTolvanReady.Add([&](const std::string& n) { reported.push_back(n); });
  w.Start();
  EXPECT_EQ(progress, (std::vector<float>{0.0f})) << "creation announces 0";
  w.Step();
  for (auto& m : modules) m->Ready();
  ASSERT_EQ(progress.size(), 21u);
  for (int i = 1; i <= 20; ++i) EXPECT_NEAR(progress[static_cast<size_t>(i)], 0.05f * i, 1e-6f);
  EXPECT_EQ(*std::max_element(progress.begin(), progress.end()), 1.0f);
  EXPECT_EQ(reported.size(), 20u);
}

TEST(TolvanControllerTest, DuplicateNamesAreReportedWhenMergedAndStartUpSaysWhatIsPending) {
  ModuleWorld w({ModuleWorld::AssetLink("Dup"), ModuleWorld::AssetLink("Dup")});
  eng::LogCapture log;
  auto dup = w.Add(std::make_shared<FakeInit>("Dup", std::vector<std::string>{}, false, true, Mode::Manual));
  EXPECT_TRUE(log.Contains("\"Dup\" is listed more than once", eng::LogLevel::Error));
  ASSERT_EQ(w.settings->Links.size(), 2u);
  EXPECT_EQ(w.settings->Links[0]->Initializer(), dup) << "only the first link receives the initializer";
  EXPECT_EQ(w.settings->Links[1]->Initializer(), nullptr);

  w.Start();
  w.Step();
  dup->Ready();  // the second link has already reported under this name
  EXPECT_TRUE(log.Contains("Another Tolvan Dup is already initialized!", eng::LogLevel::Error));
  EXPECT_FALSE(TolvanController::AllTolvansFinished());
}

TEST(TolvanControllerTest, LongWaitIsReportedWithWhatEachModuleWaitsFor) {
  ModuleWorld w({ModuleWorld::AssetLink("Off", {}, true, true, false)});
  auto slow = w.Add(std::make_shared<FakeInit>("Slow", std::vector<std::string>{}, true, true, Mode::Manual));
  w.Add(std::make_shared<FakeInit>("NeedsSlow", std::vector<std::string>{"Slow", "Off"}));
  w.Add(std::make_shared<FakeInit>("AfterRequireds", std::vector<std::string>{"Requireds"}));
  eng::LogCapture log;
  w.Start();
  w.Step(60 * 4);
  EXPECT_FALSE(log.Contains("start-up has not finished")) << "no report before the threshold";
  w.Step(60 * 2);
  EXPECT_TRUE(log.Contains("NeedsSlow waits for Slow (initializing, no ready report yet), Off (inactive: it never starts)",
                           eng::LogLevel::Warning));
  EXPECT_TRUE(log.Contains("AfterRequireds waits for Requireds (Slow)", eng::LogLevel::Warning));
  EXPECT_TRUE(log.Contains("Slow is initializing, no ready report yet", eng::LogLevel::Warning));
  log.Clear();
  w.Step(60 * 10);
  EXPECT_FALSE(log.Contains("start-up has not finished")) << "reported once";
  slow->Ready();
  w.Step();
  EXPECT_TRUE(IsReady("AfterRequireds")) << "the order is unchanged by the report";
}

TEST(TolvanControllerTest, NothingToStartFinishesAtOnce) {
  ModuleWorld w({ModuleWorld::AssetLink("NoInit", {}, false, false)});
  w.Start();
  w.Step();
  EXPECT_TRUE(TolvanController::AllTolvansFinished());
}

struct SmallSettings {
  int value = 0;
  template <class V>
  void Fields(V& v) {
    v("value", value);
  }
};

TEST(TolvanControllerTest, SettingsLoaderDeliversTheAssetInALaterFrameAndReportsCallbackFailures) {
  ModuleWorld w;
  auto module = w.Add(std::make_shared<FakeInit>("Loader", std::vector<std::string>{}, false, true, Mode::Manual));
  auto asset = std::make_shared<SmallSettings>();
  asset->value = 7;
  eng::Resources::Put("SmallSettings", asset);
  eng::LogCapture log;
  w.Start();
  w.Step();
  int got = -1;
  int64_t frame = eng::Time::frameCount();
  int64_t gotFrame = -1;
  module->params.ScriptableObjectLoaderHelper<SmallSettings>("SmallSettings", [&](std::shared_ptr<SmallSettings> s) {
    got = s ? s->value : -2;
    gotFrame = eng::Time::frameCount();
  });
  EXPECT_EQ(got, -1) << "never inside the call";
  w.Step(2);
  EXPECT_EQ(got, 7);
  EXPECT_GT(gotFrame, frame);

  module->params.ScriptableObjectLoaderHelper<SmallSettings>("Nowhere/Missing", [&](std::shared_ptr<SmallSettings> s) {
    got = s ? s->value : -2;
  });
  w.Step(2);
  EXPECT_EQ(got, -2) << "a missing asset arrives as null";

  module->params.ScriptableObjectLoaderHelper<SmallSettings>("SmallSettings", [](std::shared_ptr<SmallSettings>) {
    throw std::runtime_error("bad settings");
  });
  w.Step(2);
  EXPECT_TRUE(log.Contains("The Tolvan Loader has Failed to Initialize: bad settings", eng::LogLevel::Error));
  EXPECT_FALSE(IsReady("Loader"));

  TolvanInitParameters none;  // no loader: nothing happens
  none.ScriptableObjectLoaderHelper<SmallSettings>("SmallSettings", [&](std::shared_ptr<SmallSettings>) { got = 99; });
  w.Step(2);
  EXPECT_NE(got, 99);
}

TEST(TolvanControllerTest, ReadyCallbackFromALaterRoutineCounts) {
  ModuleWorld w;
  auto late = w.Add(std::make_shared<FakeInit>("Late", std::vector<std::string>{}, false, true, Mode::Manual));
  bool allReady = false;
  TolvanContext::OnAllTolvansReady.Add([&] { allReady = true; });
  w.Start();
  w.Step();
  // The module reports from its own routine, several frames later.
  struct Reporter : eng::Behaviour {};
  auto* reporter = w.shared->AddComponent<Reporter>();
  auto callback = late->params.Callback;
  reporter->StartCoroutine([](std::function<void()> cb) -> eng::Routine {
    co_await eng::WaitForSeconds{0.1f};
    cb();
  }(callback));
  w.Step(3);
  EXPECT_FALSE(TolvanController::AllTolvansFinished());
  w.Step(10);
  EXPECT_TRUE(TolvanController::AllTolvansFinished());
  EXPECT_TRUE(allReady) << "the static subscribers join the controller's event";
}

}  // namespace
