// Level loading and stamping, each beside what it is measured against, in one run:
//  - loading a 100x100 level with 200 entities from text and from bytes, reloaded into the same
//    scene as Next level and Retry do, with the first frame after it, against a bare JSON parse
//    of the same text timed beside each load (counter "ratio"; goal: at most 2x), with the
//    game's templates; and with plain ones (the level code alone, no goal);
//  - reloading a 400x400 level with its first frame (goal: at most 16 ms);
//  - stamping a 64x64 block with PutFromString, the literal rebuild after every tile against
//    the batched rebuild (counter "literal_x": literal time / batched time).
// The stamping benchmark's ratio is literal / batched; the report shows ours / reference.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/json/json.h"
#include "game/actors/gate.h"
#include "game/actors/key.h"
#include "game/actors/power_up.h"
#include "game/actors/spawn_point.h"
#include "game/actors/tank_controller.h"
#include "game/level/level_manager.h"
#include "game/navigation/nav_mesh.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/standalone_level.h"

namespace {

using Clock = std::chrono::steady_clock;

// The level scene; with `plain` its templates are replaced by plain objects that carry only
// their tag and the class reading their record, which measures the level code apart from what
// the game's tanks, pickups and props cost to make.
struct Quiet {
  Quiet() { eng::log::SetQuiet(true); }
};
struct LevelScene : Quiet, game::StandaloneLevel {
  explicit LevelScene(bool plain = false) {
    if (plain) MakeTemplatesPlain();
  }
  template <class B>
  void Plain(const eng::ObjectTemplate* t, const char* tag) {
    if (!t) return;
    scene->Templates().Register(t->name, [tag](eng::SceneObject& o) {
      o.SetTag(tag);
      if constexpr (!std::is_same_v<B, void>) o.Add<B>();
    });
  }
  void MakeTemplatesPlain() {
    Plain<game::TankController>(level->playerTankTemplate, "Player");
    Plain<game::TankController>(level->enemyTankTemplate, "Enemy");
    Plain<game::PowerUp>(level->powerUpTemplate, "PowerUp");
    Plain<game::Key>(level->keyTemplate, "Key");
    Plain<game::SpawnPoint>(level->spawnPointTemplate, "Respawn");
    Plain<game::NavMesh>(level->navMeshTemplate, "NavMesh");
    Plain<void>(level->checkpointTemplate, "Checkpoint");
    Plain<void>(level->bossTankTemplate, "Boss");
    for (const auto* t : {level->barrelTemplate, level->spikeTemplate, level->spikeWallTemplate,
                          level->lavaTemplate, level->ricochetWallTemplate})
      Plain<void>(t, "Prop");
    Plain<game::Gate>(level->gateTemplate, "Prop");
  }
};

std::string Quote(const std::string& s) {
  return "\"" + s + "\"";
}

std::string Entity(const char* tag, float x, float y, const std::string& data) {
  return "{\"tag\":\"" + std::string(tag) + "\",\"position\":{\"x\":" + std::to_string(x) +
         ",\"y\":" + std::to_string(y) +
         ",\"z\":0},\"rotation\":{\"x\":0,\"y\":0,\"z\":0,\"w\":1}" +
         (data.empty() ? "" : ",\"data\":" + Quote(data)) + "}";
}

// A story-like level `side` tiles square: a walled border, wall runs inside, a few props in
// every hundred tiles, 200 entities.
std::string LevelText(int side) {
  {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> d(0, 99);
    std::string tiles;
    for (int y = 0; y < side; ++y) {
      std::string row;
      for (int x = 0; x < side; ++x) {
        const bool border = x == 0 || y == 0 || x == side - 1 || y == side - 1;
        const int r = d(random);
        char c = 'E';
        if (border || (y % 10 == 0 && r < 70) || (x % 12 == 0 && r < 50))
          c = 'W';
        else if (r == 1)
          c = 'L';
        else if (r == 2)
          c = 'B';
        else if (r == 3)
          c = 'R';
        else if (r == 4)
          c = 's';
        row += c;
      }
      tiles += (y ? "," : "") + Quote(row);
    }
    std::string entities;
    const char* records[] = {"False,True,False,False,", "BULLET,3", "Red",
                             "PowerUp;False;10;1;True;True;True;True;0"};
    const char* tags[] = {"Enemy", "PowerUp", "Key", "Respawn"};
    for (int i = 0; i < 199; ++i) {
      const int k = i % 4;
      entities += Entity(tags[k], 1.5f + static_cast<float>(i % 97),
                         1.5f + static_cast<float>(i / 97 * 30), records[k]) +
                  ",";
    }
    entities += Entity("Player", 2.5f, 2.5f, "False,False,False,False,");
    const std::string n = std::to_string(side);
    return "{\"size\":{\"x\":" + n + ",\"y\":" + n +
           "},\"offset\":{\"x\":0,\"y\":0,\"z\":0},\"tiles\":[" + tiles + "],\"entities\":[" +
           entities + "]}";
  }
}

const std::string& BigLevelText() {
  static const std::string text = LevelText(100);
  return text;
}

const std::string& HugeLevelText() {
  static const std::string text = LevelText(400);
  return text;
}

double batchedStampSeconds = 0;

// What a player waits for: the load and the first frame after it (a physics step among them,
// with whatever work the load left to it). Each iteration times a bare parse of the same text
// and then the load with its frame, side by side, so that their ratio does not swing with
// whatever else the machine does between two benchmarks. The benchmark's own time is the load
// with its frame.
void BM_Load(benchmark::State& state, bool plain, bool fromBytes, double goalRatio) {
  LevelScene s(plain);
  const std::string& text = BigLevelText();
  std::vector<std::uint8_t> bytes;
  if (fromBytes) {
    if (!s.level->LoadFromString(text)) state.SkipWithError("the level did not load");
    bytes = s.level->ConvertToByteArray();
  }
  double loads = 0, parses = 0, frames = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(eng::json::Parse(text));
    const auto t1 = Clock::now();
    const bool ok = fromBytes ? s.level->Load(bytes) : s.level->LoadFromString(text);
    const auto t2 = Clock::now();
    s.scene->Frame(1 / 60.f, false);
    const auto t3 = Clock::now();
    if (!ok) state.SkipWithError("the level did not load");
    parses += std::chrono::duration<double>(t1 - t0).count();
    loads += std::chrono::duration<double>(t2 - t1).count();
    frames += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(std::chrono::duration<double>(t3 - t1).count());
  }
  const auto n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["load_us"] = 1e6 * loads / n;
  state.counters["frame_after_us"] = 1e6 * frames / n;
  state.counters["reference_ms"] = 1e3 * parses / n;
  if (parses > 0) state.counters["ratio"] = (loads + frames) / parses;
  if (goalRatio > 0) state.counters["goal_ratio_max"] = goalRatio;
  state.counters["entities"] = static_cast<double>(s.level->FindEntities().size());
  if (fromBytes) state.counters["bytes"] = static_cast<double>(bytes.size());
}

