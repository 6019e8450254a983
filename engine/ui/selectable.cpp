/*
 * Turns pointer events into clicks, toggled states and dropdown choices, and tints a target
 * graphic to match. The pointer handlers set the pressed and hovered flags and then call
 * ApplyState, which picks one colour from them. Button, Toggle and Dropdown act on a click when it
 * is a left click and the control is active and interactable. Dropdown builds its list from new
 * objects on each Show; a row's button calls SetValue and then Hide, which destroys the list and
 * its blocker.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace eng {

// ---- selectable ----

void Selectable::SetInteractable(bool on) {
  interactable_ = on;
  ApplyState();
}

bool Selectable::IsInteractable() const {
  return interactable_ && CanvasGroup::GroupsAllowInteraction(gameObject());
}

void Selectable::ApplyState() {
  Graphic* g = target_.get();
  if (!g || transition_ != Transition::ColorTint) return;
  if (!tinted_) {
    base_color_ = g->color();
    tinted_ = true;
  }
  Color tint = colors_.normalColor;
  // The order sets the priority: disabled wins over pressed, and pressed over hovered.
  if (!IsInteractable()) {
    tint = colors_.disabledColor;
  } else if (pressed_) {
    tint = colors_.pressedColor;
  } else if (hovered_) {
    tint = colors_.highlightedColor;
  }
  g->SetColor(base_color_ * tint);
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != InputButton::Left || !IsInteractable()) return;
  pressed_ = true;
  ApplyState();
}

void Selectable::OnPointerUp(PointerEventData& e) {
  // Interactability is not checked here, unlike on press, so a control disabled while held still
  // loses its pressed state.
  if (e.button != InputButton::Left) return;
  pressed_ = false;
  ApplyState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  hovered_ = true;
  ApplyState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  hovered_ = false;
  ApplyState();
}

// ---- button ----

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left || !IsActive() || !IsInteractable()) return;
  onClick.Invoke();
}

// ---- toggle ----

void Toggle::SetIsOn(bool on) {
  if (on == is_on_) return;
  is_on_ = on;
  // State and graphic are updated before the signal, so a listener that reads isOn sees the new
  // value.
  Refresh();
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  is_on_ = on;
  Refresh();
}

void Toggle::Refresh() {
  if (Graphic* g = graphic_.get()) g->SetEnabled(is_on_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left || !IsActive() || !IsInteractable()) return;
  SetIsOn(!is_on_);
}

// ---- dropdown ----

void Dropdown::SetOptions(std::vector<OptionData> options) {
  options_ = std::move(options);
  // value_ is kept. If it lies beyond the new options, the caption shows no text.
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (auto& t : texts) options_.push_back({t, ""});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::SetValueWithoutNotify(int v) {
  // With three options, 7 becomes 2 and -1 becomes 0. The empty case is separate because
  // std::clamp needs an upper bound not below the lower one, and size minus one would be -1.
  value_ = options_.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
  RefreshShownValue();
}

void Dropdown::SetValue(int v) {
  int before = value_;
  SetValueWithoutNotify(v);
  // The comparison uses the clamped value: asking for 9 when the last of three options is already
  // chosen notifies nobody.
  if (value_ != before) onValueChanged.Invoke(value_);
}

Text* Dropdown::captionText() const { return dynamic_cast<Text*>(caption_.get()); }
void Dropdown::SetCaptionText(Text* t) {
  caption_.Reset(t);
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  Text* caption = captionText();
  if (!caption) return;
  caption->SetText(value_ >= 0 && value_ < static_cast<int>(options_.size()) ? options_[value_].text : std::string());
}

namespace {

// A clickable area that forwards its click to a function.
class ClickForwarder : public RaycastGraphic, public IPointerClickHandler {
 public:
  std::function<void()> onClick;
  void OnPointerClick(PointerEventData& e) override {
    // Calling an empty std::function throws, so an unset handler is tested first.
    if (e.button == InputButton::Left && onClick) onClick();
  }
};

}  // namespace

void Dropdown::Show() {
  if (isExpanded() || !IsActive() || !IsInteractable()) return;
  Canvas* own = GetComponentInParent<Canvas>();
  Canvas* root = own ? own->rootCanvas() : nullptr;
  auto* self = rectTransform();
  if (!root || !self) return;
  Transform* rootT = root->transform();
  // The callbacks below live in objects outside this dropdown. They reach it through a Ref and do
  // nothing when that yields null.
  Ref<Dropdown> me(this);
  // A blocker over the whole canvas closes the list when pressed outside it.
  GameObject* blocker = ui::CreateUIObject("Blocker", rootT);
  {
    auto* c = blocker->AddComponent<Canvas>();
    c->SetOverrideSorting(true);
    // One below the list's order of 30000, so the rows stay above the blocker and can be clicked.
    c->SetSortingOrder(29999);
    auto* rt = static_cast<RectTransform*>(blocker->transform());
    // Anchors at opposite corners with a zero size delta make the blocker fill its parent.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    auto* click = blocker->AddComponent<ClickForwarder>();
    click->onClick = [me] {
      if (Dropdown* d = me.get()) d->Hide();
    };
  }
  blocker_.Reset(blocker);
  // The list, under the dropdown, as wide as it.
  GameObject* list = ui::CreateUIObject("Dropdown List", rootT);
  auto* canvas = list->AddComponent<Canvas>();
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(30000);
  auto* listRt = static_cast<RectTransform*>(list->transform());
  float width = self->rect().width;
  // Four options at the default row height of 60 give 240 units.
  float height = item_height_ * static_cast<float>(options_.size());
  // With the pivot at the top centre, SetPosition below places the list's top edge on the
  // dropdown's bottom edge.
  listRt->SetPivot({0.5f, 1});
  listRt->SetSizeDelta({width, height});
  Vec3 corners[4];
  self->GetWorldCorners(corners);
  Vec3 bottomCenter = (corners[0] + corners[3]) * 0.5f;
  listRt->SetPosition(bottomCenter);
  auto* bg = list->AddComponent<Image>();
  bg->SetColor({0.97f, 0.97f, 0.97f, 1});
  for (size_t i = 0; i < options_.size(); ++i) {
    GameObject* item = ui::CreateUIObject("Item " + std::to_string(i) + ": " + options_[i].text, list->transform());
    auto* irt = static_cast<RectTransform*>(item->transform());
    // Each row is pinned to the list's top and stretched to its width. Its offset grows by one row
    // height, so at 60 units row 2 sits at -120.
    irt->SetAnchors({0, 1}, {1, 1});
    irt->SetPivot({0.5f, 1});
    irt->SetSizeDelta({0, item_height_});
    irt->SetAnchoredPosition({0, -item_height_ * static_cast<float>(i)});
    auto* img = item->AddComponent<Image>();
    img->SetColor(static_cast<int>(i) == value_ ? Color{0.85f, 0.9f, 1, 1} : Color::white());
    auto* button = item->AddComponent<Button>();
    button->SetTargetGraphic(img);
    int index = static_cast<int>(i);
    button->onClick.Add([me, index] {
      if (Dropdown* d = me.get()) {
        // The choice is applied before Hide, which destroys the list this button belongs to.
        // Picking the current option notifies nobody but still closes the list.
        d->SetValue(index);
        d->Hide();
      }
    });
    GameObject* label = ui::CreateUIObject("Item Label", item->transform());
    auto* lrt = static_cast<RectTransform*>(label->transform());
    lrt->SetAnchors({0, 0}, {1, 1});
    lrt->SetSizeDelta({-20, 0});
    auto* t = label->AddComponent<Text>();
    t->SetText(options_[i].text);
    t->SetFontSize(item_font_size_);
    t->SetColor(Color::FromBytes(50, 50, 50));
    t->SetAlignment(TextAnchor::MiddleLeft);
    // Keeps the label out of raycasts, so a click on the text reaches the row's own image and
    // button.
    t->SetRaycastTarget(false);
    if (Text* caption = captionText()) t->SetFont(caption->font());
  }
  list_.Reset(list);
}

void Dropdown::Hide() {
  if (GameObject* l = list_.get()) Destroy(l);
  if (GameObject* b = blocker_.get()) Destroy(b);
  // Clearing the references makes isExpanded false at once. Calling Hide on a closed dropdown is
  // harmless, as both are null by then.
  list_.Reset();
  blocker_.Reset();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  // The list and blocker hang under the root canvas, not under this object, so disabling the
  // dropdown would otherwise leave them on screen.
  Hide();
}

void Dropdown::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left || !IsActive() || !IsInteractable()) return;
  if (isExpanded()) {
    Hide();
  } else {
    Show();
  }
}

}  // namespace eng
