#pragma once
// The interface's frame work: at the start of each frame the input step (eng::Input, then pointer
// events), before drawing the canvas update (scalers, layout, meshes). Installed on the current engine
// the first time anything of the interface or the input is used.
#include <string>

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace eng::ui {

void EnsureFrameHooks();

// A new object with a RectTransform (the usual way to make an interface element in code).
GameObject* CreateUIObject(std::string name, Transform* parent = nullptr, bool active = true);

}  // namespace eng::ui
