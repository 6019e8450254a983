/*
 * Turns the command line into options and passes them to app::Run; parse errors are handled before
 * help, so a bad option beside --help still exits with kExitUsage.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = app::ParseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "wordgame: %s\n%s", parsed.error.c_str(), app::Usage().c_str());
    return app::kExitUsage;
  }
  if (parsed.options.help) {
    std::printf("%s", app::Usage().c_str());
    return 0;
  }
  return app::Run(parsed.options);
}
