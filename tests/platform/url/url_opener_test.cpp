#include "platform/url/url_opener.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

struct RefusedCase {
  const char* name;
  const char* address;
};

class UrlOpenerRefusal : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(UrlOpenerRefusal, IsRefusedAndNothingIsOpened) {
  eng::Engine engine;
  eng::Log::SetConsole(false);
  auto fake = std::make_shared<platform::url::RecordingUrlOpener>();
  platform::url::SetOpener(fake);
  EXPECT_FALSE(platform::url::OpenURL(GetParam().address));
  EXPECT_TRUE(fake->opened().empty());
  eng::Log::SetConsole(true);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, UrlOpenerRefusal,
    ::testing::Values(RefusedCase{"Empty", ""}, RefusedCase{"FileScheme", "file:///etc/passwd"},
                      RefusedCase{"JavascriptScheme", "javascript:alert(1)"},
                      RefusedCase{"OptionLike", "--help"}, RefusedCase{"MailToWithoutRecipient", "mailto:"},
                      RefusedCase{"MailToWithoutDomain", "mailto:team@"},
                      RefusedCase{"NoHost", "https:///path"}, RefusedCase{"Space", "https://a.b/x y"},
                      RefusedCase{"Newline", "https://a.b/\nrm -rf"}, RefusedCase{"DoubleQuote", "https://a.b/\"x"},
                      RefusedCase{"SingleQuote", "https://a.b/'x"}, RefusedCase{"Backtick", "https://a.b/`id`"},
                      RefusedCase{"Backslash", "https://a.b\\c"}, RefusedCase{"AngleBracket", "https://a.b/<x>"},
                      RefusedCase{"Delete", "https://a.b/\x7f"}, RefusedCase{"IllFormedUtf8", "https://a.b/\xff"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UrlOpener, PlainWebAddressesAreHandedToTheOpener) {
  eng::Engine engine;
  eng::Log::SetConsole(false);
  auto fake = std::make_shared<platform::url::RecordingUrlOpener>();
  platform::url::SetOpener(fake);
  EXPECT_TRUE(platform::url::OpenURL("https://example.org/privacy?lang=es#top"));
  EXPECT_TRUE(platform::url::OpenURL("HTTP://example.org"));
  EXPECT_TRUE(platform::url::OpenURL("mailto:team@example.org?subject=Hi"));
  EXPECT_EQ(fake->opened(), (std::vector<std::string>{"https://example.org/privacy?lang=es#top", "HTTP://example.org",
                                                      "mailto:team@example.org?subject=Hi"}));
  fake->succeed = false;
  EXPECT_FALSE(platform::url::OpenURL("https://example.org"));
  eng::Log::SetConsole(true);
}

TEST(UrlOpener, ByDefaultNothingIsLaunched) {
  eng::Engine engine;
  EXPECT_NE(dynamic_cast<platform::url::RecordingUrlOpener*>(platform::url::Current().get()), nullptr);
}

}  // namespace
