/*
 * Turns locale names into the language numbers the game stores, and those numbers back into names.
 * An environment lookup picks one locale text or walks a colon-separated list of them; each text
 * is cut down to its language subtag and looked up in a fixed table, and Chinese goes through a
 * second step that reads script and region. Nothing is kept between calls, and a text that leads
 * nowhere comes back as Unknown rather than as an error.
 */
#include "TolvanPlugins/ValkoLocalization/SystemLanguage.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace {

// Indexed by the enumeration's number, so the order here must follow SystemLanguage exactly. A
// list shorter than kSystemLanguageCount still compiles and leaves null pointers at its end, which
// SystemLanguageName would then turn into a string.
constexpr std::array<const char*, kSystemLanguageCount> kNames = {
    "Afrikaans",  "Arabic",     "Basque",     "Belarusian", "Bulgarian",     "Catalan",           "Chinese",
    "Czech",      "Danish",     "Dutch",      "English",    "Estonian",      "Faroese",           "Finnish",
    "French",     "German",     "Greek",      "Hebrew",     "Hungarian",     "Icelandic",         "Indonesian",
    "Italian",    "Japanese",   "Korean",     "Latvian",    "Lithuanian",    "Norwegian",         "Polish",
    "Portuguese", "Romanian",   "Russian",    "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",       "Turkish",    "Ukrainian",  "Vietnamese",    "ChineseSimplified", "ChineseTraditional",
    "Hindi",      "Unknown",
};

