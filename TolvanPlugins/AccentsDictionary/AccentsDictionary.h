#pragma once
// Accent folding: a written word becomes the plain form the letter wheel and the player's input use,
// through the authored character map of the asset "AccentsDictionary".
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Character (one code point, as text) -> the text that replaces it. Stored as two parallel arrays.
class SerializableAccentsDictionary {
 public:
  SerializableAccentsDictionary() = default;
  SerializableAccentsDictionary(const SerializableAccentsDictionary& other) = default;
  SerializableAccentsDictionary& operator=(const SerializableAccentsDictionary& other) = default;

  // Adds or replaces one entry (a later duplicate key replaces the earlier one, as a dictionary does).
  void Set(const std::string& key, const std::string& value);
  // The value for the key, or null.
  const std::string* Find(std::string_view key) const;
  bool Empty() const { return dict_.empty(); }
  std::size_t Count() const { return dict_.size(); }

  // Stored form, in key order of insertion.
  const std::vector<std::string>& _keys() const { return keys_; }
  const std::vector<std::string>& _values() const { return values_; }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> dict_;
  std::vector<std::string> keys_;
  std::vector<std::string> values_;
};

// The asset: one stored field, `accents`.
struct AccentsSettings {
  SerializableAccentsDictionary accents;

  // Reads the asset's JSON text: {"accents":{"_keys":[...],"_values":[...]}}. Keys that are not exactly
  // one character are skipped with a warning, since folding looks characters up one at a time. Returns
  // null (and says why in *error) when the text is not such an object.
  static std::shared_ptr<AccentsSettings> FromJson(std::string_view text, std::string* error = nullptr);
  std::string ToJson() const;
};

class AccentsDictionary {
 public:
  static constexpr const char* pathFromResources = "AccentsDictionary";

  // Reads an asset's text by name (no extension); nullopt when it is missing.
  using AssetReader = std::function<std::optional<std::string>(const std::string& name)>;

  static std::string GetWordWithoutAccents(std::string_view word);
  static std::string CheckAccent(std::string_view character);
  // Takes the asset's map as the map in use (a null asset gives an empty map).
  static void InitAccents(const std::shared_ptr<AccentsSettings>& settings);

  // Synchronous load of the asset from the resources, used when a fold comes before the module.
  static std::shared_ptr<AccentsSettings> LoadFromResources();
  // Where the synchronous load reads from; the default is the engine's text-asset load.
  static void SetAssetReader(AssetReader reader);
  // Whether a map is in use.
  static bool IsLoaded();

 private:
  static void EnsureLoaded();
};
