#pragma once
// Where the render and audio code find the files they ship with (fonts, sounds) under the resources folder.
#include <string>

namespace eng::render {

// resources/<relative>: the folder the resources loader reads from.
std::string ResourcePath(const std::string& relative);

}  // namespace eng::render