// ISO 639 language subtags (two- and three-letter, lower case) as locales write them.
constexpr std::pair<const char*, SystemLanguage> kLocaleLanguages[] = {
    {"af", SystemLanguage::Afrikaans},  {"afr", SystemLanguage::Afrikaans},
    {"ar", SystemLanguage::Arabic},     {"ara", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},     {"eus", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bel", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},  {"bul", SystemLanguage::Bulgarian},
    {"ca", SystemLanguage::Catalan},    {"cat", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},    {"zho", SystemLanguage::Chinese},
    {"cs", SystemLanguage::Czech},      {"ces", SystemLanguage::Czech},
    {"da", SystemLanguage::Danish},     {"dan", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},      {"nld", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},    {"eng", SystemLanguage::English},
    {"et", SystemLanguage::Estonian},   {"est", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},    {"fao", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},    {"fin", SystemLanguage::Finnish},
    {"fr", SystemLanguage::French},     {"fra", SystemLanguage::French},
    {"de", SystemLanguage::German},     {"deu", SystemLanguage::German},
    {"el", SystemLanguage::Greek},      {"ell", SystemLanguage::Greek},
    {"he", SystemLanguage::Hebrew},     {"iw", SystemLanguage::Hebrew},     {"heb", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},  {"hun", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic},  {"isl", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian}, {"in", SystemLanguage::Indonesian}, {"ind", SystemLanguage::Indonesian},
    {"it", SystemLanguage::Italian},    {"ita", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},   {"jpn", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},     {"kor", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},    {"lav", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian}, {"lit", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},  {"nb", SystemLanguage::Norwegian},  {"nn", SystemLanguage::Norwegian},
    {"nor", SystemLanguage::Norwegian}, {"nob", SystemLanguage::Norwegian}, {"nno", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},     {"pol", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese}, {"por", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},   {"ron", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},    {"rus", SystemLanguage::Russian},
    {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
    {"hbs", SystemLanguage::SerboCroatian}, {"srp", SystemLanguage::SerboCroatian},
    {"hrv", SystemLanguage::SerboCroatian}, {"bos", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},     {"slk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},  {"slv", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},    {"spa", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},    {"swe", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},       {"tha", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},    {"tur", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},  {"ukr", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese}, {"vie", SystemLanguage::Vietnamese},
    {"hi", SystemLanguage::Hindi},      {"hin", SystemLanguage::Hindi},
};

// Lowers byte by byte, which is enough for the ASCII subtags compared here. The cast to unsigned
// char is needed because std::tolower is undefined for negative values other than EOF.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The codeset and modifier are cut off first, so "C.UTF-8" counts as "C". An empty text, or one
// that starts with "." or "@", also counts as the C locale. The comparison is case-sensitive.
bool IsCLocale(std::string_view locale) {
  std::string_view base = locale.substr(0, locale.find_first_of(".@"));
  return base.empty() || base == "C" || base == "POSIX";
}

// Chinese by script or region: "zh_TW", "zh-Hant", "zh_HK" write the traditional script, "zh_CN",
// "zh-Hans", "zh_SG" the simplified one; a bare "zh" names no script.
SystemLanguage Chinese(std::string_view rest, std::string_view modifier) {
  // The modifier is joined on as one more tag, so a script named after "@" is weighed like one in
  // the main part: "TW" with the modifier "x" becomes "tw-x".
  std::string tags = Lower(rest);
  if (!modifier.empty()) tags += "-" + Lower(modifier);
  bool simplified = false;
  size_t start = 0;
  // The bound is inclusive so that an empty text or a trailing separator still gives one last,
  // empty tag, which is skipped. For "hant-tw" the first tag already returns; for "cn" the loop
  // marks simplified and leaves at the missing separator.
  while (start <= tags.size()) {
    size_t end = tags.find_first_of("_-", start);
    std::string tag = tags.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (tag == "hant" || tag == "tw" || tag == "hk" || tag == "mo") return SystemLanguage::ChineseTraditional;
    // Any tag outside the traditional list counts as simplified, not just "cn", "hans" or "sg".
    // The decision waits until the loop ends because a later tag may still name the traditional
    // script.
    if (!tag.empty()) simplified = true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return simplified ? SystemLanguage::ChineseSimplified : SystemLanguage::Chinese;
}

}  // namespace

std::string SystemLanguageName(SystemLanguage language) {
  auto n = static_cast<int32_t>(language);
  // The number may come from stored data, so it is checked before it is used as an index; 44 or -1
  // gives "Unknown" instead of a read outside the table.
  if (n < 0 || n >= kSystemLanguageCount) return "Unknown";
  return kNames[static_cast<size_t>(n)];
}

// Works on views into the caller's text and copies only the language subtag. For
// "sr_RS.UTF-8@latin" the modifier becomes "latin", the rest shrinks to "sr_RS", and the split
// leaves "sr" to look up and "RS" as the region.
SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
  if (IsCLocale(locale)) return SystemLanguage::Unknown;
  std::string_view modifier;
  // The modifier comes off before the codeset because it stands last in a POSIX name; cutting at
  // the dot first would lose it along with the codeset.
  if (size_t at = locale.find('@'); at != std::string_view::npos) {
    modifier = locale.substr(at + 1);
    locale = locale.substr(0, at);
  }
  locale = locale.substr(0, locale.find('.'));
  size_t split = locale.find_first_of("_-");
  std::string language = Lower(locale.substr(0, split));
  std::string_view rest = split == std::string_view::npos ? std::string_view() : locale.substr(split + 1);
  for (auto& [code, value] : kLocaleLanguages) {
    // The whole subtag must match, so "en" does not catch a longer code that begins with the same
    // letters.
    if (language != code) continue;
    if (value == SystemLanguage::Chinese) return Chinese(rest, modifier);
    return value;
  }
  return SystemLanguage::Unknown;
}

SystemLanguage DeviceLanguageFromEnvironment(const EnvironmentLookup& getenv) {
  // An empty lookup function and an unset variable both read as empty text. The result only views
  // the lookup's memory, so a lookup passed in must keep its strings alive until this function
  // returns.
  auto read = [&getenv](const char* name) -> std::string_view {
    const char* value = getenv ? getenv(name) : nullptr;
    return value ? std::string_view(value) : std::string_view();
  };
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = read(name);
    if (!locale.empty()) break;
  }
  // This must come before LANGUAGE is read: a C locale in effect switches the priority list off,
  // even when the list names a known language.
  if (IsCLocale(locale)) return SystemLanguage::Unknown;
  std::string_view list = read("LANGUAGE");
  // With "xx:fr" the first entry is unknown and is dropped along with its colon, then "fr" wins.
  // Empty entries and "C" also give Unknown and are passed over, and a trailing colon leaves an
  // empty list that ends the loop.
  while (!list.empty()) {
    size_t colon = list.find(':');
    SystemLanguage entry = SystemLanguageFromLocale(list.substr(0, colon));
    if (entry != SystemLanguage::Unknown) return entry;
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  // Reached when the list is empty or names no known language, so the locale found above decides.
  return SystemLanguageFromLocale(locale);
}

SystemLanguage DeviceLanguageFromEnvironment() {
  return DeviceLanguageFromEnvironment([](const char* name) -> const char* { return std::getenv(name); });
}
