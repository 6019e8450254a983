#pragma once
// How letters are shown on the wheel, the preview, the board and the flying tiles: in capitals,
// code point by code point (so "ß" stays one letter and "ñ" becomes "Ñ"). Only the display changes;
// the letters the game compares and submits keep their own case.
#include <string>
#include <string_view>

#include "engine/core/utf8.h"

inline std::string DisplayLetters(std::string_view text) {
  std::u32string points = eng::utf8::CodePoints(text);
  for (auto& c : points) c = eng::utf8::ToUpper(c);
  return eng::utf8::ToUtf8(points);
}
