/*
 * Builds the daily gift pop-up: a scrolling column of days under a fixed header, with a shade, a
 * reset warning and a close button. The panel component receives a function that makes a day
 * slate, and each slate one that makes a reward tile, so the column is filled later from the gift
 * data. A slate is built with its taken, upcoming and current looks together and keeps a pointer
 * to each. Taps on a day go to the slate, taps beside the days to the panel. The text and root
 * helpers outside the anonymous namespace can serve other pop-ups too.
 */
#include "game/daily_gift_panel.h"

#include <string>

#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "TolvanPlugins/DailyGift/DailyGiftPanelUI.h"
#include "TolvanPlugins/Streak/StreakPopUp.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationText.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/streak_panels.h"

namespace game {
namespace {
namespace P = GameLook::Palette;

// Under the chest (which pays the gifts on top of the panels).
constexpr int kSortingOrder = 340;
const eng::Color kShade{0.05f, 0.04f, 0.12f, 0.8f};
// Equals the viewport's 1000 less the column's side padding of 60 on each side. The cards have
// fixed widths, so change these numbers together.
constexpr float kSlateWidth = 880;
const eng::Color kTakenCard{0.86f, 0.85f, 0.91f, 1};

// Decoration only: it takes no touches, which leaves them to the button underneath.
eng::Image* Pic(eng::Transform* parent, const std::string& name, const std::string& sprite, eng::Vec2 pos,
                eng::Vec2 size, eng::Color color = eng::Color::white(), bool sliced = false) {
  auto* image = eng::ui::AddImage(eng::ui::PlacedRect(name, parent, pos, size), sprite, color, sliced);
  image->SetRaycastTarget(false);
  return image;
}

// A label that shrinks to its box, down to half its size by whole-number division: 80 may fall to
// 40. For fixed text and numbers; words that need translating go through KeyText.
eng::Text* Label(eng::Transform* parent, const std::string& name, const std::string& text, eng::Vec2 pos,
                 eng::Vec2 size, int fontSize, eng::Color color, eng::TextAnchor align = eng::TextAnchor::MiddleCenter) {
  auto* t = GameLook::MakeLabel(parent, name, text, pos, size, fontSize, color);
  t->SetAlignment(align);
  t->SetResizeTextForBestFit(true);
  t->SetResizeTextMinSize(fontSize / 2);
  t->SetResizeTextMaxSize(fontSize);
  return t;
}

// A click catcher over the whole of `g` (drawn almost transparent).
TButton* Tappable(eng::GameObject* g) {
  // An image the object already has is kept as it is; a new one would otherwise be needed for
  // touches to hit anything.
  if (!g->GetComponent<eng::Image>()) g->AddComponent<eng::Image>()->SetColor({1, 1, 1, 0.01f});
  return g->AddComponent<TButton>();
}

// A row of reward tiles, laid out side by side from the middle.
eng::Transform* TileRow(eng::Transform* parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size, float scale) {
  auto* row = eng::ui::PlacedRect(name, parent, pos, size);
  row->transform()->SetLocalScale({scale, scale, 1});
  auto* layout = row->AddComponent<eng::HorizontalLayoutGroup>();
  layout->SetSpacing(12);
  layout->SetChildAlignment(eng::TextAnchor::MiddleCenter);
  // Tiles keep their own size of 124 by 150. Four of them with gaps of 12 take 532 and fit a 600
  // wide row; five would take 668 and stick out evenly at both ends.
  layout->SetChildControlWidth(false);
  layout->SetChildControlHeight(false);
  layout->SetChildForceExpandWidth(false);
  layout->SetChildForceExpandHeight(false);
  return row->transform();
}

DailyReward_Slate* MakeRewardTile(eng::Transform* parent) {
  eng::ConstructionScope construction;  // built whole before it wakes, as a template would be
  auto* g = eng::ui::PlacedRect("Reward", parent, {0, 0}, {124, 150});
  auto* tile = g->AddComponent<DailyReward_Slate>();
  tile->myCG = g->AddComponent<eng::CanvasGroup>();
  Pic(g->transform(), "Glow", "circle_soft", {0, 24}, {130, 130}, eng::Color{1, 0.86f, 0.4f, 0.45f});
  tile->myRewardImage = Pic(g->transform(), "Icon", "coin", {0, 24}, {92, 92});
  // A second copy of the icon exactly over the first, switched off until the shine needs it. The
  // animation gets the same image, so both pointers must change together.
  tile->myRewardImage_Shine = Pic(g->transform(), "IconShine", "coin", {0, 24}, {92, 92});
  tile->myRewardImage_Shine->SetEnabled(false);
  tile->ShineAnim.ShineImage = tile->myRewardImage_Shine;
  tile->amountBackImage = Pic(g->transform(), "AmountBack", "pill", {0, -46}, {124, 50}, P::Ink, true);
  // The rounding matches the pill's height of 50, which makes its ends half circles.
  tile->amountBackImage->SetRoundEnds(50);
  tile->myAmountText = Label(g->transform(), "Amount", "", {0, -46}, {100, 46}, 34, P::Paper);
  tile->myAmountText->SetResizeTextForBestFit(true);
  // Raises the lower limit from the 17 that Label worked out to 20, so long amounts stay readable.
  tile->myAmountText->SetResizeTextMinSize(20);
  tile->myAmountText->SetResizeTextMaxSize(34);
  return tile;
}

// The day's number under the word "Day", in the slate's left column.
void DayColumn(DailyGiftSlate* slate, eng::Transform* look, float x, eng::Color ink, eng::Color soft, int numberSize) {
  KeyText(look, "DayWord", "<DAY>", {x, 52}, {190, 54}, 38, soft);
  slate->DayTexts.push_back(Label(look, "DayNumber", "1", {x, -22}, {190, numberSize + 10.0f}, numberSize, ink));
}

// A round badge in a corner of a slate: a tick on taken days, a padlock on later ones.
void Badge(eng::Transform* look, eng::Vec2 at, eng::Color back, const std::string& icon, eng::Color ink) {
  Pic(look, "Badge", "circle", at, {78, 78}, back);
  Pic(look, "BadgeIcon", icon, at, {44, 44}, ink);
}

// Builds a day of any state. The object starts at the small height; the current look is made for
// the taller ToOpenHeight and needs the slate to grow to it.
DailyGiftSlate* MakeDaySlate(eng::Transform* parent) {
  eng::ConstructionScope construction;  // the labels learn their keys before they wake
  auto* g = eng::ui::CreateUIObject("Day", parent);
  auto* slate = g->AddComponent<DailyGiftSlate>();
  slate->myRT = eng::ui::RectOf(g);
  // The height is set on both the rectangle and the layout element: the column controls its
  // children's heights and goes by the latter.
  slate->myRT->SetSizeDelta({kSlateWidth, DailyGiftSlate::OtherHeight});
  slate->myLE = g->AddComponent<eng::LayoutElement>();
  slate->myLE->SetPreferredHeight(DailyGiftSlate::OtherHeight);
  g->AddComponent<eng::CanvasGroup>();
  slate->myAnimator = g->AddComponent<eng::Animator>();
  // The shared panel animation reports its ends by name, so both names get an empty handler here.
  slate->myAnimator->SetController(GameLook::PanelController());
  // The slate's show and hide need no end notice.
  slate->myAnimator->AddEventHandler(slate, "Animator_FireInEnds", [] {});
  slate->myAnimator->AddEventHandler(slate, "Animator_FireOutEnds", [] {});
  // Covers the whole day in every state, so it is up to Clicked to decide whether a tap means
  // anything.
  Tappable(g)->OnClick_zero.AddListener([slate] { slate->Clicked(); });
  slate->Original_Reward = MakeRewardTile;

  const eng::Vec2 small{kSlateWidth, DailyGiftSlate::OtherHeight};
  // Taken: a shaded card, its rewards dimmed, with a tick.
  auto* past = eng::ui::StretchedRect("Past", g->transform());
  auto* pastCard = GameLook::MakePanel(past->transform(), "Card", {0, 0}, small - eng::Vec2{20, 20});
  pastCard->GetComponent<eng::Image>()->SetColor(kTakenCard);
  DayColumn(slate, pastCard->transform(), -325, P::InkSoft, P::InkSoft, 80);
  slate->Spawn_Past = TileRow(pastCard->transform(), "Rewards", {95, -6}, {600, 160}, 1.0f);
  // The group is on the row, so tiles added later are dimmed as well, without each having to know
  // its day is over.
  slate->Spawn_Past->gameObject()->AddComponent<eng::CanvasGroup>()->SetAlpha(0.6f);
  Badge(pastCard->transform(), {378, 102}, P::Green, "check", P::Paper);
  slate->PastGO = past;

  // Next and later days: a white card with a padlock.
  auto* upcoming = eng::ui::StretchedRect("Upcoming", g->transform());
  auto* upCard = GameLook::MakePanel(upcoming->transform(), "Card", {0, 0}, small - eng::Vec2{20, 20});
  DayColumn(slate, upCard->transform(), -325, P::Ink, P::InkSoft, 80);
  slate->Spawn_UpComing = TileRow(upCard->transform(), "Rewards", {95, -6}, {600, 160}, 1.0f);
  Badge(upCard->transform(), {378, 102}, P::GreyLight, "lock", P::InkSoft);
  slate->UpcomingGO = upcoming;

  // Today's gift: a tall card in the gift's colours, its rewards large, and the collect button.
  auto* current = eng::ui::StretchedRect("Current", g->transform());
  Pic(current->transform(), "Glow", "circle_soft", {0, 20}, {1040, 760}, eng::Color{1, 0.8f, 0.3f, 0.55f});
  auto* card = GameLook::MakePanel(current->transform(), "Card", {0, 0}, {kSlateWidth - 20, DailyGiftSlate::ToOpenHeight - 20});
  auto* band = Pic(card->transform(), "Band", "rounded", {0, 224}, {820, 126}, P::OrangeLight, true);
  band->SetType(eng::Image::Type::Sliced);
  Pic(card->transform(), "Gift", "gift", {-330, 224}, {92, 92}, P::Paper);
  // Word and number meet in the middle of the band: the word is right-aligned up to -10 and the
  // number left-aligned from 10. The gap stays 20 however long the translated word is.
  KeyText(card->transform(), "DayWord", "<DAY>", {-130, 224}, {240, 96}, 60, P::Paper, true,
          eng::TextAnchor::MiddleRight);
  slate->DayTexts.push_back(Label(card->transform(), "DayNumber", "1", {130, 224}, {240, 100}, 68, P::Paper,
                                  eng::TextAnchor::MiddleLeft));
  slate->Spawn_Current = TileRow(card->transform(), "Rewards", {0, 20}, {640, 170}, 1.3f);
  auto* collect = GameLook::MakeButton(card->transform(), "Collect", "", {0, -205}, {500, 130}, GameLook::ButtonStyle::Green);
  KeyText(collect->transform(), "Caption", "<COLLECT>", {0, 4}, {460, 100}, 56, P::Paper);
  // Leads to the same call as a tap on the slate, so collecting has one path.
  collect->OnClick_zero.AddListener([slate] { slate->Clicked(); });
  slate->CurrentGO = current;
  return slate;
}

// Clips its mask's view above this object while the object is shown.
class ClipViewAbove : public eng::Behaviour {
 public:
  eng::Ref<eng::RectMask2D> mask;
  float bottom = 0;
  void OnEnable() override { SetBottom(bottom); }
  void OnDisable() override { SetBottom(0); }

