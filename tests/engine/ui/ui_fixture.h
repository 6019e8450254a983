#pragma once
// A fresh engine with a 1080x1920 screen and helpers to build interface trees in tests.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/screen/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace eng::test {

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    Log::SetConsole(false);
    Screen::SetSize(1080, 1920);
  }
  ~UiTest() override { Log::SetConsole(true); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(1.0 / 60);
  }

  // An overlay canvas covering the screen.
  Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    GameObject* g = ui::CreateUIObject(name);
    auto* c = g->AddComponent<Canvas>();
    c->SetSortingOrder(sortingOrder);
    return c;
  }

  static RectTransform* Rt(GameObject* g) { return static_cast<RectTransform*>(g->transform()); }
  static RectTransform* Rt(Component* c) { return Rt(c->gameObject()); }

  // An element of `size` at `position` (anchored at the parent's centre).
  static GameObject* MakeRect(const std::string& name, Transform* parent, Vec2 position, Vec2 size) {
    GameObject* g = ui::CreateUIObject(name, parent);
    Rt(g)->SetSizeDelta(size);
    Rt(g)->SetAnchoredPosition(position);
    return g;
  }

  static Image* MakeImage(const std::string& name, Transform* parent, Vec2 position, Vec2 size) {
    return MakeRect(name, parent, position, size)->AddComponent<Image>();
  }

  Engine engine;
};

inline void ExpectNear(Vec2 a, Vec2 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
}
inline void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace eng::test
