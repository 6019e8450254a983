// levelgen: builds the level content from installed word lists, or verifies the shipped content.
//
//   levelgen build --inputs DIR [--resources DIR] [--data DIR] [--seed N]
//   levelgen --verify [--resources DIR] [--data DIR]
//   levelgen quests [--resources DIR]   (rewrites only the quest table)
#include <cstdlib>
#include <iostream>
#include <string>

#include "TolvanPlugins/ScriptableBBDD/ContentAssets.h"
#include "engine/core/log.h"
#include "tools/levelgen/Build.h"
#include "tools/levelgen/Quests.h"
#include "tools/levelgen/Verify.h"

namespace {

int Usage() {
  std::cerr << "usage: levelgen build --inputs DIR [--resources DIR] [--data DIR] [--seed N]\n"
               "       levelgen --verify [--resources DIR] [--data DIR] [--verbose]\n"
               "       levelgen quests [--resources DIR]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode, inputs, resources = content_assets::ResourcesDir(), data = LEVELGEN_DATA_DIR;
  uint64_t seed = 7;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << a << " needs a value\n";
        std::exit(Usage());
      }
      return argv[++i];
    };
    if (a == "build" || a == "--build") {
      mode = "build";
    } else if (a == "quests" || a == "--quests") {
      mode = "quests";
    } else if (a == "verify" || a == "--verify") {
      mode = "verify";
    } else if (a == "--inputs") {
      inputs = next();
    } else if (a == "--resources") {
      resources = next();
    } else if (a == "--data") {
      data = next();
    } else if (a == "--seed") {
      std::string v = next();
      char* end = nullptr;
      seed = std::strtoull(v.c_str(), &end, 10);
      if (v.empty() || *end) return Usage();
    } else if (a == "--verbose") {
      verbose = true;
    } else {
      return Usage();
    }
  }
  eng::Log::SetConsole(verbose);
  if (mode == "build") {
    if (inputs.empty()) return Usage();
    std::string error;
    if (!levelgen::Build({inputs, resources, data, seed}, &error)) {
      std::cerr << "levelgen: " << error << "\n";
      return 1;
    }
    return 0;
  }
  if (mode == "quests") {
    std::string error;
    if (!levelgen::WriteQuestTable(resources + "/BBDD/BBDD.txt", &error)) {
      std::cerr << "levelgen: " << error << "\n";
      return 1;
    }
    return 0;
  }
  if (mode == "verify") {
    std::vector<levelgen::LanguageReport> reports;
    std::string error;
    if (!levelgen::Verify({resources, data}, reports, &error)) {
      std::cerr << "levelgen: " << error << "\n";
      return 1;
    }
    int failures = 0;
    for (const auto& r : reports) {
      std::cout << r.Line() << "\n";
      for (const auto& p : r.problems) std::cerr << "  " << r.language << " " << p << "\n";
      failures += r.failures;
    }
    return failures == 0 ? 0 : 1;
  }
  return Usage();
}
