// Remote records that cannot be read fall back to the shipped default of their key, the value a
// player with no remote value gets; members a remote record leaves out keep the shipped values.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TolvanPlugins/Ads/Core/AdConfig.h"
#include "TolvanPlugins/Ads/Core/InterstitialChecks.h"
#include "TolvanPlugins/Ads/Modules/Preloaders/PlinkettPreloadSettings.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/SmartRewardedVideo.h"
#include "TolvanPlugins/AppMaximizedPausePanel/AppMaximizedRC.h"
#include "TolvanPlugins/CalendarGift/CalendarGiftManager.h"
#include "TolvanPlugins/Notifications/NotificationData.h"
#include "TolvanPlugins/Plinkett/Roulette/RouletteLoot.h"
#include "TolvanPlugins/RateCheck/RateCheckManager.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/RotatoryHintSale/RotatoryRC_Settings.h"
#include "TolvanPlugins/TolvanCMP/Data/CMP_Data.h"
#include "TolvanPlugins/TolvanSplash/TolvanSplashRC.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationRCData.h"
#include "tests/TolvanPlugins/RemoteConfig/suite_fixture.h"

namespace {

using RC = RemoteConfigManager;

template <class R>
std::string AsText(const std::shared_ptr<R>& record) {
  return record ? eng::ToJson(*record) : std::string("no record");
}

struct RecordKey {
  const char* key;
  std::function<std::string()> read;  // the accessor's record as text
  const char* reportNames;            // what the report of a refused text names
};

const RecordKey kRecordKeys[] = {
    {"SMART_REWARDED_VIDEO", [] { return AsText(RC::SmartRewardedVideoSettings()); }, "SMART_REWARDED_VIDEO"},
    {"PRELOAD_ADS_CONFIG", [] { return AsText(RC::PreloadsConfig()); }, "PRELOAD_ADS_CONFIG"},
    {"RATE", [] { return AsText(RC::Rate<TolvanRateCheck::RateRCSettings>()); }, "RATE"},
    {"ADKEYS", [] { return AsText(RC::AdKeys()); }, "ADKEYS"},
    {"ROULETTE", [] { return AsText(RC::ROULETTE<Template::UI::Utils::Roulette::Roulette_Data>()); }, "ROULETTE"},
    {"CALENDAR_GIFT", [] { return AsText(RC::CalendarSettings()); }, "CALENDAR_GIFT"},
    {"ROTATORY_HINT", [] { return AsText(RC::RotatorySettings()); }, "ROTATORY_HINT"},
    {"NOTIFICATIONS_DATA", [] { return AsText(RC::Notifications()); }, "NOTIFICATIONS_DATA"},
    {"INTERSTITIAL_CHECKS",
     [] {
       auto r = RC::Interstitial_Checks();
       return r && r->intCheckDic ? r->intCheckDic->dump() : std::string("no table");
     },
     "InterstitialCheck"},
    {"APP_MAXIMIZED_AD", [] { return AsText(RC::AppMaximizedAd()); }, "APP_MAXIMIZED_AD"},
    {"TIME_REGION_CONFIG", [] { return AsText(RC::TimeRegionRCSettings()); }, "TIME_REGION_CONFIG"},
    {"LOCALIZATION", [] { return AsText(RC::LocalizationRCSettings()); }, "LOCALIZATION"},
    {"CMP_2", [] { return AsText(RC::CMPRCSettings()); }, "CMP_2"},
    {"SPLASH", [] { return AsText(RC::Splash()); }, "SPLASH"},
    {"ANALYTICS_SESSION", [] { return AsText(RC::Analytics_Session_Settings()); }, "ANALYTICS_SESSION"},
};

// The shipped defaults asset handed to the service, as the start-up does; remote values on top.
class RecordFallback : public testing_suite::SuiteFixture {
 protected:
  RecordFallback() {
    RC::mySettings = RemoteConfigSettings::Load();
    rc->SetDefaultsAsync(RC::GetDefaults(RC::mySettings.get()));
  }
  void Remote(const std::string& key, const std::string& text) {
    rc->SetRemoteValues({{key, text}});
    rc->FetchAsync(eng::TimeSpan::Zero());
    rc->ActivateAsync();
    RC::ResetCaches();
    ClearReports();
  }
  bool Reported(const std::string& name) const {
    for (auto& list : {Warnings(), Errors()})
      for (auto& line : list)
        if (line.find(name) != std::string::npos) return true;
    return false;
  }
};

TEST_F(RecordFallback, EveryRecordKeyRefusesAnUnreadableTextForItsShippedDefault) {
  ASSERT_TRUE(RC::mySettings);
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::pair<const char*, std::string> refused[] = {
      {"a list", "[]"},     {"malformed", "{broken"}, {"a plain text", "\"text\""}, {"a number", "12"},
      {"empty", ""},        {"nested 100000 deep", deep},
  };
  for (const RecordKey& k : kRecordKeys) {
    RC::ResetCaches();
    const std::string shipped = k.read();
    ASSERT_NE(shipped, "no record") << k.key;
    for (auto& [name, text] : refused) {
      Remote(k.key, text);
      EXPECT_EQ(k.read(), shipped) << k.key << " with " << name;
      EXPECT_TRUE(Reported(k.reportNames)) << k.key << " with " << name;
    }
  }
}

TEST_F(RecordFallback, MembersARemoteRecordLeavesOutKeepTheShippedValues) {
  // The shipped time record keeps the IP lookup off; a remote record that only moves the endpoint
  // must not turn it back on.
  Remote("TIME_REGION_CONFIG", R"({"endpointURL":"https://time.example.org/"})");
  auto time = RC::TimeRegionRCSettings();
  ASSERT_TRUE(time);
  EXPECT_EQ(time->EndpointURL(), "https://time.example.org/");
  EXPECT_FALSE(time->IsURLIpApi());
  EXPECT_TRUE(Warnings().empty());

  // A member of the wrong kind keeps its shipped value, the others are read; the key is named.
  Remote("TIME_REGION_CONFIG", R"({"endpointURL":"https://time.example.org/","isURLIpApi":"yes"})");
  time = RC::TimeRegionRCSettings();
  EXPECT_EQ(time->EndpointURL(), "https://time.example.org/");
  EXPECT_FALSE(time->IsURLIpApi());
  EXPECT_TRUE(Reported("TIME_REGION_CONFIG"));

  // The consent rules: a refused text keeps the shipped rules, so an EU player is still asked.
  Remote("CMP_2", "[]");
  auto cmp = RC::CMPRCSettings();
  ASSERT_TRUE(cmp);
  EXPECT_FALSE(cmp->Rules().empty());
}

}  // namespace
