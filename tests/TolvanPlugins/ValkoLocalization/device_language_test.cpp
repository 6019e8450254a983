// The device's language from the desktop's locale settings.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TolvanPlugins/ValkoLocalization/SystemLanguage.h"

namespace {

using L = SystemLanguage;

struct EnvCase {
  std::map<std::string, std::string> env;
  L expected;
};

TEST(DeviceLanguage, FromTheLocaleEnvironment) {
  const std::vector<EnvCase> cases = {
      {{{"LANG", "es_ES.UTF-8"}}, L::Spanish},
      {{{"LANG", "C.UTF-8"}}, L::Unknown},
      {{{"LANG", "POSIX"}}, L::Unknown},
      {{}, L::Unknown},
      {{{"LANG", "es_ES.UTF-8"}, {"LC_ALL", "fr_FR.UTF-8"}}, L::French},        // LC_ALL overrides
      {{{"LANG", "es_ES.UTF-8"}, {"LC_MESSAGES", "de_DE@euro"}}, L::German},    // then LC_MESSAGES
      {{{"LANG", "es_ES.UTF-8"}, {"LC_ALL", ""}}, L::Spanish},                  // empty counts as unset
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "pt_BR:en"}}, L::Portuguese},     // the priority list first
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "xx:de"}}, L::German},            // its first known entry
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "xx"}}, L::English},
      {{{"LANG", "C"}, {"LANGUAGE", "fr"}}, L::Unknown},                        // ignored in the C locale
      {{{"LANG", "es_ES.UTF-8"}, {"LC_ALL", "C.UTF-8"}}, L::Unknown},
  };
  for (const EnvCase& c : cases) {
    auto lookup = [&c](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    std::string described;
    for (auto& [k, v] : c.env) described += k + "=" + v + " ";
    EXPECT_EQ(DeviceLanguageFromEnvironment(lookup), c.expected) << described;
  }
}

TEST(DeviceLanguage, LocaleNames) {
  struct Case {
    const char* locale;
    L expected;
  };
  for (const Case& c : std::vector<Case>{{"de", L::German},
                                         {"fr-CA", L::French},
                                         {"pt_BR.utf8", L::Portuguese},
                                         {"nb_NO.UTF-8", L::Norwegian},
                                         {"sr_RS@latin", L::SerboCroatian},
                                         {"he_IL", L::Hebrew},
                                         {"zh", L::Chinese},
                                         {"zh_CN.UTF-8", L::ChineseSimplified},
                                         {"zh_TW.UTF-8", L::ChineseTraditional},
                                         {"zh-Hant-HK", L::ChineseTraditional},
                                         {"zh-Hans", L::ChineseSimplified},
                                         {"hi_IN", L::Hindi},
                                         {"eo", L::Unknown},
                                         {"", L::Unknown}}) {
    EXPECT_EQ(SystemLanguageFromLocale(c.locale), c.expected) << c.locale;
  }
}

}  // namespace
