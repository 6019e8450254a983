#include "tools/levelgen/Levels.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <unordered_set>

#include "TolvanPlugins/AccentsDictionary/WordLetters.h"
#include "tools/levelgen/Frequency.h"

namespace levelgen {

bool LetterCounts(const std::string& word, const LanguageSpec& lang, std::vector<uint8_t>& counts) {
  counts.assign(lang.alphabet.size(), 0);
  bool ok = true;
  wordletters::ForEachLetter(word, [&](std::string_view l) {
    auto it = std::find(lang.alphabet.begin(), lang.alphabet.end(), l);
    if (it == lang.alphabet.end()) {
      ok = false;
    } else {
      ++counts[static_cast<std::size_t>(it - lang.alphabet.begin())];
    }
  });
  return ok;
}

bool Spellable(const std::vector<uint8_t>& word, const std::vector<uint8_t>& main) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] > main[i]) return false;
  }
  return true;
}

Difficulty DifficultyOf(int level) {
  if (level <= 5) return {3, 3, 2, 3, 1500};
  if (level <= 10) return {3, 4, 2, 3, 2000};
  if (level <= 30) return {4, 4, 3, 4, 3000};
  if (level <= 60) return {4, 5, 3, 5, 4500};
  if (level <= 120) return {5, 5, 4, 6, 6500};
  if (level <= 250) return {5, 6, 5, 7, 9000};
  if (level <= kFirstLevelsCount) return {6, 6, 5, 8, 12000};
  if (level <= 900) return {6, 7, 6, 10, 20000};
  if (level <= 1500) return {6, 7, 6, 12, 30000};
  return {6, 8, 7, 13, kMaxBoardRank};
}

// The rank a level may relax to when nothing fits: the first levels never past kFirstLevelsMaxRank.
int RankCeiling(int level) { return level <= kFirstLevelsCount ? kFirstLevelsMaxRank : kMaxBoardRank; }

namespace {

struct Candidate {
  std::size_t index;  // position in lexicon.common
  int rank;           // frequency rank in the language
  std::string word;
  int letters;
  std::vector<uint8_t> counts;
  std::string wheel;  // its letters sorted: two words with one wheel are anagrams
};

std::string SortedLetters(const std::string& w) {
  auto l = wordletters::Letters(w);
  std::sort(l.begin(), l.end());
  std::string out;
  for (auto s : l) out += s;
  return out;
}

}  // namespace

