#pragma once
// Level order: maps a level number (1, 2, ...) to a puzzle id of the level database, per language, from
// two comma-separated remote texts per language.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ReorderDic {
 public:
  static constexpr const char* default_Lang = "EN";

  // Where the order texts come from: a remote key's text (nullopt when absent), and a way to hear of
  // new remote values. The game wires these to the remote configuration at start-up.
  // A remote order that names no puzzle the level content has would leave nothing to play: the
  // shipped default texts of the same keys (GetLocalDefault) are used instead, with a warning, and
  // when they name none either, default_list. KnowsPuzzle answers true when it cannot tell (no level
  // content loaded yet); unset, every id counts as known.
  struct RemoteSource {
    using Texts = std::function<std::optional<std::string>(const std::string& key)>;
    using Subscribe = std::function<void(std::function<void()>)>;
    using Puzzles = std::function<bool(int32_t puzzleID, const std::string& language)>;
    RemoteSource(Texts getString = {}, Subscribe subscribeOnUpdated = {}, Texts getLocalDefault = {},
                 Puzzles knowsPuzzle = {})
        : GetString(std::move(getString)),
          SubscribeOnUpdated(std::move(subscribeOnUpdated)),
          GetLocalDefault(std::move(getLocalDefault)),
          KnowsPuzzle(std::move(knowsPuzzle)) {}
    Texts GetString;
    Subscribe SubscribeOnUpdated;
    Texts GetLocalDefault;
    Puzzles KnowsPuzzle;
  };
  static void SetRemoteSource(RemoteSource source);

  static int32_t GetPuzzle_ID(int level, const std::string& language);
  static int GetMaxLevel(const std::string& language);
  // Empties the map whenever the remote configuration announces new values.
  static void Initialize();

  static std::optional<std::string> GetRCString1(const std::string& language);
  static std::optional<std::string> GetRCString2(const std::string& language);
  static std::string RCKey1(const std::string& language);
  static std::string RCKey2(const std::string& language);

  static std::vector<int32_t> GenerateList(const std::string& text);
  static void GenerateLanguage(const std::string& language);
  static std::vector<int32_t> default_list();

  // The map in use; null until the first lookup, and again after a remote update.
  static const std::map<std::string, std::vector<int32_t>>* dic_PuzzleID();
  // Drops every built list (what a remote update does).
  static void Clear();
};
