// One simulated frame of a crowded level, headless: one player tank, forty enemy tank bodies
// and three hundred bullets in flight among walls, pillars and ricochet walls, with the pools
// warm. The whole frame (physics step and contact delivery, every behaviour, stepped tasks,
// particles and trails, the frame's sweep) is timed against the bare b2World::Step of the same
// bodies built directly with Box2D, side by side. Each frame lasts one physics step (0.02 s).
//
// Bullets that end are replaced by new shots from the tanks every frame, so the count in flight
// stays at 300; the tanks are kept invulnerable so the crowd stays the same. The bare world's
// bullets bounce off everything instead of ending. The enemies' drivers are off: their tanks
// stand, as the bare world's do, so both steps move the same bodies.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "engine/resources/resources.h"
#include "engine/store/settings_store.h"
#include "engine/tilemap/tilemap.h"
#include "game/actors/bullet.h"
#include "game/actors/enemy_controller.h"
#include "game/actors/tank_controller.h"
#include "game/base/game_data.h"
#include "game/level/level_manager.h"
#include "game/scenes/level_scene.h"
#include "game/support/pool_manager.h"

namespace {

constexpr int kBaseSide = 44;
constexpr int kBaseEnemies = 40;
constexpr int kBaseBullets = 300;
constexpr float kDt = 0.02f;
constexpr int kWarmUpFrames = 400;
constexpr double kGoalRatio = 2.5;  // at most this many times the bare Box2D step, at every size

// A crowd `scale` times the first one stands on a level `scale` times as large, as crowded.
int kSide = kBaseSide;
int kEnemies = kBaseEnemies;
int kBullets = kBaseBullets;
void SetScale(int scale) {
  kSide = static_cast<int>(std::lround(kBaseSide * std::sqrt(static_cast<double>(scale))));
  kEnemies = kBaseEnemies * scale;
  kBullets = kBaseBullets * scale;
}

char Tile(int x, int y) {
  if (x == 0 || y == 0 || x == kSide - 1 || y == kSide - 1) return 'W';
  if (x % 7 == 3 && y % 7 == 3) return 'W';
  if (x % 7 == 0 && y % 9 == 5 && x > 0) return 'R';
  return 'E';
}

std::string Entity(const char* tag, float x, float y, float degrees) {
  const float half = degrees * 0.5f * 0.017453292f;
  return std::string("{\"tag\":\"") + tag + "\",\"position\":{\"x\":" + std::to_string(x) +
         ",\"y\":" + std::to_string(y) +
         ",\"z\":0},\"rotation\":{\"x\":0,\"y\":0,\"z\":" + std::to_string(std::sin(half)) +
         ",\"w\":" + std::to_string(std::cos(half)) + "},\"data\":\"False,False,False,False,\"}";
}

std::string CrowdedLevel() {
  std::string text = "{\"size\":{\"x\":" + std::to_string(kSide) +
                     ",\"y\":" + std::to_string(kSide) +
                     "},\"offset\":{\"x\":0,\"y\":0,\"z\":0},\"tiles\":[";
  for (int y = 0; y < kSide; ++y) {
    std::string row;
    for (int x = 0; x < kSide; ++x) row += Tile(x, y);
    text += (y ? ",\"" : "\"") + row + "\"";
  }
  text += "],\"entities\":[" + Entity("Player", 1.5f, 1.5f, 0);
  int placed = 0;
  for (int y = 5; y < kSide - 2 && placed < kEnemies; y += 5)
    for (int x = 5; x < kSide - 2 && placed < kEnemies; x += 5, ++placed)
      text += "," + Entity("Enemy", static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f,
                           static_cast<float>(placed * 37 % 360));
  return text + "]}";
}

// The level scene as the game builds it, headless.
class CrowdedScene {
 public:
  CrowdedScene() : resources(TANKS_SOURCE_DIR "/assets") {
    std::string pattern = (std::filesystem::temp_directory_path() / "tanks_bench_XXXXXX").string();
    root = mkdtemp(pattern.data());
    store = std::make_unique<eng::SettingsStore>(root.string());
    game::GameData::Reset();
    game::GameData::Bind(store.get(), &resources);
    const std::string levelPath = (root / "crowded.json").string();
    std::ofstream(levelPath) << CrowdedLevel();
    input.SetScreenSize(1280, 720);
    services.Set(&resources);
    services.Set(store.get());
    services.Set(&input);
    services.Set(&random);
    services.Set(&audio);
    scene = std::make_unique<eng::Scene>("LevelLoader", time, services);
    game::LevelSceneOptions options;
    options.levelFile = levelPath;
    game::BuildLevelScene(*scene, options);
    Frame();
    Frame();
    for (auto* t : scene->FindAll<game::TankController>()) {
      tanks.push_back(t);
      t->shootDelay = 0;
      // Hits still end bullets, but the crowd stays alive.
      t->invulnerabilityDuration = 1e9f;
      t->GiveInvulnerability();
    }
    for (auto* driver : scene->FindAll<game::EnemyController>()) driver->SetEnabled(false);
    for (int i = 0; i < kWarmUpFrames; ++i) Frame();
  }
  ~CrowdedScene() {
    scene.reset();
    game::PoolManager::Clear();
    game::GameData::Reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  // Tops the bullets up to kBullets, then runs one frame.
  void Frame() {
    // Bullets in flight: launched minus ended (every bullet that ends counts itself).
    auto flying = static_cast<long>(launched - (game::Bullet::endedCount - endedBase));
    for (; flying < kBullets && !tanks.empty(); ++flying, ++launched) {
      game::TankController* t = tanks[next++ % tanks.size()];
      t->Object().SetRotation(random.Range(0.0f, 360.0f));
      if (t->body) t->body->SetRotation(t->Object().Rotation());
      t->shootTimer = 0;
      t->Shoot();
    }
    input.BeginFrame();
    scene->Frame(kDt, false);
  }

  std::filesystem::path root;
  eng::Time time;
  eng::Services services;
  eng::Resources resources;
  std::unique_ptr<eng::SettingsStore> store;
  eng::Input input;
  eng::Random random{77};
  eng::Audio audio{false};
  std::unique_ptr<eng::Scene> scene;
  std::vector<game::TankController*> tanks;
  std::size_t next = 0;
  std::uint64_t launched = 0;
  std::uint64_t endedBase = game::Bullet::endedCount;
};

// The same bodies in a bare Box2D world: the tile walls as the scene's merged rectangles, the
// ricochet walls and the tanks as the scene has them now, and the bullets in flight with their
// velocities.
class BareWorld {
 public:
  explicit BareWorld(CrowdedScene& s) {
    auto* level = s.scene->Find<game::LevelManager>();
    b2BodyDef wallDef;
    b2Body* walls = world.CreateBody(&wallDef);
    auto box = [&](float cx, float cy, float hx, float hy) {
      b2PolygonShape shape;
      shape.SetAsBox(hx, hy, b2Vec2(cx, cy), 0);
      b2FixtureDef fd;
      fd.shape = &shape;
      fd.friction = 0;
      walls->CreateFixture(&fd);
    };
    for (const auto& r : level->tilemap->SolidRects()) {
      const float hx = static_cast<float>(r.w) * 0.5f, hy = static_cast<float>(r.h) * 0.5f;
      box(static_cast<float>(r.x) + hx, static_cast<float>(r.y) + hy, hx, hy);
    }
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        if (Tile(x, y) == 'R')
          box(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0.5f, 0.5f);
    for (auto* t : s.tanks) Circle(t->Object().Position().xy(), {0, 0}, 0.45f, 1, false);
    for (auto* b : s.scene->FindAll<game::Bullet>())
      Circle(b->Object().Position().xy(), b->body->Velocity(), 0.12f, 0.25f, true);
  }
  void Step() { world.Step(kDt, 8, 3); }
  std::size_t bullets = 0;