// A 400x400 level reloaded into the same scene, with its first frame.
void BM_Reload400(benchmark::State& state) {
  LevelScene s;
  const std::string& text = HugeLevelText();
  if (!s.level->LoadFromString(text)) state.SkipWithError("the level did not load");
  s.scene->Frame(1 / 60.f, false);
  double frames = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const bool ok = s.level->LoadFromString(text);
    const auto t1 = Clock::now();
    s.scene->Frame(1 / 60.f, false);
    const auto t2 = Clock::now();
    if (!ok) state.SkipWithError("the level did not load");
    frames += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
  }
  const auto n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["frame_after_us"] = 1e6 * frames / n;
  state.counters["goal_ms"] = 16;
  state.counters["entities"] = static_cast<double>(s.level->FindEntities().size());
}

// A 64x64 block: walls in runs, open floor, a prop now and then.
const std::string& Block64() {
  static const std::string text = [] {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> d(0, 99);
    std::string rows;
    for (int y = 0; y < 64; ++y) {
      std::string row;
      for (int x = 0; x < 64; ++x) {
        const int r = d(random);
        row += (x % 8 == 0 || y % 8 == 0) && r < 75 ? 'W'
               : r < 2                              ? 'B'
               : r < 3                              ? 'L'
               : r < 4                              ? 's'
                                                    : 'E';
      }
      rows += (y ? "," : "") + Quote(row);
    }
    return "{\"tiles\":[" + rows + "],\"entities\":[]}";
  }();
  return text;
}

// Seconds per stamp, timed around the stamp alone (a fresh scene is made outside the timing).
double Stamp(benchmark::State& state, bool literal) {
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<LevelScene>();
    s->level->refreshAtOnce = literal;
    state.ResumeTiming();
    const auto start = Clock::now();
    s->level->PutFromString({0, 0}, Block64());
    s->level->EnsureRefreshed();  // what the next frame would do
    total += std::chrono::duration<double>(Clock::now() - start).count();
    state.PauseTiming();
    state.counters["rebuilds"] = static_cast<double>(s->level->RefreshCount());
    s.reset();
    state.ResumeTiming();
  }
  return state.iterations() ? total / static_cast<double>(state.iterations()) : 0;
}

void BM_Stamp64Batched(benchmark::State& state) {
  batchedStampSeconds = Stamp(state, false);
}

void BM_Stamp64Literal(benchmark::State& state) {
  const double each = Stamp(state, true);
  if (batchedStampSeconds > 0) state.counters["literal_x"] = each / batchedStampSeconds;
}

}  // namespace

// Names follow the project's report: "<measure>/reference" beside "<measure>/ours", with the
// goal as a counter; each reference runs before the benchmark it is compared with.
int main(int argc, char** argv) {
  using benchmark::RegisterBenchmark;
  const auto us = benchmark::kMicrosecond;
  // The game's loads: at most twice a bare parse of the same text, the first frame included.
  for (const bool bytes : {false, true})
    RegisterBenchmark(bytes ? "level_load_bytes_100x100_with_first_frame"
                            : "level_load_text_100x100_with_first_frame",
                      BM_Load, false, bytes, 2.0)
        ->Unit(us)
        ->UseManualTime()
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
  // The level code alone, for comparison (no goal of its own).
  for (const bool bytes : {false, true})
    RegisterBenchmark(bytes ? "level_load_bytes_100x100_plain_templates_with_first_frame"
                            : "level_load_text_100x100_plain_templates_with_first_frame",
                      BM_Load, true, bytes, 0.0)
        ->Unit(us)
        ->UseManualTime()
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
  RegisterBenchmark("level_reload_400x400_with_first_frame", BM_Reload400)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Repetitions(3)
      ->ReportAggregatesOnly(true);
  RegisterBenchmark("stamp_64x64_block/ours", BM_Stamp64Batched)->Unit(benchmark::kMillisecond);
  // One literal stamp takes seconds: the first timing run already passes any minimum time.
  RegisterBenchmark("stamp_64x64_block/reference", BM_Stamp64Literal)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
