#include "TolvanPlugins/BasicTools/UI/GameLook.h"

#include <algorithm>
#include <type_traits>

#include "TolvanPlugins/BasicTools/UI/UIGradient.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationText.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace GameLook {
namespace {

eng::RectTransform* Rt(eng::GameObject* g) { return static_cast<eng::RectTransform*>(g->transform()); }

eng::GameObject* Box(const std::string& name, eng::Transform* parent, eng::Vec2 position, eng::Vec2 size) {
  auto* g = eng::ui::CreateUIObject(name, parent);
  Rt(g)->SetSizeDelta(size);
  Rt(g)->SetAnchoredPosition(position);
  return g;
}

eng::AnimatorState State(const std::string& name, float length, bool loop = false) {
  eng::AnimatorState s;
  s.name = name;
  s.clip.name = name;
  s.clip.length = length;
  s.clip.loop = loop;
  return s;
}

eng::PropertyTrack Track(const std::string& property, std::vector<eng::Keyframe> keys) {
  eng::PropertyTrack t;
  t.property = property;
  t.curve = eng::AnimationCurve(std::move(keys));
  return t;
}

eng::AnimationEvent Event(float time, const std::string& name) {
  eng::AnimationEvent e;
  e.time = time;
  e.functionName = name;
  return e;
}

eng::AnimatorTransition Go(const std::string& to, bool exitTime, const std::string& parameter = "",
                           eng::ConditionMode mode = eng::ConditionMode::If) {
  eng::AnimatorTransition t;
  t.destination = to;
  t.hasExitTime = exitTime;
  t.exitTime = 1;
  if (!parameter.empty()) {
    eng::AnimatorCondition c;
    c.parameter = parameter;
    c.mode = mode;
    t.conditions.push_back(c);
  }
  return t;
}

}  // namespace

void StyleColors(ButtonStyle style, eng::Color& top, eng::Color& bottom) {
  switch (style) {
    case ButtonStyle::Green: top = Palette::GreenLight, bottom = Palette::Green; return;
    case ButtonStyle::Orange: top = Palette::OrangeLight, bottom = Palette::Orange; return;
    case ButtonStyle::Blue: top = Palette::BlueLight, bottom = Palette::Blue; return;
    case ButtonStyle::Grey: top = Palette::GreyLight, bottom = Palette::Grey; return;
  }
}

std::shared_ptr<const eng::AnimatorController> ButtonController() {
  static std::shared_ptr<const eng::AnimatorController> controller = [] {
    auto c = std::make_shared<eng::AnimatorController>();
    c->name = "Button";
    eng::AnimatorLayer layer;
    layer.name = "Base";
    auto idle = State("Idle", 1, true);
    auto pulse = State("pulse", 0.4f);
    pulse.clip.tracks.push_back(Track("localScale", {{0, 1}, {0.12f, 0.9f}, {0.28f, 1.05f}, {0.4f, 1}}));
    pulse.transitions.push_back(Go("Idle", true));
    auto shake = State("shake", 0.5f);
    shake.clip.tracks.push_back(
        Track("localEulerAngles.z", {{0, 0}, {0.08f, 7}, {0.18f, -7}, {0.28f, 5}, {0.38f, -3}, {0.5f, 0}}));
    shake.transitions.push_back(Go("Idle", true));
    layer.states = {idle, pulse, shake};
    layer.defaultState = "Idle";
    c->layers.push_back(layer);
    return c;
  }();
  return controller;
}

std::shared_ptr<const eng::AnimatorController> PanelController() {
  static std::shared_ptr<const eng::AnimatorController> controller = [] {
    auto c = std::make_shared<eng::AnimatorController>();
    c->name = "Panel";
    eng::AnimatorParameter active;
    active.name = "active";
    eng::AnimatorParameter abort;
    abort.name = "abort";
    c->parameters = {active, abort};
    eng::AnimatorLayer layer;
    layer.name = "Base";
    auto hidden = State("Hidden", 1, true);
    hidden.clip.tracks.push_back(Track("localScale", {{0, 0.85f}}));
    hidden.clip.tracks.push_back(Track("alpha", {{0, 0}}));
    hidden.transitions.push_back(Go("Enter", false, "active"));
    auto enter = State("Enter", 0.3f);
    enter.clip.tracks.push_back(Track("localScale", {{0, 0.85f}, {0.2f, 1.04f}, {0.3f, 1}}));
    enter.clip.tracks.push_back(Track("alpha", {{0, 0}, {0.15f, 1}, {0.3f, 1}}));
    enter.clip.events.push_back(Event(0.3f, "Animator_FireInEnds"));
    enter.transitions.push_back(Go("StayAnim", true));
    auto stay = State("StayAnim", 1, true);
    stay.clip.tracks.push_back(Track("localScale", {{0, 1}}));
    stay.clip.tracks.push_back(Track("alpha", {{0, 1}}));
    stay.transitions.push_back(Go("Exit", false, "active", eng::ConditionMode::IfNot));
    auto exit = State("Exit", 0.22f);
    exit.clip.tracks.push_back(Track("localScale", {{0, 1}, {0.22f, 0.85f}}));
    exit.clip.tracks.push_back(Track("alpha", {{0, 1}, {0.22f, 0}}));
    exit.clip.events.push_back(Event(0.22f, "Animator_FireOutEnds"));
    exit.transitions.push_back(Go("Hidden", true));
    enter.transitions.push_back(Go("Exit", false, "active", eng::ConditionMode::IfNot));
    layer.states = {hidden, enter, stay, exit};
    layer.defaultState = "Hidden";
    c->layers.push_back(layer);
    return c;
  }();
  return controller;
}

