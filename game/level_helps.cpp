/*
 * Builds the help buttons of the level screen, the layer the bees fly in and the popup that lists
 * hidden words, all in code from small picture and label helpers. BuildLevelHelps creates the
 * buttons and the bee layer and returns them as parts; ConnectLevelHelps then ties those parts to
 * the coin counter, which is made elsewhere. The popup is not built with them: RegisterLevelHelps
 * gives the engine a builder for it under a template name. Templates for bees, coins and word rows
 * are functions that make a fresh object under the parent they are given. Draw order follows
 * creation order among siblings, so moving a line can hide a picture behind another.
 */
#include "game/level_helps.h"

#include <string>

#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/CurrencySystem/CurrencyUI.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/ParticleSystem/MoneyParticle.h"
#include "TolvanPlugins/Plinkett/Hints/HintBehaviour.h"
#include "TolvanPlugins/Plinkett/Hints/UIHint.h"
#include "TolvanPlugins/Plinkett/IniHints/IniHintsManager.h"
#include "TolvanPlugins/Plinkett/UI/BeesUI/BeesParticleManager.h"
#include "TolvanPlugins/Plinkett/UI/HiddenWordsNewPanel/NewHiddenInGameButtonController.h"
#include "TolvanPlugins/Plinkett/UI/HiddenWordsNewPanel/NewHiddenWordsPopUp.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationText.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace game {
namespace {

using GameLook::Palette::Ink;

// Slightly see-through, so the part of the button under a badge still shows through it.
const eng::Color kBadge{0.07f, 0.09f, 0.2f, 0.82f};
// Shared by the sale pill and the dot behind the hidden-words count, so changing it recolours
// both.
const eng::Color kSaleRed{0.88f, 0.16f, 0.28f, 1};
constexpr int kHiddenListSortingOrder = 250;

// The size is a box the sprite is fitted into without distortion. Raycasts are off because most of
// these pictures lie on or over a button and would otherwise catch the tap meant for it.
eng::Image* Picture(eng::Transform* parent, const std::string& name, const std::string& sprite, eng::Vec2 position,
                    eng::Vec2 size, eng::Color color) {
  auto* image = eng::ui::PlacedRect(name, parent, position, size)->AddComponent<eng::Image>();
  image->SetSprite(sprite);
  image->SetColor(color);
  image->SetRaycastTarget(false);
  image->SetPreserveAspect(true);
  return image;
}

// Undoes Picture's aspect lock, since a pill must stretch to sizes such as 136 by 50, and passes
// the height so that the round ends suit it.
eng::Image* Pill(eng::Transform* parent, const std::string& name, eng::Vec2 position, eng::Vec2 size, eng::Color color) {
  auto* image = Picture(parent, name, "pill", position, size, color);
  image->SetPreserveAspect(false);
  image->SetRoundEnds(size.y);
  return image;
}

// Turns raycasts off for the same reason as Picture: a label over a button must let the tap
// through.
eng::Text* Label(eng::Transform* parent, const std::string& name, const std::string& text, eng::Vec2 position,
                 eng::Vec2 size, int fontSize, eng::Color color = eng::Color::white()) {
  auto* t = GameLook::MakeLabel(parent, name, text, position, size, fontSize, color);
  t->SetRaycastTarget(false);
  return t;
}

// One round help button: icon, a badge with the price (coin) or the stock (x), the rotatory sale's
// ring and percentage, and the half-price counter.
template <class Behaviour>
UIHint* HintButton(eng::Transform* parent, const std::string& type, const std::string& icon, eng::Vec2 position,
                   GameLook::ButtonStyle style) {
  // The object's name comes from the type, so "Bees" gives "BeesHint". The components live on this
  // holder while the visible parts hang under Panel, so hiding Panel leaves the components active.
  auto* holder = eng::ui::PlacedRect(type + "Hint", parent, position, {160, 160});
  auto* hint = holder->AddComponent<UIHint>();
  hint->Type = type;
  // The concrete behaviour is chosen by the template argument but stored through UIHint's general
  // pointer; code that needs the concrete type has to cast it back, as BuildLevelHelps does for
  // the bees.
  hint->myBehaviour = holder->AddComponent<Behaviour>();
  auto* panel = eng::ui::PlacedRect("Panel", holder->transform(), {0, 0}, {160, 160});
  hint->HintPanelObject = panel;
  // Made before the button so that it is drawn behind it. Both are centred at y 8, so the 172 ring
  // shows (172 - 138) / 2 = 17 units around the button.
  hint->SaleBackGO = Picture(panel->transform(), "SaleRing", "ring", {0, 8}, {172, 172}, GameLook::Palette::Gold)->gameObject();
  auto* button = GameLook::MakeButton(panel->transform(), "Button", "", {0, 8}, {138, 138}, style);
  hint->myButton = button;
  // Relies on MakeButton having put an Animator on the button's object. UIHint_Shake below gets
  // the same one, so this button's shakes and press animations share an animator, unlike those of
  // HiddenButton.
  hint->animator = button->gameObject()->GetComponent<eng::Animator>();
  button->OnClick_zero.AddListener([hint] { hint->Hint(); });
  Picture(button->transform(), "Icon", icon, {0, 6}, {78, 78}, eng::Color::white());
  // The coin sits in the badge's left round end; prices run up to four digits: the label spans the
  // badge from a gap right of the coin into its right round end (as far as the digits' height
  // leaves room) and shrinks a long price to fit on one line rather than wrap it.
  auto* badge = Pill(panel->transform(), "Badge", {0, -64}, {136, 50}, kBadge);
  // Worked across the badge, which runs from -68 to 68: the coin covers -60 to -24 and the cost
  // label -16 to 58, leaving a gap of 8 between them. Moving or widening one means checking the
  // other.
  hint->CoinObject = Picture(badge->transform(), "Coin", "coin", {-42, 0}, {36, 36}, eng::Color::white())->gameObject();
  hint->xTextObject = Label(badge->transform(), "X", "x", {-28, 1}, {30, 44}, 30)->gameObject();
  hint->_hintCostText = Label(badge->transform(), "Cost", "", {21, 1}, {74, 44}, 34);
  hint->_hintCostText->SetAlignment(eng::TextAnchor::MiddleCenter);
  hint->_hintCostText->SetResizeTextForBestFit(true);
  hint->_hintCostText->SetResizeTextMinSize(16);
  hint->_hintCostText->SetResizeTextMaxSize(34);
  auto* sale = Pill(panel->transform(), "Sale", {48, 68}, {96, 46}, kSaleRed);
  hint->SaleTextGO = sale->gameObject();
  hint->SaleText = Label(sale->transform(), "Percent", "", {0, 1}, {78, 40}, 28);
  hint->SaleText->SetResizeTextForBestFit(true);
  hint->SaleText->SetResizeTextMinSize(16);
  hint->SaleText->SetResizeTextMaxSize(28);
  auto* counter = Picture(panel->transform(), "Counter", "circle", {-56, 62}, {50, 50}, GameLook::Palette::Green);
  // A child of the counter circle, so the number is hidden and shown together with it; the circle
  // starts hidden.
  hint->_hintsCounterText = Label(counter->transform(), "Count", "", {0, 1}, {46, 44}, 28);
  counter->gameObject()->SetActive(false);
  holder->AddComponent<UIHint_Shake>()->animator = hint->animator;
  return hint;
}

// Shakes the hidden-words button the player sees when a new hidden word's letters reach it (the
// header's own hidden-words button, which the letters' landing would shake, is hidden in the level).
class HiddenLandingShake : public eng::Behaviour {
 public:
  // Assigned only after AddComponent has returned, so the handler reads it when an event arrives
  // and does nothing while it is null.
  eng::Animator* ShakeAnim = nullptr;
  void OnEnable() override {
    // Registered under this object as the owner, which is the key OnDisable uses to remove it.
    // Events without playAnimationOnly are ignored here.
    GEvent_Data_OnHiddenAdded::RegisterListener({this, [this](GEvent_Data_OnHiddenAdded& e) {
                                                   if (!e.playAnimationOnly || !ShakeAnim) return;
                                                   // Resets the speed first, so a value left on the
                                                   // shared animator by something else cannot slow or
                                                   // stop the shake.
                                                   ShakeAnim->SetSpeed(1);
                                                   ShakeAnim->Play("x2Shake", 0, 0);
                                                 }});
  }
  // Passes no function, only the owner, so the owner must stay the same as in OnEnable or the
  // listener would outlive the enabled state.
  void OnDisable() override { GEvent_Data_OnHiddenAdded::UnregisterListener({this, nullptr}); }
};

// The controller sits on the still outer holder and the visible parts on the shaker inside it.
// BuildLevelHelps uses the holder's rect as the flight target, so the target stays put while the
// button shakes.
NewHiddenInGameButtonController* HiddenButton(eng::Transform* parent, eng::Vec2 position) {
  auto* holder = eng::ui::PlacedRect("HiddenWords", parent, position, {160, 160});
  auto* hidden = holder->AddComponent<NewHiddenInGameButtonController>();
  // Everything the player sees sits on one shaker, whose own animator shakes it ("x2Shake"), so the
  // shakes leave the button's press animations alone.
  auto* shaker = eng::ui::PlacedRect("Shaker", holder->transform(), {0, 0}, {160, 160});
  auto* shakeAnim = shaker->AddComponent<eng::Animator>();
  // This controller must contain a state named "x2Shake", because HiddenLandingShake plays it by
  // that name.
  shakeAnim->SetController(eng::AnimatorController::Load("HiddenWordsButton"));
  auto* button = GameLook::MakeButton(shaker->transform(), "Button", "", {0, 8}, {138, 138}, GameLook::ButtonStyle::Blue);
  button->OnClick_zero.AddListener([hidden] { hidden->OpenHidden(); });
  Label(button->transform(), "Abc", "ABC", {0, 8}, {120, 60}, 40);
  Pill(shaker->transform(), "Caption", {0, -64}, {130, 44}, kBadge);
  Picture(shaker->transform(), "Star", "star", {0, -64}, {34, 34}, GameLook::Palette::Gold);
  hidden->countBadge = Picture(shaker->transform(), "Dot", "circle", {54, 62}, {56, 56}, kSaleRed)->gameObject();
  // A sibling of the dot, not its child: it is drawn on top only because it is created later, and
  // hiding the dot does not hide it.
  hidden->myText = Label(shaker->transform(), "Count", "0", {54, 63}, {52, 46}, 30);
  holder->AddComponent<HiddenShake_listener>()->ShakeAnim = shakeAnim;
  holder->AddComponent<HiddenLandingShake>()->ShakeAnim = shakeAnim;
  return hidden;
}

// Shared by the fake bee and the bee coin, which differ only in name, sprite and size. The image
// is handed to the particle here, and raycasts are off so that a flying particle does not block
// the buttons beneath.
MoneyParticle* Particle(eng::Transform* parent, const std::string& name, const std::string& sprite, eng::Vec2 size) {
  auto* g = eng::ui::PlacedRect(name, parent, {0, 0}, size);
  auto* image = g->AddComponent<eng::Image>();
  image->SetSprite(sprite);
  image->SetRaycastTarget(false);
  image->SetPreserveAspect(true);
  auto* p = g->AddComponent<MoneyParticle>();
  p->myImage = image;
  return p;
}

}  // namespace

