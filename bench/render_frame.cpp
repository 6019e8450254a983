// A screen of 500 interface elements (400 images over a mix of sliced, icon and plain sprites, 100
// labels) laid out and drawn offscreen at the 1080 x 1920 reference size. Target: at most 2 ms of
// CPU per frame for layout and draw-list building; the software fill of the picture is measured
// apart (our software rasteriser, engine/render/soft_raster.h; a window draws with its own GPU
// renderer).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/draw_list_renderer.h"
#include "engine/render/painter.h"
#include "engine/screen/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_renderer.h"

namespace {

struct Scene {
  eng::Engine engine;
  Scene(int width, int height) {
    eng::Log::SetConsole(false);
    eng::Screen::SetSize(width, height);
    auto* root = eng::GameObject::Create("Canvas");
    root->AddComponent<eng::RectTransform>();
    root->AddComponent<eng::Canvas>();
    auto* scaler = root->AddComponent<eng::CanvasScaler>();
    scaler->SetUiScaleMode(eng::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});
    const char* sprites[] = {"rounded", "circle", "coin", "letter_tile", "star", "UISprite", "", "pill"};
    for (int i = 0; i < 500; ++i) {
      auto* rt = eng::GameObject::Create("e" + std::to_string(i), root->transform())->AddComponent<eng::RectTransform>();
      rt->SetAnchors({0, 0}, {0, 0});
      rt->SetSizeDelta({96, 72});
      rt->SetAnchoredPosition({60.0f + (i % 20) * 50.0f, 60.0f + (i / 20) * 72.0f});
      if (i % 5 == 4) {
        auto* t = rt->gameObject()->AddComponent<eng::Text>();
        t->SetText("Palabra " + std::to_string(i));
        t->SetFontSize(28);
        t->SetColor(eng::Color(0.1f, 0.1f, 0.1f));
      } else {
        auto* img = rt->gameObject()->AddComponent<eng::Image>();
        img->SetSprite(sprites[i % 8]);
        img->SetColor(eng::Color(0.3f + (i % 7) * 0.1f, 0.6f, 0.9f - (i % 5) * 0.1f));
      }
    }
    engine.Step(1.0 / 60);
  }
};

// Layout, meshes and the draw list: the CPU side of every frame.
void BM_BuildDrawList(benchmark::State& state) {
  Scene scene(1080, 1920);
  eng::DrawList list;
  for (auto _ : state) {
    scene.engine.Step(1.0 / 60);
    eng::UIRenderer::Build(list);
    benchmark::DoNotOptimize(list.commands.data());
  }
  state.counters["commands"] = static_cast<double>(list.size());
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMillisecond);

// The same frame, also filled into a picture by the software renderer, at a given size.
void BM_DrawOffscreen(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Scene scene(w, h);
  eng::DrawList list;
  eng::OffscreenTarget target(w, h);
  for (auto _ : state) {
    scene.engine.Step(1.0 / 60);
    eng::UIRenderer::Build(list);
    target.painter().Clear(eng::Color::black());
    eng::DrawListRenderer::Draw(list, target.painter());
  }
  state.counters["submissions"] = target.painter().submissions();
}
BENCHMARK(BM_DrawOffscreen)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
