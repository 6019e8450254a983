// The game's module list started with the shipped settings asset.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "TolvanPlugins/Firebase_Template/Firebase_Template.h"
#include "TolvanPlugins/Packeter/TolvanController.h"
#include "app/modules.h"
#include "app/status.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/resources.h"
#include "engine/net/http.h"
#include "platform/firebase/crash_reporting.h"
#include "platform/firebase/dependency_check.h"
#include "tests/app/damaged_resources.h"

namespace pf = platform::firebase;

namespace {

// Steps the game until every module reported ready; modules may wait on their own services for a
// while (time-outs count game time): at most a minute.
void ExpectStartUpFinishes(eng::Engine& engine, pf::FakeDependencyChecker& checker) {
  engine.Step(1.0 / 60);
  checker.WaitForAnswers();
  for (int i = 0; i < 60 * 60 && !TolvanController::AllTolvansFinished(); ++i) engine.Step(1.0 / 60);
  std::string pending;
  for (auto& name : TolvanController::TolvansInitializing()) pending += name + " ";
  EXPECT_TRUE(TolvanController::AllTolvansFinished()) << "still initializing: " << pending;
}

TEST(ModulesTest, EveryRegisteredModuleStartsAndStartUpFinishes) {
  eng::Engine engine;
  eng::net::HttpClient::SetNetworkOff(true);  // the run must not depend on this machine's network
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
  for (const char* name :
       {"Basic Tools", "Firebase", "Crashlytics", "DevConsole", "Basic Scenes", "Background Canvas", "ImageDictionary"}) {
    auto link = std::find_if(settings->Links.begin(), settings->Links.end(),
                             [&](auto& l) { return l->TolvanName() == name; });
    ASSERT_NE(link, settings->Links.end()) << name;
    EXPECT_NE((*link)->Initializer(), nullptr) << name << " registered its initializer";
  }

  auto* shared = eng::GameObject::Create("TolvanController");
  app::StartModules(shared);
  EXPECT_NE(app::StatusLine().find("finished=false"), std::string::npos);
  ExpectStartUpFinishes(engine, *checker);
  EXPECT_TRUE(Firebase_Template::DependenciesValid);
  const size_t total = TolvanController::LoadingTolvans().size();
  EXPECT_EQ(TolvanController::TolvansReady().size(), total);
  const auto ready = TolvanController::TolvansReady();
  for (const char* name : {"Background Canvas", "ImageDictionary"})
    EXPECT_NE(std::find(ready.begin(), ready.end(), name), ready.end()) << name << " reported ready";
  const std::string line = app::StatusLine();
  EXPECT_NE(line.find("modules=" + std::to_string(total) + "/" + std::to_string(total)), std::string::npos) << line;
  EXPECT_NE(line.find("finished=true"), std::string::npos) << line;
  for (auto& line : log.lines()) {
    EXPECT_EQ(line.text.find("TolvanController"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("Firebase"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("Failed to Initialize"), std::string::npos) << line.text;
  }
  const std::string crashLog = folder + "/" + pf::LocalCrashReporter::kFileName;
  std::string reports;
  if (std::filesystem::exists(crashLog)) {
    std::ifstream in(crashLog);
    reports.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Crash reporting holds only what modules reported (an offline machine makes the time service warn).
  for (auto& report : pf::ParseCrashLog(reports)) {
    EXPECT_EQ(report.text.find("TolvanController"), std::string::npos) << report.text;
    EXPECT_EQ(report.text.find("Failed to Initialize"), std::string::npos) << report.text;
  }
  std::filesystem::remove_all(folder);
}

// Every settings asset of a module, damaged: the module starts on its defaults (or reports ready with
// an error) and start-up still finishes; none waits for ever. The essential assets (the save
// settings, the level database, the string tables, the font) stop the run before this point.
struct DamagedAssetCase {
  std::string asset;  // file name under resources/
  testing_app::Damage damage;
};

std::vector<DamagedAssetCase> DamagedAssetCases() {
  std::vector<std::string> assets;
  for (const auto& entry : std::filesystem::directory_iterator(WORDGAME_RESOURCES_DIR))
    if (entry.path().extension() == ".json" && entry.path().filename() != "SaveSettings.json")
      assets.push_back(entry.path().filename().string());
  assets.push_back("ToastSettings/ToastSettings.json");
  std::sort(assets.begin(), assets.end());
  std::vector<DamagedAssetCase> cases;
  for (const auto& asset : assets)
    for (auto damage : {testing_app::Damage::Garbage, testing_app::Damage::WrongKinds}) cases.push_back({asset, damage});
  return cases;
}

class DamagedAssetStartUp : public ::testing::TestWithParam<DamagedAssetCase> {
 protected:
  ~DamagedAssetStartUp() override {
    eng::Resources::SetRoot("");
    eng::Paths::SetPersistentDataPath("");
    std::filesystem::remove_all(folder);
  }
  std::string folder = [] {
    char pattern[] = "/tmp/wordgame-damaged-XXXXXX";
    return std::string(mkdtemp(pattern));
  }();
};

TEST_P(DamagedAssetStartUp, StartUpFinishes) {
  const auto resources = testing_app::ResourcesWith(folder + "/resources", GetParam().asset, GetParam().damage);
  std::filesystem::create_directories(folder + "/data");
  eng::Resources::SetRoot(resources);
  eng::Engine engine;
  eng::Log::SetConsole(false);
  eng::net::HttpClient::SetNetworkOff(true);
  eng::Paths::SetPersistentDataPath(folder + "/data");
  auto checker = std::make_shared<pf::FakeDependencyChecker>();
  pf::SetDependencyChecker(checker);
  app::ClearStatusFields();
  app::RegisterModules();
  auto* shared = eng::GameObject::Create("TolvanController");
  app::StartModules(shared);
  ExpectStartUpFinishes(engine, *checker);
}

INSTANTIATE_TEST_SUITE_P(Assets, DamagedAssetStartUp, ::testing::ValuesIn(DamagedAssetCases()),
                         [](const ::testing::TestParamInfo<DamagedAssetCase>& info) {
                           std::string name = info.param.asset.substr(info.param.asset.rfind('/') + 1);
                           name = name.substr(0, name.size() - 5);  // without ".json"
                           return name + (info.param.damage == testing_app::Damage::Garbage ? "Garbage" : "WrongKinds");
                         });

}  // namespace
