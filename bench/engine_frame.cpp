// Cost of one engine frame with many updating behaviours and many waiting routines.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

class Spinner : public eng::Behaviour {
 public:
  float angle = 0;
  void Update() override { angle += 90.0f * eng::Time::deltaTime(); }
};

class Host : public eng::Behaviour {};

eng::Routine Waiter(int& wakes) {
  while (true) {
    co_await eng::WaitForSeconds{1000.0f};
    ++wakes;
  }
}

void BM_Frame(benchmark::State& state) {
  const int behaviours = static_cast<int>(state.range(0));
  const int routines = static_cast<int>(state.range(1));
  eng::Engine engine;
  for (int i = 0; i < behaviours; ++i) eng::GameObject::Create("spinner")->AddComponent<Spinner>();
  auto* host = eng::GameObject::Create("host")->AddComponent<Host>();
  int wakes = 0;
  for (int i = 0; i < routines; ++i) host->StartCoroutine(Waiter(wakes));
  engine.Step(1.0 / 60);
  for (auto _ : state) engine.Step(1.0 / 60);
  state.counters["behaviours"] = behaviours;
  state.counters["routines"] = routines;
  benchmark::DoNotOptimize(wakes);
}
BENCHMARK(BM_Frame)->Args({10000, 10000})->Args({10000, 0})->Args({0, 10000})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
