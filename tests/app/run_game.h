#pragma once
// Runs the real wordgame executable (WORDGAME_BINARY) and collects what it prints on stdout.
#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace testing_app {

struct GameRun {
  int code = -1;                   // exit code, -1 when it did not exit normally
  std::string out;                 // standard output
  std::vector<std::string> lines;  // the same, line by line
};

// `env` is prefixed to the command line (e.g. "LANG=es_ES.UTF-8"); stderr is dropped, or with
// `withStderr` collected with stdout.
inline GameRun RunGame(const std::string& args, const std::string& env = "", bool withStderr = false) {
  std::string cmd = env + (env.empty() ? "" : " ") + std::string(WORDGAME_BINARY) + " " + args +
                    (withStderr ? " 2>&1" : " 2>/dev/null");
  GameRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) r.lines.push_back(line);
  return r;
}

}  // namespace testing_app
