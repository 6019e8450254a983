#include "TolvanPlugins/ScriptableBBDD/ContentAssets.h"

#include <cstdio>
#include <cstdlib>

namespace content_assets {

std::string ResourcesDir() {
  if (const char* env = std::getenv("WORDGAME_RESOURCES"); env && *env) return env;
#ifdef WORDGAME_RESOURCES_DIR
  return WORDGAME_RESOURCES_DIR;
#else
  return "resources";
#endif
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string out;
  char buf[1 << 16];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace content_assets