eng::GameObject* MakeShadow(eng::Transform* parent, eng::Vec2 position, eng::Vec2 size, float spread) {
  auto* g = Box("Shadow", parent, position + eng::Vec2{0, -spread * 0.45f}, size + eng::Vec2{spread * 2, spread * 2});
  auto* image = g->AddComponent<eng::Image>();
  image->SetSprite("shadow_soft");
  image->SetType(eng::Image::Type::Sliced);
  image->SetColor(Palette::Shadow);
  image->SetRaycastTarget(false);
  return g;
}

eng::GameObject* MakePanel(eng::Transform* parent, const std::string& name, eng::Vec2 position, eng::Vec2 size) {
  MakeShadow(parent, position, size, 34);
  auto* g = Box(name, parent, position, size);
  auto* image = g->AddComponent<eng::Image>();
  image->SetSprite("panel");
  image->SetType(eng::Image::Type::Sliced);
  image->SetColor(Palette::Paper);
  return g;
}

namespace {

template <class Label>
Label* StyledLabel(eng::Transform* parent, const std::string& name, eng::Vec2 position, eng::Vec2 size, int fontSize,
                   eng::Color color, bool bold) {
  auto* t = Box(name, parent, position, size)->AddComponent<Label>();
  t->SetFont(kFont);
  t->SetFontStyle(bold ? eng::FontStyle::Bold : eng::FontStyle::Normal);
  t->SetFontSize(fontSize);
  t->SetAlignment(eng::TextAnchor::MiddleCenter);
  t->SetColor(color);
  t->SetRaycastTarget(false);
  return t;
}

// The label shows the text of `key` in the game's font (the key gives only the text), at once, also
// when built inactive (it translates itself when enabled, and again on every language change).
void ShowKey(LocalizationText* label, const std::string& key) {
  label->UseAutoFont = false;
  label->Key = key;
  if (Localization::Initilized) label->Translate(SystemLanguage::Unknown);
}

}  // namespace

eng::Text* MakeLabel(eng::Transform* parent, const std::string& name, const std::string& text, eng::Vec2 position,
                     eng::Vec2 size, int fontSize, eng::Color color, bool bold) {
  auto* t = StyledLabel<eng::Text>(parent, name, position, size, fontSize, color, bold);
  t->SetText(text);
  return t;
}

eng::Text* ShrinkToFit(eng::Text* label, float share) {
  label->SetResizeTextForBestFit(true);
  label->SetResizeTextMaxSize(label->fontSize());
  label->SetResizeTextMinSize(std::max(1, static_cast<int>(static_cast<float>(label->fontSize()) * share)));
  return label;
}

LocalizationText* MakeKeyLabel(eng::Transform* parent, const std::string& name, const std::string& key,
                               eng::Vec2 position, eng::Vec2 size, int fontSize, eng::Color color, bool bold) {
  auto* t = StyledLabel<LocalizationText>(parent, name, position, size, fontSize, color, bold);
  ShrinkToFit(t);
  ShowKey(t, key);
  return t;
}

void IconBesideCaption::Layout() {
  auto* text = caption.get();
  auto* image = icon.get();
  if (!text || !image) return;
  const float scale = text->pixelsPerUnit();
  if (text->text() == laidOut_ && scale == scale_) return;
  laidOut_ = text->text();
  scale_ = scale;
  const float iconWidth = image->sizeDelta().x;
  const float room = std::max(0.0f, width - iconWidth - gap);
  auto* rt = text->rectTransform();
  rt->SetSizeDelta({room, rt->sizeDelta().y});
  const float shown = std::min(room, text->cachedTextGenerator().contentWidth() / std::max(1e-6f, scale));
  const float left = center.x - (iconWidth + gap + shown) / 2;
  image->SetAnchoredPosition({left + iconWidth / 2, image->anchoredPosition().y});
  rt->SetAnchoredPosition({left + iconWidth + gap + room / 2, rt->anchoredPosition().y});
}

