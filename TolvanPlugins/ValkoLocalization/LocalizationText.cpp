#include "TolvanPlugins/ValkoLocalization/LocalizationText.h"

#include <stdexcept>

#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/utf8.h"

namespace {

const std::vector<std::string> kPlaceholders{"arg1", "arg2", "arg3"};

bool StartsWithPlaceholder(const std::vector<std::string>& p) { return !p.empty() && p[0] == "arg1"; }

// The error log lines of a failed translation; true when the result is a text to show.
bool Usable(const std::string& result, const std::string& key, SystemLanguage language) {
  if (result == "[er1]") {
    if (eng::Application::isPlaying() && !key.empty())
      eng::Log::Error("Localization Error: Language not found: " + SystemLanguageName(language));
    return false;
  }
  if (result == "[er2]") {
    if (eng::Application::isPlaying() && !key.empty()) eng::Log::Error("Localization Error: Key not found: " + key);
    return false;
  }
  return result != "[er0]";
}

SystemLanguage Resolve(SystemLanguage language) {
  return language == SystemLanguage::Unknown ? Localization::SelectedLanguage() : language;
}

}  // namespace

dataInternalText dataInternalText::From(const eng::Text& label) {
  dataInternalText d;
  d.supportRichText = label.supportRichText();
  d.lineSpacing = label.lineSpacing();
  d.text = label.text();
  d.color = label.color();
  d.font = label.font();
  d.resizeTextForBestFit = label.resizeTextForBestFit();
  d.fontSize = label.fontSize();
  d.fontStyle = label.fontStyle();
  d.alignByGeometry = label.alignByGeometry();
  d.alignment = label.alignment();
  d.horizontalOverflow = label.horizontalOverflow();
  d.verticalOverflow = label.verticalOverflow();
  d.resizeTextMinSize = label.resizeTextMinSize();
  d.resizeTextMaxSize = label.resizeTextMaxSize();
  d.material = label.hasMaterial() ? label.sharedMaterial()->name() : std::string();
  d.raycastTarget = label.raycastTarget();
  return d;
}

void LocalizationText::CopyFromText(const dataInternalText& d) {
  SetSupportRichText(d.supportRichText);
  SetLineSpacing(d.lineSpacing);
  SetText(d.text);
  SetColor(d.color);
  SetFont(d.font);
  SetResizeTextForBestFit(d.resizeTextForBestFit);
  SetFontSize(d.fontSize);
  SetFontStyle(d.fontStyle);
  SetAlignByGeometry(d.alignByGeometry);
  SetAlignment(d.alignment);
  SetHorizontalOverflow(d.horizontalOverflow);
  SetVerticalOverflow(d.verticalOverflow);
  SetResizeTextMinSize(d.resizeTextMinSize);
  SetResizeTextMaxSize(d.resizeTextMaxSize);
  if (!d.material.empty()) material()->SetName(d.material);
  SetRaycastTarget(d.raycastTarget);
}

void LocalizationText::SetMyFont() {
  if (!UseAutoFont) return;
  std::string font = UseDefaultFont ? Localization::Get_Font_Default() : Localization::Get_Font_Auto(Format_alias);
  if (!font.empty()) SetFont(font);
}

void LocalizationText::Show(const std::string& result) {
  SetText(ForceAllCaps ? eng::utf8::ToUpper(result) : result);
}

void LocalizationText::Translate(SystemLanguage language) { Translate(language, kPlaceholders); }

void LocalizationText::Translate(SystemLanguage language, const std::vector<std::string>& parameters) {
  SetMyFont();
  const std::vector<std::string>* used = &parameters;
  if (oldArguments && StartsWithPlaceholder(parameters) && !StartsWithPlaceholder(*oldArguments)) used = &*oldArguments;
  language = Resolve(language);
  std::vector<std::string> keep = *used;
  std::string result = Localization::Translate(Key, language, keep);
  oldArguments = std::move(keep);
  if (Usable(result, Key, language)) Show(result);
}

void LocalizationText::Translate(const std::string& key, SystemLanguage language) {
  SetMyFont();
  language = Resolve(language);
  if (Localization::KeyExists(key)) Key = key;
  std::string result = Localization::Translate(Key, language);
  if (Usable(result, Key, language)) Show(result);
}

void LocalizationText::OnEnable() {
  eng::Text::OnEnable();
  languageSubscription_ = Localization::OnLanguageChange.Add([this](SystemLanguage l) { Translate(l); });
  if (!eng::Application::isPlaying()) return;
  if (Localization::Initilized) {
    Translate(SystemLanguage::Unknown);
  } else {
    eng::Ref<LocalizationText> self(this);
    Localization::AfterInitialize.push_back([self] {
      if (auto* label = self.get()) label->Translate(SystemLanguage::Unknown);
    });
  }
}

void LocalizationText::OnDisable() {
  if (languageSubscription_) Localization::OnLanguageChange.Remove(languageSubscription_);
  languageSubscription_ = 0;
  eng::Text::OnDisable();
}

