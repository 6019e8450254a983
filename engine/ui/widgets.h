#pragma once
// Small builders for interface code written by hand: a placed rectangle, a child stretched over its
// parent, a label, an image and a button with a label. Each returns what it made.
#include <string>

#include "engine/core/math.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace eng::ui {

inline RectTransform* RectOf(GameObject* g) { return static_cast<RectTransform*>(g->transform()); }

// A rectangle of `size` whose pivot sits at `position` from the anchor point `anchor` of the parent
// (its centre by default).
inline GameObject* PlacedRect(const std::string& name, Transform* parent, Vec2 position, Vec2 size,
                              Vec2 anchor = {0.5f, 0.5f}) {
  auto* g = CreateUIObject(name, parent);
  RectOf(g)->SetAnchors(anchor, anchor);
  RectOf(g)->SetSizeDelta(size);
  RectOf(g)->SetAnchoredPosition(position);
  return g;
}

// The game's canvas scaling: the 1080x1920 reference resolution, scaled with the screen, width and
// height weighed alike.
inline CanvasScaler* AddReferenceScaler(GameObject* canvas) {
  auto* scaler = canvas->AddComponent<CanvasScaler>();
  scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1080, 1920});
  scaler->SetMatchWidthOrHeight(0.5f);
  return scaler;
}

// A child covering its parent, inset by `inset` on every side.
inline GameObject* StretchedRect(const std::string& name, Transform* parent, float inset = 0) {
  auto* g = CreateUIObject(name, parent);
  RectOf(g)->SetAnchors({0, 0}, {1, 1});
  RectOf(g)->SetSizeDelta({-2 * inset, -2 * inset});
  RectOf(g)->SetAnchoredPosition({0, 0});
  return g;
}

inline Image* AddImage(GameObject* g, const std::string& sprite, Color color, bool sliced = true) {
  auto* image = g->AddComponent<Image>();
  image->SetSprite(sprite);
  if (sliced) image->SetType(Image::Type::Sliced);
  image->SetColor(color);
  return image;
}

inline Text* AddLabel(GameObject* g, const std::string& text, int fontSize, Color color,
                      TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = false) {
  auto* t = g->AddComponent<Text>();
  t->SetFontSize(fontSize);
  t->SetAlignment(alignment);
  t->SetColor(color);
  if (bold) t->SetFontStyle(FontStyle::Bold);
  t->SetRaycastTarget(false);
  t->SetText(text);
  return t;
}

// A button: a sliced sprite in `color` with a centred label (returned through `label` when asked).
inline Button* AddButton(GameObject* g, const std::string& sprite, Color color, const std::string& text, int fontSize,
                         Color textColor, Text** label = nullptr) {
  auto* image = AddImage(g, sprite, color);
  auto* button = g->AddComponent<Button>();
  button->SetTargetGraphic(image);
  auto* t = AddLabel(StretchedRect("Label", g->transform(), 8), text, fontSize, textColor, TextAnchor::MiddleCenter, true);
  if (label) *label = t;
  return button;
}

}  // namespace eng::ui
