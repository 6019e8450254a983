// The consent module: which rule a player's region calls for, the start-up flow through the pop-up
// or the platform form, the stored answers across starts, and asking again from the settings.
#include <thread>

#include "TolvanPlugins/Ads/Core/AdManager_Template.h"

#include "tests/TolvanPlugins/TolvanCMP/cmp_fixture.h"

namespace {

using cmptest::CMPWorld;
using Response = TolvanCMP::Data::CMP_Response;

// ---- matching ----

struct MatchCase {
  const char* name;
  const char* region;  // see CMPWorld::SetRegion
  bool euDevice;
  const char* rules;   // extra rules to use instead of the fixture's (empty: the fixture's)
  const char* expectedAlias;  // "" : no rule
  const char* expectedRegion;
};

class RuleMatching : public CMPWorld, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(RuleMatching, FirstMatchOfThePlayersCode) {
  const auto& c = GetParam();
  if (*c.rules) SetRules(c.rules);
  SetRegion(c.region);
  helper->euUser = c.euDevice;
  auto rules = TolvanCMPManager::RCData().Rules();
  auto found = TolvanCMPManager::FilterRulesByUserRegion(rules, TolvanCMPManager::RegionIsoCode(), false);
  if (!*c.expectedAlias) {
    EXPECT_TRUE(found.empty()) << found.front().Rule->alias;
    return;
  }
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.front().Rule->alias, c.expectedAlias);
  EXPECT_EQ(found.front().RegionApplied, c.expectedRegion);
}

const char* kCountryThenState = R"({"rules":[
  {"alias":"US_ALL","regionCodes":["US"],"popUpData":{}},
  {"alias":"US_CA","regionCodes":["US-CA"],"popUpData":{}}]})";

INSTANTIATE_TEST_SUITE_P(
    Cases, RuleMatching,
    ::testing::Values(MatchCase{"EuByCode", "ES-MD", false, "", "GDPR", "ES"},
                      MatchCase{"EuByTelephonyCode", "sim:FR", false, "", "GDPR", "FR"},
                      MatchCase{"EuByDeviceCheck", "sim:PT", true, "", "GDPR", "EU"},
                      MatchCase{"DeviceCheckIgnoredForGeolocation", "PT-11", true, "", "", ""},
                      MatchCase{"California", "US-CA", false, "", "CCPA", "US-CA"},
                      MatchCase{"CountryOnlyNeverMatchesAState", "sim:US", false, "", "", ""},
                      MatchCase{"OtherState", "US-NY", false, "", "", ""},
                      MatchCase{"Unknown", "", false, "", "", ""},
                      MatchCase{"SubRegionBeatsCountry", "US-CA", false, kCountryThenState, "US_CA", "US-CA"},
                      MatchCase{"CountryRuleForOtherStates", "US-CO", false, kCountryThenState, "US_ALL", "US"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CMPWorld, InvalidRulesAndCodesAreSkippedAndTheRestStillCount) {
  SetRules(R"({"rules":[{"alias":"NoPopUp","regionCodes":["ES"]},
                        {"alias":"Bad","regionCodes":["","-X","ES"],"popUpData":{}}]})");
  SetRegion("ES-MD");
  auto found = TolvanCMPManager::FilterRulesByUserRegion(TolvanCMPManager::RCData().Rules(), "ES-MD", false);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Rule->alias, "Bad");
}

// ---- start-up ----

TEST_F(CMPWorld, OfflineEuPlayerIsAskedAndTheAnswerIsStoredAndApplied) {
  SetRegion("");
  helper->euUser = true;
  EXPECT_FALSE(Start());
  ASSERT_EQ(opened, std::vector<std::string>{"CMPPopUp:GDPR"});
  Answer(2);
  ASSERT_TRUE(StepUntilReady(3));
  EXPECT_EQ(TolvanCMPManager::CurrentResponse(), Response("GDPR", 2, "EU", "EU", true, true));
  EXPECT_EQ(TolvanCMPManager::CMP_Popups_Opened, std::vector<std::string>{"GDPR"});
  EXPECT_EQ(Flags().hasUserConsent, false);
  EXPECT_TRUE(Flags().noAds);
  EXPECT_TRUE(TolvanCMPManager::IsOnDemandPopUpAvalaible());
  EXPECT_TRUE(TolvanCMPManager::IsEUUser());
}

