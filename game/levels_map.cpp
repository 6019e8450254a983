#include "game/levels_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/UI/GameLook.h"
#include "TolvanPlugins/BasicTools/UI/Template_Animation_UIPanel.h"
#include "TolvanPlugins/BasicTools/TouchManager/TouchManager.h"
#include "TolvanPlugins/LevelsMenu/LevelsMenuManager.h"
#include "TolvanPlugins/LevelsMenu/LevelsMenuScrollManager.h"
#include "TolvanPlugins/LevelsMenu/MapLine/MapLine.h"
#include "TolvanPlugins/LevelsMenu/PopUpPanel_MenuLevel.h"
#include "TolvanPlugins/LevelsMenu/TileButtonSlate.h"
#include "TolvanPlugins/Quests/Quest.h"
#include "TolvanPlugins/Quests/UI/MenuLevelQuestSlate.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationText.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/screen/camera.h"
#include "engine/screen/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/line_renderer.h"
#include "engine/ui/widgets.h"
#include "game/menu_screens.h"

namespace game {
namespace {

using eng::ui::PlacedRect;
using eng::ui::RectOf;
namespace Palette = GameLook::Palette;

constexpr float kPageHeight = 2160;          // page units; the page spans the camera's whole height
constexpr float kPageScale = 10.0f / 2160;   // world units per page unit (the camera shows 10 high)
constexpr int kTilesPerPortraitPage = 6;
constexpr int kTilesPerLandscapePage = 10;
constexpr std::array<const char*, 4> kPageThemes = {"bg_meadow", "bg_ocean", "bg_sunset", "bg_lavender"};

// Where the tiles of a page sit, as fractions of the page: a winding road from the bottom up
// (portrait) or from left to right (landscape).
eng::Vec2 TileSpot(bool landscape, int k) {
  if (landscape) return {0.08f + 0.0933f * static_cast<float>(k), k % 2 == 0 ? 0.36f : 0.62f};
  static constexpr std::array<eng::Vec2, kTilesPerPortraitPage> spots = {
      eng::Vec2{0.30f, 0.17f}, {0.70f, 0.29f}, {0.33f, 0.43f}, {0.68f, 0.57f}, {0.32f, 0.71f}, {0.66f, 0.83f}};
  return spots[static_cast<size_t>(k)];
}

eng::Image* Picture(eng::Transform* parent, const std::string& name, const std::string& sprite, eng::Vec2 position,
                    eng::Vec2 size, eng::Color color = Palette::Paper) {
  auto* image = PlacedRect(name, parent, position, size)->AddComponent<eng::Image>();
  image->SetSprite(sprite);
  image->SetColor(color);
  image->SetRaycastTarget(false);
  return image;
}

void TextShadow(eng::Text* text, float alpha = 0.35f, float distance = 4) {
  auto* shadow = text->gameObject()->AddComponent<eng::Shadow>();
  shadow->SetEffectColor({0.05f, 0.04f, 0.12f, alpha});
  shadow->SetEffectDistance({0, -distance});
}

// The open tile's slow breathing: "lowPulse_loop" scales the tile's body up and down; "none" rests.
std::shared_ptr<const eng::AnimatorController> PulseController() {
  static const auto controller = [] {
    auto c = std::make_shared<eng::AnimatorController>();
    c->name = "TilePulse";
    eng::AnimatorLayer layer;
    layer.name = "Base";
    eng::AnimatorState none;
    none.name = "none";
    none.clip.name = "none";
    none.clip.length = 1;
    none.clip.loop = true;
    eng::AnimatorState pulse;
    pulse.name = "lowPulse_loop";
    pulse.clip.name = "lowPulse_loop";
    pulse.clip.length = 1.2f;
    pulse.clip.loop = true;
    eng::PropertyTrack grow;
    grow.property = "localScale";
    grow.curve = eng::AnimationCurve({eng::Keyframe(0, 1), eng::Keyframe(0.6f, 1.08f), eng::Keyframe(1.2f, 1)});
    pulse.clip.tracks.push_back(grow);
    layer.states = {none, pulse};
    layer.defaultState = "none";
    c->layers.push_back(layer);
    return c;
  }();
  return controller;
}

// A smooth path through the given spots (Catmull-Rom, `steps` points per span).
std::vector<eng::Vec2> SmoothPath(const std::vector<eng::Vec2>& spots, int steps = 12) {
  std::vector<eng::Vec2> out;
  if (spots.size() < 2) return spots;
  auto at = [&](int i) { return spots[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(spots.size()) - 1))]; };
  for (int i = 0; i + 1 < static_cast<int>(spots.size()); ++i) {
    const eng::Vec2 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    for (int k = 0; k < steps; ++k) {
      const float t = static_cast<float>(k) / steps, t2 = t * t, t3 = t2 * t;
      auto axis = [&](float a, float b, float c, float d) {
        return 0.5f * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (3 * b - a - 3 * c + d) * t3);
      };
      out.push_back({axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y)});
    }
  }
  out.push_back(spots.back());
  return out;
}

