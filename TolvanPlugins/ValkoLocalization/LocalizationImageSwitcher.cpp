#include "TolvanPlugins/ValkoLocalization/LocalizationImageSwitcher.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/engine.h"

eng::Image* LocalizationImageSwitcher::myIMG() {
  if (!_myIMG) _myIMG.Reset(GetComponent<eng::Image>());
  return _myIMG.get();
}

std::string LocalizationImageSwitcher::CheckImage(SystemLanguage language) const {
  std::string sprite;
  if (Images && Images->TryGetValue(language, sprite)) return sprite;
  return {};
}

std::string LocalizationImageSwitcher::GetSpriteFromDictionary(SystemLanguage language) const {
  if (!Images) return {};
  for (SystemLanguage l : {language, SystemLanguage::Unknown, SystemLanguage::English}) {
    std::string s = CheckImage(l);
    if (!s.empty()) return s;
  }
  for (const auto& [l, s] : *Images)
    if (!s.empty()) return s;
  return {};
}

void LocalizationImageSwitcher::Translate(SystemLanguage language) {
  if (language == SystemLanguage::Unknown) language = Localization::SelectedLanguage();
  if (!Images) {
    Trace::LogWarning("LocalizationImageSwitcher: I dont have a Dictionary of Sprites!");
    return;
  }
  std::string sprite = GetSpriteFromDictionary(language);
  if (sprite.empty()) {
    if (eng::Application::isPlaying()) Trace::LogWarning("LocalizationImageSwitcher: No Image found on the dicctionary!");
    return;
  }
  if (auto* image = myIMG()) image->SetSprite(sprite);
}

void LocalizationImageSwitcher::Translate(const std::string&, SystemLanguage language) { Translate(language); }

void LocalizationImageSwitcher::OnEnable() {
  myIMG();
  languageSubscription_ = Localization::OnLanguageChange.Add([this](SystemLanguage l) { Translate(l); });
  if (!eng::Application::isPlaying()) return;
  if (Localization::Initilized) {
    Translate(SystemLanguage::Unknown);
  } else {
    eng::Ref<LocalizationImageSwitcher> self(this);
    Localization::AfterInitialize.push_back([self] {
      if (auto* s = self.get()) s->Translate(SystemLanguage::Unknown);
    });
  }
}

void LocalizationImageSwitcher::OnDisable() {
  if (languageSubscription_) Localization::OnLanguageChange.Remove(languageSubscription_);
  languageSubscription_ = 0;
}