TEST_F(CMPWorld, NextStartWithAKnownRegionRewritesTheOfflineAnswerWithoutAsking) {
  Store().SetResponseAsCurrent(Response("GDPR", 1, "EU", "EU", true, false));
  SetRegion("ES-MD");
  ASSERT_TRUE(Start());
  EXPECT_TRUE(opened.empty());
  auto current = TolvanCMPManager::CurrentResponse();
  EXPECT_EQ(current.userRegion, "ES-MD");
  EXPECT_EQ(current.regionApplied, "ES");
  EXPECT_EQ(Flags().hasUserConsent, true);
  EXPECT_TRUE(TolvanCMPManager::CMP_Popups_Opened.empty());
}

TEST_F(CMPWorld, NonEuPlayerIsNotAskedAndGetsTheDefaultActions) {
  for (const char* region : {"", "sim:JP", "US-NY"}) {
    SetRegion(region);
    opened.clear();
    ASSERT_TRUE(Start()) << region;
    EXPECT_TRUE(opened.empty()) << region;
    EXPECT_EQ(Flags().hasUserConsent, true) << region;
    EXPECT_FALSE(TolvanCMPManager::IsOnDemandPopUpAvalaible()) << region;
  }
}

TEST_F(CMPWorld, CountryOnlyPlayerGetsATemporaryNotApplicableUntilTheStateIsKnown) {
  SetRegion("sim:US");
  ASSERT_TRUE(Start());
  EXPECT_EQ(TolvanCMPManager::CurrentResponse().alias, TolvanCMPManager::CMP_EMPTY_RULE);
  auto ccpa = Store().GetResponseFromList("CCPA");
  EXPECT_EQ(ccpa.response, 0);
  EXPECT_FALSE(ccpa.isPermanent);

  SetRegion("US-CA");
  EXPECT_FALSE(Start());
  EXPECT_EQ(opened, std::vector<std::string>{"CMPPopUp:CCPA"});
  Answer(2);
  ASSERT_TRUE(StepUntilReady(3));
  EXPECT_EQ(TolvanCMPManager::CurrentResponse().alias, "CCPA");
  EXPECT_EQ(Flags().doNotSell, true);
  EXPECT_TRUE(TolvanCMPManager::IsCCPAUser());
}

// A question closed without a choice (a click beside the card, the back key) answers 0: not answered.
struct UnansweredCase {
  const char* name;
  const char* region;  // see CMPWorld::SetRegion
};
class AnswerZero : public CMPWorld, public ::testing::WithParamInterface<UnansweredCase> {};

TEST_P(AnswerZero, KeepsThePrivacyButtonAndIsAskedAgainAtTheNextStart) {
  SetRegion(GetParam().region);
  helper->euUser = true;
  EXPECT_FALSE(Start());
  Answer(0);
  ASSERT_TRUE(StepUntilReady(3));
  EXPECT_EQ(TolvanCMPManager::CurrentResponse().response, 0);
  EXPECT_EQ(Flags().hasUserConsent, false) << "no choice is no consent, not the mediation's default";
  EXPECT_TRUE(TolvanCMPManager::IsOnDemandPopUpAvalaible()) << "the pop-up promised the choice under Settings";

  opened.clear();
  EXPECT_FALSE(Start()) << "the next start asks again";
  EXPECT_EQ(opened, std::vector<std::string>{"CMPPopUp:GDPR"});
  Answer(2);
  ASSERT_TRUE(StepUntilReady(3));
  EXPECT_EQ(TolvanCMPManager::CurrentResponse().alias, "GDPR");
  EXPECT_EQ(TolvanCMPManager::CurrentResponse().response, 2);
  EXPECT_EQ(Flags().hasUserConsent, false) << "the answer's actions ran";
  EXPECT_TRUE(TolvanCMPManager::IsOnDemandPopUpAvalaible());
}

