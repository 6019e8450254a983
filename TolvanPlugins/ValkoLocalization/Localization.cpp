/*
 * Keeps one current service instance in _l and answers text, language and font queries from its
 * merged table and settings. Initialize builds it by reading everything at once; LazyStart does so
 * outside play, but in play waits for a loader's callbacks. Queries call local() before Entry,
 * because Entry finds a row without creating an instance. ChangeLanguage writes the selected
 * language and CurrentSelection reads it, both preferring the settings asset to the instance's own
 * field. BecomeReady marks the service ready and runs the callbacks waiting in AfterInitialize.
 */
#include "TolvanPlugins/ValkoLocalization/Localization.h"

#include <algorithm>
#include <fstream>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationRCData.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/reset.h"
#include "engine/core/resources.h"
#include "engine/core/utf8.h"

namespace {

constexpr const char* kNotInitialized = "LOC: Localization NOT PROPERLY INITIALIZED";

// The function-local static is built on first use, so it does not depend on the order in which
// namespace-level statics are built. An empty function means that DeviceLanguage reads the
// environment.
std::function<SystemLanguage()>& DeviceSource() {
  static std::function<SystemLanguage()> source;
  return source;
}

// Empty until SetTestLanguageSource fills it. A source that is set may still answer nullopt, and
// SelectedLanguage then goes on as if there were none.
std::function<std::optional<SystemLanguage>()>& TestLanguageSource() {
  static std::function<std::optional<SystemLanguage>()> source;
  return source;
}

// Exists for its initialiser, which registers ResetStatics with the reset registry at start-up;
// the value itself is not read.
[[maybe_unused]] const bool kReset = eng::OnReset([] { Localization::ResetStatics(); });

// Replaces from left to right in place. `from` must not be empty: an empty pattern is found at
// every position and the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    // Steps over the inserted text, so a replacement that contains `from` is not replaced again.
    at += to.size();
  }
}

// Ordinal comparison ignoring letter case, code point by code point.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  std::u32string ca = eng::utf8::CodePoints(a), cb = eng::utf8::CodePoints(b);
  // Letters are compared one to one, so texts of different code point counts differ at once: "ß"
  // (one) does not equal "SS" (two).
  if (ca.size() != cb.size()) return false;
  for (size_t i = 0; i < ca.size(); ++i)
    if (eng::utf8::ToUpper(ca[i]) != eng::utf8::ToUpper(cb[i])) return false;
  return true;
}

// A name given in the settings replaces the standard one; when that named table is missing, the
// standard name is not tried.
std::optional<std::string> ReadTable(const std::string& reference, const std::string& standardName) {
  return eng::Resources::LoadText(reference.empty() ? standardName : reference);
}

}  // namespace

// ---- statics ----

bool Localization::Initilized = false;
// Callbacks waiting for the service to be ready. BecomeReady empties the list, so a callback runs
// once per registration.
std::vector<std::function<void()>> Localization::AfterInitialize;
std::shared_ptr<Localization> Localization::_l;
eng::Ref<LoadCSVLoader> Localization::loader;
eng::Signal<SystemLanguage> Localization::OnLanguageChange;
eng::Signal<SystemLanguage> Localization::OnLanguageChange_Editor;
std::function<void(const std::string&)> Localization::_LocHasBeenUsed;

// Drops the instance, subscribers, waiting callbacks and both language sources. The next call to
// local() then begins a lazy start, and the sources have to be set again by whoever supplies them.
void Localization::ResetStatics() {
  Initilized = false;
  AfterInitialize.clear();
  _l.reset();
  loader.Reset(nullptr);
  OnLanguageChange.Clear();
  OnLanguageChange_Editor.Clear();
  _LocHasBeenUsed = nullptr;
  DeviceSource() = nullptr;
  TestLanguageSource() = nullptr;
}

