#include "game/level_board.h"

#include <memory>
#include <string>

#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/Plinkett/UI/GameLineController.h"
#include "TolvanPlugins/Plinkett/UI/GameParticles.h"
#include "TolvanPlugins/Plinkett/UI/LetterControlManager.h"
#include "TolvanPlugins/Plinkett/UI/MotivationalWords.h"
#include "TolvanPlugins/Plinkett/UI/PreviewController.h"
#include "TolvanPlugins/Plinkett/UI/SingleLetter.h"
#include "TolvanPlugins/Plinkett/UI/UILetter.h"
#include "TolvanPlugins/Plinkett/UI/UIRadialLayout.h"
#include "TolvanPlugins/Plinkett/UI/UIWordsPanelController.h"
#include "TolvanPlugins/Plinkett/VideoPlayer/SingleLetter_VideoPlayer.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/fx/particle_system.h"
#include "engine/render/sprites.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/line_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace game {

const LevelBoardSettings& LevelBoardSettings::Get() {
  static const LevelBoardSettings defaults;
  auto loaded = eng::Resources::Load<LevelBoardSettings>("LevelBoardSettings");
  return loaded ? *loaded : defaults;
}

// Every builder works inside a construction, so the values below are set before the components
// wake (as authored values would be), also when a pool makes a new item during play.
namespace {

eng::RectTransform* Rt(eng::GameObject* g) { return static_cast<eng::RectTransform*>(g->transform()); }

eng::GameObject* Stretched(const std::string& name, eng::Transform* parent, eng::Vec2 min = {0, 0},
                           eng::Vec2 max = {1, 1}) {
  auto* g = eng::ui::CreateUIObject(name, parent);
  Rt(g)->SetAnchors(min, max);
  Rt(g)->SetSizeDelta({0, 0});
  Rt(g)->SetAnchoredPosition({0, 0});
  return g;
}

eng::GameObject* Sized(const std::string& name, eng::Transform* parent, eng::Vec2 size, eng::Vec2 position = {0, 0}) {
  auto* g = eng::ui::CreateUIObject(name, parent);
  Rt(g)->SetSizeDelta(size);
  Rt(g)->SetAnchoredPosition(position);
  return g;
}

eng::Text* Label(eng::GameObject* g, int fontSize, eng::Color color) {
  auto* t = g->AddComponent<eng::Text>();
  t->SetFontStyle(eng::FontStyle::Bold);
  t->SetFontSize(fontSize);
  t->SetAlignment(eng::TextAnchor::MiddleCenter);
  t->SetHorizontalOverflow(eng::HorizontalWrapMode::Overflow);
  t->SetVerticalOverflow(eng::VerticalWrapMode::Overflow);
  t->SetColor(color);
  t->SetRaycastTarget(false);
  return t;
}

eng::Animator* AnimatorOn(eng::GameObject* g, const std::string& controller) {
  auto* a = g->AddComponent<eng::Animator>();
  a->SetController(eng::AnimatorController::Load(controller));
  return a;
}

eng::Image* Picture(eng::GameObject* g, const std::string& sprite, eng::Color color, bool raycast = false) {
  auto* img = g->AddComponent<eng::Image>();
  img->SetSprite(sprite);
  if (eng::SpriteTable::Info(sprite).sliced()) img->SetType(eng::Image::Type::Sliced);
  img->SetColor(color);
  img->SetRaycastTarget(raycast);
  return img;
}

// ---- board ----

UILetter* MakeSlot(eng::Transform* parent) {
  eng::ConstructionScope construction;
  const auto& s = LevelBoardSettings::Get();
  auto* g = Sized("Slot", parent, {s.slotSize, s.slotSize});
  auto* slot = g->AddComponent<UILetter>();
  auto* element = g->AddComponent<eng::LayoutElement>();
  element->SetPreferredWidth(s.slotSize);
  element->SetPreferredHeight(s.slotSize);
  slot->layoutElement = element;
  // The cell moves on its own (the shake) while the row keeps the slot in place.
  auto* cell = Stretched("Cell", g->transform());
  slot->myImage = Picture(cell, "slot", eng::Color::white(), true);
  slot->TemplateAnimator = AnimatorOn(cell, "BoardSlot");
  auto* highlight = Stretched("Highlight", cell->transform(), {-0.08f, -0.08f}, {1.08f, 1.08f});
  Picture(highlight, "ring", eng::Color{1, 0.95f, 0.55f, 1});
  slot->SelectionHightlight = AnimatorOn(highlight, "SlotSelection");
  highlight->SetActive(false);
  auto* hint = Stretched("Hint", cell->transform(), {0.1f, 0.1f}, {0.9f, 0.9f});
  Picture(hint, "circle_soft", eng::Color{1, 1, 0.85f, 0.9f});
  hint->AddComponent<eng::CanvasGroup>();
  slot->hintImage = AnimatorOn(hint, "SlotHint");
  auto* inner = hint->AddComponent<InnerLetter>();
  inner->uiLetter = slot;
  slot->hintImage->AddEventHandler(inner, "ShowHintLetter", [inner] { inner->ShowHintLetter(); });
  hint->SetActive(false);
  auto* coin = Sized("Coin", cell->transform(), {s.slotSize * 0.55f, s.slotSize * 0.55f});
  Picture(coin, "coin", eng::Color::white());
  slot->CoinObj = coin;
  coin->SetActive(false);
  auto* letter = Stretched("Letter", cell->transform());
  slot->myText = Label(letter, static_cast<int>(s.slotFontSize), eng::Color::white());
  slot->LetterAnimator = AnimatorOn(letter, "SlotLetter");
  return slot;
}

UIWord* MakeRow(eng::Transform* parent, eng::TextAnchor alignment) {
  eng::ConstructionScope construction;
  const auto& s = LevelBoardSettings::Get();
  auto* g = eng::ui::CreateUIObject("Word", parent);
  auto* row = g->AddComponent<UIWord>();
  auto* group = g->AddComponent<eng::HorizontalLayoutGroup>();
  group->SetSpacing(s.slotSpacing);
  group->SetChildAlignment(alignment);
  group->SetChildControlWidth(true);
  group->SetChildControlHeight(true);
  group->SetChildForceExpandWidth(false);
  group->SetChildForceExpandHeight(false);
  row->UILetter_SpawnTo = g->transform();
  row->Original_UILetter = [](eng::Transform* p) { return MakeSlot(p); };
  return row;
}

eng::GameObject* MakeColumn(const std::string& name, eng::Transform* parent) {
  const auto& s = LevelBoardSettings::Get();
  auto* g = eng::ui::CreateUIObject(name, parent);
  auto* group = g->AddComponent<eng::VerticalLayoutGroup>();
  group->SetSpacing(s.rowSpacing);
  group->SetChildAlignment(eng::TextAnchor::UpperCenter);
  group->SetChildControlWidth(true);
  group->SetChildControlHeight(true);
  group->SetChildForceExpandWidth(true);
  group->SetChildForceExpandHeight(false);
  return g;
}

eng::ContentSizeFitter* FitToContent(eng::GameObject* g) {
  auto* fit = g->AddComponent<eng::ContentSizeFitter>();
  fit->SetHorizontalFit(eng::ContentSizeFitter::FitMode::PreferredSize);
  fit->SetVerticalFit(eng::ContentSizeFitter::FitMode::PreferredSize);
  return fit;
}

// ---- wheel ----

// A wheel tile: its letter stands on the wheel's disc; while the tile is taken a circle in the
// theme's tile colour grows in under it (the cover animation), and the letter turns to the marked
// colour.
template <class Tile = SingleLetter>
SingleLetter* MakeTile(eng::Transform* parent) {
  eng::ConstructionScope construction;
  const auto& s = LevelBoardSettings::Get();
  auto* g = Sized("Letter", parent, {150, 150});
  g->AddComponent<eng::RaycastGraphic>();
  SingleLetter* tile = g->AddComponent<Tile>();
  tile->myCG = g->AddComponent<eng::CanvasGroup>();
  tile->RadialPointerEnterOffset = s.tileHitRadius;

  // The strip points from the tile's centre towards the letter taken last.
  auto* strip = Stretched("Rotator", g->transform(), {0.5f, 0.5f - s.stripWidth / 2}, {0.5f + s.stripLength, 0.5f + s.stripWidth / 2});
  Rt(strip)->SetPivot({0, 0.5f});
  Rt(strip)->SetAnchoredPosition({0, 0});
  strip->AddComponent<eng::RaycastGraphic>();
  tile->Rotator = Rt(strip);
  tile->RotatorCG = strip->AddComponent<eng::CanvasGroup>();
  auto* forward = strip->AddComponent<RotatorForwarder>();
  forward->Enter = true;
  forward->myLetter = tile;

  auto* circle = Stretched("Cover", g->transform());
  tile->myImage = Picture(circle, "circle", eng::Color::white());
  circle->SetActive(false);
  tile->CoverAnimator = AnimatorOn(g, "WheelLetterCover");

  auto* letter = Stretched("Text", g->transform(), {0.1f, 0.1f}, {0.9f, 0.9f});
  tile->myText = Label(letter, 80, eng::Color::white());
  tile->myText->SetHorizontalOverflow(eng::HorizontalWrapMode::Wrap);
  tile->myText->SetResizeTextForBestFit(true);
  tile->myText->SetResizeTextMinSize(20);
  tile->myText->SetResizeTextMaxSize(120);
  return tile;
}

KeyParticle* MakeFlightTile(eng::Transform* parent) {
  eng::ConstructionScope construction;
  const auto& s = LevelBoardSettings::Get();
  auto* g = Sized("Key", parent, {s.flightTileSize, s.flightTileSize});
  auto* key = g->AddComponent<KeyParticle>();
  key->myRT = Rt(g);
  key->myCG = g->AddComponent<eng::CanvasGroup>();
  key->myCG->SetBlocksRaycasts(false);
  key->myImage = Picture(g, "slot", eng::Color::white());
  key->FreeStarsAnimator = AnimatorOn(g, "FlightTile");
  auto* letter = Stretched("Letter", g->transform());
  key->myText = Label(letter, static_cast<int>(s.flightTileSize * 0.6f), eng::Color::white());
  key->myText->SetResizeTextForBestFit(true);
  key->myText->SetResizeTextMinSize(8);
  key->myText->SetResizeTextMaxSize(static_cast<int>(s.flightTileSize * 0.6f));
  key->myText->SetHorizontalOverflow(eng::HorizontalWrapMode::Wrap);
  return key;
}

eng::ParticleSystem* Sparkles(const std::string& name, eng::Transform* parent, eng::Color color, int count,
                              float speed, float size, const std::string& sprite) {
  auto* g = Sized(name, parent, {10, 10});
  auto* ps = g->AddComponent<eng::ParticleSystem>();
  ps->main.loop = false;
  ps->main.duration = 0.6f;
  ps->main.startLifetime = eng::MinMax(0.5f, 0.9f);
  ps->main.startSpeed = eng::MinMax(speed * 0.5f, speed);
  ps->main.startSize = eng::MinMax(size * 0.6f, size);
  ps->main.startColor = color;
  ps->main.playOnAwake = false;
  ps->emission.rateOverTime = 0;
  ps->emission.bursts.push_back({0, count});
  ps->shape.shape = eng::ParticleShape::Circle;
  ps->shape.radius = 40;
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color = eng::Gradient::TwoColors(eng::Color::white(), eng::Color{1, 1, 1, 0});
  ps->sprite = sprite;
  g->SetActive(false);
  return ps;
}

}  // namespace

