/*
 * Turns asset names into paths under a root folder, reads the files and keeps loaded objects in a
 * shared cache. Names pass AcceptableName before a path is built from them; ReadFile then does the
 * reading for settings, text and bytes alike. The Load template uses Cached, ReadSettingsText and
 * Store in that order, while text and bytes are read from disk on each call. One mutex guards both
 * the root and the cache, and it is not held during file reads.
 */
#include "engine/core/resources.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "engine/core/reset.h"

#ifndef WORDGAME_RESOURCES_DIR
#define WORDGAME_RESOURCES_DIR "resources"
#endif

namespace eng {
namespace {

namespace fs = std::filesystem;

struct ResourceState {
  std::mutex mutex;
  fs::path root;  // empty: the default
  // The type is part of the key because the pointer is stored as void: Load casts it back to T,
  // which is valid since an entry is found under the type it was stored with.
  std::map<std::pair<std::string, std::type_index>, std::shared_ptr<void>> cache;
};

ResourceState& State() {
  static ResourceState state;
  // Runs once, on first use of the state, so ResetAll also empties the cache. The root is not
  // touched by it.
  static const bool registered = OnReset([] { Resources::ClearCache(); });
  (void)registered;
  return state;
}

// A name names a file inside the root: relative, no "..", no empty text, no NUL.
bool AcceptableName(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return false;
  fs::path p{std::string(name)};
  // Joining a rooted path with operator/ can discard the resources root, so the three forms are
  // refused. On Windows "C:x" and "/x" are rooted without being absolute.
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  // Compares whole path parts: "a/../b" is refused, while "a..b" passes.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

std::optional<std::string> ReadFile(const fs::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path.string();
    return std::nullopt;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    if (error) *error = "cannot read " + path.string();
    return std::nullopt;
  }
  return text;
}

// The error_code overload keeps a failed lookup from throwing; it counts as no file. Folders give
// false too, so FindText moves on to "BBDD.txt" when "BBDD" is a folder.
bool IsFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// The first existing text asset among the extensions; nothing (silently) when there is none.
std::optional<fs::path> FindText(std::string_view name) {
  static constexpr std::string_view kExtensions[] = {"", ".txt", ".csv", ".json"};
  for (auto extension : kExtensions) {
    auto path = Resources::PathFor(name, extension);
    if (!path) return std::nullopt;
    if (IsFile(*path)) return path;
  }
  return std::nullopt;
}

}  // namespace

fs::path Resources::Root() {
  {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.root.empty()) return s.root;
  }
  // Reached after the lock is released; a variable that is set but empty is treated as unset.
  if (const char* env = std::getenv("WORDGAME_RESOURCES"); env && *env) return fs::path(env);
  return fs::path(WORDGAME_RESOURCES_DIR);
}

void Resources::SetRoot(const fs::path& root) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.root = root;
}

std::optional<fs::path> Resources::PathFor(std::string_view name, std::string_view extension) {
  if (!AcceptableName(name)) {
    Log::Error("Resources: refused the asset name '" + std::string(name) +
               "': names are relative paths inside the resources folder");
    return std::nullopt;
  }
  // The extension is appended as text rather than replaced, so "data.v2" with ".json" gives
  // "data.v2.json". Root takes the mutex itself, so PathFor must not be called with it held.
  return Root() / (std::string(name) + std::string(extension));
}

std::shared_ptr<void> Resources::Cached(std::string_view name, std::type_index type) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  auto it = s.cache.find({std::string(name), type});
  // Null means not cached, which sends Load to the file.
  return it == s.cache.end() ? nullptr : it->second;
}

void Resources::Store(std::string_view name, std::type_index type, std::shared_ptr<void> asset) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // Overwrites an existing entry, so Put can replace an asset that was already loaded. Holders of
  // the old object keep it alive through their own shared_ptr.
  s.cache.insert_or_assign({std::string(name), type}, std::move(asset));
}

void Resources::ClearCache() {
  // Declared outside the locked block so that the assets are destroyed after the mutex is
  // released. A destructor that calls back into Resources would otherwise lock the same mutex
  // twice.
  decltype(ResourceState::cache) dropped;
  {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    dropped.swap(s.cache);
  }
}

std::optional<std::string> Resources::ReadSettingsText(std::string_view name) {
  auto path = PathFor(name, ".json");
  if (!path) return std::nullopt;
  if (!IsFile(*path)) {
    Log::Warning("Resources: settings asset '" + std::string(name) + "' not found (" + path->string() + ")");
    return std::nullopt;
  }
  std::string error;
  auto text = ReadFile(*path, &error);
  if (!text) Log::Error("Resources: settings asset '" + std::string(name) + "' could not be read: " + error);
  return text;
}

void Resources::ReportMalformed(std::string_view name, const std::string& reason) {
  Log::Error("Resources: settings asset '" + std::string(name) + "' is malformed: " + reason);
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
  // FindText gives nothing both for a refused name and for an absent file; checking here first
  // keeps a refusal from also being logged as not found.
  if (!AcceptableName(name)) {
    PathFor(name, "");  // reports the refusal
    return std::nullopt;
  }
  auto path = FindText(name);
  if (!path) {
    Log::Warning("Resources: text asset '" + std::string(name) + "' not found under " + Root().string());
    return std::nullopt;
  }
  std::string error;
  auto text = ReadFile(*path, &error);
  if (!text) Log::Error("Resources: text asset '" + std::string(name) + "' could not be read: " + error);
  return text;
}

std::shared_ptr<ResourceRequest<std::string>> Resources::LoadTextAsync(std::string_view name) {
  auto request = std::make_shared<ResourceRequest<std::string>>();
  // The task owns a copy of the name, since the caller's view may be gone when the queue runs it,
  // and shares ownership of the request. The asset is set before Complete, so it is in place once
  // the request is done.
  MainQueue().Post([request, name = std::string(name)] {
    if (auto text = LoadText(name)) request->asset = std::make_shared<std::string>(std::move(*text));
    request->Complete();
  });
  return request;
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(std::string_view name) {
  auto path = PathFor(name, "");
  if (!path) return std::nullopt;
  if (!IsFile(*path)) {
    Log::Warning("Resources: asset '" + std::string(name) + "' not found (" + path->string() + ")");
    return std::nullopt;
  }
  std::string error;
  auto text = ReadFile(*path, &error);
  if (!text) {
    Log::Error("Resources: asset '" + std::string(name) + "' could not be read: " + error);
    return std::nullopt;
  }
  // ReadFile opens in binary mode, so the bytes arrive unaltered; the conversion to uint8_t maps a
  // negative char such as -1 to 255.
  return std::vector<uint8_t>(text->begin(), text->end());
}

// The name is tested first so that a bad one gives false without the error PathFor would log.
bool Resources::Exists(std::string_view name) { return AcceptableName(name) && FindText(name).has_value(); }

}  // namespace eng