LevelHelpsParts BuildLevelHelps(eng::Transform* content, eng::Transform* overlay) {
  LevelHelpsParts parts;
  auto* strip = eng::ui::CreateUIObject("Helps", content);
  // Anchored along the whole bottom edge with a zero width delta, so the strip is as wide as its
  // parent. With the pivot at the bottom, the y of 14 is the gap below it.
  eng::ui::RectOf(strip)->SetAnchors({0, 0}, {1, 0});
  eng::ui::RectOf(strip)->SetPivot({0.5f, 0});
  eng::ui::RectOf(strip)->SetSizeDelta({0, kHelpsStripHeight});
  eng::ui::RectOf(strip)->SetAnchoredPosition({0, 14});
  // The left group is pinned to the left corner and the right group to the right one, so extra
  // width only widens the gap between them. They take 210 and 710 units from their edges, so a
  // strip narrower than 920 would make them overlap.
  auto* left = eng::ui::PlacedRect("Left", strip->transform(), {110, 90}, {200, 170}, {0, 0});
  parts.hidden = HiddenButton(left->transform(), {0, 0});
  parts.hiddenTarget = eng::ui::RectOf(parts.hidden->gameObject());
  auto* right = eng::ui::PlacedRect("Right", strip->transform(), {-360, 90}, {700, 170}, {1, 0});
  // The four buttons stand 170 apart and each holder is 160 wide, which leaves 10 between
  // neighbours. The outer ones reach 255 + 80 = 335, inside the group's half width of 350.
  parts.bees = HintButton<HintBehaviour_Bees>(right->transform(), "Bees", "bee", {-255, 0}, GameLook::ButtonStyle::Orange);
  // The cast is valid only because the line above built this button with HintBehaviour_Bees;
  // change both together. The behaviour and UIHint then hold the same label.
  static_cast<HintBehaviour_Bees*>(parts.bees->myBehaviour)->HintAmount_text = parts.bees->_hintCostText;
  parts.bullseye = HintButton<HintBehaviour_BullseyeHint>(right->transform(), "Bullseye", "bullseye", {-85, 0},
                                                          GameLook::ButtonStyle::Orange);
  parts.rocket = HintButton<HintBehaviour_RocketHint>(right->transform(), "Rocket", "rocket", {85, 0},
                                                      GameLook::ButtonStyle::Orange);
  parts.hint = HintButton<HintBehaviour_NormalHint>(right->transform(), "Hint", "hint", {255, 0},
                                                    GameLook::ButtonStyle::Green);
  parts.rocket->SoundAlias = "";  // each rocket letter plays its own sound
  parts.bullseye->SoundAlias = "Bullseye";

  // The bees' layer: spots where free bees wander, the launch point, and the pools' templates.
  auto* layer = eng::ui::CreateUIObject("Bees", overlay);
  eng::ui::RectOf(layer)->SetAnchors({0, 0}, {1, 1});
  eng::ui::RectOf(layer)->SetSizeDelta({0, 0});
  auto* bees = layer->AddComponent<BeeParticles::BeesParticleManager>();
  parts.beesShow = bees;
  // Measured from the bottom left corner, so x -60 puts the launch point just outside the left
  // edge of the layer.
  bees->FakeMoveFrom = eng::ui::RectOf(eng::ui::PlacedRect("LaunchFrom", layer->transform(), {-60, 420}, {10, 10}, {0, 0}));
  // Spots carry no image and serve only as positions, given as offsets from the layer's centre.
  auto spot = [layer](float x, float y) { return eng::ui::PlacedRect("Spot", layer->transform(), {x, y}, {10, 10}, {0.5f, 0.5f})->transform(); };
  // The lists hold one, two, three, four and five spots, each spread evenly to both sides of the
  // middle. Every list makes its own objects, so moving a spot in one leaves the others alone.
  bees->PosQ1 = {spot(0, 120)};
  bees->PosQ2 = {spot(-160, 120), spot(160, 120)};
  bees->PosQ3 = {spot(-240, 100), spot(0, 160), spot(240, 100)};
  bees->PosQ4 = {spot(-300, 90), spot(-100, 160), spot(100, 160), spot(300, 90)};
  bees->PosQPlus = {spot(-320, 80), spot(-160, 160), spot(0, 190), spot(160, 160), spot(320, 80)};
  eng::Transform* pool = layer->transform();
  // All three pools spawn straight into the layer, so bees, fake bees and coins are siblings and
  // move in the same coordinates as the spots.
  bees->BeeRTSpawnIn = bees->FakeBeeRTSpawnIn = bees->BeeCoinRTSpawnIn = pool;
  // Captures nothing, so the manager can go on calling it after this function has returned.
  bees->OriginalBee = [](eng::Transform* parent) {
    auto* g = eng::ui::PlacedRect("Bee", parent, {0, 0}, {110, 110});
    auto* image = g->AddComponent<eng::Image>();
    image->SetSprite("bee");
    image->SetRaycastTarget(false);
    image->SetPreserveAspect(true);
    return g->AddComponent<BeeParticles::BeeParticle>();
  };
  bees->OriginalFakeBee = [](eng::Transform* parent) { return Particle(parent, "FakeBee", "bee", {100, 100}); };
  bees->OriginalBeeCoin = [](eng::Transform* parent) { return Particle(parent, "BeeCoin", "coin", {64, 64}); };
  return parts;
}

