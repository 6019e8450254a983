#pragma once
// A copy of the shipped resources folder (links to its files) in which one file is damaged or left
// out, for the tests of what the game does with a damaged installation.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

namespace testing_app {

enum class Damage {
  Missing,    // the file is not there
  Empty,      // zero bytes
  Truncated,  // its first half
  Garbage,    // bytes that are no text of any kind
  WrongKinds  // a JSON object whose every member holds a value of another kind than the shipped one
};

inline std::string DamagedText(const std::filesystem::path& original, Damage damage) {
  std::ifstream in(original, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  switch (damage) {
    case Damage::Truncated:
      return text.substr(0, text.size() / 2);
    case Damage::Garbage: {
      std::string noise(4096, '\0');
      uint32_t x = 2463534242u;  // a fixed xorshift sequence: the same bytes in every run
      for (char& c : noise) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = static_cast<char>(x);
      }
      return noise;
    }
    case Damage::WrongKinds: {
      auto json = nlohmann::ordered_json::parse(text, nullptr, false);
      if (!json.is_object()) return "{}";
      for (auto& [key, value] : json.items()) value = value.is_number() ? nlohmann::ordered_json("7") : nlohmann::ordered_json(7);
      return json.dump();
    }
    default:
      return {};
  }
}

// `where` filled with links to the shipped resources, `file` (relative to them) damaged.
inline std::filesystem::path ResourcesWith(const std::filesystem::path& where, const std::filesystem::path& file,
                                           Damage damage) {
  namespace fs = std::filesystem;
  const fs::path shipped = WORDGAME_RESOURCES_DIR;
  fs::create_directories(where);
  const fs::path top = *file.begin();
  for (const auto& entry : fs::directory_iterator(shipped))
    if (entry.path().filename() != top) fs::create_symlink(entry.path(), where / entry.path().filename());
  if (file.has_parent_path()) {
    fs::create_directories(where / top);
    for (const auto& entry : fs::directory_iterator(shipped / top))
      if (entry.path().filename() != file.filename()) fs::create_symlink(entry.path(), where / top / entry.path().filename());
  }
  if (damage != Damage::Missing) std::ofstream(where / file, std::ios::binary) << DamagedText(shipped / file, damage);
  return where;
}

}  // namespace testing_app
