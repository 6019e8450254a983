#include "TolvanPlugins/Plinkett/IniHints/IniHintsManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/reset.h"

std::map<std::string, std::vector<int>> IniHintsManager::_initial_Hints_Dic;

namespace {
const bool kReset = eng::OnReset([] { IniHintsManager::_initial_Hints_Dic.clear(); });

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}
}  // namespace

std::vector<int> IniHintsManager::ParseList(const std::string& text) {
  std::vector<int> out;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    const std::string piece = Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    int value = 0;
    const char* first = piece.data();
    const char* last = piece.data() + piece.size();
    if (!piece.empty() && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (!piece.empty() && ec == std::errc() && ptr == last) out.push_back(value);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

std::vector<int> IniHintsManager::GenerateList(const std::string& languageCode) {
  return ParseList(RemoteConfigManager::Get_INIHINTS_LEVELS_(languageCode));
}

const std::vector<int>& IniHintsManager::GetLangList(const std::string& languageCode) {
  auto it = _initial_Hints_Dic.find(languageCode);
  if (it == _initial_Hints_Dic.end()) it = _initial_Hints_Dic.emplace(languageCode, GenerateList(languageCode)).first;
  return it->second;
}

int IniHintsManager::GetAmountOfInitHints(int levelID, int numberOfWords) {
  if (numberOfWords <= 0) return 0;
  const auto codes = Localization::LanguageShortCodes(Localization::SelectedLanguage());
  if (codes.empty()) return 0;
  const auto& list = GetLangList(codes.front());
  if (std::find(list.begin(), list.end(), levelID) == list.end()) return 0;
  const int perc = std::clamp(RemoteConfigManager::INIHINTS_PERC(), 0, 100);
  const float amount = static_cast<float>(perc) / 100.0f * static_cast<float>(numberOfWords);
  return std::clamp(static_cast<int>(std::floor(amount)), 0, numberOfWords);
}

void IniHintsManager::Install() {
  LevelSession::InitialHints = [](int levelID, int words) { return GetAmountOfInitHints(levelID, words); };
}
