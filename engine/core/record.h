#pragma once
// Records: one description of each saved or authored class serves every JSON text of the game (the
// save files, settings assets, remote JSON values).
//
// A class describes its stored fields once, in stored order, base class first:
//
//   struct Base {
//     int64_t Save_Time_Binary = 0;
//     bool Saveable = true;
//     template <class V> void Fields(V& v) { v("Save_Time_Binary", Save_Time_Binary); v("Saveable", Saveable); }
//   };
//   struct Profile : Base {
//     std::string name;
//     template <class V> void Fields(V& v) { Base::Fields(v); v("name", name); }
//   };
//
// A type that cannot have a Fields member (engine math types, another library's struct) specialises
// eng::ExternalFields<T> with `template <class V> static void Fields(V& v, T& value)`.
//
// Text form: compact JSON, members in visiting order, names as given. Booleans, integers of every
// width (64-bit ones as exact JSON integers), float and double (written so that they read back to the
// same value; not-a-number and infinities are written as null and read back as NaN), std::string,
// enumerations (their integer values), std::vector of any of these, nested records, std::shared_ptr /
// std::unique_ptr (null written as the default object, created when read), and dictionaries. A
// dictionary (std::map, std::unordered_map, eng::OrderedMap or any map-like type with key_type,
// mapped_type, iteration over pairs, clear() and operator[]) is the object {"_keys":[...],"_values":[...]}
// with the entries in iteration order.
//
// Reading goes into an existing object, so members absent from the text keep what the constructor
// gave them; members the class lacks are ignored. A value of the wrong kind makes the read fail with a
// message naming the member ("levels[2]: expected an integer, got string"): that member (or the whole
// list or dictionary that holds it) keeps its previous value and every other member is still read.
// Malformed JSON fails before anything is changed. Dictionaries follow the rules of the stored form: a
// key stored twice keeps its last value, keys past the last value get the default value, values past
// the last key are dropped, and a dictionary with only one of the two arrays is left as it was.
//
// Numbers are written and read without regard to the C locale.
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace eng {

// Specialise for types that cannot carry a Fields member.
template <class T>
struct ExternalFields {};

namespace record_detail {

struct ProbeVisitor {
  template <class F>
  void operator()(std::string_view, F&) {}
};

template <class T>
concept HasMemberFields = requires(T& value, ProbeVisitor& visitor) { value.Fields(visitor); };

template <class T>
concept HasExternalFields = requires(T& value, ProbeVisitor& visitor) { ExternalFields<T>::Fields(visitor, value); };

}  // namespace record_detail

// Anything whose fields can be visited: a class with a Fields member template or an ExternalFields.
template <class T>
concept Record = std::is_class_v<T> && (record_detail::HasMemberFields<T> || record_detail::HasExternalFields<T>);

template <class T>
inline constexpr bool kRecord = Record<T>;

// A dictionary that iterates in insertion order, so stored files keep the order in which entries
// were added (and files written before keep their order when read and written again). Keys must not be
// changed through iterators.
template <class K, class V, class Hash = std::hash<K>, class Equal = std::equal_to<K>>
class OrderedMap {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<value_type> entries) {
    for (auto& e : entries) (*this)[e.first] = e.second;
  }

  V& operator[](const K& key) { return try_emplace(key).first->second; }
  // Throws std::out_of_range for a missing key.
  V& at(const K& key) {
    auto it = find(key);
    if (it == end()) throw std::out_of_range("OrderedMap: key not found");
    return it->second;
  }
  const V& at(const K& key) const { return const_cast<OrderedMap*>(this)->at(key); }

  iterator find(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? end() : entries_.begin() + static_cast<std::ptrdiff_t>(it->second);
  }
  const_iterator find(const K& key) const { return const_cast<OrderedMap*>(this)->find(key); }
  bool contains(const K& key) const { return index_.count(key) != 0; }
  size_t count(const K& key) const { return index_.count(key); }

  // Adds the entry unless the key is present; returns the entry and whether it was added.
  template <class... Args>
  std::pair<iterator, bool> try_emplace(const K& key, Args&&... args) {
    auto it = index_.find(key);
    if (it != index_.end()) return {entries_.begin() + static_cast<std::ptrdiff_t>(it->second), false};
    index_.emplace(key, entries_.size());
    entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                          std::forward_as_tuple(std::forward<Args>(args)...));
    return {entries_.end() - 1, true};
  }
  std::pair<iterator, bool> insert(const value_type& entry) { return try_emplace(entry.first, entry.second); }
  std::pair<iterator, bool> emplace(const K& key, V value) { return try_emplace(key, std::move(value)); }
  // Sets or replaces the entry.
  void insert_or_assign(const K& key, V value) { (*this)[key] = std::move(value); }

  // Removes the entry; later entries keep their order. Returns the number removed.
  size_t erase(const K& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return 0;
    size_t position = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    for (size_t i = position; i < entries_.size(); ++i) index_[entries_[i].first] = i;
    return 1;
  }
  void clear() {
    entries_.clear();
    index_.clear();
  }
  void reserve(size_t n) {
    entries_.reserve(n);
    index_.reserve(n);
  }

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  // Same entries in the same order.
  bool operator==(const OrderedMap& other) const { return entries_ == other.entries_; }

 private:
  std::vector<value_type> entries_;
  std::unordered_map<K, size_t, Hash, Equal> index_;
};

