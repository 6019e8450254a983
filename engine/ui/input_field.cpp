#include "engine/ui/input_field.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/core/utf8.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"

namespace eng {

std::function<void(bool)> InputField::TextInputWanted;

namespace {
[[maybe_unused]] const bool kReset = OnReset([] { InputField::TextInputWanted = nullptr; });
constexpr double kBlinkSeconds = 0.53;
}  // namespace

Text* InputField::textComponent() const { return static_cast<Text*>(text_component_.get()); }

void InputField::SetTextComponent(Text* text) {
  text_component_.Reset(text);
  if (text) text->SetSupportRichText(true);  // the caret's blink is a colour tag
  Show();
}

std::u32string InputField::Accept(const std::u32string& typed) const {
  const std::u32string current = utf8::CodePoints(text_);
  std::u32string out;
  size_t length = current.size();
  for (char32_t c : typed) {
    if (character_limit_ > 0 && length >= static_cast<size_t>(character_limit_)) break;
    if (c < 0x20 || c == 0x7F || c == '<' || c == '>') continue;  // no controls, no mark-up
    if (content_type_ == ContentType::IntegerNumber) {
      const bool digit = c >= '0' && c <= '9';
      // A minus only as the first letter, once.
      const bool minus = c == '-' && caret_ + static_cast<int>(out.size()) == 0 &&
                         (current.empty() || current[0] != '-') && out.empty();
      if (!digit && !minus) continue;
    }
    out.push_back(c);
    ++length;
  }
  return out;
}

void InputField::SetText(const std::string& text) {
  const std::string before = text_;
  text_.clear();
  caret_ = 0;
  Insert(utf8::CodePoints(utf8::IsValid(text) ? text : std::string()));
  if (text_ != before) Changed();
  Show();
}

void InputField::Insert(const std::u32string& letters) {
  const std::u32string accepted = Accept(letters);
  if (accepted.empty()) return;
  std::u32string all = utf8::CodePoints(text_);
  all.insert(static_cast<size_t>(caret_), accepted);
  text_ = utf8::ToUtf8(all);
  caret_ += static_cast<int>(accepted.size());
}

void InputField::SetContentType(ContentType type) {
  content_type_ = type;
  SetText(std::string(text_));
}

void InputField::SetCharacterLimit(int limit) {
  character_limit_ = limit < 0 ? 0 : limit;
  SetText(std::string(text_));
}

void InputField::SetCaretPosition(int index) {
  const int length = static_cast<int>(utf8::Length(text_));
  caret_ = index < 0 ? 0 : (index > length ? length : index);
  Show();
}

void InputField::ActivateInputField() {
  if (!IsActive() || !IsInteractable() || focused_) return;
  focused_ = true;
  caret_ = static_cast<int>(utf8::Length(text_));
  if (TextInputWanted) TextInputWanted(true);
  Show();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  if (TextInputWanted) TextInputWanted(false);
  Show();
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  pressed_frame_ = Time::frameCount();
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Changed() { onValueChanged.Invoke(text_); }

void InputField::Update() {
  if (!focused_) return;
  // A press anywhere else ends the edit.
  if (Input::GetMouseButtonDown(0) && pressed_frame_ != Time::frameCount()) {
    DeactivateInputField();
    return;
  }
  const std::string before = text_;
  const std::string& typed = Input::inputString();
  if (!typed.empty() && utf8::IsValid(typed)) Insert(utf8::CodePoints(typed));
  std::u32string all = utf8::CodePoints(text_);
  if (Input::GetKeyDown(KeyCode::Backspace) && caret_ > 0) {
    all.erase(static_cast<size_t>(caret_ - 1), 1);
    --caret_;
  }
  if (Input::GetKeyDown(KeyCode::Delete) && caret_ < static_cast<int>(all.size())) all.erase(static_cast<size_t>(caret_), 1);
  if (Input::GetKeyDown(KeyCode::LeftArrow) && caret_ > 0) --caret_;
  if (Input::GetKeyDown(KeyCode::RightArrow) && caret_ < static_cast<int>(all.size())) ++caret_;
  if (Input::GetKeyDown(KeyCode::Home)) caret_ = 0;
  if (Input::GetKeyDown(KeyCode::End)) caret_ = static_cast<int>(all.size());
  text_ = utf8::ToUtf8(all);
  if (text_ != before) Changed();
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) {
    DeactivateInputField();
    return;
  }
  Show();
}

void InputField::Show() {
  if (auto* p = placeholder_.get()) p->SetEnabled(text_.empty() && !focused_);
  Text* t = textComponent();
  if (!t) return;
  std::string shown = text_;
  if (focused_) {
    const bool on = std::fmod(Time::realtimeSinceStartup(), 2 * kBlinkSeconds) < kBlinkSeconds;
    const size_t at = utf8::ByteOffset(text_, static_cast<size_t>(caret_));
    shown = text_.substr(0, at) + (on ? "|" : "<color=#00000000>|</color>") + text_.substr(at);
  }
  if (shown == shown_) return;
  shown_ = shown;
  t->SetText(shown);
}

}  // namespace eng
