#pragma once
// A dictionary that settings assets, scene data and saved JSON carry as two parallel arrays:
// {"_keys":[...],"_values":[...]}. In code it is used like any dictionary; entries enumerate in the
// order they were added. It has no inner dictionary until it is first written or loaded; until then
// it reads as empty.
//
// Stored form (through the engine's records): written from the inner dictionary in enumeration order;
// read with the stored-form rules (a key stored twice keeps its last value, keys past the last value
// get the default value, values past the last key are dropped, a map with only one of the two arrays
// is left as it was).
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/record.h"

// The failure of reading a key that is not there.
class KeyNotFoundException : public std::out_of_range {
 public:
  KeyNotFoundException() : std::out_of_range("The given key was not present in the dictionary.") {}
};

// The failure of adding a key that is already there.
class DuplicateKeyException : public std::invalid_argument {
 public:
  DuplicateKeyException() : std::invalid_argument("An item with the same key has already been added.") {}
};

// Base of every serializable dictionary (for tools that draw them).
class DrawableDictionary {
 public:
  virtual ~DrawableDictionary() = default;
};

template <class TKey, class TValue>
class SerializableDictionary : public DrawableDictionary {
 public:
  using Inner = eng::OrderedMap<TKey, TValue>;
  using key_type = TKey;
  using mapped_type = TValue;
  using value_type = std::pair<TKey, TValue>;
  using iterator = typename Inner::iterator;
  using const_iterator = typename Inner::const_iterator;

  // The stored arrays; they hold data only around storing (OnBeforeSerialize) and loading.
  std::vector<TKey> _keys;
  std::vector<TValue> _values;

  SerializableDictionary() = default;
  SerializableDictionary(std::initializer_list<value_type> entries) {
    for (auto& e : entries) Set(e.first, e.second);
  }

  int Count() const { return _dict ? static_cast<int>(_dict->size()) : 0; }
  bool IsReadOnly() const { return false; }
  bool HasInner() const { return _dict.has_value(); }

  // Indexer get: the value; a missing key throws KeyNotFoundException.
  const TValue& Item(const TKey& key) const {
    if (!_dict) throw KeyNotFoundException();
    auto it = _dict->find(key);
    if (it == _dict->end()) throw KeyNotFoundException();
    return it->second;
  }
  TValue& Item(const TKey& key) {
    return const_cast<TValue&>(static_cast<const SerializableDictionary&>(*this).Item(key));
  }
  const TValue& at(const TKey& key) const { return Item(key); }
  TValue& at(const TKey& key) { return Item(key); }
  // Indexer set: sets or replaces the entry.
  void Set(const TKey& key, TValue value) { Dict()[key] = std::move(value); }
  // The entry for the key, created with the default value when missing (as std::map's operator[]).
  TValue& operator[](const TKey& key) { return Dict()[key]; }

  // Throws DuplicateKeyException for a key that is present.
  void Add(const TKey& key, TValue value) {
    auto [it, added] = Dict().try_emplace(key, std::move(value));
    if (!added) throw DuplicateKeyException();
  }
  void Add(const value_type& pair) { Add(pair.first, pair.second); }
  bool ContainsKey(const TKey& key) const { return _dict && _dict->contains(key); }
  bool Remove(const TKey& key) { return _dict && _dict->erase(key) > 0; }
  bool TryGetValue(const TKey& key, TValue& value) const {
    if (_dict) {
      auto it = _dict->find(key);
      if (it != _dict->end()) {
        value = it->second;
        return true;
      }
    }
    value = TValue{};
    return false;
  }
  bool Contains(const value_type& pair) const
    requires requires(const TValue& a, const TValue& b) { a == b; }
  {
    if (!_dict) return false;
    auto it = _dict->find(pair.first);
    return it != _dict->end() && it->second == pair.second;
  }
  bool Remove(const value_type& pair)
    requires requires(const TValue& a, const TValue& b) { a == b; }
  {
    return Contains(pair) && Remove(pair.first);
  }
  void Clear() {
    if (_dict) _dict->clear();
  }
  void clear() { Clear(); }
  void CopyTo(std::vector<value_type>& array, size_t start) const {
    if (!_dict) return;
    if (array.size() < start + _dict->size()) array.resize(start + _dict->size());
    for (auto& entry : *_dict) array[start++] = entry;
  }

  // The keys and values in enumeration order (these create the inner dictionary, empty).
  std::vector<TKey> Keys() {
    std::vector<TKey> out;
    for (auto& e : Dict()) out.push_back(e.first);
    return out;
  }
  std::vector<TValue> Values() {
    std::vector<TValue> out;
    for (auto& e : Dict()) out.push_back(e.second);
    return out;
  }

  iterator begin() { return Dict().begin(); }
  iterator end() { return Dict().end(); }
  const_iterator begin() const { return _dict ? _dict->begin() : Empty().begin(); }
  const_iterator end() const { return _dict ? _dict->end() : Empty().end(); }

  // Before storing: the arrays from the inner dictionary (absent, i.e. empty, when it has no entry).
  void OnBeforeSerialize() {
    _keys.clear();
    _values.clear();
    if (!_dict || _dict->empty()) return;
    _keys.reserve(_dict->size());
    _values.reserve(_dict->size());
    for (auto& [k, v] : *_dict) {
      _keys.push_back(k);
      _values.push_back(v);
    }
  }
  // After loading the arrays: the inner dictionary from them; then the arrays are dropped.
  void OnAfterDeserialize(bool keysPresent = true, bool valuesPresent = true) {
    if (keysPresent && valuesPresent) {
      if (_dict) {
        _dict->clear();
      } else {
        _dict.emplace();
        _dict->reserve(_keys.size());
      }
      for (size_t i = 0; i < _keys.size(); ++i) (*_dict)[_keys[i]] = i < _values.size() ? _values[i] : TValue{};
    }
    _keys.clear();
    _values.clear();
  }

  bool operator==(const SerializableDictionary& o) const {
    if (Count() != o.Count()) return false;
    if (!_dict || !o._dict) return true;
    return *_dict == *o._dict;
  }

 private:
  Inner& Dict() {
    if (!_dict) _dict.emplace();
    return *_dict;
  }
  static const Inner& Empty() {
    static const Inner empty;
    return empty;
  }
  std::optional<Inner> _dict;
};

// Maps of plain values shared by several modules. Maps that one module holds (the accents map, maps of
// scene objects, sprites or fonts) are declared by that module.
class SerializedAmountOfAnalyticDictionary : public SerializableDictionary<std::string, int32_t> {
  using SerializableDictionary::SerializableDictionary;
};
class SpecialGroupingAnalyticDictionary_int : public SerializableDictionary<std::string, int32_t> {
  using SerializableDictionary::SerializableDictionary;
};
class SerializedCurrencyDictionary : public SerializableDictionary<std::string, int32_t> {
  using SerializableDictionary::SerializableDictionary;
};
class SerializaledTutorialDictionary : public SerializableDictionary<std::string, int32_t> {
  using SerializableDictionary::SerializableDictionary;
};
class ColorSerDic : public SerializableDictionary<std::string, eng::Color> {
  using SerializableDictionary::SerializableDictionary;
};
class UnlockBonusColors : public SerializableDictionary<std::string, eng::Color> {
  using SerializableDictionary::SerializableDictionary;
};