// Call it after the overlay's other children exist: the bee layer is moved to the end of its
// siblings, and one added later would be drawn over the bees. Missing parts or a null counter are
// skipped.
void ConnectLevelHelps(const LevelHelpsParts& parts, CurrencyUI* coins) {
  if (parts.beesShow) parts.beesShow->transform()->SetAsLastSibling();
  if (parts.hidden && coins) {
    parts.hidden->moneyCur = coins;
    // Becomes null when the counter's target is not a RectTransform.
    parts.hidden->AnimationTarget = dynamic_cast<eng::RectTransform*>(coins->AnimationTarget());
  }
}

// Returns a root without a parent, with its own canvas and scaler. The children are made from back
// to front: shade, glow, card.
eng::GameObject* BuildHiddenWordsPopUp() {
  auto* root = eng::ui::CreateUIObject("HiddenWordsPopUp");
  root->AddComponent<eng::Canvas>()->SetSortingOrder(kHiddenListSortingOrder);
  eng::ui::AddReferenceScaler(root);
  auto* popup = root->AddComponent<NewHiddenWordsPopUp>();
  popup->AndroidBackClosable = true;

  auto* shade = eng::ui::CreateUIObject("Shade", root->transform());
  eng::ui::RectOf(shade)->SetAnchors({0, 0}, {1, 1});
  eng::ui::RectOf(shade)->SetSizeDelta({0, 0});
  // Unlike the pictures, this image keeps its raycast setting, because it has to receive the taps
  // beside the card that close the popup.
  auto* shadeImage = shade->AddComponent<eng::Image>();
  shadeImage->SetColor({0.05f, 0.04f, 0.12f, 0.55f});
  auto* shadeButton = shade->AddComponent<TButton>();
  shadeButton->OnClick_zero.AddListener([popup] { popup->ClosePopUp(); });

  popup->HiddenMoveRT = eng::ui::RectOf(Picture(root->transform(), "From", "circle_soft", {0, 0}, {160, 160},
                                   eng::Color{1, 0.9f, 0.5f, 0.5f})->gameObject());
  auto* card = GameLook::MakePanel(root->transform(), "Card", {0, 120}, {900, 350});
  popup->MainPanel = eng::ui::RectOf(card);
  auto* title = eng::ui::PlacedRect("Title", card->transform(), {0, -70}, {700, 90}, {0.5f, 1});
  auto* titleText = title->AddComponent<LocalizationText>();
  titleText->SetFontSize(60);
  titleText->SetColor(Ink);
  titleText->SetFontStyle(eng::FontStyle::Bold);
  titleText->SetAlignment(eng::TextAnchor::MiddleCenter);
  titleText->SetRaycastTarget(false);
  titleText->Key = "<HIDDEN_WORDS>";
  auto* close = GameLook::MakeButton(card->transform(), "Close", "", {-60, -60}, {84, 84}, GameLook::ButtonStyle::Grey);
  // MakeButton is given no anchor, so it is set afterwards; the offset of -60, -60 then counts
  // from the card's top right corner.
  eng::ui::RectOf(close->gameObject())->SetAnchors({1, 1}, {1, 1});
  Picture(close->transform(), "X", "cross", {0, 0}, {40, 40}, eng::Color::white());
  close->OnClick_zero.AddListener([popup] { popup->ClosePopUp(); });

  auto* grid = eng::ui::CreateUIObject("Words", card->transform());
  eng::ui::RectOf(grid)->SetAnchors({0, 1}, {1, 1});
  // Anchor and pivot are both at the top, so the words start 140 below the card's top edge
  // whatever its height. The width is the card's less 60, that is 840.
  eng::ui::RectOf(grid)->SetPivot({0.5f, 1});
  eng::ui::RectOf(grid)->SetSizeDelta({-60, 600});
  eng::ui::RectOf(grid)->SetAnchoredPosition({0, -140});
  auto* layout = grid->AddComponent<eng::GridLayoutGroup>();
  layout->SetCellSize({262, 70});
  layout->SetSpacing({14, 15});
  layout->SetConstraint(eng::GridLayoutGroup::Constraint::FixedColumnCount);
  // Taken from the popup so that the two cannot disagree. Three columns need 3 * 262 + 2 * 14 =
  // 814 of the 840 available; a fourth would need 1090 and stick out.
  layout->SetConstraintCount(popup->columns);
  layout->SetChildAlignment(eng::TextAnchor::UpperCenter);
  popup->_hiddenWordsParent = grid->transform();
  popup->_originalHiddenWord = [](eng::Transform* parent) {
    // No size is set for the row, because the grid gives each child its cell size.
    auto* row = eng::ui::CreateUIObject("Word", parent);
    auto* pill = row->AddComponent<eng::Image>();
    pill->SetSprite("pill");
    pill->SetType(eng::Image::Type::Sliced);
    pill->SetColor(GameLook::Palette::PaperShade);
    pill->SetRaycastTarget(false);
    auto* slate = row->AddComponent<HiddenWordSlate>();
    slate->myText = Label(row->transform(), "Text", "", {0, 0}, {250, 64}, 40, Ink);
    // Stretches the text over the row in place of the size passed to Label, leaving 16 units in
    // all at the sides: 246 in a 262 cell. Longer words shrink from 40 down to 20.
    eng::ui::RectOf(slate->myText->gameObject())->SetAnchors({0, 0}, {1, 1});
    eng::ui::RectOf(slate->myText->gameObject())->SetSizeDelta({-16, 0});
    slate->myText->SetResizeTextForBestFit(true);
    slate->myText->SetResizeTextMinSize(20);
    slate->myText->SetResizeTextMaxSize(40);
    return slate;
  };

  auto* animator = card->AddComponent<eng::Animator>();
  animator->SetController(GameLook::PanelController());
  popup->MainAnimator = animator;
  // The animator is on the card but the popup on the root, so the animation's end events are
  // passed on here. Their names must match those fired by the panel controller, or the popup would
  // not learn that opening or closing has finished.
  animator->AddEventHandler(popup, "Animator_FireInEnds", [popup] { popup->ANIMATOR_SetClickable(); });
  animator->AddEventHandler(popup, "Animator_FireOutEnds", [popup] { popup->ANIMATOR_CLOSEPOPUP(); });
  return root;
}

// Meant to be called once: the daily gift listener is added without a check, so a second call
// would add another.
void RegisterLevelHelps(eng::Engine& engine) {
  IniHintsManager::Install();
  // A function that is already set is kept.
  if (!LevelNeighbours::GetAmountOfFreeBeesActive)
    LevelNeighbours::GetAmountOfFreeBeesActive = [] {
      // Looked up on each call, since the manager exists only along with a bee layer; without one
      // the answer is 0.
      auto* bees = BeeParticles::BeesParticleManager::i();
      return bees ? bees->GetAmountOfFreeBeesActive() : 0;
    };
  // The daily gift's closing can change the stocks the buttons show.
  LevelNeighbours::DailyGiftPanelUI_OnClosePopUp.Add([] { UIHint::ForceUpdateAllInstance(); });
  // With a null parent the popup stays a root object.
  engine.RegisterTemplate(NewHiddenWordsPopUp::TemplateName, [](eng::Transform* parent) {
    auto* g = BuildHiddenWordsPopUp();
    if (parent) g->transform()->SetParent(parent, false);
    return g;
  });
}

}  // namespace game
