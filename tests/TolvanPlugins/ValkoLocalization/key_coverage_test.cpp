// Every text key that the game uses has a text in every shipped language.
//
// Where keys are found (the source tree's TolvanPlugins/, game/, app/ and resources/):
//   - C++ sources (.h .hpp .cpp .cc .inl): string literals, comments excluded (ordinary, raw and
//     prefixed literals; character literals are skipped);
//   - resources (.json .txt): double-quoted JSON strings;
//   - a literal or JSON string counts as a key when its whole text is "<" + one or more of A-Z, 0-9
//     and "_" + ">", starting with a letter ("<NET_ERROR>", "<DAY>"). Texts merely containing such a
//     pattern ("Cached<T>", "<SAVE_FILE> in a sentence") are not keys.
// The string tables themselves (Localization_*.csv) are where keys are defined, not used, and are not
// scanned. Keys that the code composes at run time are listed below.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TolvanPlugins/ValkoLocalization/LoadCSVLoader.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"

namespace {

namespace fs = std::filesystem;

// Keys made of "<", a word and ">" at run time (the praise banner's words).
const std::vector<std::string> kComposedKeys = {"<SWEET>", "<FANTASTIC>", "<NICE>", "<SUPER>"};

bool IsKey(const std::string& text) {
  static const std::regex pattern("<[A-Z][A-Z0-9_]*>");
  return std::regex_match(text, pattern);
}

bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether the R at `at` starts a raw literal: it stands alone or after an encoding prefix.
bool RawPrefixOk(const std::string& src, size_t at) {
  size_t start = at;
  while (start > 0 && IdentChar(src[start - 1])) --start;
  std::string prefix = src.substr(start, at - start);
  return prefix.empty() || prefix == "u8" || prefix == "L" || prefix == "u" || prefix == "U";
}

// String literals of a C++ source, comments and character literals skipped.
std::vector<std::string> CppStringLiterals(const std::string& src) {
  std::vector<std::string> out;
  size_t i = 0, n = src.size();
  while (i < n) {
    char c = src[i];
    if (c == '/' && i + 1 < n && src[i + 1] == '/') {
      i = src.find('\n', i);
      if (i == std::string::npos) break;
      continue;
    }
    if (c == '/' && i + 1 < n && src[i + 1] == '*') {
      size_t end = src.find("*/", i + 2);
      i = end == std::string::npos ? n : end + 2;
      continue;
    }
    if (c == 'R' && i + 1 < n && src[i + 1] == '"' && RawPrefixOk(src, i)) {
      size_t open = src.find('(', i + 2);
      if (open == std::string::npos) break;
      std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
      size_t end = src.find(close, open + 1);
      if (end == std::string::npos) break;
      out.push_back(src.substr(open + 1, end - open - 1));
      i = end + close.size();
      continue;
    }
    if (c == '\'') {
      // A character literal, or a digit separator (1'000) which is followed by a digit.
      if (i > 0 && std::isxdigit(static_cast<unsigned char>(src[i - 1])) && i + 1 < n &&
          std::isxdigit(static_cast<unsigned char>(src[i + 1])) && src.find('\'', i + 1) != i + 2) {
        ++i;
        continue;
      }
      ++i;
      while (i < n && src[i] != '\'' && src[i] != '\n') i += src[i] == '\\' ? 2 : 1;
      ++i;
      continue;
    }
    if (c == '"') {
      std::string literal;
      ++i;
      while (i < n && src[i] != '"' && src[i] != '\n') {
        if (src[i] == '\\' && i + 1 < n) {
          literal += src.substr(i, 2);
          i += 2;
        } else {
          literal += src[i++];
        }
      }
      ++i;
      out.push_back(literal);
      continue;
    }
    ++i;
  }
  return out;
}

// Double-quoted strings of a JSON (or JSON-lines) text, as written.
std::vector<std::string> JsonStrings(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0, n = text.size();
  while ((i = text.find('"', i)) != std::string::npos) {
    std::string value;
    ++i;
    while (i < n && text[i] != '"' && text[i] != '\n') {
      if (text[i] == '\\' && i + 1 < n) {
        value += text.substr(i, 2);
        i += 2;
      } else {
        value += text[i++];
      }
    }
    ++i;
    out.push_back(value);
  }
  return out;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

fs::path SourceRoot() { return fs::path(WORDGAME_RESOURCES_DIR).parent_path(); }

// key -> the first file that uses it
std::map<std::string, std::string> UsedKeys() {
  std::map<std::string, std::string> keys;
  const std::set<std::string> cpp = {".h", ".hpp", ".cpp", ".cc", ".inl"};
  const std::set<std::string> data = {".json", ".txt"};
  for (const char* folder : {"TolvanPlugins", "game", "app", "resources"}) {
    fs::path dir = SourceRoot() / folder;
    if (!fs::exists(dir)) continue;
    for (auto& item : fs::recursive_directory_iterator(dir)) {
      if (!item.is_regular_file()) continue;
      std::string ext = item.path().extension().string();
      std::vector<std::string> strings;
      if (cpp.count(ext)) strings = CppStringLiterals(ReadAll(item.path()));
      else if (data.count(ext)) strings = JsonStrings(ReadAll(item.path()));
      else continue;
      for (auto& s : strings)
        if (IsKey(s)) keys.emplace(s, fs::relative(item.path(), SourceRoot()).string());
    }
  }
  for (auto& key : kComposedKeys) keys.emplace(key, "(composed at run time)");
  return keys;
}

TEST(KeyCoverage, ScannerFindsOnlyWholeKeysInLiterals) {
  auto literals = CppStringLiterals(
      "// \"<IN_COMMENT>\"\n/* \"<IN_BLOCK>\" */ auto a = \"<A>\"; char q = '\"'; int n = 1'000;\n"
      "auto b = R\"x(<RAW_1>)x\"; auto c = u8\"<U8>\"; auto d = \"esc\\\"<NOT>\"; auto e = \"<B>\";\n"
      "std::vector<T> v; auto f = \"Cached<T>\";");
  std::vector<std::string> keys;
  for (auto& l : literals)
    if (IsKey(l)) keys.push_back(l);
  EXPECT_EQ(keys, (std::vector<std::string>{"<A>", "<RAW_1>", "<U8>", "<B>"}));
  auto strings = JsonStrings(R"({"Title_Key":"<GIFT>","note":"a <GIFT> b","esc":"\"<X>\"","k":"<lower>"})");
  keys.clear();
  for (auto& s : strings)
    if (IsKey(s)) keys.push_back(s);
  EXPECT_EQ(keys, std::vector<std::string>{"<GIFT>"});
}

TEST(KeyCoverage, EveryUsedKeyHasATextInEveryShippedLanguage) {
  auto templateText = ReadAll(SourceRoot() / "resources" / "Localization_Template.csv");
  auto childText = ReadAll(SourceRoot() / "resources" / "Localization_Child.csv");
  ASSERT_FALSE(templateText.empty());
  ASSERT_FALSE(childText.empty());
  // Every line has exactly the header's cells: a comma left unquoted in a text would cut it.
  for (const auto& problem : LoadCSVLoader::CheckCSV(templateText)) ADD_FAILURE() << "Localization_Template.csv " << problem;
  for (const auto& problem : LoadCSVLoader::CheckCSV(childText)) ADD_FAILURE() << "Localization_Child.csv " << problem;
  // And both pass the check the game makes before it starts.
  EXPECT_EQ(LoadCSVLoader::Unusable(templateText), "");
  EXPECT_EQ(LoadCSVLoader::Unusable(childText), "");
  auto [templ, templLanguages] = LoadCSVLoader::ParseCSV(templateText);
  auto [child, childLanguages] = LoadCSVLoader::ParseCSV(childText);
  auto table = LoadCSVLoader::MergeLocalizationDict(child, {templ});
  auto languages = LoadCSVLoader::MergeAvalaibleLanguage(childLanguages, {templLanguages});
  ASSERT_EQ(*languages, (LanguageList{SystemLanguage::English, SystemLanguage::Spanish, SystemLanguage::French,
                                      SystemLanguage::German}));

  // Both tables name the same languages, so no entry of one lacks a language of the other.
  EXPECT_EQ(*templLanguages, *childLanguages);
  // Every entry of the tables is complete, and no key is defined in both.
  for (auto& [key, entry] : *table) {
    EXPECT_TRUE(IsKey(key)) << "table key " << key;
    for (SystemLanguage language : *languages) {
      auto it = entry.find(language);
      EXPECT_TRUE(it != entry.end() && !it->second.empty())
          << key << " has no " << Localization::LanguageToString(language) << " text";
    }
    EXPECT_FALSE(templ->contains(key) && child->contains(key)) << key << " is in both tables";
  }

  auto used = UsedKeys();
  EXPECT_GE(used.size(), kComposedKeys.size());
  for (auto& [key, where] : used) {
    EXPECT_TRUE(table->contains(key)) << key << " (used in " << where << ") is in no string table";
  }
}

}  // namespace
