#pragma once
// The cipher settings of the save files: the settings asset "SaveSettings" with `Key` (32 ASCII
// characters) and `IV` (16 ASCII digits). The environment variables WORDGAME_SAVE_KEY and
// WORDGAME_SAVE_IV override them. The values are secrets: they are never logged.
#include <optional>
#include <string>

struct SaveSettings {
  std::string Key;
  std::string IV;

  template <class V>
  void Fields(V& v) {
    v("Key", Key);
    v("IV", IV);
  }

  static inline const std::string AssetName = "SaveSettings";

  // The settings in force (asset, then environment), checked; nothing when they are missing or not
  // usable (an error says which, without the values). Read once per run.
  static const std::optional<SaveSettings>& Current();
  // Replaces the settings in force (tests and tools); nothing goes back to the asset.
  static void Override(std::optional<SaveSettings> settings);

  // Why the values are not usable, or "" when they are.
  static std::string Problem(const SaveSettings& settings);
  // The settings the asset and the environment give, as Current() reads them, and in `problem` why
  // they are not usable ("" when they are): the asset is missing or unreadable, or a value is wrong.
  // Logs nothing of its own (the game checks this before it starts).
  static SaveSettings Read(std::string& problem);
};