// The first code of a row is the one GetAllLanguages and GetRawKeyValue show, so the order inside
// a row matters. Each row needs at least one code, since callers take front() without a check.
const std::vector<std::pair<SystemLanguage, std::vector<std::string>>>& Localization::ToShort() {
  using L = SystemLanguage;
  static const std::vector<std::pair<SystemLanguage, std::vector<std::string>>> table = {
      {L::Afrikaans, {"AF", "AFR"}},
      {L::Arabic, {"AR", "ARA"}},
      {L::Basque, {"EU", "BAQ", "BAS", "EUS"}},
      {L::Belarusian, {"BE", "BEL"}},
      {L::Bulgarian, {"BG", "BUL"}},
      {L::Catalan, {"CA", "CAT"}},
      {L::Chinese, {"ZH", "CHI", "ZHO"}},
      {L::Czech, {"CS", "CZE", "CZ", "CES"}},
      {L::Danish, {"DA", "DAN"}},
      {L::Dutch, {"NL", "DUT", "NLD"}},
      {L::English, {"EN", "ENG"}},
      {L::Estonian, {"ET", "EST"}},
      {L::Faroese, {"FO", "FAO"}},
      {L::Finnish, {"FI", "FIN"}},
      {L::French, {"FR", "FRE", "FRA"}},
      {L::German, {"DE", "DEU", "GER"}},
      {L::Greek, {"EL", "GRC", "GRE", "GRK", "ELL"}},
      {L::Hebrew, {"HE", "HEB"}},
      {L::Hungarian, {"HU", "HUN"}},
      {L::Icelandic, {"IS", "ICE", "ISL"}},
      {L::Indonesian, {"ID", "IND"}},
      {L::Italian, {"IT", "ITA"}},
      {L::Japanese, {"JA", "JP", "JPN"}},
      {L::Korean, {"KO", "KOR"}},
      {L::Latvian, {"LV", "LAV"}},
      {L::Lithuanian, {"LT", "LIT"}},
      {L::Norwegian, {"NO", "NOR"}},
      {L::Polish, {"PL", "POL"}},
      {L::Portuguese, {"PT", "POR"}},
      {L::Romanian, {"RO", "RON", "RUM"}},
      {L::Russian, {"RU", "RUS"}},
      {L::SerboCroatian, {"SH", "HBS", "SRP", "SCC"}},
      {L::Slovak, {"SK", "SLK", "SLO"}},
      {L::Slovenian, {"SL", "SLV"}},
      {L::Spanish, {"ES", "SPA"}},
      {L::Swedish, {"SV", "SWE"}},
      {L::Thai, {"TH", "THA"}},
      {L::Turkish, {"TR", "TUR"}},
      {L::Ukrainian, {"UK", "UKR"}},
      {L::Vietnamese, {"VI", "VIE"}},
      {L::ChineseSimplified, {"ZH-S", "ZH-HANS"}},
      {L::ChineseTraditional, {"ZH-T", "ZH-HANT"}},
      {L::Unknown, {"UNK"}},
  };
  return table;
}

// Flattens ToShort into a search list: the codes of a language, then its name. For Spanish that
// adds "ES", "SPA" and the name from SystemLanguageName. Searches take the first match, so a code
// repeated in a later row would have no effect.
const std::vector<std::pair<std::string, SystemLanguage>>& Localization::ToLanguage() {
  static const std::vector<std::pair<std::string, SystemLanguage>> table = [] {
    std::vector<std::pair<std::string, SystemLanguage>> out;
    for (auto& [language, codes] : ToShort()) {
      for (auto& code : codes) out.emplace_back(code, language);
      out.emplace_back(SystemLanguageName(language), language);
    }
    // Accepts this spelling as a name of Hungarian too.
    out.emplace_back("Hugarian", SystemLanguage::Hungarian);
    return out;
  }();
  return table;
}

// Matches the whole text with letter case: "ES" gives Spanish, while "es" matches no code. Unknown
// is the answer both for unrecognised text and for the code "UNK".
SystemLanguage Localization::StringToLanguage(std::string_view text) {
  for (auto& [name, language] : ToLanguage())
    if (name == text) return language;
  return SystemLanguage::Unknown;
}

std::string Localization::LanguageToString(SystemLanguage language) { return SystemLanguageName(language); }

