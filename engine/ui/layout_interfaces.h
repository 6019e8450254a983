#pragma once
// What layout asks of components.
//
// Every frame before drawing (and on Canvas::ForceUpdateCanvases), each canvas is laid out in four
// passes over its active objects: the layout inputs along x (children before parents), the
// controllers along x (parents before children; self-fitting controllers of an object before its
// other controllers), then the same two passes along y. Widths are thus settled before heights are
// asked for (a wrapping text's height depends on its width).
#include "engine/ui/component_generation.h"

namespace eng {

// A component that reports sizes to layout groups and fitters. Negative values mean "no opinion".
class ILayoutElement : private ui::CountedComponent {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() = 0;
  virtual void CalculateLayoutInputVertical() = 0;
  virtual float minWidth() const = 0;
  virtual float preferredWidth() const = 0;
  virtual float flexibleWidth() const = 0;
  virtual float minHeight() const = 0;
  virtual float preferredHeight() const = 0;
  virtual float flexibleHeight() const = 0;
  virtual int layoutPriority() const = 0;
};

// A component that places or sizes rectangles.
class ILayoutController : private ui::CountedComponent {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

// Controls its children.
class ILayoutGroup : public ILayoutController {};
// Controls its own rectangle.
class ILayoutSelfController : public ILayoutController {};

// A component that takes its object out of its parent's layout.
class ILayoutIgnorer : private ui::CountedComponent {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

}  // namespace eng