UIWordsPanelController* BuildWordBoard(eng::Transform* parent) {
  eng::ConstructionScope construction;
  const auto& s = LevelBoardSettings::Get();
  auto* g = Stretched("WordsPanel", parent);
  auto* board = g->AddComponent<UIWordsPanelController>();
  board->DivideTo2Columns = s.DivideTo2Columns;

  // The two scaled areas stack from the top; their layout follows their scale.
  auto* stack = Stretched("Stack", g->transform());
  auto* stackGroup = stack->AddComponent<eng::VerticalLayoutGroup>();
  stackGroup->SetChildAlignment(eng::TextAnchor::MiddleCenter);
  stackGroup->SetSpacing(5);
  stackGroup->SetChildControlWidth(false);
  stackGroup->SetChildControlHeight(false);
  stackGroup->SetChildForceExpandWidth(false);
  stackGroup->SetChildForceExpandHeight(false);
  stackGroup->SetChildScaleWidth(true);
  stackGroup->SetChildScaleHeight(true);

  // The main word stands a little apart; the board's scale leaves room for one row spacing more
  // than the rows use, which this gap takes.
  auto* mainColumn = MakeColumn("MainColumn", stack->transform());
  mainColumn->GetComponent<eng::VerticalLayoutGroup>()->SetPadding(
      eng::RectOffset(0, 0, 0, static_cast<int>(s.rowSpacing * 0.8f)));
  FitToContent(mainColumn);
  board->mainColumn = Rt(mainColumn);
  board->MainWord = MakeRow(mainColumn->transform(), eng::TextAnchor::MiddleCenter);
  board->MainWord->gameObject()->SetActive(false);

  auto* second = eng::ui::CreateUIObject("SecondColumn", stack->transform());
  auto* columns = second->AddComponent<eng::HorizontalLayoutGroup>();
  columns->SetSpacing(s.columnSpacing);
  columns->SetChildAlignment(eng::TextAnchor::UpperCenter);
  columns->SetChildControlWidth(true);
  columns->SetChildControlHeight(true);
  columns->SetChildForceExpandWidth(false);
  columns->SetChildForceExpandHeight(false);
  FitToContent(second);
  board->secondColumn = Rt(second);

  auto* column1 = MakeColumn("Column1", second->transform());
  auto* column2 = MakeColumn("Column2", second->transform());
  board->Column2GO = column2;
  board->UIWord_SpawnTo_Column1 = column1->transform();
  board->UIWord_SpawnTo_Column2 = column2->transform();
  board->Original_UIWord = [](eng::Transform* p) { return MakeRow(p, eng::TextAnchor::MiddleLeft); };

  auto* empty = eng::ui::CreateUIObject("EmptyWord", column2->transform());
  auto* emptySize = empty->AddComponent<eng::LayoutElement>();
  emptySize->SetMinHeight(s.slotSize);
  emptySize->SetPreferredHeight(s.slotSize);
  board->emptyWord = empty;
  empty->SetActive(false);
  return board;
}

