/*
 * Builds the object trees of the main menu, the level's header and the settings panel in code, and
 * hands the finished parts to the controllers that run them. The small helpers at the top make
 * labels, icons and buttons, and the larger builders combine them, store the resulting pointers in
 * controller fields and add click listeners that call back into the same controller. The
 * behaviours defined here cover what a builder can't settle in advance: which buttons and rows are
 * shown, the level's number and the width of the screen. They get their fields after they are
 * added, so they read them in Start or LateUpdate. RegisterMenuScreens connects the outside
 * services and has to run before a header is built, because the header asks for them.
 */
#include "game/menu_screens.h"

#include <algorithm>
#include <string>
#include <vector>

#include "TolvanPlugins/Ads/Modules/AdTester/AdTesterMenuButton.h"
#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvas.h"
#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/BasicTools/UI/Template_Animation_UIPanel.h"
#include "TolvanPlugins/CurrencySystem/CurrencyCounterBuilder.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/CurrencySystem/CurrencyUI.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/InGameUIController.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/MenuController.h"
#include "TolvanPlugins/GameFlow/MenuNeighbours.h"
#include "TolvanPlugins/GameFlow/SettingsPanelController.h"
#include "TolvanPlugins/GameFlow/Utils/DebugPanel.h"
#include "TolvanPlugins/Plinkett/Progression/Progression.h"
#include "TolvanPlugins/Plinkett/UI/CheatManager.h"
#include "TolvanPlugins/Plinkett/Utils/FadeCanvas.h"
#include "TolvanPlugins/Plinkett/Utils/SmallEffects.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "TolvanPlugins/TolvanCMP/Cookies/Cookies.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationText.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/banner_space.h"
#include "game/scenes.h"

