// Stamping a generated co-operative level into the tile grid, the batched rebuild against the
// literal rebuild after every tile, and the making of one candidate plan. The plan is the same
// for both stamps: one drawn from a fixed seed at the difficulty of the late levels.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/core/random.h"
#include "engine/resources/resources.h"
#include "game/generation/coop_difficulty.h"
#include "game/generation/level_generator.h"
#include "game/scenes/standalone_level.h"

namespace {

using Clock = std::chrono::steady_clock;

// A level scene of its own with the shipped pieces, a seeded random source and a generator.
struct GenerationScene {
  GenerationScene() : resources(TANKS_SOURCE_DIR "/assets"), random(7), level(&resources) {
    level.services.Set(&random);
    generator = &level.scene->CreateObject("LevelGenerator").Add<game::LevelGenerator>();
    generator->options = game::DefaultCoopDifficulties().back().options;
  }
  eng::Resources resources;
  eng::Random random;
  game::StandaloneLevel level;
  game::LevelGenerator* generator = nullptr;
};

double batchedSeconds = 0;

// Seconds per stamp of the same plan into a fresh scene, timed around the stamp alone.
double Stamp(benchmark::State& state, bool literal) {
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<GenerationScene>();
    const auto plan = s->generator->GenerateHalls();
    s->level.level->refreshAtOnce = literal;
    state.ResumeTiming();
    const auto start = Clock::now();
    plan->Stamp(*s->level.level);
    s->level.level->EnsureRefreshed();  // what the next frame would do
    total += std::chrono::duration<double>(Clock::now() - start).count();
    state.PauseTiming();
    state.counters["sections"] = plan->area();
    state.counters["rebuilds"] = static_cast<double>(s->level.level->RefreshCount());
    s.reset();
    state.ResumeTiming();
  }
  return state.iterations() ? total / static_cast<double>(state.iterations()) : 0;
}

void BM_StampBatched(benchmark::State& state) {
  batchedSeconds = Stamp(state, false);
}

void BM_StampLiteral(benchmark::State& state) {
  const double each = Stamp(state, true);
  if (batchedSeconds > 0) state.counters["literal_x"] = each / batchedSeconds;
}

void BM_Candidate(benchmark::State& state) {
  GenerationScene s;
  for (auto _ : state) benchmark::DoNotOptimize(s.generator->GenerateHalls());
}

}  // namespace

int main(int argc, char** argv) {
  using benchmark::RegisterBenchmark;
  RegisterBenchmark("stamp_generated_level/ours", BM_StampBatched)->Unit(benchmark::kMillisecond);
  // A literal stamp takes seconds: the first timing run already passes any minimum time.
  RegisterBenchmark("stamp_generated_level/reference", BM_StampLiteral)
      ->Unit(benchmark::kMillisecond);
  RegisterBenchmark("generate_one_candidate_plan", BM_Candidate)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
