#include "TolvanPlugins/BasicTools/Utils/Extensions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/utf8.h"
#include "engine/ui/line_renderer.h"
#include "engine/ui/rect_transform.h"

float Extensions::GetWidth(const eng::RectTransform* t) { return t->rect().width; }
float Extensions::GetHeight(const eng::RectTransform* t) { return t->rect().height; }
eng::Vec2 Extensions::GetSize(const eng::RectTransform* t) { return {t->rect().width, t->rect().height}; }

void Extensions::SetSize(eng::RectTransform* t, eng::Vec2 newSize) {
  eng::Vec2 old = GetSize(t);
  eng::Vec2 d = newSize - old;
  eng::Vec2 pivot = t->pivot();
  eng::Vec2 min = t->offsetMin();
  eng::Vec2 max = t->offsetMax();
  t->SetOffsetMin({min.x - d.x * pivot.x, min.y - d.y * pivot.y});
  t->SetOffsetMax({max.x + d.x * (1 - pivot.x), max.y + d.y * (1 - pivot.y)});
}

void Extensions::SetWidth(eng::RectTransform* t, float newWidth) { SetSize(t, {newWidth, t->rect().height}); }
void Extensions::SetHeight(eng::RectTransform* t, float newHeight) { SetSize(t, {t->rect().width, newHeight}); }

void Extensions::SetPivot(eng::RectTransform* t, eng::Vec2 pivot) {
  if (!t) return;
  eng::Vec2 size = GetSize(t);
  eng::Vec2 delta = pivot - t->pivot();
  eng::Vec3 deltaPosition{delta.x * size.x, delta.y * size.y, 0};
  t->SetPivot(pivot);
  eng::Vec3 p = t->localPosition();
  t->SetLocalPosition({p.x + deltaPosition.x, p.y + deltaPosition.y, p.z});
}

void Extensions::SetAnchors(eng::RectTransform* t, eng::Vec2 anchorMin, eng::Vec2 anchorMax) {
  eng::Vec2 size = GetSize(t);
  eng::Vec3 position = t->localPosition();
  t->SetAnchorMin(anchorMin);
  t->SetAnchorMax(anchorMax);
  t->SetSizeDelta(size);
  t->SetLocalPosition(position);
}

void Extensions::SetDefaultScale(eng::Transform* t) { t->SetLocalScale({1, 1, 1}); }

void Extensions::SetPivotAndAnchors(eng::RectTransform* t, eng::Vec2 v) {
  t->SetPivot(v);
  t->SetAnchorMin(v);
  t->SetAnchorMax(v);
}

void Extensions::SetLeftBottomPosition(eng::RectTransform* t, eng::Vec2 p) {
  eng::Vec2 s = GetSize(t), pv = t->pivot();
  t->SetLocalPosition({p.x + pv.x * s.x, p.y + pv.y * s.y, t->localPosition().z});
}
void Extensions::SetLeftTopPosition(eng::RectTransform* t, eng::Vec2 p) {
  eng::Vec2 s = GetSize(t), pv = t->pivot();
  t->SetLocalPosition({p.x + pv.x * s.x, p.y - (1 - pv.y) * s.y, t->localPosition().z});
}
void Extensions::SetRightBottomPosition(eng::RectTransform* t, eng::Vec2 p) {
  eng::Vec2 s = GetSize(t), pv = t->pivot();
  t->SetLocalPosition({p.x - (1 - pv.x) * s.x, p.y + pv.y * s.y, t->localPosition().z});
}
void Extensions::SetRightTopPosition(eng::RectTransform* t, eng::Vec2 p) {
  eng::Vec2 s = GetSize(t), pv = t->pivot();
  t->SetLocalPosition({p.x - (1 - pv.x) * s.x, p.y - (1 - pv.y) * s.y, t->localPosition().z});
}

