// The bridge to the platform consent form: the consent record's answers, its log text, and the
// arguments each run passes to the library.
#include <cstdlib>

#include "tests/TolvanPlugins/TolvanCMP/cmp_fixture.h"

namespace {

using Data = GoogleCMPAndroid::TolvanUMPData;
using cmptest::CMPWorld;

Data Read(const std::string& json) {
  Data d;
  EXPECT_TRUE(eng::FromJson(json, d));
  return d;
}

TEST(ConsentRecordAnswers, ADeclinedOverrideDeclinesEveryQuestionThePurposeOneIncluded) {
  Data declined = Read(R"({"consentOverride":0,"IABTCF_PurposeConsents":"1111"})");
  for (int n : {1, 2, 755}) {
    EXPECT_FALSE(declined.GetPurposeConsent(n)) << n;
    EXPECT_FALSE(declined.GetVendorConsent(n)) << n;
  }
  Data granted(1);
  EXPECT_TRUE(granted.GetPurposeConsent(1));
  EXPECT_TRUE(granted.GetVendorLI(9));
}

TEST(ConsentRecordAnswers, StringsAnswerByPositionFromOne) {
  Data d = Read(R"({"IABTCF_PurposeConsents":"1101"})");
  EXPECT_EQ(d.consentOverride, -1);
  const bool expected[] = {false, true, true, false, true, false};  // purposes 0..5
  for (int n = 0; n <= 5; ++n) EXPECT_EQ(d.GetPurposeConsent(n), expected[n]) << "purpose " << n;
  EXPECT_FALSE(d.GetVendorConsent(1));  // absent string
}

TEST(ConsentRecordAnswers, LogTextNamesGooglesVendorOnlyForALongVendorString) {
  Data shortVendors = Read(R"({"IABTCF_VendorConsents":"1"})");
  EXPECT_EQ(shortVendors.ToString().find("GoogleVendor: "), std::string::npos);
  Data longVendors;
  longVendors.IABTCF_VendorConsents = std::string(754, '0') + "1";
  longVendors.IABTCF_PurposeConsents = "11";
  const std::string text = longVendors.ToString();
  EXPECT_EQ(text.rfind("UMP Debug:\nGoogleVendor: 1\nPurposes: 11\n", 0), 0u) << text;
}

TEST_F(CMPWorld, RunsPassTheDebugUnderAgeAndOnlyWellFormedTestDevices) {
  GoogleCMPAndroid::DebugUnderAgeOfConsent = 1;
  setenv("WORDGAME_CONSENT_TEST_DEVICES", "0123456789ABCDEF0123456789ABCDEF,not-a-device,0123456789abcdef0123456789abcdef", 1);
  GoogleCMPAndroid::RunCMPConsent(nullptr, nullptr, -1);
  unsetenv("WORDGAME_CONSENT_TEST_DEVICES");
  ASSERT_EQ(form->runs.size(), 1u);
  EXPECT_EQ(form->runs[0].underAge, 1);
  EXPECT_EQ(form->runs[0].debugGeography, -1);
  EXPECT_EQ(form->runs[0].testDevices, std::vector<std::string>{"0123456789ABCDEF0123456789ABCDEF"});
}

}  // namespace
