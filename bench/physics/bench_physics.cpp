// One physics step of 300 dynamic circles bouncing among tile walls: through the engine's bridge
// (PhysicsWorld::FixedStep: sync, step, write-back, contact delivery to behaviours) against the
// bare b2World::Step of the same bodies built directly with Box2D. Both worlds are made in the
// same order with the same settings, so they simulate the same thing step for step (the position
// checksums printed with each run agree). Prints the bridge / bare ratio at the end.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/body.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/tilemap/tilemap.h"

namespace {

constexpr int kBalls = 300;
constexpr int kSide = 48;  // arena cells per side, walls included
constexpr float kDt = 0.02f;
constexpr float kRadius = 0.3f;
constexpr int kWarmUp = 50;

// The arena: a border and a sparse grid of pillars.
bool IsWall(int x, int y) {
  if (x == 0 || y == 0 || x == kSide - 1 || y == kSide - 1) return true;
  return x % 6 == 3 && y % 6 == 3;
}

struct Ball {
  float x, y, vx, vy;
};

// Ball starts in free cells, with a fixed spread of velocities.
std::vector<Ball> Balls() {
  std::vector<Ball> out;
  std::uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (int y = 1; y < kSide - 1 && out.size() < kBalls; y += 2)
    for (int x = 1; x < kSide - 1 && out.size() < kBalls; x += 2) {
      if (IsWall(x, y)) continue;
      out.push_back({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f,
                     (next() - 0.5f) * 16, (next() - 0.5f) * 16});
    }
  return out;
}

// Hears every contact, as game behaviours do.
class Listener : public eng::Behaviour {
 public:
  void OnContactBegin(const eng::Contact&) override { ++contacts; }
  long contacts = 0;
};

struct BridgeWorld {
  eng::Time time;
  eng::Services services;
  eng::Scene scene{"Bench", time, services};
  eng::PhysicsWorld& world = scene.AddSystem<eng::PhysicsWorld>(scene);
  std::vector<eng::SceneObject*> balls;

  BridgeWorld() {
    eng::SceneObject& mapObject = scene.CreateObject("walls");
    auto& map = mapObject.Add<eng::Tilemap>();
    map.DefineTile(1, {true, {}, 0});
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        if (IsWall(x, y)) map.SetTile({x, y}, 1);
    map.SetFriction(0);
    map.SetRestitution(0.9f);
    map.Refresh();
    for (const Ball& b : Balls()) {
      eng::SceneObject& o = scene.CreateObject("ball");
      o.SetPosition(eng::Vec2{b.x, b.y});
      auto& body = o.Add<eng::Body>();
      body.SetVelocity({b.vx, b.vy});
      auto& c = o.Add<eng::CircleCollider>(kRadius);
      c.SetFriction(0);
      c.SetRestitution(0.9f);
      o.Add<Listener>();
      balls.push_back(&o);
    }
  }
  void Step() { world.FixedStep(kDt); }
  double Checksum() const {
    double s = 0;
    for (auto* o : balls) s += o->Position().x * 3 + o->Position().y;
    return s;
  }
};

struct BareWorld {
  b2World world{b2Vec2(0, 0)};
  std::vector<b2Body*> balls;

