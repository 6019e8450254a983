#include "TolvanPlugins/ValkoLocalization/LocalizationText_Hyperlink.h"

#include <algorithm>
#include <cmath>

#include "TolvanPlugins/BasicTools/UI/InterfaceSound.h"
#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "engine/core/engine.h"
#include "engine/core/utf8.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "platform/url/url_opener.h"

namespace {

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    if (at == std::string::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

int CodePointIndex(const std::string& text, size_t byte) {
  return static_cast<int>(eng::utf8::Length(std::string_view(text).substr(0, byte)));
}

void RemoveChildren(eng::Transform* t) {
  for (int i = t->childCount() - 1; i >= 0; --i)
    if (auto* child = t->GetChild(i)) eng::Destroy(child->gameObject());
}

// The line each character record starts on.
int LineOf(const std::vector<eng::UILineInfo>& lines, int index) {
  int line = 0;
  for (int l = 0; l < static_cast<int>(lines.size()); ++l)
    if (lines[l].startCharIdx <= index) line = l;
  return line;
}

bool IsLineStart(const std::vector<eng::UILineInfo>& lines, int index) {
  for (const auto& l : lines)
    if (l.startCharIdx == index) return true;
  return false;
}

eng::RectTransform* PlaceAtPivot(eng::GameObject* go, eng::RectTransform* label) {
  auto* rt = static_cast<eng::RectTransform*>(go->transform());
  rt->SetAnchors(label->pivot(), label->pivot());
  return rt;
}

// The default underline: a line image with an invisible click zone over its text line.
eng::GameObject* DefaultUnderline(eng::Transform* parent) {
  auto* go = eng::ui::CreateUIObject("Underline", parent);
  go->AddComponent<eng::Image>()->SetRaycastTarget(false);
  auto* zone = eng::ui::CreateUIObject("ClickZone", go->transform());
  auto* zoneRt = static_cast<eng::RectTransform*>(zone->transform());
  zoneRt->SetAnchors({0, 0.5f}, {1, 0.5f});
  zoneRt->SetPivot({0.5f, 0});
  zoneRt->SetSizeDelta({0, 10});
  zone->AddComponent<eng::RaycastGraphic>();
  auto* button = zone->AddComponent<TButton>();
  button->Animate_OnDown = false;
  button->Sound_OnDown = false;
  auto* underline = go->AddComponent<LocUnderline>();
  underline->buttonRT.Reset(zoneRt);
  eng::Ref<LocUnderline> ref(underline);
  button->OnClick_zero.AddListener([ref] {
    if (auto* u = ref.get()) u->click();
  });
  return go;
}

}  // namespace

// ---- LocUnderline ----

void LocUnderline::Initialize(const std::string& address, std::function<void(const std::string&)> callback,
                              float clickHeight) {
  link = address;
  onClick = std::move(callback);
  if (auto* rt = buttonRT.get()) rt->SetSizeDelta({rt->sizeDelta().x, clickHeight});
  if (auto* dbg = debugClickZone.get()) dbg->SetActive(false);
}

void LocUnderline::click() {
  if (link.empty() || !onClick) return;
  onClick(link);
}

// ---- mark-up ----

std::string LocalizationText_Hyperlink::DisplayText(const std::string& text, std::vector<LinkIndexes>& links) {
  links.clear();
  auto pieces = Split(text, "<url=");
  std::string display = pieces[0];
  for (size_t p = 1; p < pieces.size(); ++p) {
    const std::string& piece = pieces[p];
    size_t gt = piece.find('>');
    if (gt == std::string::npos) {
      // Malformed mark-up shows as written.
      display += "<url=" + piece;
      continue;
    }
    LinkIndexes link;
    link.link = piece.substr(0, gt);
    auto parts = Split(piece.substr(gt + 1), "</url>");
    int start = static_cast<int>(eng::utf8::Length(display));
    display += "<color=blue>" + parts[0] + "</color>";
    int end = static_cast<int>(eng::utf8::Length(display));
    for (int i = start; i <= end; ++i) link.index.push_back(i);
    links.push_back(std::move(link));
    if (parts.size() > 1) display += parts[1];
  }
  return display;
}

std::vector<std::pair<int, int>> LocalizationText_Hyperlink::SizeMap(const std::string& display, int defaultSize) {
  struct Mark {
    size_t byte;
    int size;
  };
  std::vector<Mark> marks;
  const std::string open = "<size=", close = "</size>";
  for (size_t at = display.find(open); at != std::string::npos; at = display.find(open, at + 1)) {
    int size = defaultSize;
    for (size_t n = 3; n >= 1; --n) {
      std::string digits = display.substr(at + open.size(), n);
      if (digits.size() == n && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        size = std::stoi(digits);
        break;
      }
    }
    marks.push_back({at, size});
  }
  for (size_t at = display.find(close); at != std::string::npos; at = display.find(close, at + 1))
    marks.push_back({at + close.size(), defaultSize});
  std::stable_sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.byte < b.byte; });
  std::vector<std::pair<int, int>> map{{0, defaultSize}};
  for (const auto& m : marks) map.emplace_back(CodePointIndex(display, m.byte), m.size);
  return map;
}

