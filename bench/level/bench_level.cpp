// Level loading and stamping, each beside what it is measured against, in one run:
//  - loading a 100x100 level with 200 entities from text and from bytes, against a bare JSON
//    parse of the same text timed beside each load (counter "ratio": load time / parse time;
//    the goal is <= 1.5),
//    with the scene's own templates and with plain ones (the level code alone);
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

// A 100x100 story-like level: a walled border, wall runs inside, a few props, 200 entities.
const std::string& BigLevelText() {
  static const std::string text = [] {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> d(0, 99);
    std::string tiles;
    for (int y = 0; y < 100; ++y) {
      std::string row;
      for (int x = 0; x < 100; ++x) {
        const bool border = x == 0 || y == 0 || x == 99 || y == 99;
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
    return "{\"size\":{\"x\":100,\"y\":100},\"offset\":{\"x\":0,\"y\":0,\"z\":0},\"tiles\":[" +
           tiles + "],\"entities\":[" + entities + "]}";
  }();
  return text;
}

double batchedStampSeconds = 0;

void BM_BareJsonParse(benchmark::State& state) {
  const std::string& text = BigLevelText();
  for (auto _ : state) benchmark::DoNotOptimize(eng::json::Parse(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// In play a level is followed by frames (a physics step among them) before the next load; one
// untimed frame keeps the loads from piling work up for each other. Its time is reported apart
// (counter "frame_after_us"): work a load leaves to the first step shows there.
double PlayAFrame(benchmark::State& state, LevelScene& s) {
  state.PauseTiming();
  const auto start = Clock::now();
  s.scene->Frame(1 / 60.f, false);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  state.ResumeTiming();
  return seconds;
}

void ReportFrameAfter(benchmark::State& state, double frameSeconds) {
  const auto n = std::max<benchmark::IterationCount>(state.iterations(), 1);
  state.counters["frame_after_us"] = 1e6 * frameSeconds / static_cast<double>(n);
}

// Each iteration times a bare parse of the same text and then the load, side by side, so that
// their ratio does not swing with whatever else the machine does between two benchmarks. The
// benchmark's own time is the load alone.
void BM_Load(benchmark::State& state, bool plain, bool fromBytes) {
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
    if (!ok) state.SkipWithError("the level did not load");
    parses += std::chrono::duration<double>(t1 - t0).count();
    const double load = std::chrono::duration<double>(t2 - t1).count();
    loads += load;
    state.SetIterationTime(load);
    frames += PlayAFrame(state, s);
  }
  ReportFrameAfter(state, frames);
  if (parses > 0) state.counters["ratio"] = loads / parses;
  state.counters["goal_ratio"] = 1.5;
  state.counters["entities"] = static_cast<double>(s.level->FindEntities().size());
  if (fromBytes) state.counters["bytes"] = static_cast<double>(bytes.size());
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
  for (const char* measure :
       {"level_load_text_100x100", "level_load_bytes_100x100",
        "level_load_text_100x100_plain_templates", "level_load_bytes_100x100_plain_templates"}) {
    const std::string m = measure;
    const bool plain = m.find("plain") != std::string::npos;
    const bool bytes = m.find("bytes") != std::string::npos;
    RegisterBenchmark((m + "/reference").c_str(), BM_BareJsonParse)->Unit(us);
    // Repeated, and the report takes the medians.
    RegisterBenchmark((m + "/ours").c_str(), BM_Load, plain, bytes)
        ->Unit(us)
        ->UseManualTime()
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
  }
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
