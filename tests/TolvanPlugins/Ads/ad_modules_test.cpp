// The ad modules' start: kinds one after the other, by order within a kind, and a module that never
// reports ready given up at the time limit so that the later kinds and the manager still start.
#include "tests/TolvanPlugins/Ads/ads_fixture.h"

namespace ads_test {
namespace {

using namespace TolvanAds::Modules;

class Recorder : public AdModule {
 public:
  Recorder(std::string name, AdModuleType kind, int order, std::vector<std::string>* log, bool answers)
      : name_(std::move(name)), kind_(kind), order_(order), log_(log), answers_(answers) {}
  AdModuleLink Link() const override { return AdModuleLink(name_, true, kind_, order_); }
  void Initialize(AdModuleInitParameters parameters) override {
    log_->push_back(name_);
    if (answers_) {
      parameters.Callback();
    } else {
      held = parameters.Callback;
    }
  }
  std::function<void()> held;

 private:
  std::string name_;
  AdModuleType kind_;
  int order_;
  std::vector<std::string>* log_;
  bool answers_;
};

TEST_F(AdsWorld, KindsStartInOrderAndAModuleThatNeverAnswersIsGivenUpWithAWarning) {
  AdModulesManager::ModuleAnswerSeconds = 3;
  std::vector<std::string> log;
  auto modules = std::make_shared<AdModulesSettings>();
  std::shared_ptr<Recorder> silent;
  auto add = [&](const std::string& name, AdModuleType kind, int order, bool answers) {
    auto module = std::make_shared<Recorder>(name, kind, order, &log, answers);
    AdModuleLink link = module->Link();
    link.module = module;
    modules->Links.push_back(link);
    return module;
  };
  add("Late", AdModuleType::Extras2, 10, true);
  add("Second", AdModuleType::Extras1, 5, true);
  add("First", AdModuleType::Extras1, 1, true);
  silent = add("Silent", AdModuleType::MediationExtra, 10, false);
  add("Never", AdModuleType::NoInit, 10, true);
  Start(std::make_shared<AdSettings>(), modules);
  ASSERT_TRUE(StepUntil([] { return AdManager::Initialized; }));
  Step(5);
  EXPECT_EQ(log, std::vector<std::string>{"Silent"}) << "the later kinds wait for the first";
  EXPECT_EQ(AdManager::default_interstitial, nullptr);
  StepSeconds(2.5);
  EXPECT_FALSE(AdModulesManager::AllModulesFinished);
  ASSERT_TRUE(StepUntil([] { return AdModulesManager::AllModulesFinished; }, 120));
  EXPECT_EQ(log, (std::vector<std::string>{"Silent", "First", "Second", "Late"}));
  EXPECT_NE(AdManager::default_interstitial, nullptr) << "the format modules ran after the given-up one";
  EXPECT_EQ(readyCalls, 1);
  EXPECT_EQ(AdsWarnings(),
            std::vector<std::string>{"Ads: the ad module Silent did not report ready within 3 s; the next modules start without it"});
  EXPECT_EQ(AdModulesManager::ModulesToLoad, (std::vector<std::string>{"Silent", "Never"}));

  silent->held();  // a late answer changes nothing
  Step(2);
  EXPECT_EQ(readyCalls, 1);
  EXPECT_EQ(log.size(), 4u);
}

}  // namespace
}  // namespace ads_test
