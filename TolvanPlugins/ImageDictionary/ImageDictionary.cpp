#include "TolvanPlugins/ImageDictionary/ImageDictionary.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "engine/core/reset.h"
#include "engine/core/resources.h"

std::shared_ptr<ImageDictionary> ImageDictionary_Template::_instance;

namespace {
[[maybe_unused]] const bool g_reset = eng::OnReset([] { ImageDictionary_Template::_instance.reset(); });
}

std::shared_ptr<ImageDictionary> ImageDictionary_Template::instance() {
  if (!_instance) _instance = eng::Resources::Load<ImageDictionary>(prefsPathFromResources);
  return _instance;
}

void ImageDictionary_Template::SetSingletonInstanceTo(std::shared_ptr<ImageDictionary> dictionary) {
  _instance = std::move(dictionary);
}

std::string ImageDictionary::GetImage(const std::string& key) {
  auto dictionary = instance();
  if (!dictionary || !dictionary->ImagesDictionary) return {};
  std::string sprite;
  if (dictionary->ImagesDictionary->TryGetValue(key, sprite)) return sprite;
  Trace::LogError("ImageDictionary: Sprite " + key + " not present on dictionary");
  return {};
}

eng::Color ImageDictionary::GetColor(const std::string& key) {
  const eng::Color black{0, 0, 0, 1};
  auto dictionary = instance();
  if (!dictionary || !dictionary->ColorsDictionary) return black;
  eng::Color color;
  if (dictionary->ColorsDictionary->TryGetValue(key, color)) return color;
  Trace::LogError("ImageDictionary: Color " + key + " not present on dictionary");
  return black;
}

void ImageDictionaryInitialize::Initialize(TolvanInitParameters parameters) {
  auto callback = parameters.Callback;
  parameters.ScriptableObjectLoaderHelper<ImageDictionary>(
      ImageDictionary::prefsPathFromResources, [callback](std::shared_ptr<ImageDictionary> dictionary) {
        if (dictionary) ImageDictionary::SetSingletonInstanceTo(dictionary);
        if (callback) callback();
      });
}
