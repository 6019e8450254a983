#pragma once
// Labels that translate themselves: when enabled, when the translation service becomes ready and on
// every language change.
//
//   auto* label = obj->AddComponent<LocalizationText>();
//   label->Key = "<PLAY>";                              // translated when enabled
//   label->SetParameters({std::to_string(coins)});      // "#1#" filled, kept across language changes
//
// A label subscribes to language changes exactly while it is enabled; a disabled label catches up
// when it is enabled again. A key the table lacks (or a language it has no text for) is logged and
// leaves the label's text as it was.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TolvanPlugins/ValkoLocalization/SystemLanguage.h"
#include "engine/ui/text.h"

// A snapshot of a plain label's display settings.
struct dataInternalText {
  bool supportRichText = true;
  float lineSpacing = 1;
  std::string text;
  eng::Color color = eng::Color::white();
  std::string font = "DejaVuSans";
  bool resizeTextForBestFit = false;
  int fontSize = 14;
  eng::FontStyle fontStyle = eng::FontStyle::Normal;
  bool alignByGeometry = false;
  eng::TextAnchor alignment = eng::TextAnchor::UpperLeft;
  eng::HorizontalWrapMode horizontalOverflow = eng::HorizontalWrapMode::Wrap;
  eng::VerticalWrapMode verticalOverflow = eng::VerticalWrapMode::Truncate;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  std::string material;
  bool raycastTarget = true;

  static dataInternalText From(const eng::Text& label);
};

class LocalizationText : public eng::Text {
 public:
  std::string Key;
  bool UseDefaultFont = false;
  bool UseAutoFont = true;
  std::string Format_alias = "default";
  bool ForceAllCaps = false;
  std::optional<std::vector<std::string>> oldArguments;
  // Called with the label's text after every mesh rebuild.
  std::function<void(const std::string&)> OnTranslated;

  // Translates Key with the placeholders "arg1".."arg3" (the language-change subscriber); parameters
  // given earlier are kept. Unknown means the selected language.
  void Translate(SystemLanguage language);
  // Translates Key with these parameters and remembers them.
  void Translate(SystemLanguage language, const std::vector<std::string>& parameters);
  // Switches to `key` when the table has it (else keeps Key), then translates without parameters.
  void Translate(const std::string& key, SystemLanguage language);
  // Sets the parameters and translates into the selected language: the way code gives a label a
  // text with values, so they survive language changes and re-enables.
  void SetParameters(const std::vector<std::string>& parameters) { Translate(SystemLanguage::Unknown, parameters); }
  void SetMyFont();
  void CopyFromText(const dataInternalText& data);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void UpdateGeometry() override;

 private:
  void Show(const std::string& result);
  int languageSubscription_ = 0;
};

// The translating companion of a mesh-text label on the same object (no font choice, no capitals,
// no parameters).
class LocalizationText_TMP : public eng::Behaviour {
 public:
  eng::Ref<eng::MeshText> _myTMP;
  std::string Key;

  eng::MeshText* myTMP();
  void Translate(SystemLanguage language);
  void Translate(const std::string& key, SystemLanguage language);
  std::string text();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int languageSubscription_ = 0;
};

// Lets code set a text without knowing which kind of label it has.
class MultiText {
 public:
  eng::Ref<eng::Text> normalText;
  eng::Ref<eng::MeshText> tmpText;
  eng::Ref<LocalizationText> locText;

  std::string text() const;
  void setText(const std::string& value);
  float fontSize() const;
  void setFontSize(float value);
  int fontSize_int() const;
  void setFontSize_int(int value);
  eng::Color color() const;
  void setColor(eng::Color value);
  bool enabled() const;
  void setEnabled(bool value);
  eng::Transform* transform() const;
  eng::GameObject* gameObject() const;
  void SetVerticesDirty();
  void SetAllDirty();

  bool Equals(const MultiText& other) const { return this == &other; }
  // True when every reference is absent (the wrapper counts as nothing).
  bool IsNull() const { return !normalText && !tmpText && !locText; }
  size_t Hash() const;

 private:
  // The first present label; throws "MultiText Reference is null" when there is none.
  eng::Text* First() const;
};
