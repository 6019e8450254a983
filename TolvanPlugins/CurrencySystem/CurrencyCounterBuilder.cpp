#include "TolvanPlugins/CurrencySystem/CurrencyCounterBuilder.h"

#include "TolvanPlugins/CurrencySystem/CurrencyUI.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

CurrencyUI* CreateCurrencyCounter(eng::Transform* parent, const std::string& type, eng::Vec2 anchor,
                                  eng::Vec2 position, Orientation orientation, const CurrencyCounterLook& look) {
  // Built inactive so the counter wakes with every part in place.
  auto* root = eng::GameObject::Create(type + "Counter", parent, false);
  auto* rect = root->AddComponent<eng::RectTransform>();
  rect->SetAnchors(anchor, anchor);
  rect->SetPivot(anchor);
  rect->SetSizeDelta(look.size);
  rect->SetAnchoredPosition(position);
  auto* pill = root->AddComponent<eng::Image>();
  pill->SetSprite(look.background);
  pill->SetColor(look.backgroundColor);
  pill->SetRaycastTarget(false);
  pill->SetRoundEnds(look.size.y);

  float iconSize = look.size.y * 0.82f;
  auto* icon = eng::GameObject::Create("Icon", root->transform());
  auto* iconRect = icon->AddComponent<eng::RectTransform>();
  iconRect->SetAnchors({0, 0.5f}, {0, 0.5f});
  iconRect->SetSizeDelta({iconSize, iconSize});
  iconRect->SetAnchoredPosition({look.size.y * 0.55f, 0});
  auto* iconImage = icon->AddComponent<eng::Image>();
  iconImage->SetSprite(look.icon);
  iconImage->SetPreserveAspect(true);
  iconImage->SetRaycastTarget(false);

  // The amount keeps to the room between the icon and the pill's round right end, shrinking for a
  // long balance (five digits and more) rather than running past the end.
  const float left = look.size.y * 1.0f, right = look.size.y * 0.3f;
  auto* label = eng::GameObject::Create("Amount", root->transform());
  auto* labelRect = label->AddComponent<eng::RectTransform>();
  labelRect->SetAnchors({0, 0}, {1, 1});
  labelRect->SetSizeDelta({-(left + right), -look.size.y * 0.2f});
  labelRect->SetAnchoredPosition({(left - right) / 2, 0});
  auto* text = label->AddComponent<eng::Text>();
  text->SetFontSize(look.fontSize);
  text->SetResizeTextForBestFit(true);
  text->SetResizeTextMaxSize(look.fontSize);
  text->SetResizeTextMinSize(look.fontSize / 2);
  text->SetFontStyle(eng::FontStyle::Bold);
  text->SetAlignment(eng::TextAnchor::MiddleCenter);
  text->SetColor(look.textColor);
  text->SetRaycastTarget(false);

  auto* counter = root->AddComponent<CurrencyUI>();
  counter->Type = type;
  counter->thisInstanceOrientation = orientation;
  counter->CurrencyCoin = text;
  counter->_AnimationTarget = icon->transform();
  root->SetActive(true);
  return counter;
}
