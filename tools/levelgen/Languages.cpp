#include "tools/levelgen/Languages.h"

#include <algorithm>

#include "TolvanPlugins/AccentsDictionary/WordLetters.h"
#include "engine/core/utf8.h"

namespace levelgen {
namespace {

std::vector<std::string> Latin() {
  std::vector<std::string> out;
  for (char c = 'a'; c <= 'z'; ++c) out.push_back(std::string(1, c));
  return out;
}

}  // namespace

const std::vector<LanguageSpec>& Languages() {
  static const std::vector<LanguageSpec> langs = [] {
    std::vector<LanguageSpec> v;
    v.push_back({"EN", Latin(), "en.json"});
    auto es = Latin();
    es.push_back("ñ");
    v.push_back({"ES", es, "es.json"});
    v.push_back({"FR", Latin(), "fr.json"});
    auto de = Latin();
    for (const char* l : {"ä", "ö", "ü", "ß"}) de.push_back(l);
    v.push_back({"DE", de, "de.json"});
    return v;
  }();
  return langs;
}

const LanguageSpec* FindLanguage(const std::string& code) {
  for (const auto& l : Languages()) {
    if (l.code == code) return &l;
  }
  return nullptr;
}

std::shared_ptr<AccentsSettings> AccentsMap() {
  static const char* const pairs[][2] = {
      {"á", "a"}, {"à", "a"}, {"â", "a"}, {"é", "e"}, {"è", "e"}, {"ê", "e"}, {"ë", "e"},
      {"í", "i"}, {"ì", "i"}, {"î", "i"}, {"ï", "i"}, {"ó", "o"}, {"ò", "o"}, {"ô", "o"},
      {"ú", "u"}, {"ù", "u"}, {"û", "u"}, {"ç", "c"}, {"ÿ", "y"}, {"œ", "oe"}, {"æ", "ae"},
      {"Á", "A"}, {"À", "A"}, {"Â", "A"}, {"É", "E"}, {"È", "E"}, {"Ê", "E"}, {"Ë", "E"},
      {"Í", "I"}, {"Ì", "I"}, {"Î", "I"}, {"Ï", "I"}, {"Ó", "O"}, {"Ò", "O"}, {"Ô", "O"},
      {"Ú", "U"}, {"Ù", "U"}, {"Û", "U"}, {"Ç", "C"}, {"Ÿ", "Y"}, {"Œ", "OE"}, {"Æ", "AE"},
  };
  auto settings = std::make_shared<AccentsSettings>();
  for (const auto& p : pairs) settings->accents.Set(p[0], p[1]);
  return settings;
}

std::string Lower(const std::string& word) { return eng::utf8::ToNFC(eng::utf8::ToLower(word)); }

std::string WheelForm(const std::string& lowerWord, const LanguageSpec& lang) {
  std::string folded = AccentsDictionary::GetWordWithoutAccents(lowerWord);
  bool ok = !folded.empty();
  wordletters::ForEachLetter(folded, [&](std::string_view l) {
    if (ok && std::find(lang.alphabet.begin(), lang.alphabet.end(), l) == lang.alphabet.end()) ok = false;
  });
  return ok ? folded : std::string();
}

}  // namespace levelgen