std::vector<std::string> Localization::LanguageShortCodes(SystemLanguage language) {
  for (auto& [l, codes] : ToShort())
    if (l == language) return codes;
  // A language without a row still gets one code, so front() on the result holds for any input.
  return {"UNK"};
}

std::vector<std::string> Localization::LanguageShortCodes(const std::string& language) {
  return LanguageShortCodes(StringToLanguage(language));
}

// Searches the table itself instead of calling StringToLanguage, which turns all unrecognised
// texts into the same Unknown. So "ES" and "SPA" are the same language, while two unrecognised
// texts are not, even when they are equal.
bool Localization::AreTheseSameLanguageStrings(const std::string& a, const std::string& b) {
  auto recognized = [](const std::string& text) -> std::optional<SystemLanguage> {
    for (auto& [name, language] : ToLanguage())
      if (name == text) return language;
    return std::nullopt;
  };
  auto la = recognized(a), lb = recognized(b);
  return la && lb && *la == *lb;
}

// ---- the instance ----

Localization* Localization::local() {
  if (!_l) LazyStart();
  return _l.get();
}

std::shared_ptr<Localization> Localization::localShared() {
  if (!_l) LazyStart();
  return _l;
}

// Needs an instance owned by a shared_ptr, as weak_from_this() gives an empty pointer otherwise
// and the loaded asset would be dropped.
std::shared_ptr<LocalizationPrefs> Localization::myPreferences() {
  // One load per instance: a missing asset is not looked for again on every read.
  if (!_myPrefs && eng::Application::isPlaying() && !prefsLoadStarted_) {
    prefsLoadStarted_ = true;
    auto request = eng::Resources::LoadAsync<LocalizationPrefs>(prefsPathFromResources);
    // Held weakly, so a pending load does not keep a replaced instance alive; the callback then
    // finds nothing to fill.
    std::weak_ptr<Localization> self = weak_from_this();
    // The callback lives in the request: it holds the request weakly, so an unfinished load frees both.
    std::weak_ptr<eng::ResourceRequest<LocalizationPrefs>> weakRequest = request;
    request->OnCompleted([self, weakRequest] {
      auto instance = self.lock();
      auto done = weakRequest.lock();
      // Settings stored while the load was running stay in place; the late asset does not
      // overwrite them.
      if (instance && done && !instance->_myPrefs && done->asset) instance->SetPreferences(done->asset);
    });
  }
  return _myPrefs;
}

void Localization::SetPreferences(std::shared_ptr<LocalizationPrefs> prefs) {
  _myPrefs = std::move(prefs);
  // The held choice overwrites the asset's selectedLanguage, so SelectedLanguage gives the same
  // answer before and after the asset arrives. No change event is raised.
  if (_myPrefs && selectedWithoutPrefs_) _myPrefs->selectedLanguage = *selectedWithoutPrefs_;
  selectedWithoutPrefs_.reset();
}

// Makes the instance current before anything is loaded. ReloadCSV fills whatever _l points to, and
// calls to local() during the load must find this instance instead of starting another.
void Localization::LazyStart() {
  Initilized = false;
  auto instance = std::make_shared<Localization>();
  _l = instance;
  if (!eng::Application::isPlaying()) {
    // Outside play (tools): everything is read at once.
    instance->SetPreferences(eng::Resources::Load<LocalizationPrefs>(prefsPathFromResources));
    ReloadCSV();
    BecomeReady();
    return;
  }
  // A loader still at work from an earlier start is used again instead of creating a second
  // object.
  if (!loader) {
    eng::GameObject* object = eng::GameObject::Create("_LocLoader");
    // The load must outlive a scene change, or the service would never become ready.
    eng::DontDestroyOnLoad(object);
    loader.Reset(object->AddComponent<LoadCSVLoader>());
  }
  LoadCSVLoader* component = loader.get();
  // The loader fetches the settings itself, so this keeps myPreferences() from starting a second
  // load of the same asset.
  instance->prefsLoadStarted_ = true;
  // The callbacks own the instance, so it lives until the load is over even when _l has moved on.
  // The tables are requested from inside the settings callback, which puts the settings first.
  component->LoadPrefs(prefsPathFromResources, [instance, component](std::shared_ptr<LocalizationPrefs> prefs) {
    // Settings that myPreferences() callers or others stored in the meantime win over the loaded
    // ones.
    if (!instance->_myPrefs) instance->SetPreferences(std::move(prefs));
    component->LoadCSV(path_Resources, path_Child_Resources, [instance, component](LocalizationDictPtr table, LanguageListPtr languages) {
      instance->dict = std::move(table);
      // The list is copied into the instance; a null list becomes an empty one.
      instance->AvalaibleLanguages = languages ? *languages : LanguageList();
      // The static reference is cleared only while it still names this component, so a loader put
      // there later is left alone.
      if (loader.get() == component) loader.Reset(nullptr);
      eng::Destroy(component->gameObject());
      BecomeReady();
    });
  });
}

