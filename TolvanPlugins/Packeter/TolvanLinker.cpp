/*
 * Builds module link records and reads their shared lists. Constructors taking a shared dependency
 * list delegate until they reach the one with a symbol list and a warnings flag, while the one
 * taking a plain vector fills the fields itself. Either way Stamp runs once, in the final body.
 * The default constructor skips it and keeps the header's defaults.
 */
#include "TolvanPlugins/Packeter/TolvanLinker.h"

#include "engine/core/log.h"

namespace {
// Returned by reference in place of a null list, so they need static lifetime; a local would
// dangle.
const std::vector<std::string> kNoNames;
const std::vector<TolvanScriptingSymbol> kNoSymbols;

TolvanSymbolList OneSymbol(std::string symbol) {
  return std::make_shared<std::vector<TolvanScriptingSymbol>>(
      std::vector<TolvanScriptingSymbol>{TolvanScriptingSymbol(std::move(symbol))});
}
}  // namespace

TolvanNameList MakeNames(std::vector<std::string> names) {
  return std::make_shared<std::vector<std::string>>(std::move(names));
}

TolvanLinker::TolvanLinker() = default;

// Catching here keeps a clock failure from aborting the construction of the link.
void TolvanLinker::Stamp() {
  try {
    updatedAt = eng::DateTime::Now().ToBinary();
  } catch (const std::exception&) {
    updatedAt = 0;  // a clock outside the date range: the creation date is for tooling only
  }
  outdated = false;
}

// The names move into a new list owned by this link, so later changes to the caller's vector don't
// reach it.
TolvanLinker::TolvanLinker(std::string name, bool active_, bool required_, std::string symbol, bool needsInit,
                           std::vector<std::string> dependencies, std::string version)
    : needsInitialization(needsInit),
      required(required_),
      tolvanName(std::move(name)),
      tolvanVersion(std::move(version)),
      active(active_),
      _scriptingSymbols(OneSymbol(std::move(symbol))),
      _hasWarnings(false),
      _dependencies(MakeNames(std::move(dependencies))) {
  Stamp();
}

// Passes false for hasWarnings; the next overload then wraps the symbol in a one-element list.
TolvanLinker::TolvanLinker(std::string name, bool active_, bool required_, std::string symbol,
                           TolvanNameList dependencies, bool needsInit, std::string version)
    : TolvanLinker(std::move(name), active_, required_, std::move(symbol), false, std::move(dependencies), needsInit,
                   std::move(version)) {}

TolvanLinker::TolvanLinker(std::string name, bool active_, bool required_, std::string symbol, bool hasWarnings,
                           TolvanNameList dependencies, bool needsInit, std::string version)
    : TolvanLinker(std::move(name), active_, required_, OneSymbol(std::move(symbol)), hasWarnings,
                   std::move(dependencies), needsInit, std::move(version)) {}

TolvanLinker::TolvanLinker(std::string name, bool active_, bool required_, TolvanSymbolList symbols,
                           TolvanNameList dependencies, bool needsInit, std::string version)
    : TolvanLinker(std::move(name), active_, required_, std::move(symbols), false, std::move(dependencies), needsInit,
                   std::move(version)) {}

// Keeps the caller's list pointers, so an edit made through one shows in each link sharing it.
// Null is accepted for both.
TolvanLinker::TolvanLinker(std::string name, bool active_, bool required_, TolvanSymbolList symbols,
                           bool hasWarnings, TolvanNameList dependencies, bool needsInit, std::string version)
    : needsInitialization(needsInit),
      required(required_),
      tolvanName(std::move(name)),
      tolvanVersion(std::move(version)),
      active(active_),
      _scriptingSymbols(std::move(symbols)),
      _hasWarnings(hasWarnings),
      _dependencies(std::move(dependencies)) {
  Stamp();
}

// The reference points into the shared list, so don't hold it across SetScriptingSymbols, which
// may release that list.
const std::vector<TolvanScriptingSymbol>& TolvanLinker::ScriptingSymbols() const {
  return _scriptingSymbols ? *_scriptingSymbols : kNoSymbols;
}

// A null list reads as no dependencies.
const std::vector<std::string>& TolvanLinker::Dependencies() const {
  return _dependencies ? *_dependencies : kNoNames;
}
