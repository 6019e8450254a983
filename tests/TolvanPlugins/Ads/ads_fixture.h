#pragma once
// A fresh engine with the ad manager on a shared object, its assets put in place, the simulated
// network as the service (callbacks inline unless a test says otherwise), an online device, a data
// folder of its own, and the logging facade's warnings and errors collected.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TolvanPlugins/Ads/Core/AdManager.h"
#include "TolvanPlugins/Ads/Modules/FormatModules.h"
#include "TolvanPlugins/Firebase_Template/Firebase_Template.h"
#include "TolvanPlugins/GameFlow/GameFlow.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager_Template.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/resources.h"
#include "platform/ads/simulated_network.h"
#include "platform/firebase/crash_reporting.h"
#include "platform/network/reachability.h"
#include "tests/TolvanPlugins/BasicTools/crash_log_texts.h"

namespace ads_test {

namespace pa = platform::ads;
namespace pn = platform::network;
using namespace TolvanAds::Internal;
using TolvanAds::Modules::AdModulesManager;
using TolvanAds::Modules::AdModulesSettings;

inline AdConfig Config(const std::string& alias, const std::string& id, const std::string& placement = "P") {
  AdConfig c;
  c.Alias = alias;
  c.AdUnitID_Android = id;
  c.Placement = placement;
  return c;
}

class AdsWorld : public ::testing::Test {
 protected:
  AdsWorld() {
    eng::Log::SetConsole(false);
    char pattern[] = "/tmp/wordgame-ads-XXXXXX";
    folder = mkdtemp(pattern);
    eng::Paths::SetPersistentDataPath(folder);
    platform::firebase::SetCrashReporter(crash);
    Firebase_Template::DependenciesValid = true;
    pn::SetReachability(reach);
    script.delivery = pa::Delivery::Inline;
    script.initLatency = 0.2f;
    for (auto* s : {&script.interstitial, &script.rewarded, &script.appOpen, &script.banner}) s->loadLatency = 0.1f;
    interstitials->InterstitialConfigs = {Config("StaticInterstitial", "I1"), Config("Video", "I2")};
    rewardeds->RewardedConfigs = {Config("Rewarded", "R1", "Claim")};
    rewardeds->RewardedConfigs[0].NoAdsDependant = false;
    AdConfig_Banner banner;
    static_cast<AdConfig&>(banner) = Config("Banner", "B1");
    banners->BannerConfigs = {banner};
    appOpens->AppOpenConfigs = {Config("AppOpen", "A1")};
    TolvanAds::Modules::AttachFormatModules();
  }
  ~AdsWorld() override {
    Profile::ConsentNoAds = false;
    pa::SetCurrent(nullptr);
    network.reset();
    RemoteConfigManager_Template::Predictions_Replacemens.reset();
    eng::Paths::SetPersistentDataPath("");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  void PutAssets() {
    eng::Resources::Put<AdSettings_Interstitial>("InterstitialConfigs", interstitials);
    eng::Resources::Put<AdSettings_Rewarded>("RewardedsConfigs", rewardeds);
    eng::Resources::Put<AdSettings_Banner>("BannerConfigs", banners);
    eng::Resources::Put<AdSettings_AppOpen>("AppOpenConfigs", appOpens);
  }

  // The manager is created and initialised; nothing is stepped.
  void Start(std::shared_ptr<AdSettings> settings = std::make_shared<AdSettings>(),
             std::shared_ptr<AdModulesSettings> modules = std::make_shared<AdModulesSettings>()) {
    PutAssets();
    network = std::make_shared<pa::SimulatedAdNetwork>(script);
    pa::SetCurrent(network);
    auto* shared = eng::GameObject::Create("Shared");
    manager = shared->AddComponent<AdManager>();
    manager->Initialize(std::move(settings), std::move(modules), [this] { ++readyCalls; });
  }
  // Started and stepped until every ad module has finished.
  void StartReady() {
    Start();
    ASSERT_TRUE(StepUntil([] { return AdModulesManager::AllModulesFinished; }, 120));
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(1.0 / 60);
  }
  void StepSeconds(double seconds) { Step(static_cast<int>(seconds * 60 + 0.5)); }
  bool StepUntil(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  void SetRemote(const std::string& key, nlohmann::json value) {
    if (!RemoteConfigManager_Template::Predictions_Replacemens) RemoteConfigManager_Template::Predictions_Replacemens.emplace();
    (*RemoteConfigManager_Template::Predictions_Replacemens)[key] = std::move(value);
  }

  // A profile (on a game flow made for it) that has won `won` levels.
  void WonLevels(int won) {
    if (!wonFlow_) {
      wonFlow_ = eng::GameObject::Create("Flow")->AddComponent<GameFlow>();
      wonFlow_->SetProfile(std::make_shared<Profile>(47));
    }
    std::vector<LevelProfile> history;
    for (int i = 0; i < won; ++i) history.emplace_back(1.0f, LevelParameters(i + 1, "Game", 0), i + 1, 0);
    wonFlow_->Profile()->SetLevelHistory(history);
  }

  std::vector<std::string> Warnings() const { return crash_log::Warnings(*crash); }
  // The warnings of the ad code only (other modules warn about their own missing parts).
  std::vector<std::string> AdsWarnings() const {
    std::vector<std::string> out;
    for (auto& w : Warnings())
      if (w.rfind("Ads: ", 0) == 0 || w.rfind("ADS: ", 0) == 0) out.push_back(w);
    return out;
  }
  std::vector<std::string> Errors() const { return crash_log::Errors(*crash); }

  eng::Engine engine;
  std::string folder;
  std::shared_ptr<platform::firebase::FakeCrashReporter> crash = std::make_shared<platform::firebase::FakeCrashReporter>();
  std::shared_ptr<pn::FakeReachability> reach = std::make_shared<pn::FakeReachability>();
  pa::AdScript script;
  std::shared_ptr<pa::SimulatedAdNetwork> network;
  std::shared_ptr<AdSettings_Interstitial> interstitials = std::make_shared<AdSettings_Interstitial>();
  std::shared_ptr<AdSettings_Rewarded> rewardeds = std::make_shared<AdSettings_Rewarded>();
  std::shared_ptr<AdSettings_Banner> banners = std::make_shared<AdSettings_Banner>();
  std::shared_ptr<AdSettings_AppOpen> appOpens = std::make_shared<AdSettings_AppOpen>();
  AdManager* manager = nullptr;
  int readyCalls = 0;
  GameFlow* wonFlow_ = nullptr;
  std::thread::id mainThread = std::this_thread::get_id();
};

}  // namespace ads_test