void Localization::BecomeReady() {
  // Set before the callbacks run, so that they already see the service as ready.
  Initilized = true;
  // The list is moved out first because a callback may add to AfterInitialize, which would
  // invalidate the loop over it. Callbacks added that way wait for the next BecomeReady.
  auto waiting = std::move(AfterInitialize);
  AfterInitialize.clear();
  for (auto& callback : waiting)
    if (callback) callback();
}

// Does nothing without an instance and does not create one. It replaces the table and the language
// list, and leaves the selected language and Initilized as they are.
void Localization::ReloadCSV() {
  Localization* l = _l.get();
  if (!l) return;
  auto templateText = eng::Resources::LoadText(path_Resources);
  auto childText = eng::Resources::LoadText(path_Child_Resources);
  // With both tables gone the old contents are dropped too, so Translate answers the key itself.
  // With one table missing, the merge gets null pointers for that side.
  if (!templateText && !childText) {
    l->dict.reset();
    l->AvalaibleLanguages.clear();
    return;
  }
  auto [templateDict, templateLanguages] =
      templateText ? LoadCSVLoader::ParseCSV(*templateText) : std::pair<LocalizationDictPtr, LanguageListPtr>();
  auto [childDict, childLanguages] =
      childText ? LoadCSVLoader::ParseCSV(*childText) : std::pair<LocalizationDictPtr, LanguageListPtr>();
  l->dict = LoadCSVLoader::MergeLocalizationDict(childDict, {templateDict});
  l->AvalaibleLanguages = *LoadCSVLoader::MergeAvalaibleLanguage(childLanguages, {templateLanguages});
}

// ---- module start ----