namespace game {

// A label whose text is a key, translated again on every language change.
LocalizationText* Words(eng::Transform* parent, const std::string& key, eng::Vec2 position, eng::Vec2 size, int fontSize,
                        eng::Color color, eng::TextAnchor alignment) {
  // The key serves as the object's name too, so siblings with the same key share a name.
  auto* t = eng::ui::PlacedRect(key, parent, position, size)->AddComponent<LocalizationText>();
  t->SetFontSize(fontSize);
  t->SetColor(color);
  t->SetFontStyle(eng::FontStyle::Bold);
  t->SetAlignment(alignment);
  // A label often lies on top of a button, so it must not take the press meant for the button
  // beneath.
  t->SetRaycastTarget(false);
  t->SetResizeTextForBestFit(true);
  t->SetResizeTextMinSize(18);
  // The requested size is the upper limit of the fit: a short word is shown at fontSize, and a
  // long one shrinks from there.
  t->SetResizeTextMaxSize(fontSize);
  t->Key = key;
  return t;
}

namespace {

using GameLook::Palette::Ink;
using GameLook::Palette::InkSoft;

// Lower than the 900 of the developer's panel, which therefore stays on top of open settings.
constexpr int kSettingsSortingOrder = 350;
const eng::Color kHeaderPill{0.05f, 0.07f, 0.15f, 0.55f};
const eng::Color kShade{0.05f, 0.04f, 0.12f, 0.62f};
// Has to stay below kHeaderPill: objects at namespace scope in one file are initialised in the
// order of their definitions, and this one is built from that colour.
const CurrencyCounterLook kCounterLook{"coin", "pill", kHeaderPill, eng::Color::white(), {280, 100}, 52};

// Anchors on the parent's opposite corners with a size delta of zero give the child exactly the
// parent's rectangle, also after the parent is resized.
eng::GameObject* Fill(const std::string& name, eng::Transform* parent) {
  auto* g = eng::ui::CreateUIObject(name, parent);
  eng::ui::RectOf(g)->SetAnchors({0, 0}, {1, 1});
  eng::ui::RectOf(g)->SetSizeDelta({0, 0});
  return g;
}

// The object is named after its sprite, so a parent can hold several children called "pill"; a
// caller that needs a distinct name sets it afterwards. Pass sliced for a pill that is stretched,
// so that its ends keep their shape.
eng::Image* Icon(eng::Transform* parent, const std::string& sprite, eng::Vec2 position, eng::Vec2 size, eng::Color color,
                 bool sliced = false) {
  auto* image = eng::ui::PlacedRect(sprite, parent, position, size)->AddComponent<eng::Image>();
  image->SetSprite(sprite);
  if (sliced) image->SetType(eng::Image::Type::Sliced);
  image->SetColor(color);
  // Icons are decoration, and presses have to pass through them to the button or row they lie on.
  image->SetRaycastTarget(false);
  return image;
}


// The soft drop shadow of a button's caption.
void CaptionShadow(eng::Text* caption) {
  auto* shadow = caption->gameObject()->AddComponent<eng::Shadow>();
  shadow->SetEffectColor({0.05f, 0.04f, 0.12f, 0.35f});
  shadow->SetEffectDistance({0, -4});
}

// A standard button whose caption is a key.
TButton* KeyButton(eng::Transform* parent, const std::string& name, const std::string& key, eng::Vec2 position,
                   eng::Vec2 size, GameLook::ButtonStyle style, int fontSize) {
  // The standard caption is left empty because the translated label is added as a child instead.
  // Its box is 40 narrower and 20 lower than the button: one of 560 by 120 gets a label of 520 by
  // 100, raised by 4.
  auto* b = GameLook::MakeButton(parent, name, "", position, size, style);
  CaptionShadow(Words(b->transform(), key, {0, 4}, size - eng::Vec2{40, 20}, fontSize, GameLook::Palette::Paper));
  return b;
}

// A square button showing an icon.
TButton* IconButton(eng::Transform* parent, const std::string& name, const std::string& icon, eng::Vec2 position,
                    float size, GameLook::ButtonStyle style, eng::Image** iconOut = nullptr) {
  // The icon takes 56% of the side, so a button of 116 shows an icon of about 65. A caller that
  // has to recolour or animate the icon receives it through iconOut; the others leave that null.
  auto* b = GameLook::MakeButton(parent, name, "", position, {size, size}, style);
  auto* image = Icon(b->transform(), icon, {0, 3}, {size * 0.56f, size * 0.56f}, GameLook::Palette::Paper);
  if (iconOut) *iconOut = image;
  return b;
}

// Hides a button whose pop-up is not registered, once the registry has started.
class NeedsPopUp : public eng::Behaviour {
 public:
  // Read in Start, so it has to be set right after the component is added.
  std::string popUp;
  void Start() override {
    // The hook itself may be empty, and calling an empty function object would throw, so it is
    // tested first. An empty hook counts as "no such pop-up". The question is asked once, so a
    // pop-up registered later doesn't bring the button back.
    const bool exists = LevelNeighbours::HasAdvancedPopUp && LevelNeighbours::HasAdvancedPopUp(popUp);
    if (!exists) gameObject()->SetActive(false);
  }
};

// The player's rank beside a star, with the experience within the rank as a bar under it. The bar
// fills when the win pop-up's experience arrives, and the rank follows it.
eng::GameObject* Rank(eng::Transform* parent, eng::Vec2 position, eng::Vec2 anchor) {
  // Used for the track and for the BarWidth given to the progression component; the two must agree
  // for a full bar to end where its track ends.
  constexpr float kBarWidth = 84;
  auto* root = eng::ui::PlacedRect("Rank", parent, position, {170, 100}, anchor);
  Icon(root->transform(), "pill", {0, 0}, {170, 100}, kHeaderPill, true)->SetRoundEnds(100);
  auto* star = Icon(root->transform(), "star", {-42, 2}, {76, 76}, GameLook::Palette::Gold);
  auto* value = GameLook::MakeLabel(root->transform(), "Value", "", {30, 13}, {96, 58}, 44, GameLook::Palette::Paper);
  auto* track = Icon(root->transform(), "pill", {30, -25}, {kBarWidth, 16}, {0, 0, 0, 0.35f}, true);
  track->SetPixelsPerUnitMultiplier(254.0f / 16);  // round ends of half the bar's height
  auto* fill = eng::ui::PlacedRect("Exp", track->transform(), {0, 0}, {0, 16}, {0, 0.5f});
  // Anchor and pivot both lie at the middle of the left edge, so the fill starts with no width at
  // the track's left end and grows to the right only.
  eng::ui::RectOf(fill)->SetPivot({0, 0.5f});
  auto* fillImage = fill->AddComponent<eng::Image>();
  fillImage->SetSprite("pill");
  fillImage->SetType(eng::Image::Type::Sliced);
  // The same 254 / 16 = 15.875 as on the track, so the fill's round ends follow the curve of the
  // track beneath.
  fillImage->SetPixelsPerUnitMultiplier(254.0f / 16);
  fillImage->SetColor(GameLook::Palette::Gold);
  fillImage->SetRaycastTarget(false);
  auto* bar = root->AddComponent<UIProgressionSystem>();
  bar->_levelText = value;
  bar->_expImage = eng::ui::RectOf(fill);
  bar->BarWidth = kBarWidth;
  bar->isPersistent = true;
  // The star springs when a rank-up has filled the bar.
  bar->newLevelAnimator = star->gameObject()->AddComponent<eng::Animator>();
  bar->newLevelAnimator->SetController(eng::AnimatorController::Load("RankNewLevel"));
  return root;
}

// "Level N" for the level in play.
class LevelTitle : public eng::Behaviour {
 public:
  eng::Text* text = nullptr;
  void Start() override {
    // Without a label or a game flow nothing is written, and the title keeps the empty text it was
    // built with.
    if (!text || GameFlow_Template::isInstanceNull()) return;
    auto* flow = GameFlow_Template::i();
    // A session with ID 12 gives 12 straight away; only an ID of 0 goes on to the next step.
    int id = flow && flow->CurrentSession ? flow->CurrentSession->Parameters().ID : 0;
    // A replay (level 0) shows the level it replays.
    if (id == 0 && flow && flow->CurrentSession) id = flow->CurrentSession->Level();
    text->SetText(Localization::TranslateNoError("<LEVEL>") + " " + std::to_string(id));
  }
};

// Keeps a full-width bar at the layout of the reference width: on a screen narrower than that (a tall
// phone, 9:18 to 9:21) the bar keeps that layout and is scaled down to the screen's width, so the
// pills anchored at its two ends never close up on the one in the middle; on a wider screen it
// stretches as anchored.
class FitReferenceWidth : public eng::Behaviour {
 public:
  // The width for which the positions in the header were chosen. At this width or above the scale
  // stays 1.
  float referenceWidth = 1080;
  // Fits at once when enabled, so the first frame is already right; LateUpdate then follows later
  // changes of the screen, such as a rotation.
  void OnEnable() override { Fit(); }
  void LateUpdate() override { Fit(); }

