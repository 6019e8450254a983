// Screens of the game's look: every background theme with its tiles, and the standard widgets.
#include <string>
#include <vector>

#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvasManager.h"
#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/BasicTools/UI/UIGradient.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationText_Hyperlink.h"
#include "app/gallery/gallery.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace app {
namespace {

using GameLook::Palette::Ink;

eng::RectTransform* Rt(eng::GameObject* g) { return static_cast<eng::RectTransform*>(g->transform()); }

eng::GameObject* Box(const std::string& name, eng::Transform* parent, eng::Vec2 position, eng::Vec2 size) {
  auto* g = eng::ui::CreateUIObject(name, parent);
  Rt(g)->SetSizeDelta(size);
  Rt(g)->SetAnchoredPosition(position);
  return g;
}


eng::Image* Picture(eng::Transform* parent, const std::string& name, const std::string& sprite, eng::Vec2 position,
                    eng::Vec2 size, eng::Color color = eng::Color::white(), bool sliced = false) {
  auto* image = Box(name, parent, position, size)->AddComponent<eng::Image>();
  image->SetSprite(sprite);
  image->SetColor(color);
  image->SetRaycastTarget(false);
  if (sliced) image->SetType(eng::Image::Type::Sliced);
  return image;
}

void FullBackground(eng::Transform* parent, const std::string& sprite) {
  auto* g = eng::ui::CreateUIObject("Background", parent);
  Rt(g)->SetAnchors({0, 0}, {1, 1});
  Rt(g)->SetSizeDelta({0, 0});
  auto* image = g->AddComponent<eng::Image>();
  image->SetSprite(sprite);
  image->SetRaycastTarget(false);
}

// A letter tile of `size` with its letter.
void Tile(eng::Transform* parent, eng::Vec2 position, float size, const std::string& letter, eng::Color tile,
          eng::Color text) {
  Picture(parent, "Tile", "letter_tile", position, {size, size}, tile, true);
  GameLook::MakeLabel(parent, "Letter", letter, position + eng::Vec2{0, size * 0.03f}, {size, size},
                      static_cast<int>(size * 0.58f), text);
}

const char* ThemeName(const std::string& sprite) {
  if (sprite == "bg_meadow") return "Meadow";
  if (sprite == "bg_sunset") return "Sunset";
  if (sprite == "bg_ocean") return "Ocean";
  if (sprite == "bg_lavender") return "Lavender";
  if (sprite == "bg_berry") return "Berry";
  if (sprite == "bg_night") return "Night";
  return "Theme";
}

bool ShowThemes(GalleryContext& g) {
  auto settings = eng::Resources::Load<BackgroundCanvasSettings>(BackgroundCanvasManager::prefsPathFromResources);
  std::vector<Background_Item> themes = settings && !settings->backgrounds.empty()
                                            ? settings->backgrounds
                                            : std::vector<Background_Item>{BackgroundCanvasManager::BuiltInTheme()};
  auto* root = GalleryScreenCanvas("ThemesSheet");
  FullBackground(root->transform(), "bg_night");
  GameLook::MakeLabel(root->transform(), "Title", "Background themes", {0, 860}, {1000, 120}, 64,
                      GameLook::Palette::Paper);
  const eng::Vec2 card{440, 500};
  for (size_t i = 0; i < themes.size() && i < 6; ++i) {
    const Background_Item& t = themes[i];
    const float x = (i % 2 == 0) ? -250.0f : 250.0f;
    const float y = 450.0f - static_cast<float>(i / 2) * 565.0f;
    auto* frame = GameLook::MakePanel(root->transform(), "Theme" + std::to_string(i), {x, y}, card + eng::Vec2{20, 20});
    auto* view = Box("View", frame->transform(), {0, 0}, card);
    view->AddComponent<eng::RectMask2D>();
    Picture(view->transform(), "Picture", t.Background, {0, 0}, {card.x, card.x * 16 / 9});
    // A word on the board: found letters on the tile colour, an empty cell, a hinted letter.
    const float s = 78;
    Tile(view->transform(), {-1.5f * (s + 8), 150}, s, "W", t.TileColor, t.MarkedText);
    Tile(view->transform(), {-0.5f * (s + 8), 150}, s, "O", t.TileColor, t.MarkedText);
    Tile(view->transform(), {0.5f * (s + 8), 150}, s, "R", t.EmptyCellColor, t.UnMarkedText);
    Picture(view->transform(), "Empty", "letter_tile", {1.5f * (s + 8), 150}, {s, s}, t.EmptyCellColor, true);
    // The wheel: letters on their tiles, the middle one selected.
    Tile(view->transform(), {-110, -70}, 110, "D", t.TileColor, t.UnMarkedText);
    Tile(view->transform(), {0, -70}, 110, "S", t.TileColor, t.MarkedText);
    Tile(view->transform(), {110, -70}, 110, "A", t.TileColor, t.UnMarkedText);
    auto* name = GameLook::MakeLabel(view->transform(), "Name", ThemeName(t.Background), {0, -195}, {400, 70}, 40,
                                     GameLook::Palette::Paper);
    auto* shadow = name->gameObject()->AddComponent<eng::Shadow>();
    shadow->SetEffectColor({0, 0, 0, 0.35f});
    shadow->SetEffectDistance({0, -3});
  }
  g.Step(2);
  return true;
}

bool ShowWidgets(GalleryContext& g) {
  auto* root = GalleryScreenCanvas("WidgetsSheet");
  FullBackground(root->transform(), "bg_ocean");
  auto* card = GameLook::MakePanel(root->transform(), "Card", {0, 20}, {900, 1420});
  auto* title = GameLook::MakeLabel(card->transform(), "Title", "Buttons", {0, 630}, {800, 110}, 76,
                                    GameLook::Palette::Paper);
  title->gameObject()->AddComponent<UITextGradient>()->Set(GameLook::Palette::OrangeLight, GameLook::Palette::Orange);

  GameLook::MakeButton(card->transform(), "Play", "PLAY", {0, 470}, {560, 150}, GameLook::ButtonStyle::Green);
  auto* pressed = GameLook::MakeButton(card->transform(), "Pressed", "PRESSED", {-210, 290}, {360, 120},
                                       GameLook::ButtonStyle::Orange);
  GameLook::MakeButton(card->transform(), "Shop", "SHOP", {210, 290}, {360, 120}, GameLook::ButtonStyle::Blue);
  auto* locked = GameLook::MakeButton(card->transform(), "Locked", "LOCKED", {0, 130}, {560, 120},
                                      GameLook::ButtonStyle::Green);
  locked->SetInteractable(false);
  GameLook::MakeLabel(card->transform(), "States", "normal  ·  pressed  ·  not interactable", {0, 30}, {800, 60},
                      30, GameLook::Palette::InkSoft, false);

  GameLook::MakeLabel(card->transform(), "GradientTitle", "Gradients", {0, -80}, {800, 90}, 56, Ink);
  auto* bar = Picture(card->transform(), "Bar", "pill", {0, -190}, {760, 90}, eng::Color::white(), true);
  bar->gameObject()->AddComponent<UIGradient>()->Set(GameLook::Palette::Gold, GameLook::Palette::Orange, 90);
  auto* corners = Picture(card->transform(), "Corners", "rounded", {0, -340}, {760, 150}, eng::Color::white(), true);
  auto* cg = corners->gameObject()->AddComponent<UICornersGradient>();
  cg->m_topLeftColor = GameLook::Palette::BlueLight;
  cg->m_topRightColor = GameLook::Palette::GreenLight;
  cg->m_bottomLeftColor = GameLook::Palette::Blue;
  cg->m_bottomRightColor = GameLook::Palette::Green;

  auto* linkObject = Box("Legal", card->transform(), {0, -540}, {800, 160});
  auto* link = linkObject->AddComponent<LocalizationText_Hyperlink>();
  link->SetFont(GameLook::kFont);
  link->SetFontSize(36);
  link->SetColor(Ink);
  link->SetAlignment(eng::TextAnchor::MiddleCenter);
  link->UseAutoFont = false;
  link->lineWidth = 0.6f;
  // The legal links in the chosen language (--lang).
  link->SetText("<url=https://example.org/terms>" + Localization::TranslateNoError("<TERMS_OF_USE>") +
                "</url>   ·   <url=https://example.org/privacy>" + Localization::TranslateNoError("<PRIVACY_POLICY>") +
                "</url>");
  g.Step(1);
  if (auto* a = pressed->myAnimator()) {
    a->Play("pulse");
    a->Advance(0.12f);
  }
  g.Step(2);
  return true;
}

}  // namespace

void AddLookGalleryScreens() {
  AddGalleryScreen("themes", ShowThemes).ownTexts = true;
  AddGalleryScreen("widgets", ShowWidgets).ownTexts = true;
}

}  // namespace app