 private:
  void SetBottom(float value) {
    // The mask is held by a Ref because the two objects may be destroyed in either order; with no
    // mask there is nothing to do. The other three paddings are read back and kept.
    if (auto* m = mask.get()) {
      eng::Vec4 padding = m->padding();
      padding.y = value;
      m->SetPadding(padding);
    }
  }
};

}  // namespace

// Makes a text that is looked up by key and not passed in. Like Label it shrinks to half its size,
// as translations differ in length.
LocalizationText* KeyText(eng::Transform* parent, const std::string& name, const std::string& key, eng::Vec2 position,
                          eng::Vec2 size, int fontSize, eng::Color color, bool bold, eng::TextAnchor align) {
  auto* t = eng::ui::PlacedRect(name, parent, position, size)->AddComponent<LocalizationText>();
  t->SetFontSize(fontSize);
  t->SetColor(color);
  if (bold) t->SetFontStyle(eng::FontStyle::Bold);
  t->SetAlignment(align);
  t->SetRaycastTarget(false);
  t->SetResizeTextForBestFit(true);
  t->SetResizeTextMinSize(fontSize / 2);
  t->SetResizeTextMaxSize(fontSize);
  // Set once the component exists, so it is not yet there during AddComponent. MakeDaySlate holds
  // a construction scope for this reason.
  t->Key = key;
  return t;
}

eng::GameObject* GiftPopUpRoot(const std::string& name) {
  auto* root = eng::ui::CreateUIObject(name);
  root->AddComponent<eng::Canvas>()->SetSortingOrder(kSortingOrder);
  eng::ui::AddReferenceScaler(root);
  return root;
}

// Builds the parts from back to front: shade, glow, sparkles, days, header, warning and close
// button. Keep new parts in that order, or they cover the wrong things.
eng::GameObject* BuildDailyGiftPopUp() {
  auto* root = GiftPopUpRoot("DailyGiftPopUp");
  auto* panel = root->AddComponent<DailyGiftPanelUI>();
  panel->myCG = root->AddComponent<eng::CanvasGroup>();

  auto* shade = eng::ui::StretchedRect("Shade", root->transform());
  eng::ui::AddImage(shade, "", kShade, false)->SetRaycastTarget(true);
  shade->AddComponent<TButton>()->OnClick_zero.AddListener([panel] { panel->BackgroundTapped(); });
  // Without the reset on missed days the bottom of the screen glows red; with it a line says so.
  panel->redShadow = Pic(root->transform(), "RedShadow", "circle_soft", {0, -980}, {1500, 700},
                         eng::Color{0.94f, 0.27f, 0.27f, 0.5f});

  auto* sparkles = eng::ui::StretchedRect("Sparkles", root->transform());
  panel->myParticles = sparkles->AddComponent<eng::CanvasGroup>();
  // The remainders scatter the sparkles without a random generator, so they lie the same way each
  // time. For k = 5, 1895 % 1000 gives x = 395, 3065 % 1700 gives y = 485 and 35 % 4 gives size
  // 56; it is a gold star.
  for (int k = 0; k < 14; ++k) {
    const float x = -500.0f + static_cast<float>((k * 379) % 1000);
    const float y = -880.0f + static_cast<float>((k * 613) % 1700);
    const float size = 26.0f + static_cast<float>((k * 7) % 4) * 10.0f;
    Pic(sparkles->transform(), "Sparkle", k % 3 ? "star" : "circle_soft", {x, y}, {size, size},
        k % 2 ? eng::Color{1, 0.86f, 0.4f, 0.8f} : eng::Color{1, 1, 1, 0.6f});
  }

  // The column of days: today's day is centred when the panel opens (the view reaches below the
  // screen so that its middle sits on the screen's middle under the header).
  auto* view = eng::ui::PlacedRect("Viewport", root->transform(), {0, -191}, {1000, 1900});
  // The viewport lies over the shade and takes its touches, so the gaps between days need a
  // catcher that makes the same call.
  Tappable(view)->OnClick_zero.AddListener([panel] { panel->BackgroundTapped(); });
  view->AddComponent<eng::RectMask2D>();
  auto* scroll = view->AddComponent<eng::ScrollRect>();
  scroll->SetHorizontal(false);
  scroll->SetVertical(true);
  scroll->SetMovementType(eng::ScrollRect::MovementType::Clamped);
  scroll->SetViewport(eng::ui::RectOf(view));
  auto* content = eng::ui::CreateUIObject("Content", view->transform());
  auto* contentRt = eng::ui::RectOf(content);
  // Anchored to the viewport's bottom edge with its pivot there, the content takes the viewport's
  // width and grows upwards as days are added.
  contentRt->SetAnchors({0, 0}, {1, 0});
  contentRt->SetPivot({0.5f, 0});
  contentRt->SetSizeDelta({0, 0});
  contentRt->SetAnchoredPosition({0, 0});
  const int pad = static_cast<int>(DailyGiftPanelUI::CenterOffset);
  auto* column = content->AddComponent<eng::VerticalLayoutGroup>();
  // Blank room of CenterOffset before the first and after the last day lets the end days scroll
  // towards the middle too.
  column->SetPadding(eng::RectOffset(60, 60, pad, pad));
  column->SetSpacing(24);
  column->SetChildAlignment(eng::TextAnchor::LowerCenter);
  column->SetChildControlWidth(true);
  column->SetChildControlHeight(true);
  column->SetChildForceExpandWidth(true);
  column->SetChildForceExpandHeight(false);
  // Gives the content the height its days ask for. Its own size is zero, so without this there
  // would be nothing to scroll.
  content->AddComponent<eng::ContentSizeFitter>()->SetVerticalFit(eng::ContentSizeFitter::FitMode::PreferredSize);
  scroll->SetContent(contentRt);
  panel->scrollRect = scroll;
  panel->CloneTo = content->transform();
  panel->OriginalSlate = MakeDaySlate;

  // The header over the column.
  GameLook::MakeShadow(root->transform(), {0, 846}, {780, 140});
  Pic(root->transform(), "Ribbon", "pill", {0, 846}, {780, 140}, P::Orange, true);
  Pic(root->transform(), "RibbonGift", "gift", {-300, 850}, {96, 96}, P::Paper);
  KeyText(root->transform(), "Title", "<DAILYGIFT>", {40, 846}, {560, 110}, 66, P::Paper);

  auto* warn = eng::ui::PlacedRect("ResetWarning", root->transform(), {0, -868}, {960, 104});
  eng::ui::AddImage(warn, "pill", eng::Color{0.13f, 0.11f, 0.21f, 0.95f})->SetRaycastTarget(false);
  KeyText(warn->transform(), "Text", "<DAILYGIFT_RESET>", {0, 0}, {900, 84}, 38, P::Paper);
  panel->whiteText = warn;
  // While the warning shows, the days end above it instead of passing under it.
  auto* clip = warn->AddComponent<ClipViewAbove>();
  clip->mask = view->GetComponent<eng::RectMask2D>();
  // The warning's top edge plus a gap of 16, measured from the viewport's lower edge: -800 -
  // (-1141) = 341. The numbers repeat the positions and half heights of both objects, so moving
  // either one means changing them here.
  clip->bottom = (-868 + 52 + 16) - (-191 - 950);

  // A panel with no day to take closes at a tap anywhere; the button shows the way out.
  auto* close = GameLook::MakeKeyButton(root->transform(), "Close", "<CLOSE>", {0, -700}, {440, 130},
                                        GameLook::ButtonStyle::Orange);
  close->OnClick_zero.AddListener([panel] { panel->BackgroundTapped(); });
  // Starts hidden; the panel gets the object and can show it when there is no day to take.
  close->gameObject()->SetActive(false);
  panel->closeButton = close->gameObject();
  return root;
}

void RegisterGiftPopUps(eng::Engine& engine) {
  // The inner function copies the build pointer because the engine keeps it after this call
  // returns. The engine reference is used only while registering.
  auto reg = [&engine](const std::string& name, eng::GameObject* (*build)()) {
    engine.RegisterTemplate(name, [build](eng::Transform* parent) {
      auto* g = build();
      if (parent) g->transform()->SetParent(parent, false);
      return g;
    });
  };
  reg(DailyGiftPanelUI::TemplateName, BuildDailyGiftPopUp);
  reg(StreakPopUp::TemplateName, BuildStreakPopUp);
}

}  // namespace game
