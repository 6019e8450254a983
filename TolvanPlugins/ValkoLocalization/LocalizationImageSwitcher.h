#pragma once
// Images with drawn text follow the language: the component shows, on the image beside it, the
// sprite listed for the selected language; when that language has none (or an empty one), the one
// listed for Unknown, then English, then the first listed language.
#include <memory>
#include <string>

#include "TolvanPlugins/BasicTools/Utils/SerializableDictionary.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationPrefs.h"
#include "TolvanPlugins/ValkoLocalization/SystemLanguage.h"
#include "engine/ui/graphic.h"

class LocalizationImageSwitcher_Dictionary : public SerializableDictionary<SystemLanguage, std::string> {
 public:
  using SerializableDictionary::SerializableDictionary;
};

class LocalizationImageSwitcher : public eng::Behaviour {
 public:
  eng::Ref<eng::Image> _myIMG;
  std::shared_ptr<LocalizationImageSwitcher_Dictionary> Images;

  eng::Image* myIMG();
  void Translate(SystemLanguage language);
  void Translate(const std::string& key, SystemLanguage language);
  std::string GetSpriteFromDictionary(SystemLanguage language) const;
  std::string CheckImage(SystemLanguage language) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int languageSubscription_ = 0;
};

// A font format alias to its fonts, as an authored asset can hold it (stored as two parallel arrays,
// with the dictionary's saving and loading rules). No settings asset of the game holds one.
using DrawableDictionaryFormat = DrawableDictionary;
class SerializableDictionaryFormat : public SerializableDictionary<std::string, fontformatWrapper> {
 public:
  using SerializableDictionary::SerializableDictionary;
};
