// The desktop consent form: it asks once, answers from its own thread, keeps the answer in the data
// folder, and asks again when that file cannot be read.
#include "platform/consent/consent_form.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace {

namespace pc = platform::consent;
namespace fs = std::filesystem;

struct Recorder : pc::ConsentCallback {
  std::mutex mutex;
  std::vector<std::string> answers;
  std::thread::id thread;
  void OnError(int code, const std::string&) override { Keep("error " + std::to_string(code)); }
  void OnSuccess(const std::string&, const std::string& data) override { Keep(data); }
  void Keep(const std::string& s) {
    std::lock_guard lock(mutex);
    answers.push_back(s);
    thread = std::this_thread::get_id();
  }
};

class DesktopFormTest : public ::testing::Test {
 protected:
  DesktopFormTest() {
    eng::Log::SetConsole(false);
    folder = fs::temp_directory_path() / ("consent_form_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    eng::Paths::SetPersistentDataPath(folder.string());
    setenv("WORDGAME_CONSENT_GDPR", "1", 1);
  }
  ~DesktopFormTest() override {
    unsetenv("WORDGAME_CONSENT_GDPR");
    eng::Paths::SetPersistentDataPath("");
    fs::remove_all(folder);
  }
  // A form whose view is only counted.
  std::shared_ptr<pc::DesktopConsentForm> NewForm() {
    auto form = std::make_shared<pc::DesktopConsentForm>();
    form->showView = [this](pc::DesktopConsentForm&) { ++shown; };
    form->hideView = [] {};
    return form;
  }
  // Runs a consent and waits for the form's own thread to answer (the form joins it when destroyed).
  std::vector<std::string> RunAndCollect(std::shared_ptr<pc::DesktopConsentForm> form, auto&& afterRun) {
    auto r = std::make_shared<Recorder>();
    form->RunConsent(r, -1, -1, {});
    afterRun(*form);
    form.reset();
    EXPECT_NE(r->thread, std::this_thread::get_id());
    return r->answers;
  }

  eng::Engine engine;
  fs::path folder;
  int shown = 0;
};

TEST_F(DesktopFormTest, AsksOnceThenAnswersFromTheStoredChoice) {
  auto first = RunAndCollect(NewForm(), [](pc::DesktopConsentForm& f) {
    EXPECT_TRUE(f.formShown());
    f.Answer({"decline", "0000000000"});
  });
  EXPECT_EQ(first, std::vector<std::string>{R"({"consentOverride":0})"});
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(fs::exists(folder / "consent_form.json"));

  auto second = RunAndCollect(NewForm(), [](pc::DesktopConsentForm& f) { EXPECT_FALSE(f.formShown()); });
  EXPECT_EQ(second, std::vector<std::string>{R"({"consentOverride":0})"});
  EXPECT_EQ(shown, 1);
}

TEST_F(DesktopFormTest, ManagedChoicesBecomeThePurposeString) {
  auto answers = RunAndCollect(NewForm(), [](pc::DesktopConsentForm& f) { f.Answer({"custom", "1000001110"}); });
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_NE(answers[0].find(R"("IABTCF_PurposeConsents":"1000001110")"), std::string::npos);
  EXPECT_TRUE(NewForm()->CanShowNonPersonalizedAds());
  EXPECT_FALSE(NewForm()->CanShowPersonalizedAds());
}

TEST_F(DesktopFormTest, AnUnreadableStoredChoiceAsksAgainAndIsReplaced) {
  std::ofstream(folder / "consent_form.json") << "{not json";
  auto answers = RunAndCollect(NewForm(), [](pc::DesktopConsentForm& f) {
    EXPECT_TRUE(f.formShown());
    f.Answer({"consent", "1111111111"});
  });
  EXPECT_EQ(answers, std::vector<std::string>{R"({"consentOverride":1})"});
  EXPECT_EQ(pc::ReadStoredConsent()->choice, "consent");
}

TEST_F(DesktopFormTest, OutsideTheGdprNothingIsAsked) {
  setenv("WORDGAME_CONSENT_GDPR", "0", 1);
  auto answers = RunAndCollect(NewForm(), [](pc::DesktopConsentForm& f) { EXPECT_FALSE(f.formShown()); });
  EXPECT_EQ(answers, std::vector<std::string>{"{}"});
  EXPECT_FALSE(NewForm()->IsPrivacySettingsButtonEnabled());
}

TEST(ConsentTerritories, EuByLocaleTerritory) {
  for (const char* t : {"ES", "DE", "NO", "GB"}) EXPECT_TRUE(pc::IsGDPRTerritory(t)) << t;
  for (const char* t : {"US", "XX", "BR", ""}) EXPECT_FALSE(pc::IsGDPRTerritory(t)) << t;
}

}  // namespace