INSTANTIATE_TEST_SUITE_P(Cases, AnswerZero,
                         ::testing::Values(UnansweredCase{"RegionKnown", "ES-MD"}, UnansweredCase{"RegionUnknown", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CMPWorld, AnUnansweredQuestionCanBeAnsweredFromTheSettings) {
  SetRegion("");
  helper->euUser = true;
  EXPECT_FALSE(Start());
  Answer(0);
  ASSERT_TRUE(StepUntilReady(3));
  std::optional<Response> got;
  TolvanCMPManager::OnDemandRuleUpdate([&](Response r) { got = r; });
  Step(3);
  EXPECT_EQ(opened.back(), "CMPPopUp:GDPR");
  Answer(1);
  Step(1);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->response, 1);
  EXPECT_EQ(TolvanCMPManager::CurrentResponse().response, 1);
  EXPECT_EQ(Flags().hasUserConsent, true);
}

TEST_F(CMPWorld, AnswerOfARemovedRuleFallsBackToTheRuleThatNowApplies) {
  SetRegion("ES-MD");
  Store().SetResponseAsCurrent(Response("OLD", 1, "ES", "ES-MD", true, false));
  EXPECT_FALSE(Start());
  EXPECT_EQ(opened, std::vector<std::string>{"CMPPopUp:GDPR"});
}

TEST_F(CMPWorld, StoredAnswersThatPointAtEachOtherEndInBoundedSteps) {
  // Two rules for the same code, each with a stored answer: the loop must end.
  SetRules(R"({"rules":[{"alias":"A","regionCodes":["ES"],"popUpData":{},"button1_actionList":[]},
                        {"alias":"B","regionCodes":["ES-MD"],"popUpData":{},"button1_actionList":[]}]})");
  SetRegion("ES-MD");
  Store().AddResponseToList(Response("A", 1, "ES-MD", "ES", true, false), false);
  Store().SetResponseAsCurrent(Response("B", 1, "ES", "ES", true, false));
  EXPECT_TRUE(Start());
}

TEST_F(CMPWorld, PopUpThatCannotOpenAnswersAtOnceAndDoesNotCountAsOpened) {
  popUpOpens = false;
  SetRegion("ES-MD");
  ASSERT_TRUE(Start());
  EXPECT_EQ(Store().GetResponseFromList("GDPR").response, 0);
  EXPECT_TRUE(TolvanCMPManager::CMP_Popups_Opened.empty()) << "nothing was shown: the start ad stays possible";
}

TEST_F(CMPWorld, PopUpThatDisappearsWithoutAnsweringEndsTheWait) {
  bool showing = true;
  TolvanCMPManager::hooks.isPopUpActive = [&](const std::string&) { return showing; };
  SetRegion("ES-MD");
  EXPECT_FALSE(Start());
  showing = false;
  EXPECT_TRUE(StepUntilReady(3));
}

TEST_F(CMPWorld, ReadyIsReportedOnceWhateverHappens) {
  SetRules("this is not json");
  SetRegion("ES-MD");
  EXPECT_TRUE(Start());
  Step(5);
  EXPECT_EQ(readyCalls, 1);
}

// ---- the platform form ----

const char* kPlatformRules = R"({"rules":[
  {"alias":"UMP","handledByGoogleCMP":true,"regionCodes":["ES"],"popUpData":{}},
  {"alias":"GDPR","regionCodes":["ES"],"popUpData":{"options":2},
   "button1_actionList":[{"actionType":"MaxGDPRConsent","repeatable":1,"parameter1":"true"}]}]})";

TEST_F(CMPWorld, PlatformFormThatAppliesSettlesTheConsent) {
  SetRules(kPlatformRules);
  SetRegion("ES-MD");
  form->successData = R"({"consentOverride":0})";
  ASSERT_TRUE(Start());
  EXPECT_TRUE(TolvanCMPManager::HandledByGoogleCMP);
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(form->runs.size(), 1u);
  EXPECT_EQ(form->runs[0].underAge, -1);
  EXPECT_FALSE(TolvanCMPManager::HasConsentFor(1));
  EXPECT_TRUE(TolvanCMPManager::IsOnDemandPopUpAvalaible());
}

struct PlatformFailure {
  const char* name;
  platform::consent::FakeConsentForm::Outcome outcome;
  bool gdpr;
};
class PlatformFallback : public CMPWorld, public ::testing::WithParamInterface<PlatformFailure> {};