// The engine's math types, stored as objects with one member per component ("x", "y", "r", ...),
// the form saved files and authored assets use.
template <>
struct ExternalFields<Vec2> {
  template <class V> static void Fields(V& v, Vec2& p) { v("x", p.x); v("y", p.y); }
};
template <>
struct ExternalFields<Vec3> {
  template <class V> static void Fields(V& v, Vec3& p) { v("x", p.x); v("y", p.y); v("z", p.z); }
};
template <>
struct ExternalFields<Color> {
  template <class V> static void Fields(V& v, Color& c) { v("r", c.r); v("g", c.g); v("b", c.b); v("a", c.a); }
};
template <>
struct ExternalFields<Rect> {
  template <class V> static void Fields(V& v, Rect& r) {
    v("x", r.x); v("y", r.y); v("width", r.width); v("height", r.height);
  }
};

namespace record_detail {

using OrderedJson = nlohmann::ordered_json;

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T> struct IsPointer : std::false_type {};
template <class T> struct IsPointer<std::shared_ptr<T>> : std::true_type {};
template <class T, class D> struct IsPointer<std::unique_ptr<T, D>> : std::true_type {};

template <class T>
concept MapLike = !std::same_as<T, std::string> && requires(T& m, const T& cm) {
  typename T::key_type;
  typename T::mapped_type;
  m.clear();
  m[std::declval<const typename T::key_type&>()];
  cm.begin();
  cm.end();
};

template <class T>
void VisitFields(T& value, auto& visitor) {
  if constexpr (HasMemberFields<T>) value.Fields(visitor);
  else ExternalFields<T>::Fields(visitor, value);
}

template <class T>
inline constexpr bool kAlwaysFalse = false;

// ---- writing ----

inline double FloatAsDouble(float f) {
  // The shortest decimal that reads back as this float, so 0.1f is written 0.1 rather than
  // 0.10000000149011612.
  if (!std::isfinite(f)) return static_cast<double>(f);
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
  double d = 0;
  if (ec != std::errc() || std::from_chars(buffer, end, d).ec != std::errc() || static_cast<float>(d) != f)
    return static_cast<double>(f);
  return d;
}

template <class T>
void Write(OrderedJson& out, const T& value);

struct Writer {
  OrderedJson* out;
  template <class F>
  void operator()(std::string_view name, const F& field) {
    Write((*out)[std::string(name)], field);
  }
};

template <class T>
void Write(OrderedJson& out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    out = value;
  } else if constexpr (std::is_enum_v<T>) {
    Write(out, static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_integral_v<T>) {
    if constexpr (std::is_signed_v<T>) out = static_cast<int64_t>(value);
    else out = static_cast<uint64_t>(value);
  } else if constexpr (std::is_same_v<T, float>) {
    out = FloatAsDouble(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    out = static_cast<double>(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    out = value;
  } else if constexpr (IsVector<T>::value) {
    out = OrderedJson::array();
    for (const auto& item : value) {
      OrderedJson element;
      Write(element, static_cast<const typename T::value_type&>(item));
      out.push_back(std::move(element));
    }
  } else if constexpr (IsPointer<T>::value) {
    using Pointee = std::remove_cv_t<typename T::element_type>;
    if (value) {
      Write(out, static_cast<const Pointee&>(*value));
    } else {
      static_assert(std::is_default_constructible_v<Pointee>, "eng records: a pointee must be default-constructible");
      Write(out, Pointee{});
    }
  } else if constexpr (Record<T>) {
    out = OrderedJson::object();
    Writer writer{&out};
    VisitFields(const_cast<T&>(value), writer);
  } else if constexpr (MapLike<T>) {
    OrderedJson keys = OrderedJson::array();
    OrderedJson values = OrderedJson::array();
    for (const auto& [k, v] : value) {
      OrderedJson key, val;
      Write(key, k);
      Write(val, v);
      keys.push_back(std::move(key));
      values.push_back(std::move(val));
    }
    out = OrderedJson::object();
    out["_keys"] = std::move(keys);
    out["_values"] = std::move(values);
  } else {
    static_assert(kAlwaysFalse<T>, "eng records: unsupported field type");
  }
}

// ---- writing text directly ----
// The same output as building the JSON value and dumping it compactly, without the intermediate tree
// (saves write whole profiles; the tree's allocations dominated their cost). Numbers and texts that
// are not plain ASCII are formatted by the JSON library itself, so both paths agree byte for byte.

inline void AppendText(std::string& out, std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') {
      out += OrderedJson(std::string(text)).dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
      return;
    }
  }
  out += '"';
  out.append(text);
  out += '"';
}

template <class T>
void WriteText(std::string& out, const T& value);

struct TextWriter {
  std::string* out;
  bool first = true;
  template <class F>
  void operator()(std::string_view name, const F& field) {
    if (!first) *out += ',';
    first = false;
    AppendText(*out, name);
    *out += ':';
    WriteText(*out, field);
  }
};

template <class T>
void WriteText(std::string& out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_enum_v<T>) {
    WriteText(out, static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_integral_v<T>) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
  } else if constexpr (std::is_floating_point_v<T>) {
    OrderedJson number;
    Write(number, value);
    out += number.dump();
  } else if constexpr (std::is_same_v<T, std::string>) {
    AppendText(out, value);
  } else if constexpr (IsVector<T>::value) {
    out += '[';
    bool first = true;
    for (const auto& item : value) {
      if (!first) out += ',';
      first = false;
      WriteText(out, static_cast<const typename T::value_type&>(item));
    }
    out += ']';
  } else if constexpr (IsPointer<T>::value) {
    using Pointee = std::remove_cv_t<typename T::element_type>;
    if (value) {
      WriteText(out, static_cast<const Pointee&>(*value));
    } else {
      WriteText(out, Pointee{});
    }
  } else if constexpr (Record<T>) {
    out += '{';
    TextWriter writer{&out};
    VisitFields(const_cast<T&>(value), writer);
    out += '}';
  } else if constexpr (MapLike<T>) {
    out += "{\"_keys\":[";
    bool first = true;
    for (const auto& [k, v] : value) {
      if (!first) out += ',';
      first = false;
      WriteText(out, k);
    }
    out += "],\"_values\":[";
    first = true;
    for (const auto& [k, v] : value) {
      if (!first) out += ',';
      first = false;
      WriteText(out, v);
    }
    out += "]}";
  } else {
    static_assert(kAlwaysFalse<T>, "eng records: unsupported field type");
  }
}

