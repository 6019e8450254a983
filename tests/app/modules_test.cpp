// The game's module list started with the shipped settings asset.
#include <gtest/gtest.h>

#include <filesystem>

#include "TolvanPlugins/Firebase_Template/Firebase_Template.h"
#include "TolvanPlugins/Packeter/TolvanController.h"
#include "app/modules.h"
#include "app/status.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "platform/firebase/crash_reporting.h"
#include "platform/firebase/dependency_check.h"

namespace pf = platform::firebase;

namespace {

TEST(ModulesTest, EveryRegisteredModuleStartsAndStartUpFinishes) {
  eng::Engine engine;
  char pattern[] = "/tmp/wordgame-modules-XXXXXX";
  std::string folder = mkdtemp(pattern);
  eng::Paths::SetPersistentDataPath(folder);
  auto checker = std::make_shared<pf::FakeDependencyChecker>();  // answers on a background thread
  pf::SetDependencyChecker(checker);
  eng::LogCapture log;
  app::ClearStatusFields();
  app::RegisterModules();

  auto settings = TolvanController::mySettings();
  ASSERT_GE(settings->Links.size(), 38u) << "the shipped asset lists every module";
  for (const char* name : {"Basic Tools", "Firebase", "Crashlytics", "DevConsole", "Basic Scenes"}) {
    auto link = std::find_if(settings->Links.begin(), settings->Links.end(),
                             [&](auto& l) { return l->TolvanName() == name; });
    ASSERT_NE(link, settings->Links.end()) << name;
    EXPECT_NE((*link)->Initializer(), nullptr) << name << " registered its initializer";
  }

  auto* shared = eng::GameObject::Create("TolvanController");
  app::StartModules(shared);
  EXPECT_NE(app::StatusLine().find("finished=false"), std::string::npos);
  engine.Step(1.0 / 60);
  checker->WaitForAnswers();
  for (int i = 0; i < 10 && !TolvanController::AllTolvansFinished(); ++i) engine.Step(1.0 / 60);

  EXPECT_TRUE(TolvanController::AllTolvansFinished());
  EXPECT_TRUE(Firebase_Template::DependenciesValid);
  const size_t total = TolvanController::LoadingTolvans().size();
  EXPECT_EQ(TolvanController::TolvansReady().size(), total);
  const std::string line = app::StatusLine();
  EXPECT_NE(line.find("modules=" + std::to_string(total) + "/" + std::to_string(total)), std::string::npos) << line;
  EXPECT_NE(line.find("finished=true"), std::string::npos) << line;
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0);
  EXPECT_FALSE(std::filesystem::exists(folder + "/" + pf::LocalCrashReporter::kFileName))
      << "no warning or error: no crash report file";
  std::filesystem::remove_all(folder);
}

}  // namespace
