#pragma once
// Files of the level content, for the content builder and tests (the game loads through eng::Resources).
#include <optional>
#include <string>
#include <string_view>

namespace content_assets {

// The resources folder: $WORDGAME_RESOURCES when set, else the folder the build was configured with.
std::string ResourcesDir();
// Whole file, or nullopt.
std::optional<std::string> ReadFile(const std::string& path);

}  // namespace content_assets