 private:
  void Circle(eng::Vec2 p, eng::Vec2 v, float radius, float density, bool bullet) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(p.x, p.y);
    def.linearVelocity.Set(v.x, v.y);
    def.fixedRotation = true;
    def.bullet = bullet;
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = radius;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = density;
    fd.friction = bullet ? 0 : 0.1f;
    fd.restitution = bullet ? 1.0f : 0;
    body->CreateFixture(&fd);
    bullets += bullet ? 1 : 0;
  }
  b2World world{b2Vec2(0, 0)};
};

using Clock = std::chrono::steady_clock;

void BM_CrowdedFrame(benchmark::State& state) {
  SetScale(1);
  auto s = std::make_unique<CrowdedScene>();
  const auto objectsBefore = s->scene->ObjectCount();
  for (auto _ : state) s->Frame();
  state.counters["bullets"] = static_cast<double>(s->scene->FindAll<game::Bullet>().size());
  state.counters["objects_made"] =
      static_cast<double>(s->scene->ObjectCount()) - static_cast<double>(objectsBefore);
}

void BM_BareBox2DStep(benchmark::State& state) {
  SetScale(1);
  auto s = std::make_unique<CrowdedScene>();
  auto bare = std::make_unique<BareWorld>(*s);
  for (auto _ : state) bare->Step();
  state.counters["bullets"] = static_cast<double>(bare->bullets);
}

// Both in turn, so that load on the machine falls on both alike.
void BM_FrameOverBareStep(benchmark::State& state) {
  SetScale(static_cast<int>(state.range(0)));
  auto s = std::make_unique<CrowdedScene>();
  auto bare = std::make_unique<BareWorld>(*s);
  double frameSeconds = 0, bareSeconds = 0;
  bool bareFirst = true;
  for (auto _ : state) {
    auto timed = [](auto&& run) {
      const auto t0 = Clock::now();
      run();
      return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    double f = 0, b = 0;
    if (bareFirst) {
      b = timed([&] { bare->Step(); });
      f = timed([&] { s->Frame(); });
    } else {
      f = timed([&] { s->Frame(); });
      b = timed([&] { bare->Step(); });
    }
    bareFirst = !bareFirst;
    frameSeconds += f;
    bareSeconds += b;
    state.SetIterationTime(f);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_us"] = frameSeconds / n * 1e6;
  state.counters["bare_us"] = bareSeconds / n * 1e6;
  state.counters["ratio"] = bareSeconds > 0 ? frameSeconds / bareSeconds : 0;
  state.counters["reference_ms"] = bareSeconds / n * 1e3;
  state.counters["goal_ratio_max"] = kGoalRatio;
  state.counters["enemies"] = kEnemies;
  state.counters["bullets"] = kBullets;
}

BENCHMARK(BM_CrowdedFrame)->Iterations(1000)->Repetitions(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBox2DStep)->Iterations(1000)->Repetitions(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOverBareStep)
    ->Name("crowded_frame_over_bare_step")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Iterations(500)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  eng::log::SetQuiet(true);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
