/*
 * Joins a relative name onto the resources root, asked for anew each call.
 */
#include "engine/render/resource_path.h"

#include "engine/core/resources.h"

namespace eng::render {

std::string ResourcePath(const std::string& relative) { return (Resources::Root() / relative).string(); }

}  // namespace eng::render