LetterControlManager* BuildLetterWheel(eng::Transform* parent, GameLineController** lineOut) {
  eng::ConstructionScope construction;
  const auto& s = LevelBoardSettings::Get();
  auto* area = Stretched("WheelArea", parent);
  auto* g = Stretched("Wheel", area->transform());
  auto* fit = g->AddComponent<eng::AspectRatioFitter>();
  fit->SetAspectMode(eng::AspectRatioFitter::AspectMode::FitInParent);
  fit->SetAspectRatio(1);
  auto* wheel = g->AddComponent<LetterControlManager>();
  wheel->myImage = Picture(g, "circle", eng::Color::white());
  wheel->anim_duration = s.wheelOpenSeconds;
  wheel->AlphaDropOff_Shuffle = s.wheelAlpha;

  auto* lineObject = Stretched("Line", g->transform());
  auto* line = lineObject->AddComponent<GameLineController>();
  auto* stroke = Stretched("Stroke", lineObject->transform());
  auto* renderer = stroke->AddComponent<eng::UILineRenderer>();
  renderer->SetLineThickness(s.lineThickness);
  renderer->SetRaycastTarget(false);
  line->_myRenderer = renderer;
  line->resolution = s.lineResolution;
  if (lineOut) *lineOut = line;

  auto* letters = Stretched("Letters", g->transform());
  auto* radial = letters->AddComponent<UIRadialLayout>();
  radial->RadiusRelative = UIRadialLayout_RelativeRadiosToParent::RelativeToWidth;
  radial->relativeRadiusFactor = s.wheelRadiusFactor;
  // The ring opens from angle 0; the ring is turned a quarter so the first letter stands at the top,
  // and its letters are turned back upright.
  Rt(letters)->SetLocalEulerAngles({0, 0, 90});
  radial->startElementAngle = -90;
  radial->clockwise = true;
  radial->childWidthRelativeToParent = true;
  radial->childWidthRelativeFactor = s.tileSizeFactor;
  radial->ChildCountFactor_Width = s.tileCountFactor;
  radial->childHeightRelativeToParent = true;
  radial->childHeightRelativeFactor = s.tileSizeFactor;
  radial->ChildCountFactor_Height = s.tileCountFactor;
  wheel->RadialLayout = radial;
  wheel->LettersParent = letters;
  wheel->TransformToSpawnTo = Rt(letters);
  wheel->OriginalLetter = [](eng::Transform* p) { return MakeTile(p); };
  return wheel;
}