eng::Vec2 Extensions::Abs(eng::Vec2 v) { return {std::fabs(v.x), std::fabs(v.y)}; }
eng::Vec3 Extensions::Abs(eng::Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

bool Extensions::Approximately(float a, float b) {
  float largest = std::max(std::fabs(a), std::fabs(b));
  return std::fabs(b - a) < std::max(0.000001f * largest, std::numeric_limits<float>::epsilon() * 8);
}
bool Extensions::Aprox(eng::Vec2 a, eng::Vec2 b) { return Approximately(a.x, b.x) && Approximately(a.y, b.y); }
bool Extensions::Aprox(eng::Vec3 a, eng::Vec3 b) {
  return Approximately(a.x, b.x) && Approximately(a.y, b.y) && Approximately(a.z, b.z);
}
bool Extensions::CompareVector2(eng::Vec2 a, eng::Vec2 b, float error) {
  return std::fabs(a.x - b.x) < error && std::fabs(a.y - b.y) < error;
}
bool Extensions::CompareVector3(eng::Vec3 a, eng::Vec3 b, float error) {
  return std::fabs(a.x - b.x) < error && std::fabs(a.y - b.y) < error && std::fabs(a.z - b.z) < error;
}
bool Extensions::CompareColor(eng::Color a, eng::Color b, float margin) {
  return std::fabs(a.r - b.r) <= margin && std::fabs(a.g - b.g) <= margin && std::fabs(a.b - b.b) <= margin &&
         std::fabs(a.a - b.a) <= margin;
}

float Extensions::AngleBetweenVector2(eng::Vec2 a, eng::Vec2 b) {
  double lengths = std::sqrt(double(a.x) * a.x + double(a.y) * a.y) * std::sqrt(double(b.x) * b.x + double(b.y) * b.y);
  if (lengths < 1e-15) return 0;
  double cosine = std::clamp((double(a.x) * b.x + double(a.y) * b.y) / lengths, -1.0, 1.0);
  float angle = static_cast<float>(std::acos(cosine) * 180.0 / 3.14159265358979323846);
  return b.y < a.y ? -angle : angle;
}

namespace {
std::string Two(int v) { return (v <= 9 ? "0" : "") + std::to_string(v); }
}  // namespace

std::string Extensions::ToString_DaysToSeconds_digitalFormat(eng::TimeSpan span) {
  std::string out;
  if (span.Days() != 0) out += std::to_string(span.Days()) + "d ";
  out += Two(span.Hours()) + ":" + Two(span.Minutes()) + ":" + Two(span.Seconds());
  return out;
}

std::string Extensions::ToString_HourToSeconds_hmsFormat(eng::TimeSpan span) {
  std::string out;
  double totalHours = span.TotalHours();
  if (totalHours != 0) {
    if (totalHours < 10) out += "0";
    out += std::to_string(static_cast<long long>(std::floor(totalHours))) + "h ";
  }
  if (span.Minutes() != 0) out += Two(span.Minutes()) + "m ";
  out += Two(span.Seconds()) + "s";
  return out;
}

std::string Extensions::ToString_DaysToSeconds_hmsFormat(eng::TimeSpan span) {
  std::string out;
  if (span.Days() != 0) out += std::to_string(span.Days()) + "d ";
  out += Two(span.Hours()) + "h " + Two(span.Minutes()) + "m " + Two(span.Seconds()) + "s";
  return out;
}

std::string Extensions::Shuffle(const std::string& text) {
  std::u32string letters = eng::utf8::CodePoints(text);
  eng::Random generator(eng::Random::Global().Next());
  for (size_t i = letters.size(); i >= 2; --i) {
    size_t j = static_cast<size_t>(generator.Below(i));
    std::swap(letters[j], letters[i - 1]);
  }
  return eng::utf8::ToUtf8(letters);
}

void Extensions::SetStartEnd(eng::LineRenderer* line, eng::Vec3 start, eng::Vec3 end) {
  if (!line) return;
  line->SetPositionCount(2);
  line->SetPosition(0, start);
  line->SetPosition(1, end);
}

std::array<bool, 32> Extensions::HasLayers(int32_t mask) {
  std::array<bool, 32> out{};
  for (int i = 0; i < 32; ++i) out[static_cast<size_t>(i)] = HasLayer(mask, i);
  return out;
}
