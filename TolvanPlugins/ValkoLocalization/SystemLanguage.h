#pragma once
// The languages the game knows, numbered as the platform numbers its system languages. The numbers
// are stored: the profile keeps the chosen language as its number, and the settings asset
// "LocalizationPrefs" keeps languages as numbers.
//
// The device's language on this desktop comes from the locale settings of the environment (see
// DeviceLanguageFromEnvironment).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

enum class SystemLanguage : int32_t {
  Afrikaans = 0,
  Arabic = 1,
  Basque = 2,
  Belarusian = 3,
  Bulgarian = 4,
  Catalan = 5,
  Chinese = 6,
  Czech = 7,
  Danish = 8,
  Dutch = 9,
  English = 10,
  Estonian = 11,
  Faroese = 12,
  Finnish = 13,
  French = 14,
  German = 15,
  Greek = 16,
  Hebrew = 17,
  Hungarian = 18,
  Icelandic = 19,
  Indonesian = 20,
  Italian = 21,
  Japanese = 22,
  Korean = 23,
  Latvian = 24,
  Lithuanian = 25,
  Norwegian = 26,
  Polish = 27,
  Portuguese = 28,
  Romanian = 29,
  Russian = 30,
  SerboCroatian = 31,
  Slovak = 32,
  Slovenian = 33,
  Spanish = 34,
  Swedish = 35,
  Thai = 36,
  Turkish = 37,
  Ukrainian = 38,
  Vietnamese = 39,
  ChineseSimplified = 40,
  ChineseTraditional = 41,
  Hindi = 42,
  Unknown = 43,
};

inline constexpr int32_t kSystemLanguageCount = 44;

// The member's name as the enumeration spells it ("ChineseSimplified"); "Unknown" for a number
// outside the enumeration.
std::string SystemLanguageName(SystemLanguage language);

// The language of a POSIX or BCP 47 locale name: "es_ES.UTF-8", "pt-BR", "zh_TW", "de_DE@euro",
// "sr_RS@latin". Only the language part (and, for Chinese, the script or region) matters. "C",
// "POSIX", an empty text and a language the enumeration lacks give Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

// The device's language from the environment, with gettext's rules: the locale in effect for
// messages is the first non-empty of LC_ALL, LC_MESSAGES and LANG; unless that locale is "C" or
// "POSIX" (or unset), the colon-separated priority list LANGUAGE is tried first, entry by entry.
// The first entry that names a known language wins; Unknown when none does.
// `getenv` is the environment lookup (tests pass their own).
using EnvironmentLookup = std::function<const char*(const char*)>;
SystemLanguage DeviceLanguageFromEnvironment(const EnvironmentLookup& getenv);
SystemLanguage DeviceLanguageFromEnvironment();