void Localization::Initialize(std::shared_ptr<LocalizationPrefs> prefs, SystemLanguage chosenLanguage, bool newProfile,
                              const std::function<void(SystemLanguage)>& report) {
  // Stays false until a table has been merged, so Initilized does not report the previous
  // instance's state during the start.
  Initilized = false;
  if (!prefs) prefs = eng::Resources::Load<LocalizationPrefs>(prefsPathFromResources);
  if (!prefs) {
    // Without the asset the service runs on the asset's built-in values.
    Trace::LogError("LOC: " + prefsPathFromResources + " not found, using the built-in localization settings");
    prefs = std::make_shared<LocalizationPrefs>();
  }
  std::optional<std::string> templateText = ReadTable(prefs->LocalizationCSV, path_Resources);
  std::optional<std::string> childText = ReadTable(prefs->LocalizationCSV_Child, path_Child_Resources);

  auto instance = std::make_shared<Localization>();
  instance->SetPreferences(prefs);
  // Must come before the language is chosen: ChangeLanguage and IsLanguagePresent reach the
  // instance through local(), which would begin a lazy start if _l were empty.
  _l = instance;

  if (!templateText) Trace::LogError("LOC: string table " + path_Resources + " not found");
  if (!childText) Trace::LogError("LOC: string table " + path_Child_Resources + " not found");

  if (templateText || childText) {
    LocalizationDictPtr templateDict, childDict, overrideDict;
    LanguageListPtr templateLanguages, childLanguages, overrideLanguages;
    if (templateText) std::tie(templateDict, templateLanguages) = LoadCSVLoader::ParseCSV(*templateText);
    if (childText) std::tie(childDict, childLanguages) = LoadCSVLoader::ParseCSV(*childText);
    // The remote settings are optional; without them the override pointers stay null and the
    // shipped tables are merged alone.
    if (auto remote = RemoteConfigManager::LocalizationRCSettings<LocalizationRCData>())
      std::tie(overrideDict, overrideLanguages) = LoadCSVLoader::ParseOverride(remote->ExtraKeysDic());
    // The sources are given from strongest to weakest: remote override, child table, template. The
    // language lists below follow the same order.
    instance->dict = LoadCSVLoader::MergeLocalizationDict(overrideDict, {childDict, templateDict});
    instance->AvalaibleLanguages =
        *LoadCSVLoader::MergeAvalaibleLanguage(overrideLanguages, {childLanguages, templateLanguages});
    // Already true when ChangeLanguage raises its event below, so subscribers see a ready service.
    // It stays false when neither table was found.
    Initilized = true;
  }

  // The language: the profile's own, or for a new profile the device's when the tables have it.
  if (!newProfile) {
    ChangeLanguage(chosenLanguage);
  } else {
    SystemLanguage device = DeviceLanguage();
    // Reads the merged table, so it has to follow the merge. With a Thai device and no Thai in the
    // table, the result is English; the same happens when useSystemDefault is off.
    SystemLanguage language = prefs->useSystemDefault && IsLanguagePresent(device) ? device : defaultLanguage;
    // The profile is told before ChangeLanguage raises its event, so subscribers run after the
    // report. An existing profile gets no report, since its language came from there.
    if (report) report(language);
    ChangeLanguage(language);
  }

  // Runs last so that waiting callbacks find both the table and the final language. Without a
  // table they stay in AfterInitialize.
  if (Initilized) BecomeReady();
}

// ---- translation ----

const LocalizationEntry* Localization::Entry(const std::string& key) {
  Localization* l = _l.get();
  if (!l || !l->dict) return nullptr;
  auto it = l->dict->find(key);
  return it == l->dict->end() ? nullptr : &it->second;
}

std::string Localization::ApplyParameters(std::string text, const std::vector<std::string>& parameters) {
  ReplaceAll(text, ";", ",");
  ReplaceAll(text, "#r#", "\n");
  ReplaceAll(text, "\\n", "\n");
  for (size_t i = 0; i < parameters.size(); ++i) {
    // Parameters count from 1: index 0 fills "#1#". The closing "#" keeps "#1#" from matching the
    // start of "#10#". A parameter without a token in the text is ignored.
    std::string token = "#" + std::to_string(i + 1) + "#";
    size_t at = text.find(token);
    if (at != std::string::npos) text.replace(at, token.size(), parameters[i]);
  }
  return text;
}

std::string Localization::Translate(const std::string& key, const std::vector<std::string>& parameters) {
  return Translate(key, SystemLanguage::Unknown, parameters);
}

// Unknown as the language means the selected one. The text is taken from that language, then from
// defaultLanguage, then the marker "[er1]"; the result goes through ApplyParameters in all three
// cases.
std::string Localization::Translate(const std::string& key, SystemLanguage language,
                                    const std::vector<std::string>& parameters) {
  Localization* l = local();
  if (!l) {
    Trace::LogError(kNotInitialized);
    return "[er0]";
  }
  if (language == SystemLanguage::Unknown) language = SelectedLanguage();
  // Without a table the key is returned, which differs from "[er2]": that marker means a table
  // exists but does not have the key.
  if (!l->dict) {
    Trace::LogError("No Dict");
    return key;
  }
  if (key.empty()) return "[er2]";
  const LocalizationEntry* entry = Entry(key);
  if (!entry) return "[er2]";
  std::string text;
  if (auto it = entry->find(language); it != entry->end()) {
    text = it->second;
  } else if (auto en = entry->find(defaultLanguage); en != entry->end()) {
    text = en->second;
  } else {
    text = "[er1]";
  }
  text = ApplyParameters(std::move(text), parameters);
  // Reports keys found in the table, including those that ended in "[er1]"; unknown keys return
  // earlier and are not reported.
  if (_LocHasBeenUsed) _LocHasBeenUsed(key);
  return text;
}

