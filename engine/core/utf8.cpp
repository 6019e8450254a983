/*
 * Reads and writes UTF-8 text one code point at a time. Decode is the single reader behind
 * validation, counting, indexing and slicing, so they agree on how malformed bytes are counted;
 * Append is the matching writer behind both ToUtf8 forms. Indexed helpers walk from the start of
 * the text, so their cost grows with the index. Case mapping and normalization of whole strings
 * convert to an ICU string and back. The functions share no state.
 */
#include "engine/core/utf8.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace eng::utf8 {
namespace {

// Decodes one code point at text[pos], advancing pos. An ill-formed sequence gives U+FFFD and consumes
// its maximal prefix that could start a valid sequence (at least one byte), as the Unicode standard
// recommends.
char32_t Decode(std::string_view text, size_t& pos, bool* valid = nullptr) {
  // char may be signed, so without the cast a byte such as 0xC3 could be negative and fail the
  // range checks.
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  // Needs pos < text.size(); callers check this before each call.
  unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int length;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;       // no overlong forms
    else if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;       // no overlong forms
    else if (b0 == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
  } else {
    // A stray continuation byte, or a byte that can start no sequence, is consumed alone so that
    // callers' loops advance.
    ++pos;
    if (valid) *valid = false;
    return kReplacement;
  }
  size_t i = pos + 1;
  for (int k = 1; k < length; ++k, ++i) {
    unsigned char lower = k == 1 ? lo : 0x80;
    unsigned char upper = k == 1 ? hi : 0xBF;
    if (i >= text.size() || byte(i) < lower || byte(i) > upper) {
      // pos stops on the offending byte, which is decoded afresh next time: E2 82 41 gives one
      // U+FFFD and then "A".
      pos = i;
      if (valid) *valid = false;
      return kReplacement;
    }
    // Each continuation byte adds six bits: E2 82 AC starts with 0x2, becomes 0x82, then 0x20AC.
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  pos = i;
  return cp;
}

icu::UnicodeString ToIcu(std::string_view text) {
  // fromUTF8 replaces ill-formed bytes with U+FFFD.
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string FromIcu(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::string Normalize(std::string_view text, bool compose) {
  UErrorCode status = U_ZERO_ERROR;
  // ICU owns these shared instances, so they are not deleted here.
  const icu::Normalizer2* normalizer =
      compose ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
  // On an ICU failure the caller gets the input bytes back unchanged, malformed ones included.
  if (U_FAILURE(status)) return std::string(text);
  icu::UnicodeString result = normalizer->normalize(ToIcu(text), status);
  if (U_FAILURE(status)) return std::string(text);
  return FromIcu(result);
}

}  // namespace

bool IsValid(std::string_view text) {
  bool valid = true;
  // Uses the flag rather than looking for U+FFFD, which well-formed text may itself contain. Stops
  // at the first flaw; empty text is valid.
  for (size_t pos = 0; pos < text.size() && valid;) Decode(text, pos, &valid);
  return valid;
}

std::u32string CodePoints(std::string_view text) {
  std::u32string out;
  // A code point takes at least one byte, so the byte count is enough and the loop never
  // reallocates.
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) out.push_back(Decode(text, pos));
  return out;
}

void Append(std::string& out, char32_t cp) {
  // Replaced before the length is chosen, so the replacement takes the three-byte branch.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    // U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string ToUtf8(std::u32string_view codePoints) {
  std::string out;
  // A lower bound only: non-ASCII code points make the string grow further.
  out.reserve(codePoints.size());
  for (char32_t cp : codePoints) Append(out, cp);
  return out;
}

std::string ToUtf8(char32_t codePoint) {
  std::string out;
  Append(out, codePoint);
  return out;
}

size_t Length(std::string_view text) {
  size_t n = 0;
  for (size_t pos = 0; pos < text.size(); ++n) Decode(text, pos);
  return n;
}

size_t ByteOffset(std::string_view text, size_t i) {
  size_t pos = 0;
  // For "éa" and i = 1 this stops at byte 2, because é takes two bytes.
  for (size_t n = 0; n < i && pos < text.size(); ++n) Decode(text, pos);
  return pos;
}

std::string Substring(std::string_view text, size_t start, size_t count) {
  size_t begin = ByteOffset(text, start);
  size_t end = begin;
  // Counting up instead of computing start + count keeps the default npos from overflowing.
  for (size_t n = 0; n < count && end < text.size(); ++n) Decode(text, end);
  // Ill-formed bytes inside the range come out as U+FFFD, as every other helper reads them.
  return ToUtf8(CodePoints(text.substr(begin, end - begin)));
}

char32_t CodePointAt(std::string_view text, size_t i) {
  size_t pos = ByteOffset(text, i);
  // 0 is also the result for a real U+0000 in the text; LetterAt tells the two apart, giving a
  // one-byte string or an empty one.
  if (pos >= text.size()) return 0;
  return Decode(text, pos);
}

std::string LetterAt(std::string_view text, size_t i) {
  size_t pos = ByteOffset(text, i);
  if (pos >= text.size()) return {};
  return ToUtf8(Decode(text, pos));
}

std::vector<std::string> Letters(std::string_view text) {
  std::vector<std::string> out;
  for (size_t pos = 0; pos < text.size();) out.push_back(ToUtf8(Decode(text, pos)));
  return out;
}

size_t IndexOf(std::string_view text, std::string_view needle, size_t from) {
  // Both sides are decoded so that the result is a code-point index, not a byte offset. Malformed
  // sequences match each other, and U+FFFD, since they decode alike.
  std::u32string haystack = CodePoints(text);
  std::u32string wanted = CodePoints(needle);
  // from equal to the length is allowed, and an empty needle is found there.
  if (from > haystack.size()) return npos;
  size_t found = haystack.find(wanted, from);
  return found == std::u32string::npos ? npos : found;
}

std::string Reverse(std::string_view text) {
  std::u32string cps = CodePoints(text);
  // Combining marks are code points of their own: "e" + U+0301 comes out with the mark first.
  std::reverse(cps.begin(), cps.end());
  return ToUtf8(cps);
}

std::string ToUpper(std::string_view text, const char* locale) {
  icu::UnicodeString s = ToIcu(text);
  // ICU would take a null id as the host's default locale; the root locale keeps results the same
  // on each machine.
  s.toUpper(icu::Locale(locale ? locale : ""));
  return FromIcu(s);
}

std::string ToLower(std::string_view text, const char* locale) {
  icu::UnicodeString s = ToIcu(text);
  s.toLower(icu::Locale(locale ? locale : ""));
  return FromIcu(s);
}

// One code point cannot expand, so ß stays ß here, while the string form gives "SS".
char32_t ToUpper(char32_t cp) { return static_cast<char32_t>(u_toupper(static_cast<UChar32>(cp))); }
char32_t ToLower(char32_t cp) { return static_cast<char32_t>(u_tolower(static_cast<UChar32>(cp))); }
bool IsLetter(char32_t cp) { return u_isalpha(static_cast<UChar32>(cp)); }

// Text that looks equal can differ in bytes, so bring both sides to the same form before comparing
// them.
std::string ToNFC(std::string_view text) { return Normalize(text, true); }
std::string ToNFD(std::string_view text) { return Normalize(text, false); }

}  // namespace eng::utf8