  BareWorld() {
    // The same walls as the bridge's merged rectangles, on one static body.
    eng::Time time;
    eng::Services services;
    eng::Scene scratch{"Rects", time, services};
    scratch.AddSystem<eng::PhysicsWorld>(scratch);
    auto& map = scratch.CreateObject("walls").Add<eng::Tilemap>();
    map.DefineTile(1, {true, {}, 0});
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        if (IsWall(x, y)) map.SetTile({x, y}, 1);
    b2BodyDef wallDef;
    b2Body* walls = world.CreateBody(&wallDef);
    for (const auto& r : map.SolidRects()) {
      b2PolygonShape box;
      const float hx = static_cast<float>(r.w) * 0.5f, hy = static_cast<float>(r.h) * 0.5f;
      box.SetAsBox(hx, hy, b2Vec2(static_cast<float>(r.x) + hx, static_cast<float>(r.y) + hy), 0);
      b2FixtureDef fd;
      fd.shape = &box;
      fd.friction = 0;
      fd.restitution = 0.9f;
      fd.density = 1;
      walls->CreateFixture(&fd);
    }
    for (const Ball& b : Balls()) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(b.x, b.y);
      def.linearVelocity.Set(b.vx, b.vy);
      b2Body* body = world.CreateBody(&def);
      b2CircleShape circle;
      circle.m_radius = kRadius;
      b2FixtureDef fd;
      fd.shape = &circle;
      fd.density = 1;
      fd.friction = 0;
      fd.restitution = 0.9f;
      body->CreateFixture(&fd);
      balls.push_back(body);
    }
  }
  void Step() { world.Step(kDt, 8, 3); }
  double Checksum() const {
    double s = 0;
    for (auto* b : balls) s += b->GetPosition().x * 3 + b->GetPosition().y;
    return s;
  }
};

template <class World>
void RunSteps(benchmark::State& state) {
  auto owned = std::make_unique<World>();  // both on the heap, like a scene's world
  World& w = *owned;
  for (int i = 0; i < kWarmUp; ++i) w.Step();
  for (auto _ : state) w.Step();
  state.counters["checksum"] = w.Checksum();
}

void BM_BareBox2DStep(benchmark::State& state) {
  RunSteps<BareWorld>(state);
}
void BM_BridgeStep(benchmark::State& state) {
  RunSteps<BridgeWorld>(state);
}

// Both worlds stepped in turn, so that load on the machine falls on both alike. The reported
// time is the bridge's; the counters give both and their ratio.
void BM_BridgeOverBare(benchmark::State& state) {
  auto bareOwned = std::make_unique<BareWorld>();
  BareWorld& bare = *bareOwned;
  auto bridgeOwned = std::make_unique<BridgeWorld>();
  BridgeWorld& bridge = *bridgeOwned;
  for (int i = 0; i < kWarmUp; ++i) {
    bare.Step();
    bridge.Step();
  }
  using Clock = std::chrono::steady_clock;
  double bareSeconds = 0, bridgeSeconds = 0;
  bool bareFirst = true;  // alternated, so neither always runs on the other's cold cache
  for (auto _ : state) {
    double bareTime = 0, bridgeTime = 0;
    auto timed = [](auto& world) {
      const auto t0 = Clock::now();
      world.Step();
      return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    if (bareFirst) {
      bareTime = timed(bare);
      bridgeTime = timed(bridge);
    } else {
      bridgeTime = timed(bridge);
      bareTime = timed(bare);
    }
    bareFirst = !bareFirst;
    bareSeconds += bareTime;
    bridgeSeconds += bridgeTime;
    state.SetIterationTime(bridgeTime);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bare_us"] = bareSeconds / n * 1e6;
  state.counters["bridge_us"] = bridgeSeconds / n * 1e6;
  state.counters["ratio"] = bareSeconds > 0 ? bridgeSeconds / bareSeconds : 0;
  state.counters["same_sim"] = bare.Checksum() == bridge.Checksum() ? 1 : 0;
}

BENCHMARK(BM_BareBox2DStep)->Iterations(2000)->Repetitions(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BridgeStep)->Iterations(2000)->Repetitions(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BridgeOverBare)
    ->Iterations(2000)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Keeps the median ratio of the side-by-side runs.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median" ||
          r.run_name.function_name != "BM_BridgeOverBare")
        continue;
      auto it = r.counters.find("ratio");
      if (it != r.counters.end()) ratio = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double ratio = 0;
};

}  // namespace

int main(int argc, char** argv) {
  eng::log::SetQuiet(true);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.ratio > 0)
    std::printf("physics step of %d circles, bridge / bare Box2D: %.3fx (goal: under 1.3x)\n",
                kBalls, reporter.ratio);
  return 0;
}
