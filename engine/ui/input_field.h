#pragma once
// A one-line text field: a press gives it the keyboard focus, typed text (the window's text input)
// goes in at the caret, Backspace and Delete remove a letter, Left, Right, Home and End move the
// caret, Return ends the edit; a press elsewhere or disabling ends it too. The caret blinks on real
// time. A content type filters what may be typed (and set): any text, or an integer (digits with an
// optional leading minus). Letters are code points, never bytes.
//
//   auto* field = obj->AddComponent<eng::InputField>();
//   field->SetTextComponent(label);
//   field->SetContentType(eng::InputField::ContentType::IntegerNumber);
//   field->onEndEdit.Add([](const std::string& text) { ... });
#include <functional>
#include <string>

#include "engine/core/signal.h"
#include "engine/ui/selectable.h"

namespace eng {

class InputField : public Selectable, public IPointerClickHandler {
 public:
  enum class ContentType { Standard = 0, IntegerNumber = 1 };

  // Told when the field wants the window's text input on or off (the window sets it).
  static std::function<void(bool on)> TextInputWanted;

  const std::string& text() const { return text_; }
  // Sets the text, filtered by the content type and the character limit.
  void SetText(const std::string& text);
  ContentType contentType() const { return content_type_; }
  void SetContentType(ContentType type);
  // Longest text in letters; 0 means no limit.
  int characterLimit() const { return character_limit_; }
  void SetCharacterLimit(int limit);
  Text* textComponent() const;
  void SetTextComponent(Text* text);
  // Shown while the field is empty.
  Graphic* placeholder() const { return placeholder_.get(); }
  void SetPlaceholder(Graphic* g) { placeholder_.Reset(g); }
  // The caret's index in letters.
  int caretPosition() const { return caret_; }
  void SetCaretPosition(int index);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  Signal<const std::string&> onValueChanged;
  Signal<const std::string&> onEndEdit;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  // What of `typed` may go in at the caret (filtered by type and limit).
  std::u32string Accept(const std::u32string& typed) const;
  void Insert(const std::u32string& letters);
  void Changed();
  void Show();
  std::string text_;
  ContentType content_type_ = ContentType::Standard;
  int character_limit_ = 0;
  int caret_ = 0;
  bool focused_ = false;
  int64_t pressed_frame_ = -1;
  Ref<Graphic> text_component_;
  Ref<Graphic> placeholder_;
  std::string shown_;
};

}  // namespace eng
