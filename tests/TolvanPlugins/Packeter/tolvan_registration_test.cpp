// Registration: merging initializers into the settings asset's links.
#include <gtest/gtest.h>

#include "TolvanPlugins/Packeter/TolvanController.h"
#include "TolvanPlugins/Packeter/TolvanTest.h"
#include "engine/core/log.h"
#include "engine/core/record.h"
#include "tests/TolvanPlugins/Packeter/fake_module.h"

using moduletest::FakeInit;
using moduletest::ModuleWorld;

namespace {

// A module whose defaults come from its static fields, as the game's modules do.
class StaticInit : public TolvanInitializer {
 public:
  static inline const std::string Name = "Static";
  static inline const TolvanNameList Dependencies = MakeNames({"A"});
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, true, "T_S", Dependencies, true);
  }
  void Initialize(TolvanInitParameters p) override { p.Callback(); }
  static void AttachToInitialization() { AttachIfPlaying<StaticInit>(); }
};

TEST(TolvanRegistrationTest, AssetLinkKeepsItsFlagsAndUnlistedModulesAreAppendedInHookOrder) {
  ModuleWorld w({ModuleWorld::AssetLink("Ads", {}, false)});
  auto ads = w.Add(std::make_shared<FakeInit>("Ads", std::vector<std::string>{"CMP"}, true));
  w.Add(std::make_shared<FakeInit>("Second"));
  w.Add(std::make_shared<FakeInit>("First"));
  auto& links = w.settings->Links;
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0]->Initializer(), ads);
  EXPECT_FALSE(links[0]->Required()) << "the code defaults are not consulted for a listed module";
  EXPECT_TRUE(links[0]->Dependencies().empty());
  EXPECT_EQ(links[1]->TolvanName(), "Second");
  EXPECT_EQ(links[2]->TolvanName(), "First");
  EXPECT_EQ(links[2]->TolvanVersion(), "??");
  EXPECT_FALSE(links[2]->Outdated());
}

TEST(TolvanRegistrationTest, UnnamedLinkIsMatchedAsZeroZero) {
  ModuleWorld w({ModuleWorld::AssetLink("")});
  EXPECT_EQ(w.settings->Links[0]->TolvanName(), "0.0");
  auto init = w.Add(std::make_shared<FakeInit>("0.0"));
  EXPECT_EQ(w.settings->Links.size(), 1u);
  EXPECT_EQ(w.settings->Links[0]->Initializer(), init);
}

TEST(TolvanRegistrationTest, DependencyListIsSharedWithTheModulesStaticList) {
  ModuleWorld w;
  StaticInit::AttachToInitialization();
  ASSERT_EQ(w.settings->Links.size(), 1u);
  StaticInit::Dependencies->push_back("B");
  EXPECT_EQ(w.settings->Links[0]->Dependencies(), (std::vector<std::string>{"A", "B"}));
  StaticInit::Dependencies->pop_back();
}

TEST(TolvanRegistrationTest, SampleModuleNeverJoinsTheRegistryOnItsOwn) {
  ModuleWorld w;
  TolvanTest::AttachToInitialization();
  EXPECT_TRUE(w.settings->Links.empty());
  auto link = TolvanTest().Link();
  EXPECT_EQ(link->TolvanVersion(), "1.0");
  EXPECT_TRUE(link->Required());
  EXPECT_EQ(link->Dependencies(), (std::vector<std::string>{"Localization", "PopUps"}));
}

TEST(TolvanRegistrationTest, MissingSettingsAssetIsAnErrorAndModulesStartFromCodeDefaults) {
  eng::Engine engine;
  eng::Resources::SetRoot("/nonexistent-resources-folder");
  eng::LogCapture log;
  auto init = std::make_shared<FakeInit>("Solo");
  TolvanInitializer::AttachToTolvanInitialization("Solo", init);
  EXPECT_TRUE(log.Contains("\"TolvanControllerSettings\" is missing or unreadable", eng::LogLevel::Error));
  auto* shared = eng::GameObject::Create("TolvanController");
  TolvanController::CreateOn(shared);
  engine.Step(1.0 / 60);
  EXPECT_EQ(init->initializeCalls, 1);
  EXPECT_TRUE(TolvanController::AllTolvansFinished());
  eng::Resources::SetRoot("");
}

TEST(TolvanRegistrationTest, LinkRecordReadsAndWritesTheAssetForm) {
  TolvanLinker link("Notifications", true, false,
                    std::make_shared<std::vector<TolvanScriptingSymbol>>(std::vector<TolvanScriptingSymbol>{
                        TolvanScriptingSymbol("T_NOT"), TolvanScriptingSymbol("TEST_NOT", false)}),
                    MakeNames({"Localization"}), true);
  link.SetUpdatedAt(eng::DateTime(0));
  EXPECT_EQ(eng::ToJson(link),
            R"({"needsInitialization":true,"required":false,"tolvanName":"Notifications","tolvanVersion":"??",)"
            R"("active":true,"updatedAt":0,"outdated":false,"_scriptingSymbols":[{"Symbol":"T_NOT","StartEnabled":true},)"
            R"({"Symbol":"TEST_NOT","StartEnabled":false}],"_hasWarnings":false,"_dependencies":["Localization"]})");
  TolvanControllerSettings settings;
  ASSERT_TRUE(eng::FromJson(R"({"Links":[{"tolvanName":"X","required":true}]})", settings));
  ASSERT_EQ(settings.Links.size(), 1u);
  EXPECT_TRUE(settings.Links[0]->NeedsInitialization()) << "true unless set";
  EXPECT_TRUE(settings.Links[0]->Required());
  EXPECT_TRUE(settings.Links[0]->Dependencies().empty());
}

}  // namespace
