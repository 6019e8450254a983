#include "engine/core/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/core/log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

struct Folder {
  std::string setting;  // empty: the default
  std::string failed;   // the path whose creation last failed (reported once)
};

struct PathState {
  std::mutex mutex;
  Folder data;
  Folder cache;
};

// A relative setting is taken from the working directory at the time it is set.
std::string Absolute(std::string_view dir) {
  if (dir.empty()) return {};
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(dir), ec);
  return ec ? std::string(dir) : p.lexically_normal().string();
}

PathState& State() {
  static PathState state;
  return state;
}

std::string HomeDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  std::error_code ec;
  return fs::temp_directory_path(ec).string();
}

// An XDG variable counts only when it holds an absolute path.
std::string XdgDir(const char* variable, const char* fallback_under_home) {
  if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
  return Paths::Join(HomeDir(), fallback_under_home);
}

std::string Location(const Folder& folder, const char* variable, const char* fallback_under_home) {
  return folder.setting.empty() ? Paths::Join(XdgDir(variable, fallback_under_home), "wordgame") : folder.setting;
}

std::string Resolve(Folder& folder, const char* variable, const char* fallback_under_home, const char* what) {
  std::string path = Location(folder, variable, fallback_under_home);
  // Made again if something removed it since (a test's temporary folder, the user).
  std::error_code ec;
  if (!fs::is_directory(path, ec)) {
    fs::create_directories(path, ec);
    if (ec && folder.failed != path) {
      Log::Error(std::string("Paths: could not create the ") + what + " folder " + path + ": " + ec.message());
    }
    folder.failed = ec ? path : std::string();
  }
  return path;
}

}  // namespace

std::string Paths::persistentDataPath() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return Resolve(s.data, "XDG_DATA_HOME", ".local/share", "data");
}

std::string Paths::persistentDataFolder() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return Location(s.data, "XDG_DATA_HOME", ".local/share");
}

void Paths::SetPersistentDataPath(std::string_view dir) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.data.setting = Absolute(dir);
}

std::string Paths::temporaryCachePath() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return Resolve(s.cache, "XDG_CACHE_HOME", ".cache", "cache");
}

void Paths::SetTemporaryCachePath(std::string_view dir) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.cache.setting = Absolute(dir);
}

std::string Paths::Join(std::string_view a, std::string_view b) {
  if (a.empty() || (!b.empty() && b.front() == '/')) return std::string(b);
  if (b.empty()) return std::string(a);
  std::string out(a);
  if (out.back() != '/') out.push_back('/');
  out.append(b);
  return out;
}

}  // namespace eng