namespace {

// Greys the shuffle button while a tutorial is shown: the tutorial traces its word over the tiles
// where they stand, so a press then does nothing, and the button must not invite one.
class ShuffleButtonGate : public eng::Behaviour {
 public:
  TButton* button = nullptr;
  void Update() override {
    const bool open = !LevelNeighbours::AnyTutorial();
    if (button && button->Interactable() != open) button->SetInteractable(open);
  }
};

}  // namespace

TButton* BuildShuffleButton(eng::Transform* parent, LetterControlManager* wheel) {
  eng::ConstructionScope construction;
  const auto& s = LevelBoardSettings::Get();
  // In the wheel area's lower left corner, which the round wheel never covers, whatever the area's shape.
  auto* button = GameLook::MakeButton(parent, "Shuffle", "", {s.shuffleButtonSize / 2 + 12, s.shuffleButtonSize / 2 + 12},
                                      {s.shuffleButtonSize, s.shuffleButtonSize}, GameLook::ButtonStyle::Blue);
  eng::ui::RectOf(button->gameObject())->SetAnchors({0, 0}, {0, 0});
  // The wheel plays the shuffle's own sound when it starts one; a refused press stays quiet.
  button->Sound_OnDown = false;
  auto* icon = eng::ui::PlacedRect("Icon", button->transform(), {0, 4}, {s.shuffleButtonSize * 0.62f, s.shuffleButtonSize * 0.62f});
  auto* image = icon->AddComponent<eng::Image>();
  image->SetSprite("shuffle");
  image->SetRaycastTarget(false);
  image->SetPreserveAspect(true);
  button->gameObject()->AddComponent<ShuffleButtonGate>()->button = button;
  // A tutorial traces its word over the tiles where they stand, so the wheel is not shuffled under it.
  if (wheel)
    button->OnClick_zero.AddListener([wheel] {
      if (!LevelNeighbours::AnyTutorial()) wheel->ShuffleLetters();
    });
  return button;
}

