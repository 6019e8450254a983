// A screen of 500 interface elements laid out and drawn offscreen, the way the game's screens are
// built: a header, a scrolling list of 40 rows (each a horizontal layout of an icon, a label, a
// counter and a button), a grid of 120 letter tiles and a few panels, under a 1080 x 1920 reference
// scaler. Target: at most 2 ms of CPU per frame for layout, mesh updates and the draw list.
//
//   BM_UiFrame            a frame where nothing changes (layout passes, draw list)
//   BM_UiFrameTextChanges a frame where every label changes (text layout and meshes rebuilt)
//   BM_UiRaycast          one pointer raycast through the whole screen
//   BM_UiDrawOffscreen    the frame also filled into a picture by the software renderer
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/draw_list_renderer.h"
#include "engine/render/painter.h"
#include "engine/screen/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/raycast.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_renderer.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace eng;

RectTransform* Rt(GameObject* g) { return static_cast<RectTransform*>(g->transform()); }
RectTransform* Rt(Component* c) { return Rt(c->gameObject()); }

struct Screen500 {
  Engine engine;
  std::vector<Text*> labels;
  int elements = 0;

  GameObject* Make(const std::string& name, Transform* parent) {
    ++elements;
    return ui::CreateUIObject(name, parent);
  }
  Image* Img(const std::string& name, Transform* parent, const char* sprite, Color c) {
    auto* img = Make(name, parent)->AddComponent<Image>();
    img->SetSprite(sprite);
    img->SetColor(c);
    return img;
  }
  Text* Label(const std::string& name, Transform* parent, const std::string& s, int size) {
    auto* t = Make(name, parent)->AddComponent<Text>();
    t->SetText(s);
    t->SetFontSize(size);
    t->SetColor({0.1f, 0.1f, 0.15f, 1});
    t->SetAlignment(TextAnchor::MiddleLeft);
    labels.push_back(t);
    return t;
  }

