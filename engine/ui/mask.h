#pragma once
// Masks: children of a masking object are drawn only inside its rectangle, and are hit by pointers
// only there. Clipping is to the rectangle's screen bounds (exact for unrotated masks).
#include "engine/ui/graphic.h"

namespace eng {

// Masks by the rectangle of the graphic on the same object, which is itself drawn unless
// showMaskGraphic is off.
class Mask : public UIBehaviour, public ICanvasRaycastFilter {
 public:
  bool showMaskGraphic() const { return show_graphic_; }
  void SetShowMaskGraphic(bool on) { show_graphic_ = on; }
  bool MaskEnabled() const { return isActiveAndEnabled(); }
  Graphic* graphic() const { return GetComponent<Graphic>(); }
  bool IsRaycastLocationValid(Vec2 screenPoint, Camera* eventCamera) const override;

 private:
  bool show_graphic_ = true;
};

// Masks by its own rectangle, with optional padding (left, bottom, right, top, inwards).
class RectMask2D : public UIBehaviour, public ICanvasRaycastFilter {
 public:
  Vec4 padding() const { return padding_; }
  void SetPadding(Vec4 p) { padding_ = p; }
  // The masking rectangle in its own space.
  Rect canvasRect() const;
  bool IsRaycastLocationValid(Vec2 screenPoint, Camera* eventCamera) const override;

 private:
  Vec4 padding_;
};

}  // namespace eng
