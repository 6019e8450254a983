#pragma once
// A text of a data record that may be a string-table key: GetString translates it when it is marked
// translatable and the key exists, and answers it as it stands otherwise.
//
//   LocalizableString title = "<GIFT>";   // translatable: it holds "<" and ">"
//   std::string shown = title;            // the translation
#include <string>

class LocalizableString {
 public:
  std::string value;
  bool translatable = false;

  LocalizableString() = default;
  // From a text: translatable when it contains both "<" and ">" (anywhere, in any order).
  LocalizableString(std::string text);  // NOLINT(google-explicit-constructor)
  LocalizableString(const char* text);  // NOLINT(google-explicit-constructor): null gives an empty value
  LocalizableString(std::string text, bool isTranslatable) : value(std::move(text)), translatable(isTranslatable) {}

  std::string GetString() const;
  operator std::string() const { return GetString(); }  // NOLINT(google-explicit-constructor)

  // The same value, and the other one is marked translatable.
  bool operator==(const LocalizableString& other) const { return value == other.value && other.translatable; }
  bool operator==(const std::string& text) const { return value == text; }
  bool operator==(const char* text) const { return text && value == text; }

  template <class V>
  void Fields(V& v) {
    v("value", value);
    v("translatable", translatable);
  }
};