void LocalizationText::UpdateGeometry() {
  eng::Text::UpdateGeometry();
  if (OnTranslated) OnTranslated(text());
}

// ---- mesh-text companion ----

eng::MeshText* LocalizationText_TMP::myTMP() {
  if (!_myTMP) _myTMP.Reset(GetComponent<eng::MeshText>());
  return _myTMP.get();
}

std::string LocalizationText_TMP::text() {
  auto* t = myTMP();
  return t ? t->text() : std::string();
}

void LocalizationText_TMP::Translate(SystemLanguage language) {
  language = Resolve(language);
  std::string result = Localization::Translate(Key, language);
  if (!Usable(result, Key, language)) return;
  if (auto* t = myTMP()) t->SetText(result);
}

void LocalizationText_TMP::Translate(const std::string& key, SystemLanguage language) {
  if (Localization::KeyExists(key)) Key = key;
  Translate(language);
}

void LocalizationText_TMP::OnEnable() {
  languageSubscription_ = Localization::OnLanguageChange.Add([this](SystemLanguage l) { Translate(l); });
  if (!eng::Application::isPlaying()) return;
  if (Localization::Initilized) {
    Translate(SystemLanguage::Unknown);
  } else {
    eng::Ref<LocalizationText_TMP> self(this);
    Localization::AfterInitialize.push_back([self] {
      if (auto* label = self.get()) label->Translate(SystemLanguage::Unknown);
    });
  }
}

void LocalizationText_TMP::OnDisable() {
  if (languageSubscription_) Localization::OnLanguageChange.Remove(languageSubscription_);
  languageSubscription_ = 0;
}

// ---- MultiText ----

eng::Text* MultiText::First() const {
  if (auto* t = normalText.get()) return t;
  if (auto* t = tmpText.get()) return t;
  if (auto* t = locText.get()) return t;
  throw std::runtime_error("MultiText Reference is null");
}

std::string MultiText::text() const { return First()->text(); }

void MultiText::setText(const std::string& value) {
  First();
  if (auto* t = normalText.get()) t->SetText(value);
  if (auto* t = tmpText.get()) t->SetText(value);
  if (auto* t = locText.get()) t->SetText(value);
}

float MultiText::fontSize() const {
  if (auto* t = normalText.get()) return static_cast<float>(t->fontSize());
  if (auto* t = tmpText.get()) return t->fontSize();
  return static_cast<float>(First()->fontSize());
}

void MultiText::setFontSize(float value) {
  First();
  if (auto* t = normalText.get()) t->SetFontSize(static_cast<int>(std::floor(value)));
  if (auto* t = tmpText.get()) t->SetFontSize(value);
  if (auto* t = locText.get()) t->SetFontSize(static_cast<int>(std::floor(value)));
}

int MultiText::fontSize_int() const {
  if (auto* t = normalText.get()) return t->fontSize();
  if (auto* t = tmpText.get()) return static_cast<int>(std::floor(t->fontSize()));
  return First()->fontSize();
}

void MultiText::setFontSize_int(int value) {
  First();
  if (auto* t = normalText.get()) t->SetFontSize(value);
  if (auto* t = tmpText.get()) t->SetFontSize(static_cast<float>(value));
  if (auto* t = locText.get()) t->SetFontSize(value);
}

eng::Color MultiText::color() const { return First()->color(); }

void MultiText::setColor(eng::Color value) {
  First();
  for (eng::Text* t : {static_cast<eng::Text*>(normalText.get()), static_cast<eng::Text*>(tmpText.get()),
                       static_cast<eng::Text*>(locText.get())})
    if (t) t->SetColor(value);
}

bool MultiText::enabled() const { return First()->enabled(); }

void MultiText::setEnabled(bool value) {
  First();
  for (eng::Text* t : {static_cast<eng::Text*>(normalText.get()), static_cast<eng::Text*>(tmpText.get()),
                       static_cast<eng::Text*>(locText.get())})
    if (t) t->SetEnabled(value);
}

eng::Transform* MultiText::transform() const { return First()->transform(); }
eng::GameObject* MultiText::gameObject() const { return First()->gameObject(); }

void MultiText::SetVerticesDirty() {
  for (eng::Text* t : {static_cast<eng::Text*>(normalText.get()), static_cast<eng::Text*>(tmpText.get()),
                       static_cast<eng::Text*>(locText.get())})
    if (t) t->SetVerticesDirty();
}

void MultiText::SetAllDirty() {
  for (eng::Text* t : {static_cast<eng::Text*>(normalText.get()), static_cast<eng::Text*>(tmpText.get()),
                       static_cast<eng::Text*>(locText.get())})
    if (t) t->SetAllDirty();
}

size_t MultiText::Hash() const {
  if (auto* t = locText.get()) return std::hash<const void*>{}(t);
  if (auto* t = tmpText.get()) return std::hash<const void*>{}(t);
  if (auto* t = normalText.get()) return std::hash<const void*>{}(t);
  return 0x9e3779b9u;
}