// Uses the same language fallback as Translate but answers the key where Translate gives a marker.
// A key that has an entry but no usable text still passes through ApplyParameters, so a ";" in it
// becomes ",".
std::string Localization::TranslateNoError(const std::string& key) {
  Localization* l = local();
  if (!l || !l->dict || key.empty()) return key;
  const LocalizationEntry* entry = Entry(key);
  if (!entry) return key;
  SystemLanguage language = SelectedLanguage();
  std::string text;
  if (auto it = entry->find(language); it != entry->end()) {
    text = it->second;
  } else if (auto en = entry->find(defaultLanguage); en != entry->end()) {
    text = en->second;
  } else {
    text = key;
  }
  text = ApplyParameters(std::move(text), {});
  if (_LocHasBeenUsed) _LocHasBeenUsed(key);
  return text;
}

// Says that the table has a row for the key, not that the row has text in the selected language.
bool Localization::KeyExists(const std::string& key) {
  local();
  return Entry(key) != nullptr;
}

// Looks in the text Translate would choose, or in the key itself when the row has neither
// language. An unknown key gives 0.
int Localization::KeyHasParameters(const std::string& key, SystemLanguage language) {
  local();
  if (language == SystemLanguage::Unknown) language = SelectedLanguage();
  const LocalizationEntry* entry = Entry(key);
  if (!entry) return 0;
  std::string text = key;
  if (auto it = entry->find(language); it != entry->end()) {
    text = it->second;
  } else if (auto en = entry->find(defaultLanguage); en != entry->end()) {
    text = en->second;
  }
  int count = 0;
  // Counts distinct tokens from "#1#" to "#5#", not their highest number: "#1# of #3#, #1#" gives
  // 2.
  for (int i = 1; i <= 5; ++i)
    if (text.find("#" + std::to_string(i) + "#") != std::string::npos) ++count;
  return count;
}

// ---- languages ----

std::optional<SystemLanguage> Localization::CurrentSelection(Localization* l) {
  if (!l) return std::nullopt;
  if (l->_myPrefs) return l->_myPrefs->selectedLanguage;
  return l->selectedWithoutPrefs_;
}

SystemLanguage Localization::SelectedLanguage() {
  Localization* l = local();
  if (l && !l->_myPrefs) l->myPreferences();  // starts the asset's load while there is none
  if (auto selected = CurrentSelection(l)) return *selected;
  // Asked when there is neither an asset nor a held choice, so a test language does not override a
  // real selection.
  if (auto& source = TestLanguageSource()) {
    if (auto test = source()) return *test;
  }
  Trace::LogError(kNotInitialized);
  return SystemLanguage::Unknown;
}

// Stores the choice before raising the event, so a subscriber that calls Translate already gets
// the new language.
void Localization::ChangeLanguage(SystemLanguage language) {
  Trace::Log("LOC: Cambiando Lenguaje a " + LanguageToString(language));
  Localization* l = local();
  // Selecting the current language again raises no event. With nothing chosen yet the comparison
  // is false, so a first choice goes through.
  if (CurrentSelection(l) == language) return;
  if (l->_myPrefs) {
    l->_myPrefs->selectedLanguage = language;
  } else {
    l->selectedWithoutPrefs_ = language;
  }
  if (eng::Application::isPlaying()) {
    OnLanguageChange.Invoke(language);
  } else {
    OnLanguageChange_Editor.Invoke(language);
  }
}

void Localization::ChangeLanguage(const std::string& language) { ChangeLanguage(StringToLanguage(language)); }

void Localization::ClearOnLanguageChange() { OnLanguageChange.Clear(); }

// The first row stands for the whole table: a language counts as present when that row has it. An
// empty or absent table gives false.
bool Localization::IsLanguagePresent(SystemLanguage language) {
  Localization* l = local();
  if (!l || !l->dict || l->dict->empty()) return false;
  const LocalizationEntry& first = l->dict->begin()->second;
  return first.contains(language);
}

