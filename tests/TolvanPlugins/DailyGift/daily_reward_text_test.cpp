// A booster's minutes on a day slate of the gift panel: whole hours and minutes in words, singular
// or plural, with 59 minutes counted as the next whole hour.
#include <gtest/gtest.h>

#include "TolvanPlugins/DailyGift/DailyGiftPanelUI.h"
#include "TolvanPlugins/ValkoLocalization/LoadCSVLoader.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "tests/TolvanPlugins/ValkoLocalization/localization_fixture.h"

namespace {

// One length in minutes and the exact words for it. The name becomes the test's suffix, so it must
// be unique and hold no spaces.
struct BoosterCase {
  const char* name;
  int minutes;
  const char* text;
  friend void PrintTo(const BoosterCase& c, std::ostream* os) { *os << c.name; }
};

class BoosterText : public loc_test::LocalizationTest, public ::testing::WithParamInterface<BoosterCase> {
 protected:
  // Sets up a small English localization by hand, because BoosterText takes its words from the
  // shared Localization.
  BoosterText() {
    // The first row names the columns, and each later row gives a key and its English word. The
    // four keys cover singular and plural of both units.
    auto [dict, languages] = LoadCSVLoader::ParseCSV(
        "KEY,EN\n<HOUR>,hour\n<HOURS>,hours\n<MINUTE>,minute\n<MINUTES>,minutes\n");
    auto instance = std::make_shared<Localization>();
    instance->dict = dict;
    instance->AvalaibleLanguages = *languages;
    auto prefs = Prefs();
    prefs->selectedLanguage = SystemLanguage::English;
    instance->SetPreferences(prefs);
    // Installs the instance and marks it ready directly, so no language file is loaded.
    Localization::_l = instance;
    Localization::Initilized = true;
  }
};

TEST_P(BoosterText, ReadsAsHoursOrMinutes) {
  EXPECT_EQ(DailyReward_Slate::BoosterText(GetParam().minutes), GetParam().text);
}

// 59 counts as 60, so 119 (1 hour 59) becomes 2 hours with no minutes left. The whole hours choose
// the word: 90 is "1:30 hour", 125 is "2:05 hours", with the minutes padded to two digits. 0 takes
// the singular.
INSTANTIATE_TEST_SUITE_P(Minutes, BoosterText,
                         ::testing::Values(BoosterCase{"NoMinutes", 0, "0 minute"}, BoosterCase{"OneMinute", 1, "1 minute"},
                                           BoosterCase{"HalfAnHour", 30, "30 minutes"},
                                           BoosterCase{"FiftyNineIsAnHour", 59, "1 hour"},
                                           BoosterCase{"OneHour", 60, "1 hour"},
                                           BoosterCase{"HourAndAHalf", 90, "1:30 hour"},
                                           BoosterCase{"AlmostTwoHours", 119, "2 hours"},
                                           BoosterCase{"TwoHoursFive", 125, "2:05 hours"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