 private:
  void Fit() {
    auto* rt = eng::ui::RectOf(gameObject());
    auto* parent = dynamic_cast<eng::RectTransform*>(rt->parent());
    if (!parent) return;
    const float width = parent->rect().width;
    // A width of zero means the parent has no layout yet. It is not remembered, so the next frame
    // tries again. An unchanged width ends here, which keeps the call in every frame cheap.
    if (width <= 0 || width == fitted_) return;
    fitted_ = width;
    const float scale = std::min(1.0f, width / referenceWidth);
    // The size delta is added to the parent's width, so the bar's anchors must span it from 0 to
    // 1. For a parent of 900 the delta is 180 and the bar is laid out at 1080; the scale 900 /
    // 1080 = 0.833 then brings it back to 900 on screen. For a parent of 1300 the delta is 0 and
    // the scale 1. The height in the layout is kept, but the scale shrinks it along with the rest.
    rt->SetSizeDelta({width < referenceWidth ? referenceWidth - width : 0, rt->sizeDelta().y});
    rt->SetLocalScale({scale, scale, 1});
  }
  // No real width is negative, so the first positive width always counts as new.
  float fitted_ = -1;
};

// The chest panel: hidden, shown when the level gives the chest, hidden when it is taken, and a
// short bounce when the player asks to see it again.
std::shared_ptr<const eng::AnimatorController> ChestPanelController() {
  // Built on the first call and shared by all chest panels afterwards; it is handed out as const
  // because a change would reach each of them.
  static std::shared_ptr<const eng::AnimatorController> controller = [] {
    auto c = std::make_shared<eng::AnimatorController>();
    c->name = "ChestPanel";
    eng::AnimatorLayer layer;
    layer.name = "Base";
    // Makes a state with one clip that animates nothing but the scale of the child "Chest".
    auto state = [](const std::string& name, std::vector<eng::Keyframe> keys, float length) {
      eng::AnimatorState s;
      s.name = name;
      s.clip.name = name;
      s.clip.length = length;
      eng::PropertyTrack t;
      // The path starts at the object that holds the animator, so BuildLevelHeader must keep a
      // direct child with exactly this name, or the clips move nothing.
      t.path = "Chest";
      t.property = "localScale";
      t.curve = eng::AnimationCurve(std::move(keys));
      s.clip.tracks.push_back(t);
      return s;
    };
    // The ends of the clips fit together: Show runs from 0 past full size to 1.2 at 0.25 s and
    // settles at 1 at 0.4 s, ShowAgain starts and ends at 1, and Hide goes from 1 to the 0 that
    // Hidden holds. A change to one end value would make the chest jump between states.
    layer.states = {state("Hidden", {{0, 0}}, 1), state("Show", {{0, 0}, {0.25f, 1.2f}, {0.4f, 1}}, 0.4f),
                    state("Hide", {{0, 1}, {0.25f, 0}}, 0.25f),
                    state("ShowAgain", {{0, 1}, {0.15f, 1.25f}, {0.35f, 1}}, 0.35f)};
    layer.defaultState = "Hidden";
    c->layers.push_back(layer);
    return c;
  }();
  return controller;
}

// ---- the settings panel ----

// Stacks the card's visible rows from the top and fits the card (and its shadow) around them, so a
// row whose service is absent leaves no gap.
class StackedCard : public eng::Behaviour {
 public:
  // Must be set before the first LateUpdate that finds rows; the shadow below may stay null.
  eng::RectTransform* card = nullptr;
  eng::RectTransform* shadow = nullptr;
  // In order from top to bottom. The pointers are used without a test, so each row must exist as
  // long as the card does.
  std::vector<eng::GameObject*> rows;
  float padding = 60;
  float spacing = 22;
  void LateUpdate() override {
    std::vector<bool> shown;
    for (auto* r : rows) shown.push_back(r->activeSelf());
    // Only a change in which rows are visible starts a new layout; a row that merely changes its
    // height is not noticed. The remembered list starts empty, so the first frame with rows lays
    // them out, while a card without rows keeps the size it was built with.
    if (shown == shown_) return;
    shown_ = shown;
    // Measured downwards from the card's top edge.
    float y = padding;
    for (auto* r : rows) {
      if (!r->activeSelf()) continue;
      auto* rt = eng::ui::RectOf(r);
      // Anchor and pivot at the top centre make -y the distance of the row's upper edge from the
      // card's top. This replaces whatever position the row was built with, which is why the
      // builders simply pass zero.
      rt->SetAnchors({0.5f, 1}, {0.5f, 1});
      rt->SetPivot({0.5f, 1});
      rt->SetAnchoredPosition({0, -y});
      y += rt->sizeDelta().y + spacing;
    }
    // Takes back the gap added after the last row and adds the bottom padding. With all seven
    // settings rows the heights sum to 1072, y ends at 60 + 1072 + 7 * 22 = 1286, and the card
    // becomes 1286 - 22 + 60 = 1324 high. Hiding the Share row takes off 120 + 22, leaving 1182.
    const float height = y - spacing + padding;
    card->SetSizeDelta({card->sizeDelta().x, height});
    if (shadow) shadow->SetSizeDelta({shadow->sizeDelta().x, height + 68});
  }

