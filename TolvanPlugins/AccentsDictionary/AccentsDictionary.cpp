#include "TolvanPlugins/AccentsDictionary/AccentsDictionary.h"

#include <nlohmann/json.hpp>

#include "TolvanPlugins/AccentsDictionary/WordLetters.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/core/resources.h"

namespace {

struct State {
  std::shared_ptr<const SerializableAccentsDictionary> accents;  // unset until the first load
  AccentsDictionary::AssetReader reader;
};

State& S() {
  static State state;
  return state;
}

[[maybe_unused]] const bool kReset = eng::OnReset([] { S() = State{}; });

}  // namespace

void SerializableAccentsDictionary::Set(const std::string& key, const std::string& value) {
  auto [it, added] = dict_.insert_or_assign(key, value);
  if (added) {
    keys_.push_back(key);
    values_.push_back(value);
  } else {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
      if (keys_[i] == key) values_[i] = value;
    }
  }
}

const std::string* SerializableAccentsDictionary::Find(std::string_view key) const {
  auto it = dict_.find(key);
  return it == dict_.end() ? nullptr : &it->second;
}

std::shared_ptr<AccentsSettings> AccentsSettings::FromJson(std::string_view text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<AccentsSettings> {
    if (error) *error = why;
    return nullptr;
  };
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
  auto settings = std::make_shared<AccentsSettings>();
  auto acc = doc.find("accents");
  if (acc == doc.end() || acc->is_null()) return settings;  // an absent map has no keys
  if (!acc->is_object()) return fail("\"accents\" is not an object");
  auto keys = acc->find("_keys");
  auto values = acc->find("_values");
  if (keys == acc->end() || values == acc->end() || keys->is_null() || values->is_null()) return settings;
  if (!keys->is_array() || !values->is_array()) return fail("\"_keys\"/\"_values\" are not arrays");
  if (keys->size() != values->size()) return fail("\"_keys\" and \"_values\" differ in length");
  for (std::size_t i = 0; i < keys->size(); ++i) {
    const auto& k = (*keys)[i];
    const auto& v = (*values)[i];
    if (!k.is_string() || !v.is_string()) return fail("entry " + std::to_string(i) + " is not text");
    std::string key = k.get<std::string>();
    if (wordletters::LetterCount(key) != 1) {
      eng::Log::Warning("AccentsDictionary: key " + std::to_string(i) + " \"" + key +
                        "\" is not one character; skipped");
      continue;
    }
    settings->accents.Set(key, v.get<std::string>());
  }
  return settings;
}

std::string AccentsSettings::ToJson() const {
  nlohmann::ordered_json doc;
  doc["accents"]["_keys"] = accents._keys();
  doc["accents"]["_values"] = accents._values();
  return doc.dump(1);
}

std::string AccentsDictionary::GetWordWithoutAccents(std::string_view word) {
  EnsureLoaded();
  const SerializableAccentsDictionary* map = S().accents.get();
  std::string out;
  out.reserve(word.size());
  wordletters::ForEachLetter(word, [&](std::string_view letter) {
    const std::string* value = map ? map->Find(letter) : nullptr;
    if (value) {
      out += *value;
    } else {
      out += letter;
    }
  });
  return out;
}

std::string AccentsDictionary::CheckAccent(std::string_view character) {
  EnsureLoaded();
  const SerializableAccentsDictionary* map = S().accents.get();
  if (map) {
    if (const std::string* value = map->Find(character)) return *value;
  }
  return std::string(character);
}

void AccentsDictionary::InitAccents(const std::shared_ptr<AccentsSettings>& settings) {
  S().accents = settings ? std::make_shared<const SerializableAccentsDictionary>(settings->accents)
                         : std::make_shared<const SerializableAccentsDictionary>();
}

std::shared_ptr<AccentsSettings> AccentsDictionary::LoadFromResources() {
  std::optional<std::string> text =
      S().reader ? S().reader(pathFromResources) : eng::Resources::LoadText(pathFromResources);
  if (!text) {
    eng::Log::Error(std::string("AccentsDictionary: no se encuentra el asset ") + pathFromResources);
    return nullptr;
  }
  std::string error;
  auto settings = AccentsSettings::FromJson(*text, &error);
  if (!settings) eng::Log::Error(std::string("AccentsDictionary: asset mal formado: ") + error);
  return settings;
}

void AccentsDictionary::SetAssetReader(AssetReader reader) { S().reader = std::move(reader); }

bool AccentsDictionary::IsLoaded() { return S().accents != nullptr; }

void AccentsDictionary::EnsureLoaded() {
  if (!S().accents) InitAccents(LoadFromResources());
}
