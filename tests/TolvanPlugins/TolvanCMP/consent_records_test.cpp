// Consent records: region codes, the permanence of new answers, the answer store's index, the remote
// record's defaults, and the store's place in the saved profile.
#include <gtest/gtest.h>

#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/TolvanCMP/CMPUtils.h"
#include "TolvanPlugins/TolvanCMP/Data/CMP_Data.h"
#include "engine/core/engine.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigSettings.h"
#include "engine/core/record.h"
#include "engine/core/resources.h"

namespace {

using namespace TolvanCMP;
using namespace TolvanCMP::Data;

std::string RemoteConfigDefaultText(const std::string& key) {
  auto settings = eng::Resources::Load<RemoteConfigSettings>("RemoteConfigSettings");
  return settings ? settings->DefaultsDictionary.at(key).StringValue : std::string();
}

struct CompareCase {
  const char* name;
  const char* player;
  const char* rule;
  RegionComparison expected;
};
class RegionCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(RegionCompare, PlayerAgainstRule) {
  EXPECT_EQ(CMPUtils::CompareRegion(GetParam().player, GetParam().rule), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegionCompare,
    ::testing::Values(CompareCase{"StateInCountry", "US-CA", "US", RegionComparison::CountryIsEqual},
                      CompareCase{"CountryAgainstState", "US", "US-CA", RegionComparison::CountryIsEqual_MissingRegion},
                      CompareCase{"SameCountry", "US", "US", RegionComparison::Equal},
                      CompareCase{"SameState", "US-CA", "US-CA", RegionComparison::Equal},
                      CompareCase{"OtherState", "US-CA", "US-CO", RegionComparison::NotEqual},
                      CompareCase{"EmptyPlayer", "", "US", RegionComparison::NotEqual},
                      CompareCase{"CaseMatters", "us-ca", "US-CA", RegionComparison::NotEqual},
                      CompareCase{"LongerCountryIsNotAPrefixMatch", "USA-X", "US", RegionComparison::NotEqual}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegionCodes, RegionPartsAndMalformedCodes) {
  EXPECT_FALSE(CMPUtils::DoesCodeHasRegion("US-"));
  EXPECT_FALSE(CMPUtils::DoesCodeHasRegion("US"));
  EXPECT_TRUE(CMPUtils::DoesCodeHasRegion("US-CA-X"));
  EXPECT_THROW(CMPUtils::DoesCodeHasRegion("-CA"), RegionFormatError);
  try {
    CMPUtils::CompareRegion("US-CA", "-CA");
    FAIL();
  } catch (const RegionFormatError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Region Code from Rule threw error when detecting Region: ", 0), 0u);
  }
  EXPECT_EQ(CMPUtils::GetCountryFromCode("US-CA"), "US");
  EXPECT_EQ(CMPUtils::GetRegionFromCode("US-CA"), "CA");
  EXPECT_EQ(CMPUtils::GetRegionFromCode("US"), "");
}

TEST(ConsentAnswers, ANewAnswerIsTemporaryOnlyWhileTheRulesStateIsUnknown) {
  const std::vector<std::string> states{"US-CA", "US-CO"};
  EXPECT_FALSE(CMP_Response::CreateResponse("CCPA", 1, states, "", "US", false).isPermanent);
  EXPECT_TRUE(CMP_Response::CreateResponse("CCPA", 1, states, "", "US", true).isPermanent);
  EXPECT_TRUE(CMP_Response::CreateResponse("CCPA", 1, states, "", "US-CA", false).isPermanent);
  EXPECT_TRUE(CMP_Response::CreateResponse("CCPA", 1, states, "", "ES", false).isPermanent);
  EXPECT_TRUE(CMP_Response::CreateResponse("CCPA", 1, {}, "", "US", false).isPermanent);
  EXPECT_TRUE(CMP_Response::CreateResponse("CCPA", 1, states, "", "US", false).isNew);
}

TEST(ConsentAnswers, RemovingAnswersKeepsTheCurrentIndexOnTheSameAnswer) {
  CMP_ProfileData store;
  store.AddResponseToList({"A", 1, "", "ES", false, true}, false);
  store.AddResponseToList({"B", 1, "", "ES", true, true}, false);
  store.AddResponseToList({"C", 1, "", "ES", true, true}, true);
  store.PurgeTemporalResponses();  // A goes: the index follows C
  EXPECT_EQ(store.GetCurrentResponse().alias, "C");
  EXPECT_FALSE(store.SetResponseAsCurrent({"B", 2, "", "ES", true, true}));  // replaced in place
  EXPECT_EQ(store.Responses().size(), 2u);
  EXPECT_EQ(store.GetCurrentResponse().response, 2);
  store.DeleteResponseFromList("B");
  EXPECT_FALSE(store.IsCurrentResponseSet());
  EXPECT_EQ(store.GetResponseFromList("C").alias, "C");
  EXPECT_TRUE(store.GetResponseFromList("B").IsEmpty());
}

TEST(ConsentRecord, AbsentFieldsKeepTheirDefaultsAndTheRuntimeAnswerIsNotRead) {
  CMP_RCData record;
  ASSERT_TRUE(eng::FromJson(R"({"californiaRegionCode":"US_CA",
      "rules":[{"alias":"GDPR","response":{"alias":"X","response":1},"popUpData":{"options":3}}]})", record));
  EXPECT_EQ(record.GdprAlias(), "GDPR");
  EXPECT_EQ(record.CaliforniaRegionCode(), "US-CA");
  ASSERT_EQ(record.Rules().size(), 1u);
  auto rule = record.GetRule("GDPR");
  EXPECT_TRUE(rule->isForResidents);
  EXPECT_TRUE(rule->Response().IsEmpty());
  EXPECT_EQ(rule->PopUpData()->alias, "GDPR");
  EXPECT_EQ(rule->PopUpData()->fontSize_txt, 30);
  EXPECT_EQ(rule->PopUpData()->style_button2, 2);
  EXPECT_FALSE(record.ContainsRule(""));
  EXPECT_EQ(eng::ToJson(*rule).find("\"response\""), std::string::npos);
}

TEST(ConsentRecord, TheShippedRulesAreWellFormed) {
  eng::Engine engine;
  auto text = RemoteConfigDefaultText("CMP_2");
  CMP_RCData record;
  std::string error;
  ASSERT_TRUE(eng::FromJson(text, record, &error)) << error;
  for (const char* alias : {"GDPR", "CCPA"}) {
    auto rule = record.GetRule(alias);
    ASSERT_TRUE(rule) << alias;
    EXPECT_TRUE(rule->IsOk()) << alias;
    EXPECT_TRUE(rule->button1_actionList && rule->button2_actionList) << alias;
  }
  EXPECT_TRUE(record.GetRule("GDPR")->IsRegionCodePresent("DE"));
  EXPECT_TRUE(record.GetRule("CCPA")->IsRegionCodePresent(record.CaliforniaRegionCode()));
  EXPECT_TRUE(record.Default_ActionList());
}

TEST(ConsentStoreInProfile, SavedAfterTheGameFlowsPartAndReadBackNotNew) {
  Profile p;
  p.CMPProfileData().SetResponseAsCurrent({"GDPR", 1, "ES", "ES-MD", true, true});
  const std::string json = eng::ToJson(p);
  const auto at = json.find("\"cMPProfileData\":{\"responses\":[{\"alias\":\"GDPR\",\"response\":1,"
                            "\"regionApplied\":\"ES\",\"userRegion\":\"ES-MD\",\"isPermanent\":true}],"
                            "\"currentResponseIndex\":0}");
  ASSERT_NE(at, std::string::npos) << json;
  EXPECT_LT(json.find("\"endgameList\""), at);
  EXPECT_GT(json.find("\"RotatoryCurrentHint\""), at);

  Profile loaded;
  ASSERT_TRUE(eng::FromJson(json, loaded));
  EXPECT_EQ(loaded.CMPProfileData().GetCurrentResponse(), CMP_Response("GDPR", 1, "ES", "ES-MD", true, false));

  Profile old;  // saved before the consent part existed
  ASSERT_TRUE(eng::FromJson(R"({"VersionCode":40})", old));
  EXPECT_FALSE(old.CMPProfileData().IsCurrentResponseSet());
  EXPECT_TRUE(old.CMPProfileData().Responses().empty());
}

}  // namespace