LocalizationText* MakeIconCaption(eng::Transform* parent, const std::string& icon, float iconSize, const std::string& key,
                                  eng::Vec2 position, eng::Vec2 size, int fontSize, eng::Color color) {
  auto* image = Box(icon, parent, position, {iconSize, iconSize})->AddComponent<eng::Image>();
  image->SetSprite(icon);
  image->SetRaycastTarget(false);
  auto* label = MakeKeyLabel(parent, key, key, position, size, fontSize, color);
  label->SetAlignment(eng::TextAnchor::MiddleLeft);
  label->SetHorizontalOverflow(eng::HorizontalWrapMode::Wrap);
  auto* row = label->gameObject()->AddComponent<IconBesideCaption>();
  row->caption.Reset(label);
  row->icon.Reset(image->rectTransform());
  row->center = position;
  row->width = size.x;
  row->Layout();
  return label;
}

void ButtonLook::LateUpdate() {
  auto* b = button.get();
  auto* g = gradient.get();
  if (!b || !g) return;
  const int state = b->Interactable() ? 1 : 0;
  if (state == shown_) return;
  shown_ = state;
  eng::Color top, bottom;
  StyleColors(state ? style : ButtonStyle::Grey, top, bottom);
  g->Set(top, bottom);
}

namespace {

template <class Label>
TButton* BuildButton(eng::Transform* parent, const std::string& name, const std::string& caption, eng::Vec2 position,
                     eng::Vec2 size, ButtonStyle style) {
  // The button's root scales as it pulses; shadow, body and caption move with it.
  auto* root = Box(name, parent, position, size);
  MakeShadow(root->transform(), {0, 0}, size, 22);
  auto* body = Box("Body", root->transform(), {0, 0}, size);
  auto* image = body->AddComponent<eng::Image>();
  image->SetSprite("button");
  image->SetType(eng::Image::Type::Sliced);
  image->SetRaycastTarget(false);
  eng::Color top, bottom;
  StyleColors(style, top, bottom);
  auto* gradient = body->AddComponent<UIGradient>();
  gradient->Set(top, bottom);
  auto* label = StyledLabel<Label>(root->transform(), "Caption", {0, 4}, size - eng::Vec2{40, 20},
                                   static_cast<int>(size.y * 0.36f), Palette::Paper, true);
  if constexpr (std::is_same_v<Label, LocalizationText>) {
    ShowKey(label, caption);
  } else {
    label->SetText(caption);
  }
  label->SetResizeTextForBestFit(true);
  label->SetResizeTextMinSize(18);
  label->SetResizeTextMaxSize(static_cast<int>(size.y * 0.36f));
  eng::Text* captionLabel = label;  // a plain Text from here on (no dependent names)
  auto* textShadow = captionLabel->gameObject()->AddComponent<eng::Shadow>();
  textShadow->SetEffectColor({0, 0, 0, 0.22f});
  textShadow->SetEffectDistance({0, -3});

  // The touch area is the root's rectangle.
  auto* hit = root->AddComponent<eng::RaycastGraphic>();
  (void)hit;
  auto* animator = root->AddComponent<eng::Animator>();
  animator->SetController(ButtonController());
  auto* button = root->AddComponent<TButton>();
  button->_myAnimator.Reset(animator);
  button->myImage.Reset(image);
  button->use_Advanced = true;
  button->color_Enabled = eng::Color::white();
  button->color_disabled = eng::Color::white();
  // Not interactable, the body turns grey (its gradient follows the button's state).
  auto* look = root->AddComponent<ButtonLook>();
  look->button.Reset(button);
  look->gradient.Reset(gradient);
  look->style = style;
  button->Animate_Disabled = true;
  button->sound_disabled = true;
  return button;
}

}  // namespace

TButton* MakeButton(eng::Transform* parent, const std::string& name, const std::string& caption, eng::Vec2 position,
                    eng::Vec2 size, ButtonStyle style) {
  return BuildButton<eng::Text>(parent, name, caption, position, size, style);
}

TButton* MakeKeyButton(eng::Transform* parent, const std::string& name, const std::string& key, eng::Vec2 position,
                       eng::Vec2 size, ButtonStyle style) {
  return BuildButton<LocalizationText>(parent, name, key, position, size, style);
}

}  // namespace GameLook
