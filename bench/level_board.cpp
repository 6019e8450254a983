// A frame of the level screen's playing parts: the wheel of 8 letters mid-drag (line and preview
// following the finger), a board of 13 words and letter tiles in the air, laid out and drawn into a
// draw list. Target: at most 1 ms of CPU per frame.
//
//   BM_LevelBoardFrame     one frame: the step (input, drag events, line, flights, layout) and the
//                          draw list
//   BM_PressReachesWheel   a press fed before a frame is in the selection when that frame ends
//                          (counter same_frame = 1)
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/Plinkett/UI/GameParticles.h"
#include "TolvanPlugins/Plinkett/UI/LetterControlManager.h"
#include "TolvanPlugins/Plinkett/UI/PreviewController.h"
#include "TolvanPlugins/Plinkett/UI/SingleLetter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/screen/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/ui_renderer.h"
#include "engine/ui/ui_system.h"
#include "game/level_board.h"

namespace {

struct LevelScreen {
  eng::Engine engine;
  std::shared_ptr<LevelSession> session = std::make_shared<LevelSession>(false);
  game::LevelBoardParts parts;

  LevelScreen() {
    eng::Log::SetConsole(false);
    eng::Screen::SetSize(1080, 1920);
    LevelParameters p(10, "Game", 0);
    p._wordsToFind = {"adjusted", "just", "dated", "dudes", "adjust", "jade", "jets",
                      "adds",     "dads", "duds",  "jest",  "duet",   "dud"};
    session->StartSession(p, 1, 0, false);
    auto* root = eng::ui::CreateUIObject("Level");
    root->AddComponent<eng::Canvas>();
    auto* scaler = root->AddComponent<eng::CanvasScaler>();
    scaler->SetUiScaleMode(eng::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});
    parts = game::BuildLevelBoard(root->transform());
    Step();
    game::InitializeLevelBoard(session.get());
    for (int i = 0; i < 60; ++i) Step();
  }
  void Step() { engine.Step(1.0 / 60); }
  eng::Vec2 TileAt(size_t i) const {
    eng::Vec3 p = parts.wheel->usedLetters[i]->transform()->position();
    return {p.x, p.y};
  }
  // Eight tiles flying slowly to a corner of the screen.
  void Launch() {
    GEvent_Controller_UILetterController_WordHidden e;
    e.word = "adjusted";
    e.PreviewTransform = parts.preview->myRectTransform();
    e.TargetTransform = parts.boardArea;
    e.keys_AnimationTime = 1000;
    e.FireEvent();
  }
};

void BM_LevelBoardFrame(benchmark::State& state) {
  LevelScreen s;
  s.Launch();
  eng::Input::FeedMouseButton(0, true, s.TileAt(0));
  s.Step();
  eng::Input::FeedMouseMove(s.TileAt(1));
  for (int i = 0; i < 10; ++i) s.Step();
  eng::DrawList list;
  int frame = 0;
  const eng::Vec2 a = s.TileAt(1), b = s.TileAt(4);
  for (auto _ : state) {
    ++frame;
    const float t = 0.3f + 0.2f * static_cast<float>(frame % 2);  // the finger keeps moving, between tiles
    eng::Input::FeedMouseMove({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    s.Step();
    eng::UIRenderer::Build(list);
    benchmark::DoNotOptimize(list.commands.data());
  }
  state.counters["selected"] = static_cast<double>(SingleLetter::clickedLetters().size());
  state.counters["flying"] = s.parts.flights->Flying();
  state.counters["commands"] = static_cast<double>(list.size());
}
BENCHMARK(BM_LevelBoardFrame)->Unit(benchmark::kMillisecond);

void BM_PressReachesWheel(benchmark::State& state) {
  LevelScreen s;
  int sameFrame = 1;
  for (auto _ : state) {
    eng::Input::FeedMouseButton(0, true, s.TileAt(2));
    s.Step();
    if (SingleLetter::clickedLetters().empty()) sameFrame = 0;
    state.PauseTiming();
    eng::Input::FeedMouseButton(0, false, s.TileAt(2));
    s.Step();
    s.Step();
    state.ResumeTiming();
  }
  state.counters["same_frame"] = sameFrame;
}
BENCHMARK(BM_PressReachesWheel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
