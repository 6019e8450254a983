// The configuration records: the merge of an "ADKEYS" entry, the lookup by alias, and reading the
// assets and the remote record from JSON, bad input included.
#include <gtest/gtest.h>

#include "TolvanPlugins/Ads/Core/AdConfig.h"
#include "engine/core/record.h"

namespace {

using namespace TolvanAds::Internal;

AdConfig Asset() {
  AdConfig c;
  c.Alias = "Video";
  c.Placement = "AssetPlacement";
  c.AdUnitID_Android = "ASSET-ID";
  c.AdType = Ad_Type::Interstitial;
  return c;
}

struct MergeCase {
  const char* name;
  const char* entryJson;  // null: no entry
  const char* placement;
  const char* unitId;
};

class Merge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(Merge, TakesOnlyWhatTheEntryGives) {
  AdConfig target = Asset();
  AdConfig entry;
  const AdConfig* given = nullptr;
  if (GetParam().entryJson) {
    ASSERT_TRUE(eng::FromJson(GetParam().entryJson, entry));
    given = &entry;
  }
  EXPECT_EQ(AdConfig::Merge(&target, given), &target);
  EXPECT_EQ(target.Placement, GetParam().placement);
  EXPECT_EQ(target.AdUnitID_Android, GetParam().unitId);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, Merge,
    ::testing::Values(
        MergeCase{"NoEntry", nullptr, "AssetPlacement", "ASSET-ID"},
        MergeCase{"OtherAlias", R"({"Alias":"Static","AdUnitID_Android":"X","Placement":"P"})", "AssetPlacement", "ASSET-ID"},
        MergeCase{"AliasDiffersInCase", R"({"Alias":"video","AdUnitID_Android":"X"})", "AssetPlacement", "ASSET-ID"},
        MergeCase{"OtherFormat", R"({"Alias":"Video","AdType":3,"AdUnitID_Android":"X"})", "AssetPlacement", "ASSET-ID"},
        MergeCase{"SameFormat", R"({"Alias":"Video","AdType":2,"AdUnitID_Android":"X"})", "AssetPlacement", "X"},
        MergeCase{"AnyFormat", R"({"Alias":"Video","AdUnitID_Android":"X","Placement":"Remote"})", "Remote", "X"},
        MergeCase{"DefaultPlacementKeepsTheAssets", R"({"Alias":"Video","Placement":"PLACEMENT","AdUnitID_Android":"X"})",
                  "AssetPlacement", "X"},
        MergeCase{"EmptyIdKeepsTheAssets", R"({"Alias":"Video","AdUnitID_Android":""})", "AssetPlacement", "ASSET-ID"},
        MergeCase{"OmittedIdKeepsTheAssets", R"({"Alias":"Video","Placement":"Remote"})", "Remote", "ASSET-ID"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdKeys, TheFirstEntryOfAnAliasIsUsedAndAnEmptyRecordGivesNone) {
  AdKeysRCSettings keys;
  EXPECT_EQ(keys.GetKey("Video"), nullptr);
  ASSERT_TRUE(eng::FromJson(R"({"keys":[{"Alias":"Video","Placement":"First"},{"Alias":"Video","Placement":"Second"}]})", keys));
  ASSERT_NE(keys.GetKey("Video"), nullptr);
  EXPECT_EQ(keys.GetKey("Video")->Placement, "First");
  EXPECT_EQ(keys.GetKey("Other"), nullptr);
}

TEST(AdRecords, BadInputKeepsTheDefaultsOfWhatCannotBeReadAndReadsTheRest) {
  struct Case {
    const char* name;
    const char* json;
    bool parses;
    size_t records;
    const char* firstAlias;
  };
  const Case cases[] = {
      {"NotJson", "{", false, 0, ""},
      {"ListIsNotAList", R"({"InterstitialConfigs":{"Alias":"A"}})", false, 0, ""},
      {"WrongTypeInOneRecord", R"({"InterstitialConfigs":[{"Alias":"A","NoAdsDependant":"yes"}]})", false, 0, ""},
      {"UnknownFieldsIgnored", R"({"InterstitialConfigs":[{"Alias":"A","Colour":"red"}]})", true, 1, "A"},
      {"AbsentFieldsTakeTheRecordDefaults", R"({"InterstitialConfigs":[{}]})", true, 1, "New Alias"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdSettings_Interstitial asset;
    std::string error;
    EXPECT_EQ(eng::FromJson(c.json, asset, &error), c.parses) << error;
    ASSERT_EQ(asset.InterstitialConfigs.size(), c.records);
    if (c.records) {
      EXPECT_EQ(asset.InterstitialConfigs[0].Alias, c.firstAlias);
      EXPECT_EQ(asset.InterstitialConfigs[0].Placement, "PLACEMENT");
      EXPECT_EQ(asset.InterstitialConfigs[0].AdUnitID_Android, AdConfig::UnitIdPlaceholder);
      EXPECT_TRUE(asset.InterstitialConfigs[0].NoAdsDependant);
    }
  }
  AdSettings_Banner banners;
  ASSERT_TRUE(eng::FromJson(R"({"BannerConfigs":[{"Alias":"B","BannerPosition":1}]})", banners));
  EXPECT_EQ(banners.BannerConfigs[0].BannerPosition, AdViewPosition::TopCenter);
  EXPECT_EQ(banners.BannerConfigs[0].BannerBackColor, (eng::Color{0, 0, 0, 1}));
  EXPECT_EQ(banners.BannerConfigs[0].CustomSize, (IntVector{-1, 50}));
}

}  // namespace