 private:
  std::vector<bool> shown_;
};

// A switch row: the label at the left, an on/off pill at the right.
TButton* SwitchRow(eng::Transform* parent, const std::string& key, const std::string& iconOn, const std::string& iconOff,
                   float y, eng::GameObject*& onLook, eng::GameObject*& offLook) {
  // The whole row is the button, and the pill at its right only shows the state. The two looks are
  // returned through references to the panel's fields. Neither is hidden here, so choosing between
  // them is left to the controller.
  auto* row = eng::ui::PlacedRect(key + "Row", parent, {0, y}, {700, 124});
  auto* bg = row->AddComponent<eng::Image>();
  bg->SetSprite("pill");
  bg->SetType(eng::Image::Type::Sliced);
  bg->SetColor(GameLook::Palette::PaperShade);
  auto* button = row->AddComponent<TButton>();
  button->myImage.Reset(bg);
  // The name keeps a clear gap before the switch: a long word (German, Spanish) shrinks instead.
  Words(row->transform(), key, {-64, 0}, {300, 90}, 50, Ink, eng::TextAnchor::MiddleLeft);
  // The sign of knob decides the side, and the caption moves the other way. For "On" the knob is
  // centred at 58 and covers 19 to 97, while the caption is centred at -40.6 and ends at 9.4,
  // which leaves a gap of about 10. "Off" is the mirror image.
  auto look = [&](const std::string& name, eng::Color color, const std::string& icon, const std::string& word,
                  float knob) {
    auto* g = eng::ui::PlacedRect(name, row->transform(), {225, 0}, {210, 96});
    Icon(g->transform(), "pill", {0, 0}, {210, 96}, color, true);
    Icon(g->transform(), "circle", {knob, 0}, {78, 78}, GameLook::Palette::Paper);
    Icon(g->transform(), icon, {knob, 0}, {48, 48}, color);
    // Clear of the knob by a few units, so a long word (French "Activé") shrinks instead of touching it.
    auto* caption = Words(g->transform(), word, {-knob * 0.7f, 0}, {100, 70}, 32, GameLook::Palette::Paper);
    // Has to follow Words, which sets the lower limit to 18.
    caption->SetResizeTextMinSize(14);
    return g;
  };
  Icon(row->transform(), iconOn, {-280, 0}, {70, 70}, GameLook::Palette::Blue);
  onLook = look("On", GameLook::Palette::Green, iconOn, "<ON>", 58);
  offLook = look("Off", GameLook::Palette::Grey, iconOff, "<OFF>", -58);
  return button;
}


// Builds the language row of the settings: a strip of names that scrolls sideways, with an arrow
// on each side. The slates, arrows and scroll helper are stored in the panel, which does the
// selecting.
eng::GameObject* BuildCarousel(SettingsPanelController* panel, eng::Transform* card) {
  auto* block = eng::ui::PlacedRect("Language", card, {0, 0}, {760, 230});
  auto* parent = block->transform();
  // Shared by the strip and both arrows, so they stay on one line.
  const float y = -40;
  Words(parent, "<LANGUAGE>", {0, 75}, {600, 70}, 46, InkSoft);
  auto* view = eng::ui::PlacedRect("Languages", parent, {0, y}, {620, 130});
  // Almost invisible, but it gives the strip a surface to drag, also in the gaps between the
  // names.
  view->AddComponent<eng::Image>()->SetColor({1, 1, 1, 0.01f});
  view->AddComponent<eng::RectMask2D>();
  auto* scroll = view->AddComponent<eng::ScrollRect>();
  scroll->SetHorizontal(true);
  scroll->SetVertical(false);
  scroll->SetMovementType(eng::ScrollRect::MovementType::Clamped);
  auto* content = eng::ui::CreateUIObject("Content", view->transform());
  // Tied to the left edge at full height. The width is left to the size fitter below, which makes
  // it as wide as the spacers, names and gaps together.
  eng::ui::RectOf(content)->SetAnchors({0, 0}, {0, 1});
  eng::ui::RectOf(content)->SetPivot({0, 0.5f});
  eng::ui::RectOf(content)->SetSizeDelta({0, 0});
  auto* layout = content->AddComponent<eng::HorizontalLayoutGroup>();
  layout->SetSpacing(14);
  // The row takes each child's width from its layout element, so a slate that changes that value
  // pushes its neighbours aside.
  layout->SetChildControlWidth(true);
  layout->SetChildControlHeight(true);
  layout->SetChildForceExpandWidth(false);
  layout->SetChildForceExpandHeight(true);
  layout->SetChildAlignment(eng::TextAnchor::MiddleCenter);
  content->AddComponent<eng::ContentSizeFitter>()->SetHorizontalFit(eng::ContentSizeFitter::FitMode::PreferredSize);
  scroll->SetContent(eng::ui::RectOf(content));
  // Scrolling is clamped to the content's ends. An empty 120 plus the gap of 14 keeps the first
  // and last names 134 away from those ends, so they can be scrolled in from the edge of the
  // strip.
  auto spacer = [&](const std::string& name) {
    auto* s = eng::ui::CreateUIObject(name, content->transform());
    auto* le = s->AddComponent<eng::LayoutElement>();
    le->SetPreferredWidth(120);
    le->SetMinWidth(120);
  };
  spacer("Start");
  for (const auto& entry : kLanguages) {
    auto* g = eng::ui::CreateUIObject(entry.name, content->transform());
    auto* slate = g->AddComponent<LangSlate>();
    // The outer object holds only the place in the row; the visible part is "Main", centred inside
    // it with a size of its own.
    slate->myLE = g->AddComponent<eng::LayoutElement>();
    slate->myCG = g->AddComponent<eng::CanvasGroup>();
    auto* main = eng::ui::PlacedRect("Main", g->transform(), {0, 0}, {LangSlate::InactiveWidth, 110});
    eng::ui::RectOf(main)->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    slate->MainRT = eng::ui::RectOf(main);
    auto* on = Fill("Selected", main->transform());
    Icon(on->transform(), "pill", {0, 0}, {0, 0}, GameLook::Palette::Orange, true);
    // The pill was made with no size and fills its parent once its anchors reach the corners.
    // Child 0 is the pill only because the name is added after it, and the same holds for the
    // unselected look.
    eng::ui::RectOf(on->transform()->GetChild(0)->gameObject())->SetAnchors({0, 0}, {1, 1});
    GameLook::MakeLabel(on->transform(), "Name", entry.name, {0, 2}, {320, 90}, 46, GameLook::Palette::Paper);
    auto* off = Fill("Unselected", main->transform());
    Icon(off->transform(), "pill", {0, 0}, {0, 0}, GameLook::Palette::PaperShade, true);
    eng::ui::RectOf(off->transform()->GetChild(0)->gameObject())->SetAnchors({0, 0}, {1, 1});
    auto* name = GameLook::MakeLabel(off->transform(), "Name", entry.name, {0, 2}, {220, 80}, 36, InkSoft);
    name->SetResizeTextForBestFit(true);
    name->SetResizeTextMinSize(18);
    name->SetResizeTextMaxSize(36);
    slate->ActiveGO = on;
    slate->InactiveGO = off;
    // The looks above don't take presses, so this nearly invisible image catches them for the
    // button.
    auto* press = main->AddComponent<eng::Image>();
    press->SetColor({1, 1, 1, 0.01f});
    auto* button = main->AddComponent<TButton>();
    // The pointers are captured by value. Slate and panel both belong to the tree that holds this
    // button.
    button->OnClick_zero.AddListener([panel, slate] { panel->Button_ChangeLanguage(slate); });
    // Comes after the slate's parts are assigned, since it acts on them; every language starts
    // unselected.
    slate->SetTo(false);
    panel->lang_Dict.Set(entry.language, slate);
  }
  spacer("End");
  auto* ensure = view->AddComponent<ScrollRectEnsureVisible>();
  // The strip scrolls sideways only, so just the horizontal direction is left free.
  ensure->_LockX = false;
  ensure->_LockY = true;
  ensure->_MaskTransform = eng::ui::RectOf(view);
  ensure->alphaMaskSize = 640;
  ensure->Curve = eng::AnimationCurve::Linear(0, 0.35f, 1, 1);
  ensure->mScrollRect = scroll;
  ensure->mContent = eng::ui::RectOf(content);
  panel->lang_scrollRect = ensure;
  // At 350 from the middle and 56 wide, an arrow covers 322 to 378: outside the strip, whose half
  // width is 310, and inside the block, whose half width is 380. The arrows are plain images
  // without a listener.
  panel->langLeftArrow = Icon(parent, "arrow_left", {-350, y}, {56, 56}, InkSoft)->gameObject();
  panel->langRightArrow = Icon(parent, "arrow_right", {350, y}, {56, 56}, InkSoft)->gameObject();
  return block;
}

// Returns the panel without a parent; the registered template attaches it. The root carries the
// canvas and the controller, and everything visible hangs under "Panel".
eng::GameObject* BuildSettingsPanel() {
  auto* root = eng::ui::CreateUIObject("SettingsPopUp");
  root->AddComponent<eng::Canvas>()->SetSortingOrder(kSettingsSortingOrder);
  eng::ui::AddReferenceScaler(root);
  auto* panel = root->AddComponent<SettingsPanelController>();
  panel->AndroidBackClosable = true;

  // The shade and the card share this parent, so one animator and one canvas group move and fade
  // them together while the canvas stays still.
  auto* anim = Fill("Panel", root->transform());
  anim->AddComponent<eng::CanvasGroup>();
  auto* shade = Fill("Shade", anim->transform())->AddComponent<eng::Image>();
  shade->SetColor(kShade);
  // Takes the presses beside the card, so the screen behind can't be used while the settings are
  // open.
  shade->SetRaycastTarget(true);
  anim->AddComponent<eng::Animator>()->SetController(GameLook::PanelController());
  panel->AnimPanel = anim->AddComponent<Template_Animation_UIPanel>();

  // The height is provisional: StackedCard replaces it as soon as it has laid out the rows.
  auto* card = GameLook::MakePanel(anim->transform(), "Card", {0, 0}, {840, 1240});
  auto* t = card->transform();
  auto* stack = card->AddComponent<StackedCard>();
  stack->card = eng::ui::RectOf(card);
  // Relies on MakePanel adding the shadow directly before the card. The children are then shade,
  // shadow and card, and 3 - 2 = 1 is the shadow. Anything added to this parent between MakePanel
  // and this line would shift the index.
  stack->shadow = eng::ui::RectOf(anim->transform()->GetChild(anim->transform()->childCount() - 2)->gameObject());
  auto* heading = eng::ui::PlacedRect("Heading", t, {0, 0}, {700, 230});
  Icon(heading->transform(), "gear", {0, 55}, {120, 120}, GameLook::Palette::Blue);
  Words(heading->transform(), "<SETTINGS>", {0, -60}, {640, 100}, 76, Ink);
  stack->rows.push_back(heading);
  // Not one of the stacked rows, so it keeps its place in the card's top right corner whatever
  // height the card gets.
  auto* close = IconButton(t, "Close", "cross", {-70, -70}, 110, GameLook::ButtonStyle::Orange);
  eng::ui::RectOf(close->gameObject())->SetAnchors({1, 1}, {1, 1});
  close->OnClick_zero.AddListener([panel] { panel->ClosePopUp(); });
  panel->closeBtn = close;

  panel->SoundObject = SwitchRow(t, "<SOUND>", "sound_on", "sound_off", 0, panel->Sound_Active, panel->Sound_Inactive);
  panel->SoundObject->OnClick_zero.AddListener([panel] { panel->Button_Sound(); });
  panel->MusicButton = SwitchRow(t, "<MUSIC>", "music_on", "music_off", 0, panel->Music_Active, panel->Music_Inactive);
  panel->MusicButton->OnClick_zero.AddListener([panel] { panel->Button_Music(); });
  panel->NotificationsButton = SwitchRow(t, "<NOTIFICATIONS>", "calendar", "calendar", 0, panel->Notifications_Active,
                                         panel->Notifications_Inactive);
  panel->NotificationsButton->OnClick_zero.AddListener([panel] { panel->Button_Notifications(); });
  // The order of this list is the order on the card.
  for (TButton* b : {panel->SoundObject, panel->MusicButton, panel->NotificationsButton}) stack->rows.push_back(b->gameObject());

  stack->rows.push_back(BuildCarousel(panel, t));

  auto* privacy = KeyButton(t, "Privacy", "<PRIVACY>", {0, 0}, {560, 120}, GameLook::ButtonStyle::Blue, 48);
  privacy->OnClick.AddListener([panel] { panel->UpdateGDPR(); });
  panel->Privacy_GO = privacy->gameObject();
  auto* share = KeyButton(t, "Share", "<SHARE>", {0, 0}, {560, 120}, GameLook::ButtonStyle::Green, 48);
  share->OnClick.AddListener([panel] { panel->ShareButton(); });
  panel->Share_GO = share->gameObject();
  // The same two objects are stored in the panel, so when the controller hides one, the stack sees
  // it inactive and closes up.
  stack->rows.push_back(panel->Privacy_GO);
  stack->rows.push_back(panel->Share_GO);
  return root;
}

// ---- the developer's level panel ----

void BuildDebugPanel(eng::Transform* parent, MenuController* menu) {
  auto* canvas = eng::ui::CreateUIObject("DebugLevels", parent);
  auto* c = canvas->AddComponent<eng::Canvas>();
  // A canvas inside another canvas keeps its own sorting order only with the override on; without
  // it the 900 would have no effect.
  c->SetOverrideSorting(true);
  c->SetSortingOrder(900);
  eng::ui::RectOf(canvas)->SetAnchors({0, 0}, {1, 1});
  eng::ui::RectOf(canvas)->SetSizeDelta({0, 0});
  auto* debug = canvas->AddComponent<DebugPanel>();
  // Sits beside "Main" and not inside it, so it remains available while the panel is closed.
  auto* open = GameLook::MakeButton(canvas->transform(), "Open", "LVL", {90, -250}, {150, 90}, GameLook::ButtonStyle::Grey);
  eng::ui::RectOf(open->gameObject())->SetAnchors({0, 1}, {0, 1});
  open->OnClick.AddListener([debug] { debug->DebugPanel_Activate(); });
  // The ad tester, offered with the developer's panel.
  if (AdTesterMenuButton::Offered()) {
    auto* tester = canvas->AddComponent<AdTesterMenuButton>();
    // 100 below the button above it, which is 90 high, so a gap of 10 remains.
    auto* ads = GameLook::MakeButton(canvas->transform(), "AdTester", "ADS", {90, -350}, {150, 90}, GameLook::ButtonStyle::Grey);
    eng::ui::RectOf(ads->gameObject())->SetAnchors({0, 1}, {0, 1});
    ads->OnClick.AddListener([tester] { tester->GoToAdTestScene(); });
  }

  // Created after the opener buttons, so it is drawn over them when it is open.
  auto* main = Fill("Main", canvas->transform());
  auto* shade = Fill("Shade", main->transform())->AddComponent<eng::Image>();
  shade->SetColor(kShade);
  auto* card = GameLook::MakePanel(main->transform(), "Card", {0, 100}, {760, 620});
  GameLook::MakeLabel(card->transform(), "Title", "Beat levels 1 to N", {0, 220}, {680, 90}, 56, Ink);
  auto* fieldObject = eng::ui::PlacedRect("Field", card->transform(), {0, 80}, {520, 120});
  auto* fieldImage = fieldObject->AddComponent<eng::Image>();
  fieldImage->SetSprite("pill");
  fieldImage->SetType(eng::Image::Type::Sliced);
  fieldImage->SetColor(GameLook::Palette::PaperShade);
  auto* field = fieldObject->AddComponent<eng::InputField>();
  field->SetTargetGraphic(fieldImage);
  field->SetContentType(eng::InputField::ContentType::IntegerNumber);
  // Six characters limit the number to 999999.
  field->SetCharacterLimit(6);
  auto* placeholder = GameLook::MakeLabel(fieldObject->transform(), "Placeholder", "Level", {0, 0}, {440, 90}, 52,
                                          GameLook::Palette::GreyLight);
  field->SetPlaceholder(placeholder);
  field->SetTextComponent(GameLook::MakeLabel(fieldObject->transform(), "Text", "", {0, 0}, {440, 90}, 56, Ink));
  debug->FakeInput = field;
  auto* fake = GameLook::MakeButton(card->transform(), "Fake", "Beat", {-150, -120}, {260, 120}, GameLook::ButtonStyle::Green);
  // The listener runs long after the build, so it looks up the flow anew and skips the refresh if
  // there is no menu or no flow. The drop-down is refreshed after the levels are beaten, so that
  // it is given the profile as it stands then.
  fake->OnClick.AddListener([debug, menu] {
    debug->DebugPanel_FakeLevels();
    if (menu && !GameFlow_Template::isInstanceNull())
      if (auto* flow = GameFlow_Template::i()) menu->UpdateUI_LevelDropDown(flow->Profile());
  });
  auto* close = GameLook::MakeButton(card->transform(), "Close", "Close", {150, -120}, {260, 120}, GameLook::ButtonStyle::Grey);
  // The same call as on the opener button: it opens the panel when closed and closes it when open.
  close->OnClick.AddListener([debug] { debug->DebugPanel_Activate(); });
  debug->MainPanel = main;
}

}  // namespace

// ---- the main menu ----

void BuildMenuScene(eng::Scene&) {
  auto* root = eng::ui::CreateUIObject("Menu");
  root->AddComponent<eng::Canvas>();
  eng::ui::AddReferenceScaler(root);
  // Added first, so it is drawn behind everything else. It hangs on the root and not on the
  // content, so the content's fade leaves it visible.
  BackgroundCanvas::Create(root->transform());

  auto* content = BuildBannerLayout(root->transform(), "Content").content;
  // The canvas group lies on the content, so the fade covers the title, the bar and the buttons as
  // one.
  auto* fade = content->AddComponent<FadeCanvas>();
  fade->myCG = content->AddComponent<eng::CanvasGroup>();
  auto* menu = root->AddComponent<MenuController>();
  menu->fadeCanvas = fade;

  // The top bar: the coins and the settings.
  auto* bar = eng::ui::PlacedRect("TopBar", content->transform(), {0, -100}, {0, 150}, {0.5f, 1});
  eng::ui::RectOf(bar)->SetAnchors({0, 1}, {1, 1});
  // A size delta counts from the spread of the anchors, so it is set again once they are
  // stretched: zero now means the full width.
  eng::ui::RectOf(bar)->SetSizeDelta({0, 150});
  menu->UI_Coins = CreateCurrencyCounter(bar->transform(), CurrencyManager_Template::MONEY, {0, 0.5f}, {40, 0},
                                         Orientation::Portrait, kCounterLook);
  auto* settings = IconButton(bar->transform(), "Settings", "gear", {-90, 0}, 120, GameLook::ButtonStyle::Blue);
  eng::ui::RectOf(settings->gameObject())->SetAnchors({1, 0.5f}, {1, 0.5f});
  settings->OnClick.AddListener([menu] { menu->ShowSettings(); });

  BuildTitle(content->transform(), {0, 420});

  // The level selector and Play.
  auto* selector = eng::ui::PlacedRect("LevelSelector", content->transform(), {0, -230}, {640, 150});
  Icon(selector->transform(), "pill", {0, 0}, {640, 150}, kHeaderPill, true);
  auto* dropObject = eng::ui::PlacedRect("Levels", selector->transform(), {0, 0}, {580, 110});
  auto* dropImage = dropObject->AddComponent<eng::Image>();
  dropImage->SetSprite("pill");
  dropImage->SetType(eng::Image::Type::Sliced);
  dropImage->SetColor(GameLook::Palette::Paper);
  auto* drop = dropObject->AddComponent<eng::Dropdown>();
  drop->SetTargetGraphic(dropImage);
  // Moved 20 to the left to make room for the arrow: the box covers -250 to 210, and the arrow
  // starts at 208.
  auto* caption = GameLook::MakeLabel(dropObject->transform(), "Caption", "", {-20, 2}, {460, 90}, 52, Ink);
  drop->SetCaptionText(caption);
  drop->SetItemHeight(96);
  drop->SetItemFontSize(46);
  Icon(dropObject->transform(), "arrow_down", {235, 0}, {54, 54}, InkSoft);
  menu->LevelsDropDown = drop;
  menu->LevelsDropDownPanel = selector;

  auto* play = GameLook::MakeButton(content->transform(), "Play", "", {0, -470}, {620, 190}, GameLook::ButtonStyle::Green);
  CaptionShadow(GameLook::MakeIconCaption(play->transform(), "play", 84, "<PLAY>", {0, 4}, {560, 170}, 96,
                                          GameLook::Palette::Paper));
  play->OnClick.AddListener([menu] { menu->Play(); });

  // Map and quests: shown only while those subsystems exist, centred together under Play.
  auto* extras = eng::ui::PlacedRect("Extras", content->transform(), {0, -690}, {700, 130});
  // Layout groups skip inactive children. With both buttons shown the row is 300 + 40 + 130 = 470
  // wide, with 115 free at each side of the 700; with one hidden, the other moves to the middle.
  // The zero positions passed below are therefore replaced.
  auto* row = extras->AddComponent<eng::HorizontalLayoutGroup>();
  row->SetChildAlignment(eng::TextAnchor::MiddleCenter);
  row->SetSpacing(40);
  // Control and expansion are off, so each button keeps the size it was built with.
  row->SetChildControlWidth(false);
  row->SetChildControlHeight(false);
  row->SetChildForceExpandWidth(false);
  row->SetChildForceExpandHeight(false);
  auto* map = KeyButton(extras->transform(), "Map", "<MENU>", {0, 0}, {300, 130}, GameLook::ButtonStyle::Blue, 54);
  map->OnClick.AddListener([menu] { menu->LoadLevelsMenuDirectly(); });
  menu->GoToMapButton = map->gameObject();
  auto* quests = IconButton(extras->transform(), "Quests", "trophy", {0, 0}, 130, GameLook::ButtonStyle::Orange);
  quests->OnClick.AddListener([menu] { menu->ShowQuestUI(); });
  menu->QuestButton = quests->gameObject();

  // The cookie notice, shown to EU players until seen: between the title and the level selector, where
  // it leaves every button of the menu free.
  Cookies::Build(content->transform(), {0, 10});
  // Attached to the root, outside the content, so the developer's panel neither fades with the
  // menu nor moves with the banner layout.
  if (CheatManager::DeveloperMode()) BuildDebugPanel(root->transform(), menu);
}

// ---- the level's header ----

LevelHeader BuildLevelHeader(eng::Transform* parent, FadeCanvas* fade) {
  LevelHeader out;
  auto* header = eng::ui::PlacedRect("Header", parent, {0, -95}, {0, 150}, {0.5f, 1});
  eng::ui::RectOf(header)->SetAnchors({0, 1}, {1, 1});
  eng::ui::RectOf(header)->SetSizeDelta({0, 150});
  // Needs the stretched anchors set just above, because it works out its size from the parent's
  // full width.
  header->AddComponent<FitReferenceWidth>();
  auto* ui = header->AddComponent<InGameUIController>();
  ui->fadeCanvas = fade;
  ui->defaultColor = GameLook::Palette::BlueLight;
  ui->notificationColor = GameLook::Palette::OrangeLight;
  out.controller = ui;

  auto* menuButton = IconButton(header->transform(), "Menu", "home", {85, 0}, 116, GameLook::ButtonStyle::Blue);
  eng::ui::RectOf(menuButton->gameObject())->SetAnchors({0, 0.5f}, {0, 0.5f});
  menuButton->OnClick.AddListener([ui] { ui->GoToMenu(); });
  Rank(header->transform(), {245, 0}, {0, 0.5f});

  // Left of the middle, since the coin counter at the right is wider than the rank. On the 1080
  // layout it is centred at 480 and covers 355 to 605.
  auto* levelPill = Icon(header->transform(), "pill", {-60, 0}, {250, 100}, kHeaderPill, true);
  // Replaces the name "pill" that Icon took from the sprite.
  levelPill->gameObject()->SetName("LevelPill");
  levelPill->SetRoundEnds(100);
  // A sibling of the pill and not its child, so its -60 has to change together with the pill's.
  out.levelTitle = GameLook::MakeLabel(header->transform(), "LevelTitle", "", {-60, 2}, {214, 84}, 48, GameLook::Palette::Paper);
  out.levelTitle->SetResizeTextForBestFit(true);
  out.levelTitle->SetResizeTextMinSize(24);
  out.levelTitle->SetResizeTextMaxSize(48);
  header->AddComponent<LevelTitle>()->text = out.levelTitle;

  out.coins = CreateCurrencyCounter(header->transform(), CurrencyManager_Template::MONEY, {1, 0.5f}, {-160, 0},
                                    Orientation::Portrait, kCounterLook);
  auto* settings = IconButton(header->transform(), "Settings", "gear", {-85, 0}, 116, GameLook::ButtonStyle::Blue);
  eng::ui::RectOf(settings->gameObject())->SetAnchors({1, 0.5f}, {1, 0.5f});
  settings->OnClick.AddListener([ui] { ui->ShowSettings(); });

  // Under the header at the left: the hidden words and the quests (each only while it exists).
  auto notice = [&](const std::string& name, const std::string& icon, float x) {
    eng::Image* image = nullptr;
    auto* b = IconButton(header->transform(), name, icon, {x, -140}, 100, GameLook::ButtonStyle::Blue, &image);
    eng::ui::RectOf(b->gameObject())->SetAnchors({0, 0.5f}, {0, 0.5f});
    auto* n = b->gameObject()->AddComponent<UIButtonNotification>();
    n->background = b->myImage;
    n->icon.Reset(image);
    n->animator = b->_myAnimator;
    return std::pair{b, n};
  };
  auto [hidden, hiddenLight] = notice("HiddenWords", "key", 85);
  hidden->OnClick.AddListener([ui] { ui->OpenHidden(); });
  // Decided at Start, when the pop-ups can be asked for by name, whereas the quests button below
  // is decided right here during the build.
  hidden->gameObject()->AddComponent<NeedsPopUp>()->popUp = "HiddenWordsPopUp";
  ui->hiddenNotification = hiddenLight;
  out.hiddenButton = hidden->gameObject();
  auto [quest, questLight] = notice("Quests", "trophy", 200);
  quest->OnClick.AddListener([ui] { ui->ShowQuestPopUp(); });
  if (!MenuNeighbours::Quests()) quest->gameObject()->SetActive(false);
  ui->questNotifiation = questLight;
  out.questButton = quest->gameObject();

  // The chest panel at the right under the coins.
  auto* chest = eng::ui::PlacedRect("ChestPanel", header->transform(), {-100, -150}, {130, 130}, {1, 0.5f});
  auto* chestButton = eng::ui::PlacedRect("Chest", chest->transform(), {0, 0}, {120, 120});
  auto* chestImage = chestButton->AddComponent<eng::Image>();
  chestImage->SetSprite("chest");
  chestImage->SetColor(GameLook::Palette::Gold);
  // Matches the Hidden state, so the chest doesn't flash up before the animator's first update.
  chestButton->transform()->SetLocalScale({0, 0, 1});
  chestButton->AddComponent<TButton>()->OnClick_zero.AddListener([ui] { ui->ShowChestNotification(); });
  auto* animator = chest->AddComponent<eng::Animator>();
  animator->SetController(ChestPanelController());
  ui->chestPanel = animator;
  return out;
}

void RegisterMenuScreens(eng::Engine& engine) {
  // BuildLevelHeader asks MenuNeighbours while it builds, and NeedsPopUp asks LevelNeighbours at
  // Start, so both are connected here, ahead of any header.
  MenuNeighbours::ConnectInstalledServices();
  LevelNeighbours::ConnectInstalledServices();
  // The builder runs each time the template is used, so every use gets a fresh tree with its own
  // listeners.
  engine.RegisterTemplate(SettingsPanelController::TemplateName, [](eng::Transform* parent) {
    auto* g = BuildSettingsPanel();
    // With false the panel keeps its local placement under the new parent instead of its place in
    // the world. Without a parent it stays a root object.
    if (parent) g->transform()->SetParent(parent, false);
    return g;
  });
}

}  // namespace game
