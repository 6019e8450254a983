#pragma once
// The image dictionary: short keys to sprites and to colours, so data records (rewards, slates) can
// name an image or a colour by key. One settings asset, "ImageDictionary"
// (resources/ImageDictionary.json), loaded at start or on the first lookup.
//
//   std::string sprite = ImageDictionary::GetImage("Money");   // "" when unknown (reported)
//   eng::Color c = ImageDictionary::GetColor("Money");          // opaque black when unknown
#include <memory>
#include <string>

#include "TolvanPlugins/BasicTools/Utils/SerializableDictionary.h"
#include "TolvanPlugins/Packeter/TolvanInitializer.h"
#include "engine/core/math.h"

// Key to sprite key. (Key to colour is the shared ColorSerDic.)
class ImageSerDic : public SerializableDictionary<std::string, std::string> {
  using SerializableDictionary::SerializableDictionary;
};

class ImageDictionary;

class ImageDictionary_Template {
 public:
  virtual ~ImageDictionary_Template() = default;
  static inline const std::string folder = "Assets/TolvanPlugins/ImageDictionary/Resources";
  static inline const std::string fileName = "ImageDictionary.asset";
  static inline const std::string prefsPathFromResources = "ImageDictionary";
  static std::string AssetLocation() { return folder + "/" + fileName; }

  static std::shared_ptr<ImageDictionary> _instance;
  // The loaded dictionary; loads the asset synchronously when none is set.
  static std::shared_ptr<ImageDictionary> instance();
  static void SetSingletonInstanceTo(std::shared_ptr<ImageDictionary> dictionary);
};

class ImageDictionary : public ImageDictionary_Template {
 public:
  std::shared_ptr<ImageSerDic> ImagesDictionary = std::make_shared<ImageSerDic>();
  std::shared_ptr<ColorSerDic> ColorsDictionary = std::make_shared<ColorSerDic>();

  // The sprite key for a key; "" (none) when missing, which is reported as an error.
  static std::string GetImage(const std::string& key);
  // The colour for a key; opaque black when missing, which is reported as an error.
  static eng::Color GetColor(const std::string& key);

  template <class V>
  void Fields(V& v) {
    v("ImagesDictionary", ImagesDictionary);
    v("ColorsDictionary", ColorsDictionary);
  }
};

// A named sprite dictionary (authoring tools).
class ImageDictionary_wrapper {
 public:
  std::string Alias = "New ImageDicctionary";
  ImageSerDic Dictionary;
};

// Module "ImageDictionary": loads the asset and reports ready.
class ImageDictionaryInitialize : public TolvanInitializer {
 public:
  static inline const std::string Name = "ImageDictionary";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "T_IDC";
  static inline const TolvanNameList Dependencies = MakeNames({});

  static void AttachToInitialization() { AttachIfPlaying<ImageDictionaryInitialize>(); }
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override;
};
