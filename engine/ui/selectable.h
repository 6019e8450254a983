/*
 * Declares controls that share one base: Selectable keeps the interactable, pressed and hovered
 * flags and turns them into a tint, while the derived classes add a click handler and a signal.
 * Setters that change what is shown differ in when it appears: SetInteractable, SetGraphic and the
 * option and value setters refresh at once, while the target, transition and colour setters wait
 * for the next ApplyState. The WithoutNotify variants change the value without firing the signal.
 */
#pragma once
// Controls: the selectable base (interactable state, colour tint of a target graphic), buttons,
// toggles and dropdown lists.
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/input/event_system.h"
#include "engine/ui/graphic.h"

namespace eng {

class Text;

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class Transition { None = 0, ColorTint = 1 };
  // These colours multiply the graphic's base colour and do not replace it. White leaves it
  // unchanged, and the disabled colour also halves its alpha.
  struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  };

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Interactable, and no canvas group above forbids it.
  bool IsInteractable() const;
  Graphic* targetGraphic() const { return target_.get(); }
  // Stores the reference only. The new graphic is tinted at the next state change or enable.
  void SetTargetGraphic(Graphic* g) { target_.Reset(g); }
  Transition transition() const { return transition_; }
  void SetTransition(Transition t) { transition_ = t; }
  const ColorBlock& colors() const { return colors_; }
  void SetColors(const ColorBlock& c) { colors_ = c; }
  bool isPressed() const { return pressed_; }
  bool isHighlighted() const { return hovered_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

 protected:
  void OnEnable() override { ApplyState(); }
  // Both flags are dropped because a control disabled while held or hovered would otherwise come
  // back still looking that way.
  void OnDisable() override {
    pressed_ = hovered_ = false;
    ApplyState();
  }
  void ApplyState();

 private:
  bool interactable_ = true;
  Ref<Graphic> target_;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  bool pressed_ = false, hovered_ = false;
  // True once base_color_ has been read from the graphic; until then base_color_ is just its white
  // default.
  bool tinted_ = false;
  Color base_color_ = Color::white();
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  Signal<> onClick;
  void OnPointerClick(PointerEventData& e) override;
};

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  bool isOn() const { return is_on_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  // Shown while on.
  Graphic* graphic() const { return graphic_.get(); }
  // Refreshes at once, so a newly assigned graphic is enabled or disabled to match the current
  // state.
  void SetGraphic(Graphic* g) {
    graphic_.Reset(g);
    Refresh();
  }
  // Fired by SetIsOn, and so by a click, when the state really changes.
  Signal<bool> onValueChanged;
  void OnPointerClick(PointerEventData& e) override;

 private:
  void Refresh();
  bool is_on_ = true;
  Ref<Graphic> graphic_;
};

// A button that opens a list of options under itself and shows the chosen one in its caption.
class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  struct OptionData {
    std::string text;
    std::string image;  // sprite key, may be empty
  };

  const std::vector<OptionData>& options() const { return options_; }
  void SetOptions(std::vector<OptionData> options);
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<OptionData>& options);
  void ClearOptions();
  int value() const { return value_; }
  // Clamps to the option range and fires onValueChanged if the stored value changed.
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  Text* captionText() const;
  void SetCaptionText(Text* t);
  void RefreshShownValue();
  // Height of one row of the open list, in units; font size of its texts.
  float itemHeight() const { return item_height_; }
  // Read while the list is being built, so a list already open keeps its old row height.
  void SetItemHeight(float h) { item_height_ = h; }
  int itemFontSize() const { return item_font_size_; }
  void SetItemFontSize(int s) { item_font_size_ = s; }

  // Does nothing if the list is already open, the control is inactive or not interactable, or
  // there is no root canvas or rectangle to place it by.
  void Show();
  void Hide();
  // Derived from the list reference, so there is no separate flag to keep in step.
  bool isExpanded() const { return list_.get() != nullptr; }
  Signal<int> onValueChanged;
  void OnPointerClick(PointerEventData& e) override;

 protected:
  void OnDisable() override;

 private:
  std::vector<OptionData> options_;
  int value_ = 0;
  // Held as a Graphic. captionText casts it and gives null when it is unset or not a Text.
  Ref<Graphic> caption_;
  Ref<GameObject> list_;
  Ref<GameObject> blocker_;
  float item_height_ = 60;
  int item_font_size_ = 30;
};

}  // namespace eng