  explicit Screen500(int width, int height) {
    Log::SetConsole(false);
    Screen::SetSize(width, height);
    GameObject* root = Make("Canvas", nullptr);
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});
    Transform* canvas = root->transform();

    // Header: background, coin counter, two buttons.
    Image* header = Img("Header", canvas, "rounded", {0.2f, 0.4f, 0.8f, 1});
    Rt(header)->SetAnchors({0, 1}, {1, 1});
    Rt(header)->SetPivot({0.5f, 1});
    Rt(header)->SetSizeDelta({-40, 160});
    Rt(header)->SetAnchoredPosition({0, -20});
    auto* hl = header->gameObject()->AddComponent<HorizontalLayoutGroup>();
    hl->SetPadding({20, 20, 20, 20});
    hl->SetSpacing(20);
    for (const char* icon : {"coin", "star", "gear"}) Img(icon, header->transform(), icon, Color::white());
    Label("Coins", header->transform(), "12 345", 48);

    // The list: 40 rows of icon, label, counter, button (6 elements each with the row).
    Image* view = Img("List", canvas, "rounded", {0.95f, 0.95f, 0.97f, 1});
    Rt(view)->SetAnchors({0, 0}, {1, 1});
    Rt(view)->SetSizeDelta({-40, -900});
    Rt(view)->SetAnchoredPosition({0, 150});
    view->gameObject()->AddComponent<RectMask2D>();
    GameObject* content = Make("Content", view->transform());
    Rt(content)->SetAnchors({0, 1}, {1, 1});
    Rt(content)->SetPivot({0.5f, 1});
    auto* vl = content->AddComponent<VerticalLayoutGroup>();
    vl->SetSpacing(10);
    vl->SetChildForceExpandHeight(false);
    auto* fit = content->AddComponent<ContentSizeFitter>();
    fit->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->SetContent(Rt(content));
    scroll->SetHorizontal(false);
    for (int i = 0; i < 40; ++i) {
      Image* row = Img("Row" + std::to_string(i), content->transform(), "rounded_small", Color::white());
      auto* le = row->gameObject()->AddComponent<LayoutElement>();
      le->SetPreferredHeight(110);
      auto* rl = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
      rl->SetPadding({15, 15, 10, 10});
      rl->SetSpacing(15);
      rl->SetChildAlignment(TextAnchor::MiddleLeft);
      rl->SetChildForceExpandWidth(false);
      Image* icon = Img("Icon", row->transform(), "trophy", {1, 0.8f, 0.2f, 1});
      icon->gameObject()->AddComponent<LayoutElement>()->SetPreferredWidth(90);
      Text* name = Label("Name", row->transform(), "Quest number " + std::to_string(i), 36);
      name->gameObject()->AddComponent<LayoutElement>()->SetFlexibleWidth(1);
      Label("Count", row->transform(), std::to_string(i * 3) + "/120", 32);
      Image* button = Img("Claim", row->transform(), "pill", {0.3f, 0.8f, 0.4f, 1});
      button->gameObject()->AddComponent<Button>();
      button->gameObject()->AddComponent<LayoutElement>()->SetPreferredWidth(160);
      Label("ClaimLabel", button->transform(), "Claim", 30);
    }

    // A grid of letter tiles with their letters.
    GameObject* grid = Make("Board", canvas);
    Rt(grid)->SetAnchors({0, 0}, {1, 0});
    Rt(grid)->SetPivot({0.5f, 0});
    Rt(grid)->SetSizeDelta({-40, 700});
    Rt(grid)->SetAnchoredPosition({0, 40});
    auto* gl = grid->AddComponent<GridLayoutGroup>();
    gl->SetCellSize({80, 80});
    gl->SetSpacing({6, 6});
    gl->SetChildAlignment(TextAnchor::MiddleCenter);
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    while (elements < 500) {
      Image* tile = Img("Tile", grid->transform(), "letter_tile", {0.98f, 0.9f, 0.7f, 1});
      if (elements >= 500) break;
      Text* t = Label("Letter", tile->transform(), std::string(1, letters[elements % 26]), 44);
      t->SetAlignment(TextAnchor::MiddleCenter);
    }
    engine.Step(1.0 / 60);
  }
};

void BM_UiFrame(benchmark::State& state) {
  Screen500 s(1080, 1920);
  DrawList list;
  for (auto _ : state) {
    s.engine.Step(1.0 / 60);
    UIRenderer::Build(list);
    benchmark::DoNotOptimize(list.commands.data());
  }
  state.counters["elements"] = s.elements;
  state.counters["commands"] = static_cast<double>(list.size());
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMillisecond);

void BM_UiFrameTextChanges(benchmark::State& state) {
  Screen500 s(1080, 1920);
  DrawList list;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (size_t i = 0; i < s.labels.size(); ++i) s.labels[i]->SetText(std::to_string(frame + static_cast<int>(i)));
    s.engine.Step(1.0 / 60);
    UIRenderer::Build(list);
    benchmark::DoNotOptimize(list.commands.data());
  }
  state.counters["labels"] = static_cast<double>(s.labels.size());
}
BENCHMARK(BM_UiFrameTextChanges)->Unit(benchmark::kMillisecond);

void BM_UiRaycast(benchmark::State& state) {
  Screen500 s(1080, 1920);
  std::vector<RaycastResult> hits;
  for (auto _ : state) {
    ui::RaycastAll({540, 1200}, hits);
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_UiRaycast)->Unit(benchmark::kMicrosecond);

void BM_UiDrawOffscreen(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Screen500 s(w, h);
  DrawList list;
  OffscreenTarget target(w, h);
  for (auto _ : state) {
    s.engine.Step(1.0 / 60);
    UIRenderer::Build(list);
    DrawListRenderer::Draw(list, target.painter());
  }
}
BENCHMARK(BM_UiDrawOffscreen)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