int LocalizationText_Hyperlink::SizeAt(const std::vector<std::pair<int, int>>& map, int index) {
  int size = map.empty() ? 0 : map[0].second;
  for (const auto& [pos, s] : map)
    if (pos <= index) size = s;
  return size;
}

// ---- mesh and underlines ----

void LocalizationText_Hyperlink::OnPopulateMesh(eng::VertexHelper& vh) {
  generatedText = DisplayText(text(), underlined);
  auto* rt = rectTransform();
  if (!generator_.Populate(generatedText + ".", GetGenerationSettings(rt ? rt->rect().size() : eng::Vec2{}))) {
    // Without its font the label keeps the plain mesh and makes no underlines.
    LocalizationText::OnPopulateMesh(vh);
    return;
  }
  vh.Clear();
  const auto& verts = generator_.verts();
  if (verts.size() < 5) return;
  const float unitsPerPixel = 1.0f / std::max(1e-6f, pixelsPerUnit());
  for (size_t q = 0; q + 3 < verts.size() - 4; q += 4) {
    eng::UIVertex quad[4];
    for (int k = 0; k < 4; ++k) {
      quad[k] = verts[q + k];
      quad[k].position.x *= unitsPerPixel;
      quad[k].position.y *= unitsPerPixel;
    }
    vh.AddUIVertexQuad(quad);
  }
  DoUnderlines();
}

void LocalizationText_Hyperlink::DoUnderlines() {
  if (refreshPending_ || !gameObject()->activeInHierarchy()) return;
  refreshPending_ = true;
  StartCoroutine(RefreshAtEndOfFrame());
}

eng::Routine LocalizationText_Hyperlink::RefreshAtEndOfFrame() {
  co_await eng::EndOfFrame{};
  refreshPending_ = false;
  RefreshUnderlines();
}

void LocalizationText_Hyperlink::RefreshUnderlines() {
  auto* label = rectTransform();
  if (!label) return;
  RemoveChildren(transform());
  lines.clear();
  const auto& chars = generator_.characters();
  const auto& lineInfo = generator_.lines();
  if (chars.empty() || lineInfo.empty()) return;
  const auto sizes = SizeMap(generatedText, usedFontSize());

  struct Segment {
    int link = -1, line = -1, first = -1, last = -1, size = 0;
  };
  std::vector<Segment> segments;
  Segment current;
  auto close = [&] {
    if (current.first >= 0) segments.push_back(current);
    current = Segment{};
  };
  for (int i = 0; i < static_cast<int>(chars.size()); ++i) {
    if (IsLineStart(lineInfo, i)) close();
    int link = -1;
    for (int l = 0; l < static_cast<int>(underlined.size()) && link < 0; ++l)
      if (std::find(underlined[l].index.begin(), underlined[l].index.end(), i) != underlined[l].index.end()) link = l;
    if (link < 0) continue;
    if (current.first >= 0 && current.link != link) close();
    if (current.first < 0) {
      current.link = link;
      current.line = LineOf(lineInfo, i);
      current.first = i;
      current.size = SizeAt(sizes, i);
    }
    current.last = i;
  }
  close();

  const float k = 1.0f / std::max(1e-6f, pixelsPerUnit());
  const float used = static_cast<float>(std::max(1, usedFontSize()));
  for (size_t n = 0; n < segments.size(); ++n) {
    const Segment& s = segments[n];
    const auto& first = chars[s.first];
    const auto& last = chars[s.last];
    const float h = lineInfo[s.line].height;
    const float sf = s.size / used;
    eng::GameObject* go = underlineTemplate ? underlineTemplate(transform()) : DefaultUnderline(transform());
    if (!go) continue;
    go->SetName("Underline" + std::to_string(n));
    auto* image = go->GetComponent<eng::Image>();
    if (!image) image = go->AddComponent<eng::Image>();
    image->SetSprite(lineSprite);
    image->SetColor({0, 0, 1, 1});
    auto* rt = PlaceAtPivot(go, label);
    rt->SetAnchoredPosition({k * (first.cursorPos.x + last.cursorPos.x) / 2, k * (first.cursorPos.y - std::min(sf, 1.0f) * h)});
    rt->SetSizeDelta({k * std::fabs(last.cursorPos.x - first.cursorPos.x), h / 10 * lineWidth});
    auto* underline = go->GetComponent<LocUnderline>();
    if (!underline) underline = go->AddComponent<LocUnderline>();
    const std::string& address = underlined[s.link].link;
    eng::Ref<LocalizationText_Hyperlink> self(this);
    underline->Initialize(eng::Application::isPlaying() ? address : std::string(),
                          [self](const std::string& a) {
                            if (auto* l = self.get()) l->LinkClicked(a);
                          },
                          h / std::max(sf, 1.0f));
    rt->SetLocalScale({1, sf, 1});
    lines.push_back({underline, image, rt, address});
  }
}