LevelSet BuildLevels(const Lexicon& lexicon, const LanguageSpec& lang, uint64_t seed, std::string* error) {
  LevelSet set;
  std::mt19937_64 rng(seed ^ std::hash<std::string>{}(lang.code));

  std::vector<Candidate> pool;
  for (std::size_t i = 0; i < lexicon.common.size(); ++i) {
    auto r = lexicon.rank.find(lexicon.common[i]);
    if (r == lexicon.rank.end()) continue;
    Candidate c{i, r->second, lexicon.common[i], static_cast<int>(wordletters::LetterCount(lexicon.common[i])), {}, {}};
    if (c.letters < kMinLetters || c.letters > kMaxLetters) continue;
    if (!LetterCounts(c.word, lang, c.counts)) continue;
    c.wheel = SortedLetters(c.word);
    pool.push_back(std::move(c));
  }

  std::unordered_set<std::string> usedMains;    // WORD of each main word
  std::unordered_set<std::string> usedWheels;   // sorted letters of each main word
  std::map<std::string, int> wordUse;           // how often a word appeared, to spread the vocabulary

  for (int level = 1; level <= kLevelCount; ++level) {
    Difficulty d = DifficultyOf(level);
    bool placed = false;
    // Relax step by step when nothing fits: more rare words, then fewer words.
    for (int relax = 0; relax < 8 && !placed; ++relax) {
      int maxRank = std::min(RankCeiling(level), static_cast<int>(d.maxRank * (1.0 + 0.2 * relax)));
      int minWords = std::max(2, d.minWords - relax / 2);
      // Late levels may fall back to a main word one letter shorter than asked (never below 5).
      int minLetters = relax >= 4 && d.minLetters > 5 ? d.minLetters - 1 : d.minLetters;
      // Main words: common enough for this stage, not used yet, drawn at random among the best few.
      std::vector<const Candidate*> mains;
      for (const auto& c : pool) {
        if (c.rank > maxRank) break;
        if (c.letters < minLetters || c.letters > d.maxLetters) continue;
        if (usedMains.count(c.word) || usedWheels.count(c.wheel)) continue;
        mains.push_back(&c);
      }
      std::shuffle(mains.begin(), mains.end(), rng);
      struct Option {
        const Candidate* main;
        std::vector<const Candidate*> words;
        double quality;
      };
      std::vector<Option> options;
      for (const Candidate* m : mains) {
        if (options.size() >= 24) break;
        std::vector<const Candidate*> sub;
        for (const auto& c : pool) {
          if (c.rank > maxRank) break;
          if (&c == m || c.letters > m->letters) continue;
          if (Spellable(c.counts, m->counts)) sub.push_back(&c);
        }
        if (static_cast<int>(sub.size()) + 1 < minWords) continue;
        // Prefer words seen less often, then more common ones; keep the level's word count in range.
        std::stable_sort(sub.begin(), sub.end(), [&](const Candidate* a, const Candidate* b) {
          int ua = wordUse[a->word], ub = wordUse[b->word];
          if (ua / 3 != ub / 3) return ua < ub;
          return a->index < b->index;
        });
        std::uniform_int_distribution<int> want(d.minWords, d.maxWords);
        std::size_t take = static_cast<std::size_t>(std::max(minWords, want(rng)) - 1);
        if (sub.size() > take) sub.resize(take);
        // Options that reach the wanted count are equally good (so word lengths stay mixed); short
        // ones rank by how close they come.
        double quality = static_cast<double>(std::min(sub.size(), take)) + (sub.size() >= take ? 1.0 : 0.0);
        options.push_back({m, std::move(sub), quality});
      }
      if (options.empty()) continue;
      // Among the best options take the first: the mains were shuffled, so it is a random one.
      auto best = std::max_element(options.begin(), options.end(),
                                   [](const Option& a, const Option& b) { return a.quality < b.quality; });
      Level lv;
      lv.puzzleID = 0;
      lv.words.push_back(best->main->word);
      std::vector<const Candidate*> rest = best->words;
      for (const Candidate* c : rest) lv.words.push_back(c->word);
      usedMains.insert(best->main->word);
      usedWheels.insert(best->main->wheel);
      for (const auto& w : lv.words) ++wordUse[w];
      set.levels.push_back(std::move(lv));
      placed = true;
    }
    if (!placed) {
      if (error) *error = lang.code + ": no main word fits level " + std::to_string(level);
      return {};
    }
  }

  // The level order: by weight (wheel letters plus words to find) with a little noise, so difficulty
  // grows steadily but not in lock step; the opening levels stay first as they were made, and the first
  // levels are ordered among themselves, since their words come from the most frequent ones only.
  const std::size_t opening = 10;
  std::uniform_real_distribution<double> jitter(0.0, 1.5);
  std::vector<std::size_t> byLevel;
  for (std::size_t i = 0; i < std::min(opening, set.levels.size()); ++i) byLevel.push_back(i);
  const std::size_t first = std::min(set.levels.size(), static_cast<std::size_t>(kFirstLevelsCount));
  for (auto [from, to] : {std::pair{opening, first}, std::pair{first, set.levels.size()}}) {
    std::vector<std::pair<double, std::size_t>> weighted;
    for (std::size_t i = from; i < to; ++i) {
      const Level& lv = set.levels[i];
      double w = static_cast<double>(wordletters::LetterCount(lv.words[0]) + lv.words.size());
      weighted.emplace_back(w + jitter(rng), i);
    }
    std::stable_sort(weighted.begin(), weighted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [w, i] : weighted) byLevel.push_back(i);
  }

  // Puzzle ids: the levels are stored in a shuffled order under ids 1..N, and the level order maps each
  // level number to its puzzle, so the order can be changed later without touching the puzzles.
  std::vector<std::size_t> perm(set.levels.size());
  for (std::size_t i = 0; i < perm.size(); ++i) perm[i] = i;
  std::shuffle(perm.begin(), perm.end(), rng);
  std::vector<Level> stored(set.levels.size());
  std::vector<int32_t> idOf(set.levels.size(), 0);
  for (std::size_t id = 0; id < perm.size(); ++id) {
    stored[id] = set.levels[perm[id]];
    stored[id].puzzleID = static_cast<int32_t>(id + 1);
    idOf[perm[id]] = static_cast<int32_t>(id + 1);
  }
  set.order.clear();
  for (std::size_t i : byLevel) set.order.push_back(idOf[i]);
  set.levels = std::move(stored);
  return set;
}

}  // namespace levelgen
