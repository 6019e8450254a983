// The bridge to the platform consent form: the consent record's answers, its log text, and the
// arguments each run passes to the library.
#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/resources.h"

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

#include "TolvanPlugins/Firebase_Template/Firebase_Template.h"
#include "platform/firebase/crash_reporting.h"
#include "platform/firebase/dependency_check.h"

namespace {

namespace pf = platform::firebase;

TEST_F(CMPWorld, ConsentStringsAndDeviceIdsNeverReachCrashReports) {
  auto reporter = std::make_shared<pf::FakeCrashReporter>();
  pf::SetCrashReporter(reporter);
  pf::SetDependencyChecker(std::make_shared<pf::FakeDependencyChecker>(pf::DependencyStatus::Available,
                                                                      pf::FakeDependencyChecker::AnswerMode::Inline));
  eng::GameObject::Create("Bootstrap")->AddComponent<Firebase_Template>()->Initialize(nullptr);
  Step();
  ASSERT_TRUE(Firebase_Template::DependenciesValid);

  const std::string device = "FEDCBA9876543210FEDCBA9876543210";
  setenv("WORDGAME_CONSENT_TEST_DEVICES", device.c_str(), 1);
  SetRules(R"({"rules":[{"alias":"UMP","handledByGoogleCMP":true,"popUpData":{}},
                        {"alias":"UMP2","handledByGoogleCMP":true,"popUpData":{}}]})");
  SetRegion("ES-MD");
  form->gdpr = false;  // both tries run and log, then the classic path
  form->successData = R"({"IABTCF_PurposeConsents":"1010101010","IABTCF_VendorConsents":")" + std::string(800, '1') + "\"}";
  EXPECT_TRUE(Start(20));
  form->outcome = platform::consent::FakeConsentForm::Outcome::Fail;
  form->errorText = "no form";
  EXPECT_TRUE(Start(20));
  unsetenv("WORDGAME_CONSENT_TEST_DEVICES");
  Step(2);

  ASSERT_FALSE(reporter->reports().empty());  // the error of the failed form is reported
  for (const auto& r : reporter->reports()) {
    EXPECT_EQ(r.text.find("1010101010"), std::string::npos) << r.text;
    EXPECT_EQ(r.text.find(device), std::string::npos) << r.text;
  }
}

TEST_F(CMPWorld, AGdprRuleWithoutPopUpDataDoesNotApply) {
  SetRules(R"({"rules":[{"alias":"GDPR","regionCodes":["ES"]}]})");
  SetRegion("");
  helper->euUser = true;
  EXPECT_TRUE(Start(3));
  EXPECT_TRUE(opened.empty());
}

TEST(ConsentModuleOrder, RunsAfterTheProfileAdaptationInTheCodeAndTheShippedSettings) {
  const auto& deps = *CMPInitializer::Dependencies;
  EXPECT_NE(std::find(deps.begin(), deps.end(), "GameFlow: Profile Adaptation"), deps.end());
  auto text = eng::Resources::LoadText("TolvanControllerSettings");
  ASSERT_TRUE(text);
  auto json = nlohmann::json::parse(*text);
  bool found = false;
  for (const auto& link : json["Links"])
    if (link["tolvanName"] == "CMP") {
      found = true;
      auto d = link["_dependencies"].get<std::vector<std::string>>();
      EXPECT_NE(std::find(d.begin(), d.end(), "GameFlow: Profile Adaptation"), d.end());
    }
  EXPECT_TRUE(found);
}

}  // namespace

#include <filesystem>
#include <unistd.h>

#include "engine/core/paths.h"
#include "engine/input/input.h"
#include "engine/ui/selectable.h"
#include "platform/consent/consent_form.h"
#include "engine/ui/text.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"

namespace {

// The desktop form in the window: the player taps "Consent" and the start goes on.
TEST_F(CMPWorld, TheDesktopFormIsAnsweredInTheWindowAndRemembered) {
  const auto folder = std::filesystem::temp_directory_path() / ("cmp_form_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  eng::Paths::SetPersistentDataPath(folder.string());
  setenv("WORDGAME_CONSENT_GDPR", "1", 1);
  platform::consent::SetForm(std::make_shared<platform::consent::DesktopConsentForm>());
  SetRules(R"({"rules":[{"alias":"UMP","handledByGoogleCMP":true,"popUpData":{}}]})");
  SetRegion("ES-MD");

  EXPECT_FALSE(Start(5));
  eng::Button* consent = nullptr;
  for (auto* b : engine.FindObjectsOfType<eng::Button>())
    if (b->gameObject()->name() == "Consent") consent = b;
  ASSERT_TRUE(consent);
  const eng::Vec3 p = consent->gameObject()->transform()->position();
  eng::Input::FeedMouseButton(0, true, {p.x, p.y});
  Step();
  eng::Input::FeedMouseButton(0, false, {p.x, p.y});
  Step();
  auto desktop = std::dynamic_pointer_cast<platform::consent::DesktopConsentForm>(platform::consent::Form());
  EXPECT_FALSE(desktop->formShown());
  desktop->JoinAnswers();  // the answer has come from the form's thread
  EXPECT_TRUE(StepUntilReady(2));
  EXPECT_TRUE(TolvanCMPManager::HandledByGoogleCMP);
  EXPECT_TRUE(TolvanCMPManager::HasConsentFor(1));
  EXPECT_TRUE(std::filesystem::exists(folder / "consent_form.json"));

  platform::consent::SetForm(nullptr);  // the next run's form answers from the file, without a view
  unsetenv("WORDGAME_CONSENT_GDPR");
  eng::Paths::SetPersistentDataPath("");
  std::filesystem::remove_all(folder);
}

// The desktop form speaks the player's language: once the consent module is installed, a German
// player reads German on both pages, whole in their places, and no English text is left.
TEST_F(CMPWorld, TheDesktopFormIsInThePlayersLanguage) {
  CMPInitializer::InstallHooks();
  Localization::Initialize(nullptr, SystemLanguage::German, false, nullptr);
  auto form = std::make_shared<platform::consent::DesktopConsentForm>();
  platform::consent::ShowDesktopFormView(*form);
  Step();
  std::vector<std::string> shown;
  for (auto* text : engine.FindObjectsOfType<eng::Text>(true)) {
    shown.push_back(text->text());
    if (text->gameObject()->activeInHierarchy()) {
      EXPECT_EQ(eng::TextFitFault(*text), "") << text->text();
    }
  }
  auto has = [&](const std::string& t) { return std::find(shown.begin(), shown.end(), t) != shown.end(); };
  EXPECT_TRUE(has("Einwilligen"));
  EXPECT_TRUE(has("Nicht einwilligen"));
  EXPECT_TRUE(has("Auswahl bestätigen")) << "the purposes page too";
  for (const char* english : {"Consent", "Do not consent", "Manage options", "Manage your choices", "Confirm choices",
                              "Personalised advertising", "Measure performance"})
    EXPECT_FALSE(has(english)) << english;
  platform::consent::HideDesktopFormView();
  Localization::ChangeLanguage(SystemLanguage::English);
}

}  // namespace
