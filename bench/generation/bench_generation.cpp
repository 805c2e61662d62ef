// Stamping a generated co-operative level into the tile grid, the batched rebuild against the
// literal rebuild after every tile, and the making of one candidate plan. The plan is the same
// for both stamps: the one the game picks (the largest of its candidates that can be finished)
// from a fixed seed at the deepest difficulty. Goals: at most 2 ms, and at least 100 times
// quicker than the literal rebuild.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "engine/core/random.h"
#include "engine/resources/resources.h"
#include "game/generation/candidate_choice.h"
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

double literalSeconds = 0;

// The plan the game stamps: of `sampleCount` candidates, the choice's.
std::shared_ptr<game::GeneratedLevel> PickedPlan(GenerationScene& s) {
  game::CandidateChoice choice(s.generator->options);
  for (int i = 0; i < std::max(1, s.generator->options.sampleCount); ++i)
    choice.Offer(s.generator->GenerateHalls());
  for (int i = 0; i < 100 && !choice.Chosen(); ++i) choice.Offer(s.generator->GenerateHalls());
  return choice.Chosen();
}

// Seconds per stamp of the same plan into a fresh scene, timed around the stamp alone.
double Stamp(benchmark::State& state, bool literal) {
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<GenerationScene>();
    const auto plan = PickedPlan(*s);
    if (!plan) {
      state.SkipWithError("no plan can be finished");
      return 0;
    }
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

void BM_StampLiteral(benchmark::State& state) {
  literalSeconds = Stamp(state, true);
}

void BM_StampBatched(benchmark::State& state) {
  const double each = Stamp(state, false);
  state.counters["value_ms"] = each * 1e3;
  state.counters["reference_ms"] = literalSeconds * 1e3;
  if (each > 0) state.counters["ratio"] = literalSeconds / each;
  state.counters["goal_ms"] = 2;
  state.counters["goal_ratio_min"] = 100;
}

void BM_Candidate(benchmark::State& state) {
  GenerationScene s;
  for (auto _ : state) benchmark::DoNotOptimize(s.generator->GenerateHalls());
}

}  // namespace

int main(int argc, char** argv) {
  using benchmark::RegisterBenchmark;
  // The literal first: the batched stamp reports how many times quicker it is.
  RegisterBenchmark("stamp_picked_plan_literal_refresh_per_tile", BM_StampLiteral)
      ->Unit(benchmark::kMillisecond);
  RegisterBenchmark("stamp_picked_plan_deepest_difficulty", BM_StampBatched)
      ->Unit(benchmark::kMillisecond);
  RegisterBenchmark("generate_one_candidate_plan", BM_Candidate)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