bool Localization::IsLanguagePresent(const std::string& language) {
  SystemLanguage l = StringToLanguage(language);
  // Unrecognised names stop here, so they are not looked up as the language Unknown.
  if (l == SystemLanguage::Unknown) return false;
  return IsLanguagePresent(l);
}

// Compares with the stored texts, before any substitution, so `text` must have ";" where the
// player sees ",". The first match in the row's order wins, and Unknown means no match.
SystemLanguage Localization::CompareToAllLanguages(const std::string& key, const std::string& text) {
  local();
  const LocalizationEntry* entry = Entry(key);
  if (!entry) return SystemLanguage::Unknown;
  for (auto& [language, value] : *entry)
    if (EqualsIgnoreCase(value, text)) return language;
  return SystemLanguage::Unknown;
}

std::vector<std::string> Localization::GetAllLanguages() {
  std::vector<std::string> out;
  for (SystemLanguage language : GetAllSystemLanguages()) out.push_back(LanguageShortCodes(language).front());
  return out;
}

std::vector<SystemLanguage> Localization::GetAllSystemLanguages() {
  Localization* l = local();
  return l ? l->AvalaibleLanguages : std::vector<SystemLanguage>();
}

std::vector<std::string> Localization::GetAllKeys() {
  std::vector<std::string> out;
  Localization* l = local();
  if (!l || !l->dict) return out;
  for (auto& [key, entry] : *l->dict) out.push_back(key);
  return out;
}

// An empty prefix matches all keys.
std::vector<std::string> Localization::GetAllKeysAs(const std::string& prefix, bool ignoreCase) {
  std::vector<std::string> out;
  size_t length = eng::utf8::Length(prefix);
  for (auto& key : GetAllKeys()) {
    // Ignoring case, the key is cut to the prefix's length in code points and compared whole:
    // "<gi" has 3, so "<GIFT>" is cut to "<GI" and matches.
    bool match = ignoreCase ? EqualsIgnoreCase(eng::utf8::Substring(key, 0, length), prefix) : key.rfind(prefix, 0) == 0;
    if (match) out.push_back(key);
  }
  return out;
}

// Returns two rows of equal length, language codes above and texts below, with one column per
// language. The texts are as stored, without ApplyParameters.
std::optional<std::vector<std::vector<std::string>>> Localization::GetRawKeyValue(const std::string& key) {
  local();
  const LocalizationEntry* entry = Entry(key);
  if (!entry) return std::nullopt;
  std::vector<std::vector<std::string>> grid(2);
  for (auto& [language, text] : *entry) {
    grid[0].push_back(LanguageShortCodes(language).front());
    grid[1].push_back(text);
  }
  return grid;
}

LocalizationDictPtr Localization::GetDictionary() {
  Localization* l = local();
  return l ? l->dict : nullptr;
}

std::string Localization::GetRandomCharacter() {
  std::string_view alphabet;
  switch (SelectedLanguage()) {
    case SystemLanguage::French: alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZÇ"; break;
    case SystemLanguage::German: alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜß"; break;
    case SystemLanguage::Portuguese: alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZÁÉÍÓÚÂÊÔÃÕÀÜÇ"; break;
    case SystemLanguage::Russian: alphabet = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"; break;
    case SystemLanguage::Spanish: alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZÑ"; break;
    default: alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"; break;
  }
  // Counts letters, not bytes: the Spanish alphabet has 27 letters but 28 bytes in UTF-8, because
  // "Ñ" takes two.
  int count = static_cast<int>(eng::utf8::Length(alphabet));
  return eng::utf8::LetterAt(alphabet, static_cast<size_t>(eng::Random::Global().Range(0, count)));
}

bool Localization::printAllLanguages(const std::string& path) {
  // Binary mode keeps "\r\n" as written; text mode on Windows would turn it into "\r\r\n".
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  for (int32_t n = 0; n < kSystemLanguageCount; ++n) out << SystemLanguageName(static_cast<SystemLanguage>(n)) << "\r\n";
  return static_cast<bool>(out);
}

// ---- fonts ----

