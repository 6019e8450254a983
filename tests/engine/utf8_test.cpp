#include "engine/core/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace u = eng::utf8;

TEST(Utf8Test, LettersOfWordsWithAccentsAndMultiByteCharacters) {
  struct Case {
    const char* text;
    std::vector<std::string> letters;
  };
  const Case cases[] = {
      {"", {}},
      {"canción", {"c", "a", "n", "c", "i", "ó", "n"}},
      {"ÑANDÚ", {"Ñ", "A", "N", "D", "Ú"}},
      {"straße", {"s", "t", "r", "a", "ß", "e"}},
      {"€日本😀", {"€", "日", "本", "😀"}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(u::IsValid(c.text)) << c.text;
    EXPECT_EQ(u::Letters(c.text), c.letters) << c.text;
    EXPECT_EQ(u::Length(c.text), c.letters.size()) << c.text;
    EXPECT_EQ(u::ToUtf8(u::CodePoints(c.text)), c.text);
  }
  EXPECT_EQ(u::Substring("añoñé", 1, 3), "ñoñ");
  EXPECT_EQ(u::Substring("añoñé", 3), "ñé");
  EXPECT_EQ(u::Substring("añoñé", 4, 99), "é");
  EXPECT_EQ(u::Substring("añoñé", 9, 1), "");
  EXPECT_EQ(u::CodePointAt("añoñé", 1), U'ñ');
  EXPECT_EQ(u::CodePointAt("añoñé", 5), 0u);
  EXPECT_EQ(u::LetterAt("😀x", 0), "😀");
  EXPECT_EQ(u::ByteOffset("añoñé", 2), 3u);
  EXPECT_EQ(u::IndexOf("piñata ñata", "ñata"), 2u);
  EXPECT_EQ(u::IndexOf("piñata ñata", "ñata", 3), 7u);
  EXPECT_EQ(u::IndexOf("piñata", "x"), u::npos);
  EXPECT_EQ(u::Reverse("año😀"), "😀oña");
}

TEST(Utf8Test, IllFormedBytesAreReportedAndReadAsReplacementCharacters) {
  struct Case {
    std::string text;
    std::u32string codePoints;
  };
  const Case cases[] = {
      {"\xC3", U"\uFFFD"},                            // cut short
      {"a\xFF" "b", U"a\uFFFDb"},                     // never valid
      {"\xC0\xAF", U"\uFFFD\uFFFD"},                  // overlong "/"
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},        // a surrogate
      {"\xF0\x9F\x98" "x", U"\uFFFDx"},               // 4-byte form cut short: one replacement
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\x80\x80", U"\uFFFD\uFFFD"},                  // stray continuation bytes
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(u::IsValid(c.text));
    EXPECT_EQ(u::CodePoints(c.text), c.codePoints);
    EXPECT_EQ(u::Length(c.text), c.codePoints.size());
    EXPECT_EQ(u::Letters(c.text).size(), c.codePoints.size());
    EXPECT_TRUE(u::IsValid(u::ToUpper(c.text)));
    EXPECT_TRUE(u::IsValid(u::Substring(c.text, 0)));
  }
  EXPECT_EQ(u::ToUtf8(std::u32string{0xD800, 0x110000, U'a'}), "\xEF\xBF\xBD\xEF\xBF\xBD" "a");
}

TEST(Utf8Test, CaseMappingAndNormalisation) {
  EXPECT_EQ(u::ToUpper("canción ñandú"), "CANCIÓN ÑANDÚ");
  EXPECT_EQ(u::ToLower("ÁRBOL ÇA"), "árbol ça");
  EXPECT_EQ(u::ToUpper("straße"), "STRASSE");
  EXPECT_EQ(u::ToUpper("istanbul", "tr"), "İSTANBUL");
  EXPECT_EQ(u::ToUpper(U'é'), U'É');
  EXPECT_EQ(u::ToLower(U'Ñ'), U'ñ');
  EXPECT_TRUE(u::IsLetter(U'ñ'));
  EXPECT_FALSE(u::IsLetter(U'3'));

  const std::string decomposed = "e\xCC\x81";  // e + combining acute
  EXPECT_EQ(u::Length(decomposed), 2u);
  EXPECT_EQ(u::ToNFC(decomposed), "é");
  EXPECT_EQ(u::Length(u::ToNFC(decomposed)), 1u);
  EXPECT_EQ(u::ToNFD("é"), decomposed);
}

}  // namespace
