#include "game/streak_panels.h"

#include <string>

#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/BasicTools/UI/Template_Animation_UIPanel.h"
#include "TolvanPlugins/Streak/StreakPanels.h"
#include "TolvanPlugins/Streak/StreakPopUp.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationText.h"
#include "engine/anim/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/daily_gift_panel.h"

namespace game {
namespace {
namespace P = GameLook::Palette;

eng::RectTransform* Place(eng::GameObject* g, eng::Vec2 position, eng::Vec2 size) {
  auto* rt = static_cast<eng::RectTransform*>(g->transform());
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return rt;
}

eng::GameObject* Sprite(eng::Transform* parent, const std::string& name, const std::string& sprite, eng::Vec2 position,
                        eng::Vec2 size, eng::Color color, bool sliced = false) {
  auto* g = eng::ui::CreateUIObject(name, parent);
  Place(g, position, size);
  auto* image = g->AddComponent<eng::Image>();
  image->SetSprite(sprite);
  image->SetColor(color);
  image->SetRaycastTarget(false);
  if (sliced) image->SetType(eng::Image::Type::Sliced);
  return g;
}

// One slate: a rounded tile in three looks (first, middle, last with a flame), with its bee amount.
StreakSlate* MakeSlate(eng::Transform* parent, float height) {
  auto* g = eng::ui::CreateUIObject("Slate", parent);
  Place(g, {0, 0}, {150, height});
  auto* s = g->AddComponent<StreakSlate>();
  const eng::Vec2 tile{132, 132};
  s->FirstBG = Sprite(g->transform(), "FirstBG", "rounded", {0, 20}, tile, P::BlueLight, true);
  s->NormalBG = Sprite(g->transform(), "NormalBG", "rounded", {0, 20}, tile, P::PaperShade, true);
  s->LastBG = Sprite(g->transform(), "LastBG", "rounded", {0, 20}, tile, P::OrangeLight, true);
  s->FirstText = GameLook::MakeLabel(g->transform(), "FirstText", "1", {0, 20}, {120, 100}, 60, P::Paper);
  s->NormalText = GameLook::MakeLabel(g->transform(), "NormalText", "2", {0, 20}, {120, 100}, 60, P::InkSoft);
  s->LastText = Sprite(g->transform(), "LastText", "flame", {0, 20}, {80, 80}, P::Paper);
  auto* bee = eng::ui::CreateUIObject("Bee", g->transform());
  // Below the tile with a gap that the ring of the last step (the widest marker) keeps clear of,
  // even while the pill is grown for the step in force.
  Place(bee, {0, -100}, {130, 56});
  Sprite(bee->transform(), "Pill", "pill", {0, 0}, {130, 56}, P::Gold, true)->GetComponent<eng::Image>()->SetRoundEnds(56);
  Sprite(bee->transform(), "Icon", "bee", {-32, 0}, {44, 44}, P::Ink);
  s->amountOfBeesText = GameLook::MakeLabel(bee->transform(), "Amount", "0", {22, 0}, {60, 50}, 38, P::Ink);
  s->BeeObject = bee;
  return s;
}
}  // namespace

// Heights in the marker panel: the title's line at the top, then the row, whose marker reaches above
// the slates (the ring of the last step and the step's badge) and whose bee pills reach below them
// (grown while their step is in force); the row is centred in what the title leaves, so neither
// the ring nor the badge ever covers the title, however long its text is.
constexpr float kTitleHeight = 70;
constexpr float kTitleGap = 10;
constexpr float kRowReachUp = 110;    // the badge's top above the row's centre
constexpr float kRowReachDown = 134;  // a grown bee pill's bottom below it

eng::GameObject* BuildStreakMarkerPanel(eng::Transform* parent, eng::Vec2 position, eng::Vec2 size) {
  auto* root = eng::ui::CreateUIObject("StreakMarkerPanel", parent);
  Place(root, position, size);
  KeyText(root->transform(), "Title", "<WINSTREAK>", {0, size.y / 2 - kTitleHeight / 2}, {size.x, kTitleHeight}, 54,
          P::Ink);
  const float rowTop = size.y / 2 - kTitleHeight - kTitleGap;
  const float rowY = (rowTop - size.y / 2) / 2 - (kRowReachUp - kRowReachDown) / 2;
  auto* row = eng::ui::CreateUIObject("SlateRow", root->transform());
  auto* rowRt = Place(row, {0, rowY}, {size.x, 200});
  auto* panel = root->AddComponent<StreakMarkerPanel>();
  panel->SlateRow = rowRt;
  panel->SlateGrid_OriginalCellSize = {150, 200};
  panel->SlateGrid_OriginalSpacing = 14;
  panel->SlateGrid_OriginalColumnRestrain = 4;
  panel->MakeSlate = [](eng::Transform* p) { return MakeSlate(p, 200); };
  // The marker: a gold ring over the slate of the step in force, drawn above the slates.
  auto* marker = eng::ui::CreateUIObject("Marker", row->transform());
  panel->MovingThingRT = Place(marker, {0, 0}, {150, 200});
  panel->ThingNormalGO = Sprite(marker->transform(), "Normal", "ring", {0, 20}, {156, 156}, P::Gold);
  panel->ThingLastGO = Sprite(marker->transform(), "Last", "ring", {0, 20}, {164, 164}, P::Orange);
  auto* badge = Sprite(marker->transform(), "Badge", "circle", {56, kRowReachUp - 32}, {64, 64}, P::Green);
  panel->ThingText = GameLook::MakeLabel(badge->transform(), "Number", "1", {0, 0}, {60, 56}, 36, P::Paper);
  panel->ThingMoveTime = 0.35f;
  panel->ThingMoveCurve = eng::AnimationCurve({{0, 0}, {0.7f, 1.08f}, {1, 1}});
  panel->ThingMoveCurve_Scale = eng::AnimationCurve({{0, 1}, {0.4f, 1.25f}, {1, 1}});
  return root;
}

namespace {
// A panel that enters and exits through the standard panel animation.
Template_Animation_UIPanel* Animated(eng::GameObject* g) {
  g->AddComponent<eng::CanvasGroup>();
  g->AddComponent<eng::Animator>()->SetController(GameLook::PanelController());
  return g->AddComponent<Template_Animation_UIPanel>();
}
}  // namespace

eng::GameObject* BuildStreakPopUp() {
  auto* root = GiftPopUpRoot("StreakPopUp");
  auto* popup = root->AddComponent<StreakPopUp>();

  auto* ui = eng::ui::CreateUIObject("Panel", root->transform());
  auto* uiRt = Place(ui, {0, 0}, {0, 0});
  uiRt->SetAnchors({0, 0}, {1, 1});
  auto* shade = ui->AddComponent<eng::Image>();
  shade->SetColor({0.05f, 0.04f, 0.12f, 0.78f});
  shade->SetRaycastTarget(true);
  popup->UIAnimPanel = Animated(ui);

  auto* card = GameLook::MakePanel(ui->transform(), "Card", {0, 0}, {940, 960});
  Sprite(card->transform(), "Glow", "circle_soft", {0, 480}, {420, 420}, {1, 0.6f, 0.2f, 0.55f});
  Sprite(card->transform(), "Badge", "circle", {0, 480}, {210, 210}, P::Orange);
  Sprite(card->transform(), "Flame", "flame", {0, 486}, {120, 120}, P::Paper);
  auto* row = BuildStreakMarkerPanel(card->transform(), {0, 90}, {880, 520});
  popup->Row = row->GetComponent<StreakMarkerPanel>();
  popup->Row->IsWinPanel = false;
  KeyText(card->transform(), "Text", "<STREAK_POPUP_TEXT>", {0, -190}, {820, 120}, 40, P::InkSoft, false);

  auto* buttons = eng::ui::CreateUIObject("PlayPanel", card->transform());
  Place(buttons, {0, -350}, {560, 170});
  popup->ButtonAnimPanel = Animated(buttons);
  auto* play = GameLook::MakeButton(buttons->transform(), "Play", "", {0, 0}, {520, 150}, GameLook::ButtonStyle::Orange);
  KeyText(play->transform(), "Caption", "<PLAY>", {0, 4}, {480, 120}, 60, P::Paper);
  play->OnClick_zero.AddListener([popup] { popup->PlayClicked(); });
  return root;
}

}  // namespace game
