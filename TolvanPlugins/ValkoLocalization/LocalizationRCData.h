#pragma once
// The record of the remote value "LOCALIZATION": the string-table override, as the members of its
// object "localizationData" (member name to text, in the order the parsed object gives them).
#include <nlohmann/json.hpp>
#include <string>

#include "TolvanPlugins/BasicTools/Utils/SerializableDictionary.h"

class LocRCDataSerDic : public SerializableDictionary<std::string, std::string> {
 public:
  using SerializableDictionary::SerializableDictionary;
  // The dictionary itself (entries in insertion order).
  const LocRCDataSerDic& GetDic() const { return *this; }
};

class LocalizationRCData {
 public:
  LocRCDataSerDic extraKeysDic;

  LocRCDataSerDic& ExtraKeysDic() { return extraKeysDic; }
  const LocRCDataSerDic& ExtraKeysDic() const { return extraKeysDic; }

  // Replaces the dictionary with every member of the object whose value is a text; members holding a
  // number, a boolean, an object, an array or null are skipped. Anything but an object gives an
  // empty dictionary. Works with both JSON flavours (an order-keeping object keeps document order).
  template <class Json>
  void SetDictionary(const Json& localizationData) {
    extraKeysDic = LocRCDataSerDic();
    if (!localizationData.is_object()) return;
    for (auto it = localizationData.begin(); it != localizationData.end(); ++it) {
      if (it.value().is_string()) extraKeysDic.Set(it.key(), it.value().template get<std::string>());
    }
  }

  template <class V>
  void Fields(V& v) {
    v("extraKeysDic", extraKeysDic);
  }
};
