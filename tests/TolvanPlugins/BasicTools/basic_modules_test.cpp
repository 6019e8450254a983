// The framework's own modules and its small scene components.
#include <gtest/gtest.h>

#include "TolvanPlugins/BasicScenes/BasicSceneesInitializer.h"
#include "TolvanPlugins/BasicScenes/SceneTools.h"
#include "TolvanPlugins/BasicTools/BasicToolsInitializer.h"
#include "TolvanPlugins/BasicTools/VersionCode/VersionCode.h"
#include "TolvanPlugins/Crashlytics/CrashlyticsInitializer.h"
#include "TolvanPlugins/DevConsole/DevConsoleExtraReport.h"
#include "TolvanPlugins/DevConsole/DevConsoleInitialize.h"
#include "TolvanPlugins/Linker/Linker_Template.h"
#include "engine/ui/text.h"
#include "tests/TolvanPlugins/Packeter/fake_module.h"

using moduletest::FakeInit;
using moduletest::IsReady;
using moduletest::ModuleWorld;

namespace {

TEST(BasicModulesTest, BasicToolsIsReadyInTheFirstFrameAndBasicScenesNeverHoldsAnyoneUp) {
  ModuleWorld w;
  BasicToolsInitializer::AttachToInitialization();
  BasicSceneesInitializer::AttachToInitialization();
  DevConsoleInitialize::AttachToInitialization();
  CrashlyticsInitializer::AttachToInitialization();
  auto share = w.Add(std::make_shared<FakeInit>("Share", std::vector<std::string>{"Basic Tools", "Basic Scenes", "Crashlytics"}));
  w.Start();
  w.Step();
  EXPECT_TRUE(IsReady("Basic Tools"));
  EXPECT_TRUE(IsReady("DevConsole"));
  EXPECT_FALSE(IsReady("Basic Scenes")) << "never started";
  EXPECT_FALSE(IsReady("Crashlytics")) << "never started";
  w.Step();
  EXPECT_EQ(share->initializeCalls, 1) << "Basic Scenes waits for the game flow, but nobody waits for it";
  EXPECT_TRUE(TolvanController::AllTolvansFinished());
}


TEST(BasicModulesTest, VersionLabelShowsPrefixVersionAndSuffix) {
  eng::Engine engine;
  VersionCode::VersionSource = [] { return std::string("1.2.3"); };
  auto* g = eng::GameObject::Create("version");
  auto* text = g->AddComponent<eng::Text>();
  g->AddComponent<VersionCode>();
  EXPECT_EQ(text->text(), "v 1.2.3");
}

TEST(BasicModulesTest, PlaceholderLoadersAreGoneAfterTheFirstFrame) {
  eng::Engine engine;
  eng::GameObject::Create("a")->AddComponent<ScriptableObject_Loader>();
  eng::GameObject::Create("b")->AddComponent<ScriptableObject_Loader>();
  EXPECT_EQ(eng::FindObjectsOfType<ScriptableObject_Loader>().size(), 2u);
  engine.Step(1.0 / 60);
  EXPECT_TRUE(eng::FindObjectsOfType<ScriptableObject_Loader>(true).empty());
}

class CookieLinker : public Linker_Template {
 public:
  void OPEN_COOKIES_LINK() override { ++opened; }
  int opened = 0;
};

TEST(BasicModulesTest, FrameCounterHidesItselfAndThePrivacyButtonAsksTheLinker) {
  eng::Engine engine;
  auto* g = eng::GameObject::Create("fps");
  g->AddComponent<fps>();
  EXPECT_FALSE(g->activeSelf());
  EXPECT_EQ(fps::Format(1.0f / 59.94f), "59.94");
  EXPECT_EQ(fps::Format(0), "0.00");

  auto* button = eng::GameObject::Create("button")->AddComponent<OpenLinkForGDPR>();
  button->OpenLink();  // no link module: nothing happens
  auto* linker = eng::GameObject::Create("linker")->AddComponent<CookieLinker>();
  button->OpenLink();
  EXPECT_EQ(linker->opened, 1);
}

TEST(BasicModulesTest, ConsoleReportCarriesTheProfileAndSessionJson) {
  eng::Engine engine;
  DevConsoleExtraReport::ProfileJson = [] { return std::string("{\"p\":1}"); };
  auto rows = DevConsoleExtraReport::extractExtras();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Log", "[Profile/JSON]", "{\"p\":1}"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"Log", "[Session/JSON]", ""}));
}

}  // namespace