// The page's road through its tiles (drawn by a path line) with gold marks travelling along it.
void BuildRoad(eng::Transform* page, bool landscape, int index, int tiles, bool continues) {
  const eng::Vec2 design = landscape ? eng::Vec2{1920, 1080} : eng::Vec2{1080, 1920};
  auto toDesign = [&](eng::Vec2 f) { return eng::Vec2{(f.x - 0.5f) * design.x, (f.y - 0.5f) * design.y}; };
  std::vector<eng::Vec2> spots;
  if (tiles > 0) {
    const eng::Vec2 first = TileSpot(landscape, 0);
    const eng::Vec2 entry = landscape ? eng::Vec2{-0.04f, first.y} : eng::Vec2{index == 0 ? first.x : 0.86f, -0.04f};
    spots.push_back(toDesign(entry));
  }
  for (int k = 0; k < tiles; ++k) spots.push_back(toDesign(TileSpot(landscape, k)));
  if (continues) {
    const eng::Vec2 last = TileSpot(landscape, tiles - 1);
    spots.push_back(toDesign(landscape ? eng::Vec2{1.04f, last.y} : eng::Vec2{0.86f, 1.04f}));
  }
  const std::vector<eng::Vec2> path = SmoothPath(spots);
  auto line = [&](const std::string& name, eng::Color color, float thickness) {
    auto* g = eng::ui::StretchedRect(name, page);
    g->SetActive(false);
    g->AddComponent<CatmullRomSpline>()->points = path;
    auto* renderer = g->AddComponent<eng::UILineRenderer>();
    renderer->SetColor(color);
    renderer->SetLineThickness(thickness);
    renderer->SetRaycastTarget(false);
    g->AddComponent<MapLine>()->OriginalResolution = design;
    return renderer;
  };
  auto* road = line("Road", {1, 1, 1, 0.6f}, 78);
  auto* marks = line("Marks", {1, 0.86f, 0.35f, 0.95f}, 16);
  marks->SetLineList(true);
  marks->SetClampOverDistance(true);
  marks->SetDistanceCounter(44);
  auto* moving = marks->gameObject()->AddComponent<MapLineAnimated>();
  moving->speed = 36;
  moving->Animate = true;
  road->gameObject()->SetActive(true);
  marks->gameObject()->SetActive(true);
}

// Makes the whole rectangle a button that squashes when pressed and shakes when refused.
TButton* Pressable(eng::GameObject* root) {
  root->AddComponent<eng::RaycastGraphic>();
  auto* pressAnimator = root->AddComponent<eng::Animator>();
  pressAnimator->SetController(GameLook::ButtonController());
  auto* button = root->AddComponent<TButton>();
  button->_myAnimator.Reset(pressAnimator);
  button->Animate_Disabled = true;
  button->sound_disabled = true;
  return button;
}

// One tile button: a round tile with its number, a soft shadow, pressable, breathing while open.
TileButtonSlate* BuildTile(eng::Transform* parent, int number, eng::Vec2 spot, float size) {
  auto* root = eng::ui::CreateUIObject("Tile_" + std::to_string(number), parent);
  RectOf(root)->SetAnchors(spot, spot);
  RectOf(root)->SetSizeDelta({size, size});
  auto* button = Pressable(root);

  auto* body = PlacedRect("Body", root->transform(), {0, 0}, {size, size});
  auto* pulse = body->AddComponent<eng::Animator>();
  pulse->SetController(PulseController());
  Picture(body->transform(), "Shadow", "circle_soft", {0, -size * 0.06f}, {size * 1.12f, size * 1.12f}, Palette::Shadow);
  auto* image = Picture(body->transform(), "Image", "map_tile_open_0", {0, 0}, {size, size});
  auto* label = GameLook::MakeLabel(body->transform(), "Number", std::to_string(number), {0, size * 0.04f},
                                    {size * 0.7f, size * 0.42f}, static_cast<int>(size * 0.3f), Palette::Paper);
  TextShadow(label, 0.4f, size * 0.015f);

  auto* slate = root->AddComponent<TileButtonSlate>();
  slate->TileNumber = number;
  slate->ListOfLevels = NO_DBREADER::GetLevelsAtTile(number).value_or(std::vector<int>{});
  slate->LevelText = label;
  slate->TileImage = image;
  slate->TileLockedImg = "map_tile_locked";
  slate->TileBeatedImg = "map_tile_beaten";
  slate->TileUnlockedImgs = {"map_tile_open_0", "map_tile_open_1", "map_tile_open_2", "map_tile_open_3",
                             "map_tile_open_4"};
  slate->myButton = button;
  slate->TmpltAnimator = pulse;
  eng::Ref<TileButtonSlate> ref(slate);
  button->OnClick.AddListener([ref] {
    if (auto* s = ref.get()) s->Clicked();
  });
  return slate;
}

