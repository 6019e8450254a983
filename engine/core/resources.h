#pragma once
// Assets shipped with the game, loaded by name from the resources folder.
//
// Names are relative paths without extension, like "BBDD/BBDD" or "TolvanControllerSettings".
// A settings asset is "<root>/<name>.json" read into a record (engine/core/record.h); it is loaded once
// per name and type and the same object is handed out for the rest of the run. Text assets try the
// extensions "", ".txt", ".csv", ".json" in that order. A missing asset is a warning, a malformed one an
// error, a name that would leave the resources folder ("..", absolute paths) an error; each gives null.
//
// The root is, by priority: SetRoot, the environment variable WORDGAME_RESOURCES, the build's
// resources folder (WORDGAME_RESOURCES_DIR).
//
// Asynchronous loads complete in a later frame: the load runs from the main-thread queue, which the
// engine drains at the start of each frame, so a request made during frame N is done in frame N + 1.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/async_operation.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/record.h"

namespace eng {

template <class T>
class ResourceRequest : public AsyncOperation {
 public:
  // Null until done, and null after it when the asset could not be loaded.
  std::shared_ptr<T> asset;
};

class Resources {
 public:
  static std::filesystem::path Root();
  // Empty restores the default.
  static void SetRoot(const std::filesystem::path& root);

  // The settings asset <root>/<name>.json as a T, cached per name and type; null when missing or
  // malformed.
  template <Record T>
  static std::shared_ptr<T> Load(std::string_view name);
  template <Record T>
  static std::shared_ptr<ResourceRequest<T>> LoadAsync(std::string_view name);

  // A text asset, read whole.
  static std::optional<std::string> LoadText(std::string_view name);
  static std::shared_ptr<ResourceRequest<std::string>> LoadTextAsync(std::string_view name);
  // A binary asset, by its full name (extension included).
  static std::optional<std::vector<uint8_t>> LoadBytes(std::string_view name);

  // Whether a text asset of that name exists.
  static bool Exists(std::string_view name);

  // Puts an object in the cache in place of the file (tests, tools).
  template <Record T>
  static void Put(std::string_view name, std::shared_ptr<T> asset);

  // Forgets every cached asset (also done by the reset registry).
  static void ClearCache();

  // The file that a name stands for, when the name is acceptable; logs and gives nothing otherwise.
  static std::optional<std::filesystem::path> PathFor(std::string_view name, std::string_view extension);

 private:
  static std::shared_ptr<void> Cached(std::string_view name, std::type_index type);
  static void Store(std::string_view name, std::type_index type, std::shared_ptr<void> asset);
  // Reads a settings asset's text; logs and gives nothing when it is missing.
  static std::optional<std::string> ReadSettingsText(std::string_view name);
  static void ReportMalformed(std::string_view name, const std::string& reason);
};

template <Record T>
std::shared_ptr<T> Resources::Load(std::string_view name) {
  static_assert(std::is_default_constructible_v<T>, "Resources::Load: a settings record needs a default constructor");
  if (auto cached = Cached(name, typeid(T))) return std::static_pointer_cast<T>(cached);
  auto text = ReadSettingsText(name);
  if (!text) return nullptr;
  auto asset = std::make_shared<T>();
  std::string error;
  if (!FromJson(*text, *asset, &error)) {
    ReportMalformed(name, error);
    return nullptr;
  }
  Store(name, typeid(T), asset);
  return asset;
}

template <Record T>
std::shared_ptr<ResourceRequest<T>> Resources::LoadAsync(std::string_view name) {
  auto request = std::make_shared<ResourceRequest<T>>();
  MainQueue().Post([request, name = std::string(name)] {
    request->asset = Load<T>(name);
    request->Complete();
  });
  return request;
}

template <Record T>
void Resources::Put(std::string_view name, std::shared_ptr<T> asset) {
  Store(name, typeid(T), std::move(asset));
}

}  // namespace eng
