#pragma once
// A fresh engine with the suite's fakes (errors of the logging facade are readable), a resources
// folder of the test's own, a device language of the test's choosing and the remote value
// "LOCALIZATION" settable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager_Template.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigSettings.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/resources.h"
#include "tests/TolvanPlugins/RemoteConfig/suite_fixture.h"

namespace loc_test {

// Shipped-like tables, small enough to read in a test.
inline const char* kTemplate =
    "KEY,EN,ES,FR\n"
    "<LOADING>,Loading...,Cargando...,Chargement...\n"
    "<HELLO>,Hello #1#,Hola #1#,Bonjour #1#\n"
    "<SHARED>,template EN,template ES,template FR\n";
inline const char* kChild =
    "KEY,EN,ES\n"
    "<SHARED>,child EN,child ES\n"
    "<GAME_NAME>,Word Wheel,Word Wheel\n";

class LocalizationTest : public testing_suite::SuiteFixture {
 protected:
  LocalizationTest() {
    root = std::filesystem::temp_directory_path() /
           ("loc_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    eng::Resources::SetRoot(root);
    Localization::SetDeviceLanguageSource([this] { return device; });
    SetOverride("");
  }
  ~LocalizationTest() override {
    eng::Resources::SetRoot({});
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  void Write(const std::string& file, const std::string& text) {
    std::ofstream(root / file, std::ios::binary) << text;
    eng::Resources::ClearCache();
  }
  void WriteTables(const std::string& templateText = kTemplate, const std::string& childText = kChild) {
    Write("Localization_Template.csv", templateText);
    Write("Localization_Child.csv", childText);
  }
  // The local default of the remote value "LOCALIZATION" (the suite has no remote value for it).
  void SetOverride(const std::string& json) {
    auto settings = std::make_shared<RemoteConfigSettings>();
    settings->DefaultsDictionary["LOCALIZATION"] = {RC_DefaultsValueTypes::String, 0, 0, json};
    RemoteConfigManager_Template::mySettings = settings;
    RemoteConfigManager::ResetCaches();
  }
  std::shared_ptr<LocalizationPrefs> Prefs(bool useSystemDefault = true) {
    auto prefs = std::make_shared<LocalizationPrefs>();
    prefs->useSystemDefault = useSystemDefault;
    return prefs;
  }
  // The module start with a profile; records what was reported to it.
  void Start(bool newProfile, SystemLanguage chosen = SystemLanguage::English,
             std::shared_ptr<LocalizationPrefs> prefs = nullptr) {
    if (!prefs) prefs = Prefs();
    Localization::Initialize(prefs, chosen, newProfile, [this](SystemLanguage l) {
      reported.push_back(l);
      order += "R";
    });
  }
  int ErrorCount(const std::string& text) const {
    int n = 0;
    for (auto& e : Errors()) n += e.find(text) != std::string::npos;
    return n;
  }

  std::filesystem::path root;
  SystemLanguage device = SystemLanguage::Unknown;
  std::vector<SystemLanguage> reported;
  std::string order;
};

}  // namespace loc_test
