#pragma once
// UTF-8 text by code points. Every per-letter operation of the game (letters of a word, the wheel,
// shuffles, indexes) goes through these so that no character is ever split.
//
// Malformed input never crashes: each maximal ill-formed byte sequence decodes as one U+FFFD
// (replacement character), and counts as one code point in lengths and indexes. IsValid reports it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;
inline constexpr size_t npos = static_cast<size_t>(-1);

// Whether the text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValid(std::string_view text);

std::u32string CodePoints(std::string_view text);
// Surrogates and values past U+10FFFF become U+FFFD.
std::string ToUtf8(std::u32string_view codePoints);
std::string ToUtf8(char32_t codePoint);
void Append(std::string& out, char32_t codePoint);

// Number of code points.
size_t Length(std::string_view text);
// Code points [start, start + count), clamped to the text ("" when start is past the end).
std::string Substring(std::string_view text, size_t start, size_t count = npos);
// The code point at index i, or 0 when i is past the end.
char32_t CodePointAt(std::string_view text, size_t i);
// The code point at index i as UTF-8, or "" when i is past the end.
std::string LetterAt(std::string_view text, size_t i);
// Each code point as its own UTF-8 string.
std::vector<std::string> Letters(std::string_view text);
// Byte offset of code point i (text.size() when i is at or past the end).
size_t ByteOffset(std::string_view text, size_t i);
// Code-point index of the first occurrence of needle at or after code point `from`, or npos.
size_t IndexOf(std::string_view text, std::string_view needle, size_t from = 0);
std::string Reverse(std::string_view text);

// Full Unicode case mapping through ICU ("straße" upper-cases to "STRASSE"). The locale is an ICU
// locale id ("tr" maps i to İ); "" is the language-neutral root.
std::string ToUpper(std::string_view text, const char* locale = "");
std::string ToLower(std::string_view text, const char* locale = "");
// Simple one-to-one mapping of a single code point.
char32_t ToUpper(char32_t codePoint);
char32_t ToLower(char32_t codePoint);
bool IsLetter(char32_t codePoint);

// Canonical composition and decomposition ("é" as one code point, or "e" + U+0301).
std::string ToNFC(std::string_view text);
std::string ToNFD(std::string_view text);

}  // namespace eng::utf8
