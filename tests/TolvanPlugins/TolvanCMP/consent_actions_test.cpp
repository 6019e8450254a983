// Consent actions: reading their flag, when they act (repeatability), the CCPA options for the Meta
// network, and how lists are built.
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "tests/TolvanPlugins/TolvanCMP/cmp_fixture.h"

namespace {

using namespace TolvanCMP::Actions;
using TolvanCMP::Data::CMP_ActionData;
using TolvanCMP::Data::CMP_Response;
using cmptest::CMPWorld;

CMP_ActionData Record(const std::string& type, const std::string& p1, int repeatable = -1, const std::string& p2 = "") {
  CMP_ActionData d;
  d.actionType = type;
  d.parameter1 = p1;
  d.parameter2 = p2;
  d.repeatable = repeatable;
  return d;
}

bool Act(const CMP_ActionData& d, bool answerIsNew) {
  auto a = CMP_ActionManager::GetActionObject(d, CMP_Response("R", 1, "", "", true, answerIsNew));
  return a && a->DoAction();
}

struct FlagCase {
  const char* name;
  const char* text;
  std::optional<bool> expected;
};
class FlagReading : public CMPWorld, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(FlagReading, TheMediationConsentFollowsTheFirstParameter) {
  Act(Record("MaxGDPRConsent", GetParam().text), true);
  EXPECT_EQ(Flags().hasUserConsent, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlagReading,
                         ::testing::Values(FlagCase{"UpperCaseTrue", "TRUE", true}, FlagCase{"Blanks", " false ", false},
                                           FlagCase{"Zero", "0", false}, FlagCase{"Three", "3", true},
                                           FlagCase{"Word", "yes", std::nullopt}, FlagCase{"Empty", "", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RepeatCase {
  const char* name;
  const char* type;
  int repeatable;
  bool answerIsNew;
  bool acts;
};
class Repeatability : public CMPWorld, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(Repeatability, ActsOnlyWhenItsRepeatabilityAllows) {
  const auto& c = GetParam();
  EXPECT_EQ(Act(Record(c.type, "true", c.repeatable), c.answerIsNew), c.acts);
  if (std::string(c.type) == "noads") {
    EXPECT_EQ(Flags().noAds, c.acts);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Repeatability,
    ::testing::Values(RepeatCase{"NoAdsInTheRunOfTheAnswer", "noads", -1, true, true},
                      RepeatCase{"NoAdsAfterARestart", "noads", -1, false, false},
                      RepeatCase{"NoAdsRepeatableAtEveryStart", "noads", 1, false, true},
                      RepeatCase{"ConsentRepeatsByDefault", "MaxGDPRConsent", -1, false, true},
                      RepeatCase{"ConsentOnlyInTheRunOfTheAnswer", "MaxGDPRConsent", 0, false, false},
                      RepeatCase{"ConsentZeroWithANewAnswer", "MaxGDPRConsent", 0, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CMPWorld, NoAdsMakesTheProfilesNoAdsTrue) {
  Act(Record("noads", "", 1), false);
  EXPECT_TRUE(Profile_Template::ConsentNoAds);
  EXPECT_TRUE(CMP_Action_NoAds::NoAds);
}

TEST_F(CMPWorld, AgeFlagsSetTheAgeRestrictedUser) {
  Act(Record("setTagForChildDirectedTreatment", "1"), false);
  EXPECT_TRUE(CMP_Action_SetTagForChildDirectedTreatment_COPPA::isChildTreatmentActive);
  EXPECT_EQ(Flags().ageRestrictedUser, true);
  Act(Record("setTagForUnderAgeOfConsent", "false"), false);
  EXPECT_EQ(Flags().ageRestrictedUser, false);
  Act(Record("setTagForUnderAgeOfConsent", "maybe"), false);
  EXPECT_TRUE(CMP_Action_SetTagForUnderAgeOfConsent_GDPR::isUnderAgeOfConsentActive);
  EXPECT_FALSE(CMP_Action_SetTagForUnderAgeOfConsent_GDPR::value);
}

struct MetaCase {
  const char* name;
  const char* consent;
  const char* options;
  const char* regionApplied;
  bool doNotSell;
  TolvanCMP::MetaDataProcessingOptions expected;
};
class MetaLimitedDataUse : public CMPWorld, public ::testing::WithParamInterface<MetaCase> {};

TEST_P(MetaLimitedDataUse, OptionsOfTheAppliedRegion) {
  const auto& c = GetParam();
  Store().SetResponseAsCurrent(CMP_Response("CCPA", 2, c.regionApplied, c.regionApplied, true, true));
  Act(Record("MaxCCPAConsent", c.consent, 1, c.options), true);
  EXPECT_EQ(Flags().doNotSell, c.doNotSell);
  CMP_Action_MaxCCPAConsent::CheckMetaLDU();
  EXPECT_EQ(Flags().meta, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MetaLimitedDataUse,
    ::testing::Values(
        MetaCase{"NoOptionsUsesTheStateTable", "false", "", "US-CO", true, {{"LDU"}, 1, 1001}},
        MetaCase{"NoMatchingOptionUsesTheStateTable", "false", "META_LDU:US-CA{LDU,1,1000}", "US-CO", true, {{"LDU"}, 1, 1001}},
        MetaCase{"MatchingOption", "false", "META_LDU:US-CA{LDU,1,1000}|US-CT{LDUX,1,7}", "US-CT", true, {{"LDUX"}, 1, 7}},
        MetaCase{"MalformedItemsAreSkipped", "false", "META_LDU:{LDU,1,1}|US-CT{,1,2}|US-CT{L,x,2}|US-CT{L,1}", "US-CT", true,
                 {{"LDU"}, 1, 1002}},
        MetaCase{"ConsentClearsTheOptions", "true", "META_LDU:US-CA{LDU,1,1000}", "US-CA", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MetaOptions, TextFormWithTwoItems) {
  auto options = CMP_Action_MaxCCPAConsent::MetaLDUOptions::FromString("META_LDU:US-CA{LDU,1,1000}|US-CO{LDU,1,1001}");
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(options[1], (CMP_Action_MaxCCPAConsent::MetaLDUOptions{"US-CO", "LDU", 1, 1001}));
}

TEST_F(CMPWorld, ListsDropRepeatsAndUnknownKindsButKeepTheRest) {
  TolvanCMP::Data::ActionList records{Record("noSuchKind", "x"), Record("MaxGDPRConsent", "true"),
                                      Record("MaxGDPRConsent", "true", 1)};
  auto actions = CMP_ActionManager::GetActionObjects(records, CMP_Response("default", 1, "", "", false, false));
  ASSERT_EQ(actions.size(), 1u);  // same kind and parameters: equal whatever the repeatability
  actions[0]->DoAction();
  EXPECT_EQ(Flags().hasUserConsent, true);

  CMP_Action_AddExtras extras;
  extras.ActionData.parameter3 = "1,x";
  EXPECT_EQ(extras.GetAdValidAdTypes(), (std::vector<int>{1, 2, 3, 4, 5}));
}

}  // namespace
