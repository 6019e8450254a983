// The desktop stand-in of the Android helper library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/android/android_utils.h"

namespace pa = platform::android;

namespace {

TEST(AndroidStandInTest, DesktopDefaultsAreTheStricterOnes) {
  pa::DesktopHelperLibrary desktop(pa::DesktopHelperSettings{});
  EXPECT_TRUE(desktop.IsEU());
  EXPECT_EQ(desktop.GetSDKLevel(), -1);
  EXPECT_EQ(desktop.GetCountryCode().rfind("unknown,", 0), 0u);
  EXPECT_NE(desktop.IsGooglePlayServicesAvailable(), 0);
  pa::DesktopHelperSettings set;
  set.countryAnswer = "sim,ES";
  set.euUser = false;
  EXPECT_EQ(pa::DesktopHelperLibrary(set).GetCountryCode(), "sim,ES");
}

TEST(AndroidStandInTest, TerritoryOfTheLocale) {
  const std::pair<const char*, const char*> cases[] = {
      {"es_ES.UTF-8", "ES"}, {"fr-CA", "CA"}, {"de_DE@euro", "DE"}, {"C.UTF-8", "XX"},
      {"POSIX", "XX"},       {"en", "XX"},    {"sr_Latn_RS", "RS"}, {"zh-Hant-tw", "TW"},
  };
  for (auto& [locale, territory] : cases) EXPECT_EQ(pa::TerritoryOfLocale(locale), territory) << locale;
}

TEST(AndroidStandInTest, EnvironmentOverridesTheSettings) {
  setenv("WORDGAME_EU_USER", "0", 1);
  setenv("WORDGAME_COUNTRY_ANSWER", "network,FR", 1);
  setenv("WORDGAME_SDK_LEVEL", "33", 1);
  auto s = pa::DesktopHelperSettings::FromEnvironment();
  unsetenv("WORDGAME_EU_USER");
  unsetenv("WORDGAME_COUNTRY_ANSWER");
  unsetenv("WORDGAME_SDK_LEVEL");
  EXPECT_FALSE(s.euUser);
  EXPECT_EQ(s.countryAnswer, "network,FR");
  EXPECT_EQ(s.sdkLevel, 33);
}

TEST(AndroidStandInTest, DialogWaitsForAClick) {
  pa::DesktopHelperLibrary desktop(pa::DesktopHelperSettings{});
  int clicked = -1;
  desktop.ShowDialog("Rate us?", "Yes", "No", "Later", [&](int b) { clicked = b; });
  ASSERT_TRUE(desktop.pendingDialog());
  desktop.ClickDialog(1);
  EXPECT_EQ(clicked, 1);
  EXPECT_FALSE(desktop.pendingDialog());
  desktop.ClickDialog(0);  // nothing pending: nothing happens
  EXPECT_EQ(clicked, 1);
}

}  // namespace

namespace {
TEST(AndroidStandInEu, TheDesktopEuCheckFollowsTheLocaleUnlessTheEnvironmentSaysSo) {
  const char* saved = std::getenv("LANG");
  const std::string restore = saved ? saved : "";
  if (std::getenv("LC_ALL") || std::getenv("LC_MESSAGES")) GTEST_SKIP() << "LC_ALL or LC_MESSAGES decide the locale here";
  struct Case {
    const char* lang;
    const char* env;  // WORDGAME_EU_USER, or null
    bool eu;
  };
  for (const Case& c : {Case{"es_ES.UTF-8", nullptr, true}, Case{"en_US.UTF-8", nullptr, false},
                        Case{"C.UTF-8", nullptr, false}, Case{"en_US.UTF-8", "1", true}, Case{"de_DE", "0", false}}) {
    setenv("LANG", c.lang, 1);
    if (c.env) setenv("WORDGAME_EU_USER", c.env, 1); else unsetenv("WORDGAME_EU_USER");
    EXPECT_EQ(platform::android::DesktopHelperSettings::FromEnvironment().euUser, c.eu) << c.lang;
  }
  unsetenv("WORDGAME_EU_USER");
  if (saved) setenv("LANG", restore.c_str(), 1); else unsetenv("LANG");
}
}  // namespace
