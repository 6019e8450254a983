// Creation extras and the header-bidding modules on the simulated network and the simulated bidding
// service: units wait for their extras and are created exactly once, a silent extra is given up at
// the time limit, bids and bid errors reach the mediation service as the unit's local extra
// parameters, and missing settings or slot ids only mean no bid.
#include <fstream>
#include <sstream>

#include "TolvanPlugins/Ads/Core/AdMediationExtraManager.h"
#include "TolvanPlugins/Ads/Modules/AmazonExtras/AmazonExtras.h"
#include "TolvanPlugins/Ads/Modules/AmazonExtras/AmazonExtrasModules.h"
#include "platform/ads/header_bidding.h"
#include "tests/TolvanPlugins/Ads/ads_fixture.h"

namespace ads_test {
namespace {

namespace bid = platform::ads::bidding;
using Manager = AdManager_Template;
using TolvanAds::AmazonExtra::AdSettings_AmazonExtras;
using TolvanAds::Extras::AdMediationExtraManager;
using TolvanAds::Modules::AdModuleLink;
using TolvanAds::Modules::AdModuleType;

// ---- the registry ----

class CreationExtras : public AdsWorld {
 protected:
  // Every interstitial extra registered here keeps its completions, to answer them when a test says.
  void AddHeldExtra() {
    // Taken before emplace_back, so it is the position of the entry about to be added.
    const size_t index = held.size();
    held.emplace_back();
    // The callback keeps the index and not a reference to its entry, because a later AddHeldExtra
    // may reallocate the outer vector and leave a reference dangling.
    AdMediationExtraManager::AddExtraInterstitialCreate(
        [this, index](TolvanAds::Ad_Video*, AdMediationExtraManager::Callback done) { held[index].push_back(done); });
  }
  TolvanAds::Ad_Video_Interstitial* Unit() { return Manager::GetInterstitial("StaticInterstitial"); }
  // The null check lets a test ask before the unit exists; a missing unit counts as not created.
  bool Created() { return Unit() && Unit()->Initialized(); }

