/*
 * Judges whether a text may be a key when it is built from text alone; GetString then looks up the
 * translation at call time.
 */
#include "TolvanPlugins/ValkoLocalization/LocalizableString.h"

#include "TolvanPlugins/ValkoLocalization/Localization.h"

namespace {
bool LooksLikeKey(const std::string& text) {
  return text.find('<') != std::string::npos && text.find('>') != std::string::npos;
}
}  // namespace

// value is declared before translatable, so LooksLikeKey reads the moved-in text.
LocalizableString::LocalizableString(std::string text) : value(std::move(text)), translatable(LooksLikeKey(value)) {}

LocalizableString::LocalizableString(const char* text) : LocalizableString(text ? std::string(text) : std::string()) {}

std::string LocalizableString::GetString() const {
  if (translatable && Localization::KeyExists(value)) return Localization::TranslateNoError(value);
  return value;
}