// Whether a Fields() visitor is writing (a class that packs values just before saving asks this).
template <class V>
inline constexpr bool kIsWriter = std::is_same_v<V, Writer> || std::is_same_v<V, TextWriter>;

// ---- reading ----

// Collects failures with the path of the member they concern.
class ReadContext {
 public:
  ReadContext() = default;
  explicit ReadContext(bool lenient) : lenient_(lenient) {}
  // Lenient reading keeps what could be read of a list or a dictionary with a bad item instead of
  // leaving the whole member as it was: a list item keeps its defaults where it could not be read, a
  // dictionary entry with a bad key or value is left out.
  bool lenient() const { return lenient_; }
  void Push(std::string_view name) {
    marks_.push_back(path_.size());
    if (!path_.empty()) path_.push_back('.');
    path_.append(name);
  }
  void PushIndex(size_t index) {
    marks_.push_back(path_.size());
    path_ += "[" + std::to_string(index) + "]";
  }
  void Pop() {
    path_.resize(marks_.back());
    marks_.pop_back();
  }
  // Records a failure at the current path; returns false for `return ctx.Fail(...)`.
  bool Fail(std::string_view message) {
    ++failures_;
    if (failures_ > kMaxReported) return false;
    if (!errors_.empty()) errors_ += "; ";
    if (failures_ == kMaxReported) {
      errors_ += "...";
      return false;
    }
    errors_ += path_.empty() ? std::string("(top)") : path_;
    errors_ += ": ";
    errors_ += message;
    return false;
  }
  bool FailAt(std::string_view name, std::string_view message) {
    Push(name);
    Fail(message);
    Pop();
    return false;
  }
  const std::string& errors() const { return errors_; }