// The tiles the levels-path quests stand at (each quest tile sits on the road just after its tile);
// none while the map quests are not in use.
std::set<int> QuestTiles() {
  std::set<int> tiles;
  if (!LevelsMenuManager_Template::UseQuestSystem()) return tiles;
  if (auto quests = NO_DBREADER::GetAllLevelsQuest())
    for (const auto& quest : *quests)
      if (quest) tiles.insert(quest->TileToPlaceAfter());
  return tiles;
}

// Where the quest tile after the page's tile `k` sits: halfway to the next tile, or a little way
// along the road towards the page's edge after the page's last tile.
eng::Vec2 QuestSpot(bool landscape, int k, int tilesOnPage) {
  const eng::Vec2 here = TileSpot(landscape, k);
  if (k + 1 < tilesOnPage) {
    const eng::Vec2 next = TileSpot(landscape, k + 1);
    return {(here.x + next.x) / 2, (here.y + next.y) / 2};
  }
  const eng::Vec2 edge = landscape ? eng::Vec2{1.04f, here.y} : eng::Vec2{0.86f, 1.04f};
  return {here.x + (edge.x - here.x) * 0.4f, here.y + (edge.y - here.y) * 0.4f};
}

// A quest tile: a round badge with the quest's flag and, under it, the progress or "Locked".
MenuLevelQuestSlate* BuildQuestTile(eng::Transform* parent, int tile, eng::Vec2 spot, float size) {
  auto* root = eng::ui::CreateUIObject("QuestTile_" + std::to_string(tile), parent);
  RectOf(root)->SetAnchors(spot, spot);
  RectOf(root)->SetSizeDelta({size, size});
  root->AddComponent<eng::RaycastGraphic>();
  auto* button = root->AddComponent<eng::Button>();
  Picture(root->transform(), "Shadow", "circle_soft", {0, -size * 0.06f}, {size * 1.12f, size * 1.12f}, Palette::Shadow);
  auto* image = Picture(root->transform(), "Image", "map_quest_hidden", {0, 0}, {size, size});
  // The text keeps inside the round badge down to its lowest line (a longer word, French
  // "Verrouillé", shrinks).
  auto* backing = PlacedRect("TextBacking", root->transform(), {0, -size * 0.2f}, {size * 0.62f, size * 0.36f});
  auto* label = GameLook::MakeLabel(backing->transform(), "LevelText", "", {0, 0}, {size * 0.62f, size * 0.36f},
                                    static_cast<int>(size * 0.15f), Palette::Paper);
  label->SetResizeTextForBestFit(true);
  label->SetResizeTextMinSize(12);
  label->SetResizeTextMaxSize(static_cast<int>(size * 0.15f));
  label->SetLineSpacing(0.85f);
  TextShadow(label, 0.45f, size * 0.012f);
  backing->SetActive(false);

  auto* slate = root->AddComponent<MenuLevelQuestSlate>();
  slate->TileNumber = tile;
  slate->LevelText = label;
  slate->TileImage = image;
  slate->TextBacking = backing;
  slate->TileCompletedImg = "map_quest_done";
  slate->TileUncompletedImg = "map_quest_open";
  slate->TileHiddenImg = "map_quest_hidden";
  eng::Ref<MenuLevelQuestSlate> ref(slate);
  button->onClick.Add([ref] {
    if (auto* s = ref.get()) s->Clicked();
  });
  return slate;
}

