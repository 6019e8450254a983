#include "TolvanPlugins/LevelReorderDic/ReorderDic.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <memory>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"

namespace {

struct State {
  std::unique_ptr<std::map<std::string, std::vector<int32_t>>> dic;
  ReorderDic::RemoteSource source;
};

State& S() {
  static State state;
  return state;
}

[[maybe_unused]] const bool kReset = eng::OnReset([] { S() = State{}; });

std::map<std::string, std::vector<int32_t>>& Map() {
  if (!S().dic) S().dic = std::make_unique<std::map<std::string, std::vector<int32_t>>>();
  return *S().dic;
}

// A decimal 32-bit integer with optional surrounding white space and one leading sign.
bool TryParseInt32(const std::string& piece, int32_t& out) {
  std::size_t i = 0, n = piece.size();
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (i < n && space(piece[i])) ++i;
  while (n > i && space(piece[n - 1])) --n;
  if (i == n) return false;
  bool negative = false;
  if (piece[i] == '+' || piece[i] == '-') {
    negative = piece[i] == '-';
    ++i;
  }
  if (i == n) return false;
  int64_t value = 0;
  for (; i < n; ++i) {
    char c = piece[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > static_cast<int64_t>(INT32_MAX) + 1) return false;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<int32_t>(value);
  return true;
}

}  // namespace

void ReorderDic::SetRemoteSource(RemoteSource source) { S().source = std::move(source); }

std::string ReorderDic::RCKey1(const std::string& language) {
  if (language == "EN") return "LEVEL_ORDER_EN_1";
  if (language == "ES") return "LEVEL_ORDER_ES_1_r2";
  if (language == "FR") return "LEVEL_ORDER_FR_1_r2";
  if (language == "DE") return "LEVEL_ORDER_DE_1";
  return "LEVEL_ORDER_EN_1";
}

std::string ReorderDic::RCKey2(const std::string& language) {
  if (language == "EN") return "LEVEL_ORDER_EN_2";
  if (language == "ES") return "LEVEL_ORDER_ES_2_r2";
  if (language == "FR") return "LEVEL_ORDER_FR_2_r2";
  if (language == "DE") return "LEVEL_ORDER_DE_2";
  return "LEVEL_ORDER_EN_2";
}

std::optional<std::string> ReorderDic::GetRCString1(const std::string& language) {
  if (!S().source.GetString) return std::nullopt;
  return S().source.GetString(RCKey1(language));
}

std::optional<std::string> ReorderDic::GetRCString2(const std::string& language) {
  if (!S().source.GetString) return std::nullopt;
  return S().source.GetString(RCKey2(language));
}

int32_t ReorderDic::GetPuzzle_ID(int level, const std::string& language) {
  if (level <= 0) return 0;
  auto& map = Map();
  auto it = map.find(language);
  if (it == map.end()) {
    GenerateLanguage(language);
    it = map.find(language);
  }
  const std::vector<int32_t>& list = it->second;
  if (list.size() >= static_cast<std::size_t>(level)) return list[static_cast<std::size_t>(level) - 1];
  return 0;
}

int ReorderDic::GetMaxLevel(const std::string& language) {
  auto& map = Map();
  auto it = map.find(language);
  if (it == map.end()) {
    GenerateLanguage(language);
    it = map.find(language);
  }
  return static_cast<int>(it->second.size());
}

void ReorderDic::Initialize() {
  if (S().source.SubscribeOnUpdated) S().source.SubscribeOnUpdated([] { S().dic.reset(); });
}

std::vector<int32_t> ReorderDic::GenerateList(const std::string& text) {
  std::vector<int32_t> out;
  std::size_t start = 0;
  int position = 0;
  while (true) {
    std::size_t comma = text.find(',', start);
    std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    int32_t value = 0;
    if (TryParseInt32(piece, value)) {
      out.push_back(value);
    } else {
      Trace::LogErrorAndConsole("Generating PuzzleID Dic Error: TryParse failed at: " + std::to_string(position));
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
    ++position;
  }
  return out;
}

namespace {

// The order of the two part texts; the first must be present and not empty.
std::optional<std::vector<int32_t>> OrderFrom(const std::optional<std::string>& first,
                                              const std::optional<std::string>& second) {
  if (!first || first->empty()) return std::nullopt;
  std::vector<int32_t> list = ReorderDic::GenerateList(*first);
  if (second && !second->empty()) {
    std::vector<int32_t> more = ReorderDic::GenerateList(*second);
    list.insert(list.end(), more.begin(), more.end());
  }
  return list;
}

bool AnyPlayable(const std::vector<int32_t>& list, const std::string& language) {
  const auto& knows = S().source.KnowsPuzzle;
  if (!knows) return true;
  return std::any_of(list.begin(), list.end(), [&](int32_t id) { return knows(id, language); });
}

}  // namespace

void ReorderDic::GenerateLanguage(const std::string& language) {
  std::optional<std::vector<int32_t>> list = OrderFrom(GetRCString1(language), GetRCString2(language));
  if (!list) {
    Trace::LogErrorAndConsole("Reorder: para Lenguaje " + language +
                              " No encuentro La string de reordenamiento 1 o está vacía. Pongo lista por defecto: "
                              "1-200.\nEsto no debería afectar al gameplay");
    list = default_list();
  } else if (!AnyPlayable(*list, language)) {
    // Not one level could be played: the order the game ships with serves instead.
    std::optional<std::vector<int32_t>> shipped;
    if (const auto& local = S().source.GetLocalDefault)
      shipped = OrderFrom(local(RCKey1(language)), local(RCKey2(language)));
    if (!shipped || !AnyPlayable(*shipped, language)) shipped = default_list();
    Trace::LogWarningAndConsole("Reorder: the level order of " + language +
                                " names no puzzle of the level content; the shipped order is used");
    list = std::move(shipped);
  }
  Map()[language] = std::move(*list);
}

std::vector<int32_t> ReorderDic::default_list() {
  std::vector<int32_t> list(200);
  for (int i = 0; i < 200; ++i) list[static_cast<std::size_t>(i)] = i + 1;
  return list;
}

const std::map<std::string, std::vector<int32_t>>* ReorderDic::dic_PuzzleID() { return S().dic.get(); }

void ReorderDic::Clear() { S().dic.reset(); }