SingleLetterTemplate CaptureWheelTiles() {
  return [](eng::Transform* p) { return MakeTile<SingleLetter_VideoPlayer>(p); };
}

PreviewController* BuildWordPreview(eng::Transform* parent, eng::RectTransform* hiddenTarget) {
  eng::ConstructionScope construction;
  const auto& s = LevelBoardSettings::Get();
  auto* g = Stretched("Preview", parent);
  auto* preview = g->AddComponent<PreviewController>();
  preview->_targetTransform = hiddenTarget;
  auto* bubble = Sized("Bubble", g->transform(), {200, s.previewHeight});
  auto* fit = bubble->AddComponent<eng::ContentSizeFitter>();
  fit->SetHorizontalFit(eng::ContentSizeFitter::FitMode::PreferredSize);
  auto* pad = bubble->AddComponent<eng::HorizontalLayoutGroup>();
  pad->SetPadding(eng::RectOffset(48, 48, 0, 0));
  pad->SetChildAlignment(eng::TextAnchor::MiddleCenter);
  pad->SetChildControlWidth(true);
  pad->SetChildControlHeight(true);
  preview->myImage = Picture(bubble, "pill", eng::Color::white());
  preview->myAnim = AnimatorOn(bubble, "WordPreview");
  preview->PreviewGO = bubble;
  auto* text = eng::ui::CreateUIObject("Text", bubble->transform());
  preview->PreviewText = Label(text, static_cast<int>(s.previewFontSize), eng::Color::white());
  bubble->SetActive(false);
  return preview;
}