// One page: a world canvas the camera's height, with its background, its road, its tiles and the
// quest tiles among them.
TileCanvas* BuildPage(bool landscape, int index, int firstTile, int tiles, int perPage, const std::set<int>& questTiles) {
  const float ratio = landscape ? 16.0f / 9 : 9.0f / 16;
  const eng::Vec2 size{std::floor(ratio * kPageHeight), kPageHeight};
  auto* root = eng::ui::CreateUIObject(std::string(landscape ? "PageLandscape_" : "PagePortrait_") +
                                       std::to_string(index + 1));
  RectOf(root)->SetSizeDelta(size);
  root->transform()->SetLocalScale({kPageScale, kPageScale, 1});
  auto* canvas = root->AddComponent<eng::Canvas>();
  canvas->SetRenderMode(eng::RenderMode::WorldSpace);  // seen by the map's camera
  canvas->SetSortingOrder(6);
  root->AddComponent<eng::GraphicRaycaster>();

  auto* background = eng::ui::StretchedRect("Image", root->transform());
  auto* backgroundCanvas = background->AddComponent<eng::Canvas>();
  backgroundCanvas->SetOverrideSorting(true);
  backgroundCanvas->SetSortingOrder(4);
  auto* backgroundImage = background->AddComponent<eng::Image>();
  backgroundImage->SetSprite(kPageThemes[static_cast<size_t>(index) % kPageThemes.size()]);
  backgroundImage->SetRaycastTarget(false);

  auto* panelObject = eng::ui::StretchedRect("Tiles", root->transform());
  auto* panel = panelObject->AddComponent<TileButtonsPanel>();
  auto* helper = panelObject->AddComponent<TileButtonsPanel_EditorHelper>();
  helper->StartNumber = firstTile;
  helper->NumberOfTiles = tiles;
  helper->PanelTransformToSpawnIn = panelObject->transform();
  // The road runs on to the next page when there is one.
  BuildRoad(panelObject->transform(), landscape, index, tiles, tiles == perPage && firstTile + tiles <= NO_DBREADER::GetMaxTile());
  const float tileSize = landscape ? 330 : 300;
  for (int k = 0; k < tiles; ++k)
    panel->TileList.emplace_back(BuildTile(panelObject->transform(), firstTile + k, TileSpot(landscape, k), tileSize));
  for (int k = 0; k < tiles; ++k) {
    if (!questTiles.count(firstTile + k)) continue;
    helper->QuestOnThisPage.push_back(firstTile + k);
    BuildQuestTile(panelObject->transform(), firstTile + k, QuestSpot(landscape, k, tiles), tileSize * 0.56f);
  }

  auto* page = root->AddComponent<TileCanvas>();
  page->MoneyPositionRT = RectOf(PlacedRect("MoneyPosition", root->transform(), {0, -120}, {10, 10}, {0.5f, 1}));
  root->SetActive(false);  // the map's start-up activates the pages
  return page;
}

std::vector<eng::Ref<TileCanvas>> BuildPages(bool landscape) {
  const int perPage = landscape ? kTilesPerLandscapePage : kTilesPerPortraitPage;
  const int count = NO_DBREADER::GetMaxTile();
  std::vector<eng::Ref<TileCanvas>> pages;
  const std::set<int> questTiles = QuestTiles();
  const int pageCount = std::max(1, (count + perPage - 1) / perPage);  // one empty page without tiles
  for (int p = 0; p < pageCount; ++p) {
    const int first = 1 + p * perPage;
    pages.emplace_back(
        BuildPage(landscape, p, first, std::clamp(count - p * perPage, 0, perPage), perPage, questTiles));
  }
  return pages;
}

eng::GameObject* OverlayCanvas(const std::string& name, int sortingOrder, eng::Transform* parent = nullptr) {
  auto* root = eng::ui::CreateUIObject(name, parent);
  auto* canvas = root->AddComponent<eng::Canvas>();
  canvas->SetSortingOrder(sortingOrder);
  eng::ui::AddReferenceScaler(root);
  root->AddComponent<eng::GraphicRaycaster>();
  return root;
}

TButton* IconButton(eng::Transform* parent, const std::string& name, const std::string& icon, eng::Vec2 position,
                    float size, GameLook::ButtonStyle style, eng::Vec2 anchor) {
  auto* b = GameLook::MakeButton(parent, name, "", position, {size, size}, style);
  RectOf(b->gameObject())->SetAnchors(anchor, anchor);
  Picture(b->transform(), "Icon", icon, {0, 3}, {size * 0.56f, size * 0.56f});
  return b;
}

