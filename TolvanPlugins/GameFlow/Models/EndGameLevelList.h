#pragma once
// Replay pools: once every level is beaten, levels come back at random, each once before any comes back
// twice. The same pools give a substitute near a requested level. Kept per language in the profile.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class SingleEndgameList {
 public:
  std::string Language;
  int MaxLevels = 0;
  // The ids not drawn yet; empty until first filled.
  std::vector<int> LevelsAvalaible;

  SingleEndgameList() = default;
  SingleEndgameList(int maxLevels, std::string language) : Language(std::move(language)), MaxLevels(maxLevels) {}

  int GetRandomID();
  int GetRandomID_Nearby(int levelID, int range, int minDistance);
  void RecreateList();

  template <class V>
  void Fields(V& v) {
    v("Language", Language);
    v("MaxLevels", MaxLevels);
    v("LevelsAvalaible", LevelsAvalaible);
  }

  // A uniform index in [0, count): the game's random index. Tests may replace it.
  using RandomIndexFn = std::function<int(int count)>;
  static void SetRandomIndex(RandomIndexFn fn);
  static int RandomIndex(int count);
  // The level count of the level database in the selected language (N of the nearby draw).
  using LevelCountFn = std::function<int()>;
  static void SetLevelCountSource(LevelCountFn fn);
};

class EndGameLevelList {
 public:
  std::vector<SingleEndgameList> dicLevel;

  int GetRandomID(int levelCount, const std::string& language);
  int GetRandomID_Nearby(int levelCount, const std::string& language, int levelID, int range, int minDistance);
  void AddLanguage(int levelCount, const std::string& language);
  int LangIndex(const std::string& language) const;

  template <class V>
  void Fields(V& v) {
    v("dicLevel", dicLevel);
  }

 private:
  SingleEndgameList& Choose(int levelCount, const std::string& language);
};
