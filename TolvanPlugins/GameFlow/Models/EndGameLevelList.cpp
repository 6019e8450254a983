#include "TolvanPlugins/GameFlow/Models/EndGameLevelList.h"

#include <algorithm>
#include <cstdlib>

#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "engine/core/random.h"
#include "engine/core/reset.h"

namespace {

struct State {
  SingleEndgameList::RandomIndexFn random;
  SingleEndgameList::LevelCountFn levelCount;
};

State& S() {
  static State state;
  return state;
}

[[maybe_unused]] const bool kReset = eng::OnReset([] { S() = State{}; });

}  // namespace

void SingleEndgameList::SetRandomIndex(RandomIndexFn fn) { S().random = std::move(fn); }

int SingleEndgameList::RandomIndex(int count) {
  if (count <= 0) return 0;
  if (S().random) return std::clamp(S().random(count), 0, count - 1);
  // The game's random source, so that a seeded run replays the same draws.
  return static_cast<int>(eng::Random::Global().Below(static_cast<uint64_t>(count)));
}

void SingleEndgameList::SetLevelCountSource(LevelCountFn fn) { S().levelCount = std::move(fn); }

void SingleEndgameList::RecreateList() {
  LevelsAvalaible.clear();
  LevelsAvalaible.reserve(static_cast<std::size_t>(std::max(MaxLevels, 0)));
  for (int i = 1; i <= MaxLevels; ++i) LevelsAvalaible.push_back(i);
}

int SingleEndgameList::GetRandomID() {
  if (LevelsAvalaible.empty()) RecreateList();
  if (LevelsAvalaible.empty()) return 0;  // a pool built for no levels has nothing to give
  int at = RandomIndex(static_cast<int>(LevelsAvalaible.size()));
  int id = LevelsAvalaible[static_cast<std::size_t>(at)];
  LevelsAvalaible.erase(LevelsAvalaible.begin() + at);
  return id;
}

int SingleEndgameList::GetRandomID_Nearby(int levelID, int range, int minDistance) {
  const int n = S().levelCount ? S().levelCount() : DBReader_Template::GetMaxLevel();
  auto clampN = [n](int x) { return n < 1 ? 1 : std::clamp(x, 1, n); };
  // Past this range both windows cover every id they ever can; widening further finds nothing new.
  const long long widest = static_cast<long long>(std::abs(levelID)) + std::max(n, MaxLevels) + 1;
  std::vector<std::size_t> picked;
  while (true) {
    if (LevelsAvalaible.empty()) RecreateList();
    picked.clear();
    const auto& pool = LevelsAvalaible;
    const int lo1 = std::max(levelID - range, 1), hi1 = std::max(levelID - minDistance, 1);
    for (std::size_t i = 0; i < pool.size(); ++i) {
      if (pool[i] >= lo1 && pool[i] < hi1) picked.push_back(i);
    }
    const int lo2 = clampN(levelID + minDistance), hi2 = clampN(levelID + range);
    for (std::size_t i = 0; i < pool.size(); ++i) {
      if (pool[i] >= lo2 && pool[i] < hi2) picked.push_back(i);
    }
    if (!picked.empty()) break;
    if (range > widest) {
      // Nothing can ever be collected (an empty pool, or only ids the windows never reach): any pooled
      // id is the nearest there is; none at all gives 0.
      return GetRandomID();
    }
    range += 1;
    minDistance = std::max(minDistance - 1, 1);
  }
  std::size_t at = picked[static_cast<std::size_t>(RandomIndex(static_cast<int>(picked.size())))];
  int id = LevelsAvalaible[at];
  LevelsAvalaible.erase(LevelsAvalaible.begin() + static_cast<std::ptrdiff_t>(at));
  return id;
}

int EndGameLevelList::LangIndex(const std::string& language) const {
  for (std::size_t i = 0; i < dicLevel.size(); ++i) {
    if (dicLevel[i].Language == language) return static_cast<int>(i);
  }
  return -1;
}

void EndGameLevelList::AddLanguage(int levelCount, const std::string& language) {
  int at = LangIndex(language);
  if (at >= 0) {
    dicLevel[static_cast<std::size_t>(at)] = SingleEndgameList(levelCount, language);
  } else {
    dicLevel.emplace_back(levelCount, language);
  }
}

SingleEndgameList& EndGameLevelList::Choose(int levelCount, const std::string& language) {
  if (dicLevel.empty()) AddLanguage(levelCount, language);
  int at = LangIndex(language);
  if (at < 0 || dicLevel[static_cast<std::size_t>(at)].MaxLevels != levelCount) {
    AddLanguage(levelCount, language);
    at = LangIndex(language);
  }
  return dicLevel[static_cast<std::size_t>(at)];
}

int EndGameLevelList::GetRandomID(int levelCount, const std::string& language) {
  return Choose(levelCount, language).GetRandomID();
}

int EndGameLevelList::GetRandomID_Nearby(int levelCount, const std::string& language, int levelID, int range,
                                         int minDistance) {
  return Choose(levelCount, language).GetRandomID_Nearby(levelID, range, minDistance);
}
