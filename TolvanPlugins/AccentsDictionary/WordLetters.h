#pragma once
// Letters of a UTF-8 word: one entry per code point, which is what the wheel and the board call a letter.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace wordletters {

// Length in bytes of the UTF-8 sequence that starts with this byte (1 for a stray byte).
inline std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// Calls fn(letter) for each code point of the text, as a view into it. A malformed or cut sequence
// gives its bytes one at a time, so every byte of the text is passed exactly once.
template <class Fn>
void ForEachLetter(std::string_view text, Fn&& fn) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = SequenceLength(static_cast<unsigned char>(text[i]));
    if (n > 1) {
      if (i + n > text.size()) {
        n = 1;
      } else {
        for (std::size_t k = 1; k < n; ++k) {
          if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
            n = 1;
            break;
          }
        }
      }
    }
    fn(text.substr(i, n));
    i += n;
  }
}

inline std::vector<std::string_view> Letters(std::string_view text) {
  std::vector<std::string_view> out;
  out.reserve(text.size());
  ForEachLetter(text, [&](std::string_view l) { out.push_back(l); });
  return out;
}

inline std::size_t LetterCount(std::string_view text) {
  std::size_t n = 0;
  ForEachLetter(text, [&](std::string_view) { ++n; });
  return n;
}

// Length in UTF-16 units, as the platform the game was first written for counts a string: code points
// beyond the basic plane count two.
inline std::size_t Utf16Length(std::string_view text) {
  std::size_t n = 0;
  ForEachLetter(text, [&](std::string_view l) { n += l.size() == 4 ? 2 : 1; });
  return n;
}

}  // namespace wordletters