GameParticles* BuildLetterFlights(eng::Transform* parent) {
  eng::ConstructionScope construction;
  const auto& s = LevelBoardSettings::Get();
  auto* g = Stretched("LetterFlights", parent);
  auto* flights = g->AddComponent<GameParticles>();
  flights->keys_AnimationTime = s.flightSeconds;
  flights->keys_AnimationCurveX = s.flightCurveX;
  flights->keys_AnimationCurveY = s.flightCurveY;
  flights->particleKey_pool_spawnTo = g->transform();
  flights->particleKey_pool_spawnTo_RT = Rt(g);
  flights->particleKey_pool_original_Green = [](eng::Transform* p) { return MakeFlightTile(p); };
  return flights;
}

MotivationalWords* BuildPraiseBanner(eng::Transform* parent) {
  eng::ConstructionScope construction;
  const auto& s = LevelBoardSettings::Get();
  auto* g = Stretched("Praise", parent);
  auto* praise = g->AddComponent<MotivationalWords>();
  auto* banner = Sized("Banner", g->transform(), {900, 200});
  auto* group = banner->AddComponent<eng::CanvasGroup>();
  group->SetBlocksRaycasts(false);
  praise->animator = AnimatorOn(banner, "PraiseBanner");
  praise->flashParticles = Sparkles("Flash", banner->transform(), {1, 1, 0.8f, 1}, 18, 420, 34, "star");
  praise->haloParticles = Sparkles("Halo", banner->transform(), {1, 0.9f, 0.5f, 0.8f}, 10, 160, 120, "circle_soft");
  praise->smokeParticles = Sparkles("Smoke", banner->transform(), {1, 0.8f, 0.95f, 0.7f}, 14, 220, 90, "circle_soft");
  auto* word = Stretched("Word", banner->transform());
  praise->wordText = Label(word, static_cast<int>(s.praiseFontSize), praise->fantasticColor);
  auto* shadow = word->AddComponent<eng::Outline>();
  shadow->SetEffectDistance({5, -5});
  praise->uiEffect = shadow;
  banner->SetActive(false);
  return praise;
}

LevelBoardParts BuildLevelBoard(eng::Transform* parent, eng::RectTransform* hiddenTarget, float topInset,
                                float bottomInset) {
  eng::ConstructionScope construction;
  LevelBoardParts parts;
  // Areas by fractions of the screen, so a window of any shape keeps them inside.
  auto* boardArea = Stretched("BoardArea", parent, {0, 0.5f}, {1, 1});
  Rt(boardArea)->SetOffsetMin({44, 20});
  Rt(boardArea)->SetOffsetMax({-44, -topInset});
  auto* previewArea = Stretched("PreviewArea", parent, {0, 0.43f}, {1, 0.5f});
  auto* wheelArea = Stretched("WheelArea", parent, {0, 0}, {1, 0.43f});
  Rt(wheelArea)->SetOffsetMin({40, bottomInset});
  Rt(wheelArea)->SetOffsetMax({-40, -10});
  parts.boardArea = Rt(boardArea);
  parts.previewArea = Rt(previewArea);
  parts.wheelArea = Rt(wheelArea);
  parts.board = BuildWordBoard(boardArea->transform());
  parts.wheel = BuildLetterWheel(wheelArea->transform(), &parts.line);
  parts.shuffle = BuildShuffleButton(wheelArea->transform(), parts.wheel);
  parts.preview = BuildWordPreview(previewArea->transform(), hiddenTarget);
  parts.praise = BuildPraiseBanner(previewArea->transform());
  parts.flights = BuildLetterFlights(parent);
  return parts;
}

void InitializeLevelBoard(LevelSession* session) {
  GEvent_UIWordsPanelController_Initialize board;
  board.session = session;
  board.FireEvent();
  GEvent_LetterControlManager_Initialize wheel;
  wheel.session = session;
  wheel.FireEvent();
}

}  // namespace game
