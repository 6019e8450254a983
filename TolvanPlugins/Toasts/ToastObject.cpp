#include "TolvanPlugins/Toasts/ToastObject.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/utf8.h"
#include "engine/render/font.h"
#include "engine/screen/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"

bool ToastObject::InUse() const { return MainPanel && MainPanel->activeSelf(); }

void ToastObject::Show(const std::string& text) {
  if (!MainPanel) return;
  MainPanel->SetActive(true);
  if (animator && !AnimControlBool.empty()) animator->SetBool(AnimControlBool, true);
  if (MaxDuration > 0) StartTimer();
  LayOut(text);
}

void ToastObject::Renew(const std::string& text) {
  _timer = 0;
  if (animator && !AnimControlBool.empty()) {
    animator->SetBool(AnimControlBool, true);
    if (!AnimShownState.empty() && !animator->GetCurrentAnimatorStateInfo(0).IsName(AnimShownState))
      animator->Play(AnimShownState, 0, 0);
  }
  if (MaxDuration > 0 && !_waiting) StartTimer();
  if (text != oldText) LayOut(text);
}

void ToastObject::StartTimer() {
  StopCoroutine(timer_);
  timer_ = StartCoroutine(Timer());
}

eng::Routine ToastObject::Timer() {
  _timer = 0;
  _waiting = true;
  while (_timer < MaxDuration) {
    co_await eng::NextFrame{};
    _timer += eng::Time::unscaledDeltaTime();
  }
  if (animator && !AnimControlBool.empty()) {
    animator->SetBool(AnimControlBool, false);  // the hide animation ends with AnimationFinished
  } else {
    CloseToast();
  }
  _waiting = false;
}

void ToastObject::CloseToast() {
  if (!MainPanel || !MainPanel->activeSelf()) return;
  MainPanel->SetActive(false);
  if (auto done = std::move(OnFinished)) {
    OnFinished = nullptr;
    done();
  }
}

void ToastObject::Skip() {
  StopAllCoroutines();
  _waiting = false;
  if (animator && !AnimControlBool.empty()) {
    animator->SetBool(AnimControlBool, false);
  } else {
    CloseToast();
  }
}

float ToastObject::LineWidth() {
  if (!scaler && MainPanel) scaler.Reset(MainPanel->GetComponentInParent<eng::CanvasScaler>(true));
  float width = scaler ? std::floor(scaler->referenceResolution().x) : static_cast<float>(eng::Screen::width());
  if (HorizontalLayout) width -= static_cast<float>(HorizontalLayout->padding().horizontal());
  return width - 100;
}

std::string ToastObject::BreakByGlyphWidths(const std::string& text, float lineWidth) const {
  const auto& font = eng::Fonts::Get(MainText ? MainText->font() : std::string(eng::Fonts::kDefault));
  const float size = MainText ? static_cast<float>(MainText->fontSize()) : 14;
  std::u32string chars = eng::utf8::CodePoints(text);
  std::vector<size_t> breaks;    // spaces that become line breaks
  std::vector<size_t> inserted;  // places where a line without any space is cut
  float width = 0, sinceSpace = 0;
  size_t lastSpace = std::u32string::npos;
  for (size_t k = 0; k < chars.size(); ++k) {
    const char32_t c = chars[k];
    if (c == U'\n') {
      width = sinceSpace = 0;
      lastSpace = std::u32string::npos;
      continue;
    }
    const eng::GlyphMetrics g = font.Glyph(c, size);
    const float advance = g.present ? g.advance : 0;
    if (c == U' ') {
      lastSpace = k;
      sinceSpace = 0;
    } else {
      sinceSpace += advance;
    }
    width += advance;
    if (width <= lineWidth) continue;
    if (lastSpace != std::u32string::npos) {
      // The line breaks at its last space; a word that overflows again before the next space stays
      // whole rather than breaking twice.
      if (breaks.empty() || breaks.back() != lastSpace) {
        breaks.push_back(lastSpace);
        width = sinceSpace;
      }
    } else if (k > 0) {
      // No space on the line at all: cut it before this character.
      inserted.push_back(k);
      width = sinceSpace = advance;
    }
  }
  std::string out;
  size_t nextInsert = 0, nextBreak = 0;
  for (size_t k = 0; k < chars.size(); ++k) {
    if (nextInsert < inserted.size() && inserted[nextInsert] == k) {
      out += '\n';
      ++nextInsert;
    }
    if (nextBreak < breaks.size() && breaks[nextBreak] == k) {
      out += '\n';
      ++nextBreak;
      continue;
    }
    eng::utf8::Append(out, chars[k]);
  }
  return out;
}

std::string ToastObject::BreakWordByWord(const std::string& text) {
  // Words are added one at a time; a word that would make the row wider than the screen starts a
  // new line (a word wider than the screen stands on a line of its own).
  const auto& font = eng::Fonts::Get(MainText ? MainText->font() : std::string(eng::Fonts::kDefault));
  const float size = MainText ? static_cast<float>(MainText->fontSize()) : 14;
  screenWidth = static_cast<float>(eng::Screen::width());
  const float padding = HorizontalLayout ? static_cast<float>(HorizontalLayout->padding().horizontal()) : 0;
  Divided.clear();
  size_t start = 0;
  while (start <= text.size()) {
    size_t space = text.find(' ', start);
    if (space == std::string::npos) space = text.size();
    if (space > start) Divided.push_back(text.substr(start, space - start));
    start = space + 1;
  }
  std::string result, line;
  first = true;
  for (const std::string& word : Divided) {
    lastWord = result;
    const std::string candidate = line.empty() ? word : line + " " + word;
    if (!line.empty() && font.MeasureWidth(candidate, size) + padding > screenWidth) {
      result += "\n" + word;
      line = word;
    } else {
      result += first ? word : " " + word;
      line = candidate;
    }
    first = false;
  }
  return result;
}

void ToastObject::LayOut(const std::string& text) {
  oldText = text;
  if (!MainText) return;
  MainText->SetText(OldCalculations ? BreakWordByWord(text) : BreakByGlyphWidths(text, LineWidth()));
}