TEST_P(PlatformFallback, TheClassicPathAsksWithTheOwnPopUp) {
  SetRules(kPlatformRules);
  SetRegion("ES-MD");
  TolvanCMPManager::PlatformFormTimeoutSeconds = 1.0f;
  form->outcome = GetParam().outcome;
  form->gdpr = GetParam().gdpr;
  EXPECT_FALSE(Start(90));
  EXPECT_EQ(opened, std::vector<std::string>{"CMPPopUp:GDPR"});
  EXPECT_FALSE(TolvanCMPManager::HandledByGoogleCMP);
  Answer(1);
  EXPECT_TRUE(StepUntilReady(3));
  EXPECT_EQ(readyCalls, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlatformFallback,
                         ::testing::Values(PlatformFailure{"Error", platform::consent::FakeConsentForm::Outcome::Fail, true},
                                           PlatformFailure{"NotUnderGdpr", platform::consent::FakeConsentForm::Outcome::Succeed, false},
                                           PlatformFailure{"Throws", platform::consent::FakeConsentForm::Outcome::Throw, true},
                                           PlatformFailure{"NeverAnswers", platform::consent::FakeConsentForm::Outcome::NeverAnswer, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CMPWorld, PlatformAnswersReachGameCodeOnTheMainThreadAndALateAnswerIsIgnored) {
  SetRules(kPlatformRules);
  SetRegion("ES-MD");
  TolvanCMPManager::PlatformFormTimeoutSeconds = 0.5f;
  form->hold = true;
  const auto mainThread = std::this_thread::get_id();
  std::thread::id readyOn;
  TolvanCMPManager::InitializeCMP([&] { readyOn = std::this_thread::get_id(), ready = true, ++readyCalls; });
  Step(40);  // past the limit: the classic path asks
  EXPECT_EQ(opened, std::vector<std::string>{"CMPPopUp:GDPR"});
  form->Release();  // the form's answer comes late, from its own thread
  Step(2);
  EXPECT_FALSE(TolvanCMPManager::HandledByGoogleCMP);
  Answer(1);
  EXPECT_TRUE(StepUntilReady(3));
  EXPECT_EQ(readyOn, mainThread);
  EXPECT_EQ(readyCalls, 1);
}

// ---- settings and old answers ----

TEST_F(CMPWorld, AskingAgainFromTheSettingsAppliesTheNewAnswerAtOnce) {
  SetRegion("ES-MD");
  EXPECT_FALSE(Start());
  Answer(1);
  ASSERT_TRUE(StepUntilReady(3));
  EXPECT_EQ(Flags().hasUserConsent, true);
  int changes = 0;
  TolvanCMP::ConsentFlags::OnChanged().Add([&] { ++changes; });

  ASSERT_TRUE(TolvanCMPManager::IsOnDemandPopUpAvalaible());
  std::optional<Response> got;
  TolvanCMPManager::OnDemandRuleUpdate([&](Response r) { got = r; });
  Step(3);
  EXPECT_EQ(opened.back(), "CMPPopUp:GDPR");
  std::optional<Response> second;
  TolvanCMPManager::OnDemandRuleUpdate([&](Response r) { second = r; });  // pressed again while open
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->IsEmpty());
  Answer(2);
  Step(1);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->alias, "GDPR");
  EXPECT_EQ(got->response, 2);
  EXPECT_EQ(TolvanCMPManager::CurrentResponse().response, 2);
  EXPECT_EQ(Flags().hasUserConsent, false);  // applied now, not at the next start
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(TolvanCMPManager::CMP_Popups_Opened.size(), 1u);  // only the start's question
}

TEST_F(CMPWorld, AskingAgainWithNothingToAskAnswersEmptyAtOnce) {
  SetRegion("sim:JP");
  ASSERT_TRUE(Start());
  std::optional<Response> got;
  TolvanCMPManager::OnDemandRuleUpdate([&](Response r) { got = r; });
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->IsEmpty());
}

TEST_F(CMPWorld, OldDialogAnswerIsCarriedOverAndRunsOnlyRepeatableActions) {
  SetRegion("FR-IDF");
  TolvanCMPManager::AdaptFromOld(2);
  ASSERT_TRUE(Start());
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(TolvanCMPManager::CurrentResponse(), Response("GDPR", 2, "FR", "FR-IDF", true, false));
  EXPECT_EQ(Flags().hasUserConsent, false);
  EXPECT_FALSE(Flags().noAds);  // "noads" does not repeat, and the answer is not new
}

}  // namespace

namespace {

TEST_F(CMPWorld, ADoNotSellAnswerGivesTheFlagsTheAdModuleReads) {
  CMPInitializer::InstallHooks();
  SetRegion("US-CA");
  EXPECT_FALSE(Start());
  Answer(2);  // do not sell
  ASSERT_TRUE(StepUntilReady(3));
  const auto& flags = TolvanCMP::ConsentFlags::Current();
  EXPECT_EQ(flags.doNotSell, true);
  EXPECT_FALSE(flags.hasUserConsent.has_value());  // no action of this rule gives it
  TolvanCMP::Actions::CMP_Action_MaxCCPAConsent::CheckMetaLDU();
  EXPECT_EQ(Flags().meta, (TolvanCMP::MetaDataProcessingOptions{{"LDU"}, 1, 1000}));
}

}  // namespace