// The previous and next page buttons of one orientation, along the bottom edge.
eng::GameObject* PageButtons(eng::Transform* parent, bool landscape, LevelsMenuScrollManager* scroll) {
  auto* overlay = eng::ui::StretchedRect(landscape ? "PageButtonsLandscape" : "PageButtonsPortrait", parent);
  const float size = landscape ? 130 : 150;
  auto* previous = IconButton(overlay->transform(), "Previous", "arrow_left", {110, 120}, size,
                              GameLook::ButtonStyle::Blue, {0, 0});
  auto* next = IconButton(overlay->transform(), "Next", "arrow_right", {-110, 120}, size, GameLook::ButtonStyle::Blue,
                          {1, 0});
  eng::Ref<LevelsMenuScrollManager> ref(scroll);
  previous->OnClick.AddListener([ref] {
    if (auto* s = ref.get()) s->GoToPreviousPage();
  });
  next->OnClick.AddListener([ref] {
    if (auto* s = ref.get()) s->GoToNextPage();
  });
  if (landscape) {
    scroll->PreviousPageButton_Landscape = previous;
    scroll->NextPageButton_Landscape = next;
    scroll->OverlayCanvas_Landscape = overlay;
  } else {
    scroll->PreviousPageButton_Portrait = previous;
    scroll->NextPageButton_Portrait = next;
    scroll->OverlayCanvas_Portrait = overlay;
  }
  return overlay;
}

void BuildTopBar(eng::Transform* parent, LevelsMenuManager* manager) {
  auto* bar = PlacedRect("TopBar", parent, {0, -100}, {0, 150}, {0.5f, 1});
  RectOf(bar)->SetAnchors({0, 1}, {1, 1});
  RectOf(bar)->SetSizeDelta({0, 150});
  auto* back = IconButton(bar->transform(), "Back", "home", {90, 0}, 120, GameLook::ButtonStyle::Blue, {0, 0.5f});
  eng::Ref<LevelsMenuManager> ref(manager);
  back->OnClick.AddListener([ref] {
    if (auto* m = ref.get()) m->BackToMenu();
  });
  auto* pill = eng::ui::PlacedRect("TitlePill", bar->transform(), {0, 0}, {420, 110});
  eng::ui::AddImage(pill, "pill", {0.1f, 0.07f, 0.25f, 0.45f});
  pill->GetComponent<eng::Image>()->SetRaycastTarget(false);
  TextShadow(Words(pill->transform(), "<MAP>", {0, 3}, {380, 90}, 64, Palette::Paper));
}

// The tile pop-up: a dark cover, a card with the tile's number, the level buttons and Play.
PopUpPanel_MenuLevel* BuildTilePopUp() {
  auto* root = OverlayCanvas("TilePopUp", 60);
  auto* popUp = root->AddComponent<PopUpPanel_MenuLevel>();
  auto* main = eng::ui::StretchedRect("MainPopUpPanel", root->transform());
  auto* cover = eng::ui::StretchedRect("Cover", main->transform());
  eng::ui::AddImage(cover, "white", {0.04f, 0.03f, 0.1f, 0.6f}, false);

  auto* holder = PlacedRect("Holder", main->transform(), {0, -40}, {860, 820});
  auto* card = GameLook::MakePanel(holder->transform(), "Card", {0, 0}, {860, 820});
  auto* animator = holder->AddComponent<eng::Animator>();
  animator->SetController(GameLook::PanelController());
  auto* panel = holder->AddComponent<Template_Animation_UIPanel>();
  panel->_anim = animator;
  popUp->myAnimator = panel;

  // The tile's badge over the card's top edge: its number on a gold disc.
  auto* badge = PlacedRect("Badge", card->transform(), {0, 410}, {250, 250});
  GameLook::MakeShadow(badge->transform(), {0, -6}, {220, 220}, 26);
  Picture(badge->transform(), "Disc", "map_tile_open_0", {0, 0}, {250, 250});
  auto* number = GameLook::MakeLabel(badge->transform(), "LevelNumberText", "", {0, 10}, {190, 110}, 92, Palette::Paper);
  TextShadow(number, 0.4f, 5);
  popUp->LevelNumberText = number;
  Words(card->transform(), "<TILE>", {0, 215}, {600, 90}, 64, Palette::Ink);

  auto* levels = PlacedRect("Levels", card->transform(), {0, 0}, {780, 300});
  auto* grid = levels->AddComponent<eng::GridLayoutGroup>();
  grid->SetCellSize({160, 180});
  grid->SetSpacing({24, 24});
  grid->SetConstraint(eng::GridLayoutGroup::Constraint::FixedColumnCount);
  grid->SetConstraintCount(4);
  grid->SetChildAlignment(eng::TextAnchor::MiddleCenter);
  popUp->LevelsParent = levels->transform();
  popUp->ButtonSlatePrefab = kLevelSlateTemplate;

  auto* play = GameLook::MakeButton(card->transform(), "Play", "", {0, -270}, {540, 170}, GameLook::ButtonStyle::Green);
  TextShadow(GameLook::MakeIconCaption(play->transform(), "play", 78, "<PLAY>", {0, 4}, {480, 130}, 84, Palette::Paper));
  popUp->PlayButtonAnimator = play->myAnimator();
  auto* close = GameLook::MakeButton(card->transform(), "Close", "", {370, 350}, {110, 110}, GameLook::ButtonStyle::Orange);
  Picture(close->transform(), "Icon", "cross", {0, 2}, {54, 54});
  eng::Ref<PopUpPanel_MenuLevel> ref(popUp);
  play->OnClick.AddListener([ref] {
    if (auto* p = ref.get()) p->Play();
  });
  close->OnClick.AddListener([ref] {
    if (auto* p = ref.get()) p->DeactivatePopUp();
  });
  popUp->MainPopUpPanel = main;
  main->SetActive(false);
  return popUp;
}

