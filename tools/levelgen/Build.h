#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace levelgen {

struct BuildOptions {
  std::string inputsDir;     // unpacked packages (see Lexicon.h)
  std::string resourcesDir;  // where BBDD/BBDD.txt, AccentsDictionary.json, LevelOrderDefaults.json go
  std::string dataDir;       // where the common and blocked word lists go
  uint64_t seed = 7;
};

// Builds every language and writes the outputs; false with *error on failure (nothing is written then).
bool Build(const BuildOptions& options, std::string* error);

// The two remote texts of a level order: ids joined by ",", the first half in the first text.
std::pair<std::string, std::string> SplitOrder(const std::vector<int32_t>& order);

}  // namespace levelgen