 private:
  static constexpr int kMaxReported = 8;
  bool lenient_ = false;
  std::string path_;
  std::vector<size_t> marks_;
  std::string errors_;
  int failures_ = 0;
};

template <class Json>
std::string Expected(const char* what, const Json& in) {
  return std::string("expected ") + what + ", got " + in.type_name();
}

// Whether v fits in I (any integer type, character types included).
template <class I>
bool FitsIn(int64_t v) {
  if (v < 0) return std::is_signed_v<I> && v >= static_cast<int64_t>(std::numeric_limits<I>::min());
  return static_cast<uint64_t>(v) <= static_cast<uint64_t>(std::numeric_limits<I>::max());
}
template <class I>
bool FitsIn(uint64_t v) {
  return v <= static_cast<uint64_t>(std::numeric_limits<I>::max());
}

template <class I, class Json>
bool ReadInteger(const Json& in, I& out, ReadContext& ctx) {
  if (in.is_number_unsigned()) {
    auto v = in.template get<uint64_t>();
    if (!FitsIn<I>(v)) return ctx.Fail("integer " + std::to_string(v) + " out of range");
    out = static_cast<I>(v);
    return true;
  }
  if (in.is_number_integer()) {
    auto v = in.template get<int64_t>();
    if (!FitsIn<I>(v)) return ctx.Fail("integer " + std::to_string(v) + " out of range");
    out = static_cast<I>(v);
    return true;
  }
  if (in.is_number_float()) {
    // A whole number written with a fraction part ("5.0") is accepted.
    double d = in.template get<double>();
    if (std::isfinite(d) && d == std::trunc(d) && d >= -9.2233720368547758e18 && d < 9.2233720368547758e18) {
      auto v = static_cast<int64_t>(d);
      if (FitsIn<I>(v)) {
        out = static_cast<I>(v);
        return true;
      }
    }
    return ctx.Fail("expected an integer, got " + in.dump());
  }
  return ctx.Fail(Expected("an integer", in));
}

template <class T, class Json>
bool Read(const Json& in, T& out, ReadContext& ctx);

template <class Json>
struct Reader {
  const Json* object;
  ReadContext* ctx;
  bool ok = true;
  template <class F>
  void operator()(std::string_view name, F& field) {
    static_assert(!std::is_const_v<F>, "eng records: a const member cannot be read");
    auto it = object->find(std::string(name));
    if (it == object->end()) return;
    ctx->Push(name);
    if (!Read(*it, field, *ctx)) ok = false;
    ctx->Pop();
  }
};

