#pragma once
// One module's link record: its initializer, its flags and the names of the modules it waits for.
// Links are authored in the settings asset "TolvanControllerSettings"; a module the asset does not
// list contributes the link its initializer builds from code.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/datetime.h"

class TolvanInitializer;

// A compile-time symbol that the module's presence switches on (build tooling only).
struct TolvanScriptingSymbol {
  std::string Symbol;
  bool StartEnabled = true;

  TolvanScriptingSymbol() = default;
  explicit TolvanScriptingSymbol(std::string symbol) : Symbol(std::move(symbol)), StartEnabled(true) {}
  TolvanScriptingSymbol(std::string symbol, bool startEnabled) : Symbol(std::move(symbol)), StartEnabled(startEnabled) {}

  template <class V>
  void Fields(V& v) {
    v("Symbol", Symbol);
    v("StartEnabled", StartEnabled);
  }
};

using TolvanNameList = std::shared_ptr<std::vector<std::string>>;
using TolvanSymbolList = std::shared_ptr<std::vector<TolvanScriptingSymbol>>;

class TolvanLinker {
 public:
  static constexpr const char* kNoVersion = "??";

  // For the settings reader: every field as the asset gives it.
  TolvanLinker();
  // name, active, required, one symbol, needsInit, dependencies (copied), version
  TolvanLinker(std::string name, bool active, bool required, std::string symbol, bool needsInit,
               std::vector<std::string> dependencies, std::string version = kNoVersion);
  // name, active, required, one symbol, dependencies (shared, not copied), needsInit, version
  TolvanLinker(std::string name, bool active, bool required, std::string symbol, TolvanNameList dependencies,
               bool needsInit, std::string version = kNoVersion);
  // name, active, required, one symbol, hasWarnings, dependencies (shared), needsInit, version
  TolvanLinker(std::string name, bool active, bool required, std::string symbol, bool hasWarnings,
               TolvanNameList dependencies, bool needsInit, std::string version = kNoVersion);
  // name, active, required, symbols (shared), dependencies (shared), needsInit, version
  TolvanLinker(std::string name, bool active, bool required, TolvanSymbolList symbols, TolvanNameList dependencies,
               bool needsInit, std::string version = kNoVersion);
  // name, active, required, symbols (shared), hasWarnings, dependencies (shared), needsInit, version
  TolvanLinker(std::string name, bool active, bool required, TolvanSymbolList symbols, bool hasWarnings,
               TolvanNameList dependencies, bool needsInit, std::string version = kNoVersion);

  // ---- stored fields, in stored order ----
  std::shared_ptr<TolvanInitializer> initializer;  // never stored; set at registration
  bool needsInitialization = true;
  bool required = false;
  std::string tolvanName;
  std::string tolvanVersion;
  bool active = true;
  int64_t updatedAt = 0;  // packed 64-bit date (local time of creation)
  bool outdated = false;
  TolvanSymbolList _scriptingSymbols;
  bool _hasWarnings = false;
  TolvanNameList _dependencies;

  template <class V>
  void Fields(V& v) {
    v("needsInitialization", needsInitialization);
    v("required", required);
    v("tolvanName", tolvanName);
    v("tolvanVersion", tolvanVersion);
    v("active", active);
    v("updatedAt", updatedAt);
    v("outdated", outdated);
    v("_scriptingSymbols", _scriptingSymbols);
    v("_hasWarnings", _hasWarnings);
    v("_dependencies", _dependencies);
  }

  // ---- properties ----
  const std::shared_ptr<TolvanInitializer>& Initializer() const { return initializer; }
  void SetInitializer(std::shared_ptr<TolvanInitializer> i) { initializer = std::move(i); }
  bool NeedsInitialization() const { return needsInitialization; }
  void SetNeedsInitialization(bool v) { needsInitialization = v; }
  bool Required() const { return required; }
  void SetRequired(bool v) { required = v; }
  // "0.0" for an unnamed link; every name comparison goes through here.
  std::string TolvanName() const { return tolvanName.empty() ? std::string("0.0") : tolvanName; }
  void SetTolvanName(std::string name) { tolvanName = std::move(name); }
  const std::string& TolvanVersion() const { return tolvanVersion; }
  void SetTolvanVersion(std::string v) { tolvanVersion = std::move(v); }
  bool Active() const { return active; }
  void SetActive(bool v) { active = v; }
  eng::DateTime UpdatedAt() const { return eng::DateTime::FromBinary(updatedAt); }
  void SetUpdatedAt(const eng::DateTime& at) { updatedAt = at.ToBinary(); }
  bool Outdated() const { return outdated; }
  void SetOutdated(bool v) { outdated = v; }
  const std::vector<TolvanScriptingSymbol>& ScriptingSymbols() const;
  void SetScriptingSymbols(TolvanSymbolList symbols) { _scriptingSymbols = std::move(symbols); }
  bool HasWarnings() const { return _hasWarnings; }
  void SetHasWarnings(bool v) { _hasWarnings = v; }
  // The names this module waits for (an empty list when none were given).
  const std::vector<std::string>& Dependencies() const;
  // The list object itself, shared with whoever passed it in.
  const TolvanNameList& DependencyList() const { return _dependencies; }
  void SetDependencies(TolvanNameList dependencies) { _dependencies = std::move(dependencies); }

 private:
  void Stamp();
};

// A shared name list from literals: MakeNames({"Remote Config", "Localization"}).
TolvanNameList MakeNames(std::vector<std::string> names);