  // The first index is the extra, in the order of registration; the second is the call, in the
  // order in which units asked. held[1][0] is thus the second extra's completion for the first
  // interstitial unit, which the tests rely on being StaticInterstitial.
  std::vector<std::vector<AdMediationExtraManager::Callback>> held;
};

TEST_F(CreationExtras, FormatsWithoutExtrasCreateTheirUnitsAtOnce) {
  AddHeldExtra();  // interstitials only
  StartReady();
  EXPECT_TRUE(Manager::GetRewarded("Rewarded")->Initialized());
  EXPECT_FALSE(Created()) << "the interstitial waits for its extra";
}

struct AnswerOrder {
  const char* name;
  std::vector<size_t> order;
};

class CreationExtrasOrder : public CreationExtras, public ::testing::WithParamInterface<AnswerOrder> {};

TEST_P(CreationExtrasOrder, TheUnitIsCreatedOnceAfterItsLastExtraHasAnswered) {
  AddHeldExtra();
  AddHeldExtra();
  StartReady();
  // Stops the test before held[...][0] is read, which would be out of range if an extra had not
  // been called.
  ASSERT_EQ(held[0].size(), 2u) << "each extra runs once per interstitial unit";
  const auto& order = GetParam().order;
  // The first answer (also given twice) leaves the unit waiting; the second creates it.
  held[order[0]][0]();
  held[order[0]][0]();
  EXPECT_FALSE(Created());
  held[order[1]][0]();
  EXPECT_TRUE(Created());
  held[order[1]][0]();  // a repeated answer creates nothing more
  EXPECT_TRUE(Created());
  // Neither the repeated answers nor the units still waiting may have logged a warning by now.
  EXPECT_TRUE(AdsWarnings().empty());
}

INSTANTIATE_TEST_SUITE_P(Orders, CreationExtrasOrder,
                         ::testing::Values(AnswerOrder{"FirstThenSecond", {0, 1}}, AnswerOrder{"SecondThenFirst", {1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CreationExtras, AnExtraThatNeverAnswersIsGivenUpAtTheLimitAndTheUnitIsCreatedAnyway) {
  // Shortened before the units start waiting, so that 1.5 s falls inside the limit and 2.5 s
  // beyond it.
  AdMediationExtraManager::ExtraAnswerSeconds = 2;
  AddHeldExtra();
  StartReady();
  StepSeconds(1.5);
  EXPECT_FALSE(Created());
  StepSeconds(1);
  EXPECT_TRUE(Created());
  EXPECT_TRUE(Unit()->LoadAd(false) == TolvanAds::LoadAdResponse::Started) << "the unit works without its extra";
  auto warnings = AdsWarnings();
  // The other interstitial unit waits for the same extra and may warn as well, so the test asks
  // for at least one warning and reads the first.
  ASSERT_FALSE(warnings.empty());
  EXPECT_NE(warnings.front().find("creation extras of StaticInterstitial did not answer within 2 s"), std::string::npos)
      << warnings.front();
  held[0][0]();  // the late answer changes nothing
  EXPECT_TRUE(Created());
}

// ---- the header-bidding modules ----

class HeaderBidding : public AdsWorld {
 protected:
  // Modules, settings and bidding service are prepared here, but nothing starts until StartWith.
  // Tests change the slot ids or the scripted answers in between.
  HeaderBidding() {
    TolvanAds::Modules::AttachAmazonExtrasModules();
    amazon->AmazonAppID_Android = "APP-KEY-123";
    AdSettings_AmazonExtras::BannerIDWrapper banner("Banner", "");
    banner.UUID_Android = "SLOT-B320";
    // A banner entry carries two slots, one per size; a bid for it needs both of them.
    banner.UUID_728_Android = "SLOT-B728";
    amazon->AmazonBannersUUIDs = {banner};
    amazon->AmazonInterstitialUUIDs = {AdSettings_AmazonExtras::InterstitialIDWrapper("StaticInterstitial", "SLOT-I", false),
                                       AdSettings_AmazonExtras::InterstitialIDWrapper("Video", "SLOT-V", true)};
    amazon->AmazonRewardedlUUIDs = {AdSettings_AmazonExtras::RewardedIDWrapper("Rewarded", "SLOT-R")};
    amazon->AmazonRewardedlUUIDs[0].VideoSize = {480, 320};
    // Bids take 0.5 s to arrive, so a test sees the units waiting right after StartWith and steps
    // 0.6 s to have the answers in.
    bidding->script().latency = 0.5f;
    bid::SetCurrent(bidding);
  }
  // The attached initialisations and the current bidding service are global and would outlive this
  // fixture. Without the detaching, later tests in the same process would start with these modules
  // too. The names must match those the modules were attached under.
  ~HeaderBidding() override {
    for (auto* name : {"Amazon Mediation Extra Core", "Amazon Mediation Extra Banner", "Amazon Mediation Extra Interstitial",
                       "Amazon Mediation Extra Rewarded"})
      AdModulesManager::DetachInitialization(name);
    bid::SetCurrent(nullptr);
  }
  void StartWith(std::shared_ptr<AdModulesSettings> modules = std::make_shared<AdModulesSettings>()) {
    // The settings must be in the resources before Start, since the modules look them up by this
    // name while they initialise.
    eng::Resources::Put<AdSettings_AmazonExtras>("AmazonConfig", amazon);
    Start(std::make_shared<AdSettings>(), std::move(modules));
    // A failed ASSERT here leaves only this helper, and the calling test goes on. Modules count as
    // finished while bids are still on their way, so waiting for them does not wait for the units.
    ASSERT_TRUE(StepUntil([] { return AdModulesManager::AllModulesFinished; }, 120));
  }
  // An empty std::any stands for a parameter that was not set, which is why the tests ask
  // has_value().
  std::any Extra(pa::AdKind kind, const std::string& id, const std::string& key) {
    return network->LocalExtraParameter(kind, id, key);
  }
  // The size a simulated bid was asked for, or (-1, -1) when the value is not a bid.
  static std::pair<int, int> BidSize(const std::any& value) {
    // The pointer form of any_cast gives null for an empty value or another type, where the
    // reference form would throw.
    auto* b = std::any_cast<bid::SimulatedBid>(&value);
    return b ? std::pair{b->width, b->height} : std::pair{-1, -1};
  }
  // A log that cannot be opened reads as an empty string, so a test that looks for absent text
  // must first prove that something was logged.
  std::string AdsLog() const {
    std::ifstream in(network->LogPath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::shared_ptr<AdSettings_AmazonExtras> amazon = std::make_shared<AdSettings_AmazonExtras>();
  std::shared_ptr<bid::SimulatedHeaderBidding> bidding = std::make_shared<bid::SimulatedHeaderBidding>();
};

TEST_F(HeaderBidding, EachUnitIsCreatedWithItsBidAsALocalExtraParameter) {
  StartWith();
  EXPECT_TRUE(bidding->IsInitialized());
  EXPECT_FALSE(bidding->UsesGeoLocation());
  EXPECT_EQ(bidding->MediationNetwork(), network->ServiceName());
  // The one configured banner gives one group, holding its 320 and its 728 slot.
  ASSERT_EQ(bidding->SlotGroups().size(), 1u);
  EXPECT_EQ(bidding->SlotGroups()[0].name, "SmartAmazonBanner_Banner");
  EXPECT_EQ(bidding->SlotGroups()[0].slots.size(), 2u);

  EXPECT_FALSE(Manager::GetInterstitial("Video")->Initialized()) << "units wait for their bids";
  StepSeconds(0.6);
  for (auto* unit : std::vector<TolvanAds::Ad_Video*>{Manager::GetInterstitial("Video"), Manager::GetInterstitial("StaticInterstitial"),
                                                      Manager::GetRewarded("Rewarded")})
    EXPECT_TRUE(unit->Initialized()) << unit->Alias();
  // The size tells which kind of request was made: 320x480 for the interstitial entry flagged
  // true, 0x0 for the one flagged false, and the configured VideoSize for the rewarded unit.
  EXPECT_EQ(BidSize(Extra(pa::AdKind::Interstitial, "I2", "amazon_ad_response")), (std::pair{320, 480})) << "a video request";
  EXPECT_EQ(BidSize(Extra(pa::AdKind::Interstitial, "I1", "amazon_ad_response")), (std::pair{0, 0})) << "a display request";
  EXPECT_EQ(BidSize(Extra(pa::AdKind::Rewarded, "R1", "amazon_ad_response")), (std::pair{480, 320}));
  EXPECT_TRUE(Extra(pa::AdKind::Banner, "B1", "amazon_ad_response").has_value());
  EXPECT_FALSE(Extra(pa::AdKind::Interstitial, "I1", "amazon_ad_error").has_value());
  // Two interstitials, one rewarded unit and one banner; the banner's two slots go out in a single
  // request.
  EXPECT_EQ(bidding->Requests(), 4);

  EXPECT_EQ(Manager::GetInterstitial("Video")->LoadAd(false), TolvanAds::LoadAdResponse::Started);
  const std::string log = AdsLog();
  // Shows that the log was read and holds the bid requests; on an empty log the search for the ids
  // below would pass without proving anything.
  EXPECT_NE(log.find("\"call\":\"BidRequest\""), std::string::npos);
  for (auto* secret : {"APP-KEY-123", "SLOT-"}) EXPECT_EQ(log.find(secret), std::string::npos) << secret << " was written down";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(HeaderBidding, AFailedBidSetsTheErrorAndASilentServiceIsGivenUp) {
  AdMediationExtraManager::ExtraAnswerSeconds = 3;
  // Answers are scripted per slot id: the interstitial's bid comes back as an error, while the
  // rewarded unit's never comes back.
  bidding->slots()["SLOT-V"] = {{"answers", {"error"}}};
  bidding->slots()["SLOT-R"] = {{"answers", {"never"}}};
  StartWith();
  StepSeconds(0.6);
  EXPECT_TRUE(Manager::GetInterstitial("Video")->Initialized());
  // An error is an answer too, so the unit is created after the usual latency and carries the
  // error in place of a response.
  EXPECT_TRUE(Extra(pa::AdKind::Interstitial, "I2", "amazon_ad_error").has_value());
  EXPECT_FALSE(Extra(pa::AdKind::Interstitial, "I2", "amazon_ad_response").has_value());
  EXPECT_FALSE(Manager::GetRewarded("Rewarded")->Initialized());
  // Brings the wait to 3.6 s, past the 3 s limit set above.
  StepSeconds(3);
  EXPECT_TRUE(Manager::GetRewarded("Rewarded")->Initialized()) << "created without its bid";
  EXPECT_FALSE(Extra(pa::AdKind::Rewarded, "R1", "amazon_ad_response").has_value());
  // The failed bid adds no warning; the single one belongs to the unit that was given up.
  ASSERT_EQ(AdsWarnings().size(), 1u);
  EXPECT_NE(AdsWarnings()[0].find("of Rewarded did not answer"), std::string::npos);
}

TEST_F(HeaderBidding, MissingSlotIdsMeanNoBidAndTheUnitIsCreatedAtOnce) {
  amazon->AmazonBannersUUIDs[0].UUID_728_Android.clear();
  amazon->AmazonInterstitialUUIDs.pop_back();  // "Video" has no entry
  StartWith();
  // No time is stepped after StartWith, so a unit still waiting for the 0.5 s latency would fail
  // here.
  EXPECT_TRUE(Manager::GetInterstitial("Video")->Initialized());
  EXPECT_TRUE(Manager::GetBanner("Banner")->firstInit) << "a banner bid needs both slots";
  ASSERT_EQ(bidding->SlotGroups().size(), 1u);
  // The group is still registered with its 320 slot; the missing 728 id costs an error and the
  // banner's bid.
  EXPECT_EQ(bidding->SlotGroups()[0].slots.size(), 1u);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Ads: Amazon: SlotGroup error empty ID728 for Banner"}));
  EXPECT_EQ(bidding->Requests(), 2) << "the static interstitial and the rewarded unit";
}

TEST_F(HeaderBidding, WithoutInterstitialsAndBannersTheServiceIsNotSetUpAndRewardedBidsFail) {
  auto modules = std::make_shared<AdModulesSettings>();
  // With both formats switched off the service is not initialised and its settings stay null. The
  // rewarded extra still runs, finds no settings, logs one error and answers at once, so its unit
  // is created without a request.
  modules->Links = {AdModuleLink("Interstitial", false, AdModuleType::AdFormat, 10),
                    AdModuleLink("Banner", false, AdModuleType::AdFormat, 10)};
  StartWith(modules);
  EXPECT_FALSE(bidding->IsInitialized());
  EXPECT_EQ(AdSettings_AmazonExtras::SettingsInstance, nullptr);
  EXPECT_TRUE(Manager::GetRewarded("Rewarded")->Initialized());
  EXPECT_EQ(bidding->Requests(), 0);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Could Not load Amazon ad: Ads: AmazonSettings are null"}));
}

}  // namespace
}  // namespace ads_test