// A level button of the pop-up: a white card with the level's star and its number; an orange ring
// shows the selection.
eng::GameObject* BuildLevelSlate(eng::Transform* parent) {
  auto* root = eng::ui::CreateUIObject("LevelPopUpSlate", parent);
  RectOf(root)->SetSizeDelta({160, 180});
  auto* button = Pressable(root);
  auto* selected = PlacedRect("Selected", root->transform(), {0, 0}, {178, 198});
  eng::ui::AddImage(selected, "rounded", Palette::Orange);
  selected->GetComponent<eng::Image>()->SetRaycastTarget(false);
  auto* card = PlacedRect("Card", root->transform(), {0, 0}, {156, 176});
  eng::ui::AddImage(card, "rounded", Palette::PaperShade);
  card->GetComponent<eng::Image>()->SetRaycastTarget(false);
  auto* star = Picture(root->transform(), "Star", "map_star_open", {0, 18}, {112, 112});
  auto* number = GameLook::MakeLabel(root->transform(), "Number", "", {0, -62}, {140, 46}, 38, Palette::InkSoft);

  auto* slate = root->AddComponent<LevelPopUpSlate>();
  slate->SelectedEffect = selected;
  slate->ButtonImage = star;
  slate->Number = number;
  slate->StarLockedImg = "map_star_locked";
  slate->StarUnlockedImg = "map_star_open";
  slate->StarBeatedImg = "map_star_beaten";
  slate->Button = button;
  eng::Ref<LevelPopUpSlate> ref(slate);
  button->OnClick_zero.AddListener([ref] {
    if (auto* s = ref.get()) s->Clicked();
  });
  selected->SetActive(false);
  return root;
}

}  // namespace

void BuildLevelsMenuScene(eng::Scene&) {
  auto* managerObject = eng::GameObject::Create("LevelsMenuManager");
  auto* manager = managerObject->AddComponent<LevelsMenuManager>();

  auto* cameraObject = eng::GameObject::Create("MapCamera");
  cameraObject->SetTag("MainCamera");
  cameraObject->transform()->SetPosition({0, 0, -10});
  auto* camera = cameraObject->AddComponent<eng::Camera>();
  camera->SetOrthographicSize(5);
  camera->SetBackgroundColor(eng::Color::FromBytes(34, 30, 60));
  auto* scroll = cameraObject->AddComponent<LevelsMenuScrollManager>();
  scroll->TileCanvases_Portrait = BuildPages(false);
  scroll->TileCanvases_Landscape = BuildPages(true);
  managerObject->AddComponent<TouchManager>();  // swipes turn the pages

  auto* chrome = OverlayCanvas("MapChrome", 20);
  BuildTopBar(chrome->transform(), manager);
  PageButtons(chrome->transform(), false, scroll);
  PageButtons(chrome->transform(), true, scroll);
  BuildTilePopUp();
}

void RegisterLevelsMap(eng::Engine& engine) {
  engine.RegisterScene("LevelsMenu", BuildLevelsMenuScene);
  engine.RegisterTemplate(kLevelSlateTemplate, [](eng::Transform* parent) { return BuildLevelSlate(parent); });
}

}  // namespace game
