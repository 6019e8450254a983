#pragma once
// Small helpers of the remote-configuration code.
#include <memory>
#include <type_traits>

class RCExtensions {
 public:
  // The value stored under the key; when there is none, a new value (zero, or a new object) is stored
  // and returned. A missing dictionary is replaced by an empty one for this call only.
  template <class Map>
  static typename Map::mapped_type GetOrCreate(Map* dictionary, const typename Map::key_type& key) {
    using V = typename Map::mapped_type;
    Map scratch;
    Map& map = dictionary ? *dictionary : scratch;
    auto it = map.find(key);
    if (it != map.end()) return it->second;
    V created = NewValue<V>();
    map[key] = created;
    return created;
  }

 private:
  template <class V>
  static V NewValue() {
    if constexpr (requires { typename V::element_type; }) {
      return std::make_shared<typename V::element_type>();
    } else {
      return V{};
    }
  }
};