template <class T, class Json>
bool Read(const Json& in, T& out, ReadContext& ctx) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!in.is_boolean()) return ctx.Fail(Expected("a boolean", in));
    out = in.template get<bool>();
    return true;
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> raw{};
    if (!ReadInteger(in, raw, ctx)) return false;
    out = static_cast<T>(raw);
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    return ReadInteger(in, out, ctx);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (in.is_null()) {
      out = std::numeric_limits<T>::quiet_NaN();
      return true;
    }
    if (!in.is_number()) return ctx.Fail(Expected("a number", in));
    out = static_cast<T>(in.template get<double>());
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (in.is_null()) {
      out.clear();
      return true;
    }
    if (!in.is_string()) return ctx.Fail(Expected("a string", in));
    out = in.template get_ref<const std::string&>();
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (in.is_null()) {
      out.clear();
      return true;
    }
    if (!in.is_array()) return ctx.Fail(Expected("an array", in));
    using Item = typename T::value_type;
    static_assert(std::is_default_constructible_v<Item>, "eng records: list items must be default-constructible");
    T items;
    items.reserve(in.size());
    bool ok = true;
    size_t index = 0;
    for (const auto& element : in) {
      Item item{};
      ctx.PushIndex(index++);
      if (!Read(element, item, ctx)) ok = false;
      ctx.Pop();
      items.push_back(std::move(item));
    }
    if (ok || ctx.lenient()) out = std::move(items);
    return ok;
  } else if constexpr (IsPointer<T>::value) {
    using Pointee = typename T::element_type;
    static_assert(std::is_default_constructible_v<Pointee>, "eng records: a pointee must be default-constructible");
    if (!out) {
      if constexpr (std::is_same_v<T, std::shared_ptr<Pointee>>) out = std::make_shared<Pointee>();
      else out = T(new Pointee());
    }
    if (in.is_null()) return true;
    return Read(in, *out, ctx);
  } else if constexpr (Record<T>) {
    if (in.is_null()) return true;
    if (!in.is_object()) return ctx.Fail(Expected("an object", in));
    Reader<Json> reader{&in, &ctx};
    VisitFields(out, reader);
    return reader.ok;
  } else if constexpr (MapLike<T>) {
    if (in.is_null()) return true;
    if (!in.is_object()) return ctx.Fail(Expected("an object with _keys and _values", in));
    auto keys = in.find("_keys");
    auto values = in.find("_values");
    bool has_keys = keys != in.end() && !keys->is_null();
    bool has_values = values != in.end() && !values->is_null();
    if (!has_keys || !has_values) return true;  // only one of the two arrays: left as it was
    if (!keys->is_array()) return ctx.FailAt("_keys", Expected("an array", *keys));
    if (!values->is_array()) return ctx.FailAt("_values", Expected("an array", *values));
    using Key = typename T::key_type;
    using Value = typename T::mapped_type;
    std::vector<std::pair<Key, Value>> entries;
    entries.reserve(keys->size());
    bool ok = true;
    for (size_t i = 0; i < keys->size(); ++i) {
      Key key{};
      Value value{};
      bool entryOk = true;
      ctx.Push("_keys");
      ctx.PushIndex(i);
      if (!Read((*keys)[i], key, ctx)) entryOk = false;
      ctx.Pop();
      ctx.Pop();
      if (i < values->size()) {
        ctx.Push("_values");
        ctx.PushIndex(i);
        if (!Read((*values)[i], value, ctx)) entryOk = false;
        ctx.Pop();
        ctx.Pop();
      }
      if (!entryOk) {
        ok = false;
        if (ctx.lenient()) continue;  // the entry is left out: the key reads as absent
      }
      entries.emplace_back(std::move(key), std::move(value));
    }
    if (!ok && !ctx.lenient()) return false;
    out.clear();
    for (auto& [key, value] : entries) out[key] = std::move(value);
    return ok;
  } else {
    static_assert(kAlwaysFalse<T>, "eng records: unsupported field type");
  }
}

template <class T, class Json>
bool ReadTop(const Json& in, T& out, std::string* error, bool lenient = false) {
  ReadContext ctx(lenient);
  bool ok;
  if constexpr (Record<T>) {
    // A record's text must be an object; null is not "nothing to read" at the top.
    if (!in.is_object()) {
      ctx.Fail(Expected("an object", in));
      ok = false;
    } else {
      ok = Read(in, out, ctx);
    }
  } else {
    ok = Read(in, out, ctx);
  }
  if (error) *error = ok ? std::string() : ctx.errors();
  return ok;
}

}  // namespace record_detail

// The value as JSON (records as objects with members in visiting order).
template <class T>
nlohmann::ordered_json ToJsonValue(const T& value) {
  nlohmann::ordered_json out;
  record_detail::Write(out, value);
  return out;
}

// Compact JSON text. Ill-formed UTF-8 in a text member is written as U+FFFD rather than failing.
template <class T>
std::string ToJson(const T& value) {
  std::string out;
  record_detail::WriteText(out, value);
  return out;
}

// Reads parsed JSON into out (see the top of this file for what is kept on failure).
template <class T>
bool FromJsonValue(const nlohmann::json& in, T& out, std::string* error = nullptr) {
  return record_detail::ReadTop(in, out, error);
}
template <class T>
bool FromJsonValue(const nlohmann::ordered_json& in, T& out, std::string* error = nullptr) {
  return record_detail::ReadTop(in, out, error);
}

// Reads a record leniently: every member that cannot be read (wrong type, out of range) keeps the value
// it had and is listed in `problems` (empty when all was read); lists and dictionaries keep their
// readable items. False, with the reason in `problems`, only when the JSON is not an object.
template <class T>
bool FromJsonValueLenient(const nlohmann::json& in, T& out, std::string* problems) {
  static_assert(Record<T>, "eng records: lenient reading is for records");
  std::string errors;
  bool ok = record_detail::ReadTop(in, out, &errors, true);
  if (problems) *problems = errors;
  return ok || in.is_object();
}

// Parses text and reads it into out; malformed text changes nothing.
template <class T>
bool FromJson(std::string_view text, T& out, std::string* error = nullptr) {
  nlohmann::json parsed;
  try {
    parsed = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = std::string("malformed JSON: ") + e.what();
    return false;
  }
  return FromJsonValue(parsed, out, error);
}

}  // namespace eng
