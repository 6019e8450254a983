#pragma once
// A content-size fitter that also says when its element's size changed (toast templates may use it).
#include <functional>

#include "engine/core/math.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

class ContentSizeSpecial : public eng::ContentSizeFitter {
 public:
  std::function<void()> OnChanged;

  void LateUpdate() override {
    auto* rect = dynamic_cast<eng::RectTransform*>(transform());
    if (!rect) return;
    const eng::Vec2 size{rect->rect().width, rect->rect().height};
    if (size.x != last_.x || size.y != last_.y) {
      last_ = size;
      if (OnChanged) OnChanged();
    }
  }

 private:
  eng::Vec2 last_{0, 0};
};