void LocalizationText_Hyperlink::LinkClicked(const std::string& address) {
  if (!address.empty()) platform::url::OpenURL(address);
  if (!OnClickSound.empty()) InterfaceSound::Play(OnClickSound);
}

// ---- plain underlines ----

void Underline::OnEnable() {
  if (!text) text.Reset(GetComponent<LocalizationText>());
  auto* label = text.get();
  if (!label) return;
  eng::Ref<Underline> self(this);
  label->OnTranslated = [self](const std::string&) {
    if (auto* u = self.get(); u && !u->refreshPending_ && u->gameObject()->activeInHierarchy()) {
      u->refreshPending_ = true;
      u->StartCoroutine(u->RefreshAtEndOfFrame());
    }
  };
  refreshPending_ = true;
  StartCoroutine(RefreshAtEndOfFrame());
}

void Underline::OnDisable() {
  if (auto* label = text.get()) label->OnTranslated = nullptr;
  refreshPending_ = false;
}

eng::Routine Underline::RefreshAtEndOfFrame() {
  co_await eng::EndOfFrame{};
  refreshPending_ = false;
  Refresh();
}

void Underline::Refresh() {
  auto* label = text.get();
  auto* labelRt = label ? label->rectTransform() : nullptr;
  if (!labelRt) return;
  RemoveChildren(transform());
  lines.clear();
  const auto& gen = label->cachedTextGenerator();
  const auto& chars = gen.characters();
  const auto& lineInfo = gen.lines();
  const float k = 1.0f / std::max(1e-6f, label->pixelsPerUnit());
  for (int l = 0; l < static_cast<int>(lineInfo.size()); ++l) {
    int begin = lineInfo[l].startCharIdx;
    int end = l + 1 < static_cast<int>(lineInfo.size()) ? lineInfo[l + 1].startCharIdx : static_cast<int>(chars.size());
    if (begin >= end || begin >= static_cast<int>(chars.size())) continue;
    const auto& first = chars[begin];
    const auto& last = chars[std::min(end, static_cast<int>(chars.size())) - 1];
    const float h = lineInfo[l].height;
    auto* go = eng::ui::CreateUIObject("Underline" + std::to_string(l), transform());
    auto* image = go->AddComponent<eng::Image>();
    image->SetSprite(lineSprite);
    image->SetRaycastTarget(false);
    image->SetColor(useCustomColor ? customColor : label->color());
    auto* rt = PlaceAtPivot(go, labelRt);
    rt->SetAnchoredPosition({k * (first.cursorPos.x + last.cursorPos.x) / 2, k * (first.cursorPos.y - h)});
    rt->SetSizeDelta({k * std::fabs(last.cursorPos.x - first.cursorPos.x), h / 10 * lineWidth});
    lines.push_back({go, image, rt});
  }
}
