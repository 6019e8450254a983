#pragma once
// The local defaults of every remote-configuration key: the settings asset "RemoteConfigSettings".
//
// Each default carries its value both in the field of its type and as text in StringValue: the
// service receives FloatValue / StringValue / IntValue by type, the typed lookup's local-default path
// parses StringValue.
//
// The level-order keys ("LEVEL_ORDER_EN_1", ...) are not written in the asset: they come from the
// level content's "LevelOrderDefaults" (an object of key -> text), folded in when the asset is loaded
// (AddLevelOrderDefaults). A key that the asset itself lists keeps the asset's value.
//
// The shipped asset's text is also built into the game (ShippedText). An asset that is missing or
// cannot be read is replaced by it, and keys the asset lacks take its values, so a damaged file never
// turns every tuning value into 0 (the level order into 1..N, the experience step into a rank-up at
// every level, the helps' prices into nothing).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/record.h"

enum class RC_DefaultsValueTypes { Int = 0, String = 1, Float = 2 };

struct RC_DefaultsValue {
  RC_DefaultsValueTypes Type = RC_DefaultsValueTypes::Int;
  std::string StringValue;
  int32_t IntValue = 0;
  float FloatValue = 0;

  RC_DefaultsValue() = default;
  RC_DefaultsValue(RC_DefaultsValueTypes type, int32_t intValue, float floatValue, std::string stringValue)
      : Type(type), StringValue(std::move(stringValue)), IntValue(intValue), FloatValue(floatValue) {}

  template <class V>
  void Fields(V& v) {
    v("Type", Type);
    v("StringValue", StringValue);
    v("IntValue", IntValue);
    v("FloatValue", FloatValue);
  }
};

// Key text -> default, stored as the two arrays "_keys" and "_values", kept in the asset's order.
using RemoteConfigDefaultsDictionary = eng::OrderedMap<std::string, RC_DefaultsValue>;

class RemoteConfigSettings {
 public:
  static inline const std::string prefsPathFromResources = "RemoteConfigSettings";
  // Authoring locations (no reader in the game).
  static inline const std::string folder = "Assets/TolvanPlugins/RemoteConfig/Resources";
  static inline const std::string fileName = "RemoteConfigSettings.asset";
  static inline const std::string csvfolder = "Assets/TolvanPlugins/RemoteConfig/Resources";
  static inline const std::string csvfileName = "Default_RC.csv";
  static std::string AssetLocation() { return folder + "/" + fileName; }
  static std::string CSVLocation() { return csvfolder + "/" + csvfileName; }
  // The asset that holds the level-order defaults.
  static inline const std::string levelOrderDefaultsAsset = "LevelOrderDefaults";

  RemoteConfigDefaultsDictionary DefaultsDictionary;
  bool UpdateDefaultsOnBuild = true;
  bool UpdateDefaultsOnEditorPlay = true;

  int64_t Modified_CSV() const { return 0; }
  void SetModified_CSV(int64_t) {}

  template <class V>
  void Fields(V& v) {
    v("DefaultsDictionary", DefaultsDictionary);
    v("UpdateDefaultsOnBuild", UpdateDefaultsOnBuild);
    v("UpdateDefaultsOnEditorPlay", UpdateDefaultsOnEditorPlay);
  }

  // Adds every entry of the "LevelOrderDefaults" asset as a String default, once per object; keys the
  // asset already lists are left alone. A missing or malformed asset is logged and adds nothing.
  void AddLevelOrderDefaults();
  // The same from a JSON text of key -> text (false when the text is not such an object).
  bool AddLevelOrderDefaultsFrom(std::string_view json);

  // The asset as the game loads it: from the resources, completed (below).
  static std::shared_ptr<RemoteConfigSettings> Load();
  // The asset as loaded (null when missing or unreadable) made whole: the shipped defaults in place
  // of a null asset, with an error; the shipped values of keys it lacks, with a warning; the
  // level-order defaults folded in. Never null.
  static std::shared_ptr<RemoteConfigSettings> Complete(std::shared_ptr<RemoteConfigSettings> loaded);

  // The text of the shipped asset, built into the game.
  static std::string_view ShippedText();
  // The shipped asset read from that text (without the level-order defaults), once per run.
  static const RemoteConfigSettings& Shipped();

 private:
  // Adds the shipped default of every key the dictionary lacks; how many were added.
  int AddShippedDefaults();

  bool level_order_added_ = false;
  bool shipped_added_ = false;
};