const fontformatWrapper* Localization::FindFormat(const LocalizationPrefs& prefs, const std::string& formatAlias) {
  if (!prefs.FontFormats) return nullptr;
  for (auto& format : *prefs.FontFormats)
    if (format.formatAlias == formatAlias) return &format;
  return nullptr;
}

LocalizationFont Localization::Get_Font(SystemLanguage language, const std::string& formatAlias) {
  Localization* l = local();
  auto prefs = l ? l->myPreferences() : nullptr;
  if (!prefs) return {};
  const fontformatWrapper* format = FindFormat(*prefs, formatAlias);
  if (!format) return prefs->DefaultFont;
  // Tries the asked language, then an entry under Unknown that serves as a general font, then the
  // default language of the settings, which is a separate value from the static defaultLanguage.
  for (SystemLanguage candidate : {language, SystemLanguage::Unknown, prefs->defaultLanguage}) {
    if (format->fonts.ContainsKey(candidate)) return format->fonts.Item(candidate);
  }
  // A known format with fonts for none of the candidates gives its first font; the settings'
  // DefaultFont is left for a format with no fonts at all.
  if (format->fonts.Count() > 0) return format->fonts.begin()->second;
  return prefs->DefaultFont;
}

LocalizationFont Localization::Get_Font(const std::string& language, const std::string& formatAlias) {
  SystemLanguage named = StringToLanguage(language);
  std::string code = LanguageShortCodes(named).front();
  auto available = GetAllLanguages();
  // The language must also be in the merged language list; otherwise the default font is used and
  // the format's own fallbacks are not tried.
  if (named != SystemLanguage::Unknown && std::find(available.begin(), available.end(), code) != available.end())
    return Get_Font(named, formatAlias);
  return Get_Font_Default();
}

LocalizationFont Localization::Get_Font_Auto(const std::string& formatAlias) {
  return Get_Font(SelectedLanguage(), formatAlias);
}

LocalizationFont Localization::Get_Font_Default() {
  Localization* l = local();
  auto prefs = l ? l->myPreferences() : nullptr;
  return prefs ? prefs->DefaultFont : LocalizationFont();
}

// Tests for an entry of exactly this language, so it can be false where Get_Font still finds a
// font through its fallbacks.
bool Localization::HasSpecialFont(SystemLanguage language, const std::string& formatAlias) {
  Localization* l = local();
  auto prefs = l ? l->myPreferences() : nullptr;
  if (!prefs) return false;
  const fontformatWrapper* format = FindFormat(*prefs, formatAlias);
  return format && format->fonts.ContainsKey(language);
}

bool Localization::FontFormatExists(const std::string& formatAlias) {
  Localization* l = local();
  auto prefs = l ? l->myPreferences() : nullptr;
  return prefs && FindFormat(*prefs, formatAlias);
}

// Tells two cases apart: an empty list when there are no settings yet, and nullopt when the
// settings have no format list.
std::optional<std::vector<std::string>> Localization::GetAllFormatAliases() {
  Localization* l = local();
  auto prefs = l ? l->myPreferences() : nullptr;
  if (!prefs) return std::vector<std::string>();
  if (!prefs->FontFormats) return std::nullopt;
  std::vector<std::string> aliases;
  for (auto& format : *prefs->FontFormats) aliases.push_back(format.formatAlias);
  return aliases;
}

std::string Localization::DefaultFormat() {
  auto aliases = GetAllFormatAliases();
  return aliases && !aliases->empty() ? aliases->front() : std::string();
}

// ---- platform ----

SystemLanguage Localization::DeviceLanguage() {
  if (auto& source = DeviceSource()) return source();
  return DeviceLanguageFromEnvironment();
}

// Initialize asks for the device language when the profile is new, so a source has to be set
// before that to affect the choice. An empty function brings back the environment's answer.
void Localization::SetDeviceLanguageSource(std::function<SystemLanguage()> source) { DeviceSource() = std::move(source); }

void Localization::SetTestLanguageSource(std::function<std::optional<SystemLanguage>()> source) {
  TestLanguageSource() = std::move(source);
}
