#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/render/render_fixture.h"

namespace {

using eng::Color;
using eng::ParticleSystem;

struct ParticleTest : RenderFixture, ::testing::Test {
  ParticleSystem& Make(bool playOnEnable = true) {
    eng::SceneObject& o = scene.CreateObject("Particles");
    auto& p = o.Add<ParticleSystem>();
    p.playOnEnable = playOnEnable;
    if (!playOnEnable) p.Stop(true);  // it came to life playing, before the flag was set
    p.startLifetime = {0.5f, 1.0f};
    return p;
  }
  static void Run(ParticleSystem& p, float seconds, float dt = 0.05f) {
    for (float t = 0; t < seconds - 1e-4f; t += dt) p.Simulate(dt);
  }
};

TEST_F(ParticleTest, PlayMakesItAliveAndEmitsAtItsRate) {
  ParticleSystem& p = Make(false);
  p.rateOverTime = 20;
  EXPECT_FALSE(p.IsAlive());
  p.Play();
  EXPECT_TRUE(p.IsAlive());
  EXPECT_TRUE(p.IsPlaying());
  Run(p, 0.5f);
  EXPECT_NEAR(p.ParticleCount(), 10, 1);
}

TEST_F(ParticleTest, StoppedSystemDiesOutAfterTheLongestLifetime) {
  ParticleSystem& p = Make();
  Run(p, 1.0f);
  ASSERT_GT(p.ParticleCount(), 0);
  p.Stop();
  EXPECT_FALSE(p.IsPlaying());
  EXPECT_TRUE(p.IsAlive());  // particles in flight live on
  int before = p.ParticleCount();
  Run(p, 0.3f);
  EXPECT_LE(p.ParticleCount(), before);  // and no new ones come
  Run(p, 0.8f);
  EXPECT_EQ(p.ParticleCount(), 0);
  EXPECT_FALSE(p.IsAlive());
}

TEST_F(ParticleTest, StopWithClearEndsAtOnce) {
  ParticleSystem& p = Make();
  Run(p, 0.5f);
  p.Stop(true);
  EXPECT_FALSE(p.IsAlive());
}

TEST_F(ParticleTest, OneShotBurstFiresOnceAndEnds) {
  ParticleSystem& p = Make(false);
  p.loop = false;
  p.duration = 0.2f;
  p.rateOverTime = 0;
  p.bursts = {{0, 12}};
  p.Play();
  p.Simulate(0.05f);
  EXPECT_EQ(p.ParticleCount(), 12);
  Run(p, 0.3f);
  EXPECT_FALSE(p.IsPlaying());  // the cycle is over
  EXPECT_TRUE(p.IsAlive());
  Run(p, 1.0f);
  EXPECT_FALSE(p.IsAlive());
  EXPECT_EQ(p.ParticleCount(), 0);
}

TEST_F(ParticleTest, LoopingBurstsRepeatEveryCycle) {
  ParticleSystem& p = Make(false);
  p.duration = 1.0f;
  p.rateOverTime = 0;
  p.startLifetime = {10};
  p.bursts = {{0.5f, 3}};
  p.Play();
  Run(p, 2.75f, 0.25f);
  EXPECT_EQ(p.ParticleCount(), 9);  // at 0.5, 1.5 and 2.5 s
}

TEST_F(ParticleTest, BufferNeverGrowsPastItsSize) {
  ParticleSystem& p = Make(false);
  p.maxParticles = 50;
  p.Emit(500);
  EXPECT_EQ(p.ParticleCount(), 50);
}

// The buffer is made at the first emission: a size set after creation still holds, a system
// stepped without emitting stays empty, and a negative size means none.
TEST_F(ParticleTest, BufferSizeSetAfterCreationHoldsAtTheFirstEmission) {
  struct Case {
    int maxParticles;
    int emit;
    int want;
  };
  const Case cases[] = {{12, 30, 12}, {40, 30, 30}, {0, 5, 0}, {-3, 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxParticles);
    ParticleSystem& p = Make(false);
    p.maxParticles = c.maxParticles;
    Run(p, 0.2f);  // stopped: steps before any emission
    EXPECT_EQ(p.ParticleCount(), 0);
    EXPECT_FALSE(p.IsAlive());
    p.Emit(c.emit);
    EXPECT_EQ(p.ParticleCount(), c.want);
    EXPECT_GE(p.maxParticles, 0);
    p.maxParticles = 4;  // shrinking later drops what no longer fits
    p.Simulate(0.01f);
    EXPECT_EQ(p.ParticleCount(), std::min(c.want, 4));
  }
}

TEST_F(ParticleTest, ColourOverLifetimeMultipliesTheStartColour) {
  ParticleSystem& p = Make();
  Color start{1, 0.5f, 0.5f, 1};
  EXPECT_EQ(p.ColorAt(start, 0.5f), start);  // off by default
  p.SetColorOverLifetime(
      eng::Gradient({{Color::White(), 0}, {Color::Black(), 1}}, {{1, 0}, {0, 1}}));
  struct Case {
    float t;
    Color want;
  };
  const Case cases[] = {
      {0, {1, 0.5f, 0.5f, 1}}, {0.5f, {0.5f, 0.25f, 0.25f, 0.5f}}, {1, {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    Color got = p.ColorAt(start, c.t);
    EXPECT_NEAR(got.r, c.want.r, 1e-5f) << c.t;
    EXPECT_NEAR(got.g, c.want.g, 1e-5f) << c.t;
    EXPECT_NEAR(got.a, c.want.a, 1e-5f) << c.t;
  }
}

TEST_F(ParticleTest, SizeOverLifetimeScalesLinearly) {
  ParticleSystem& p = Make();
  p.sizeOverLifetimeStart = 1;
  p.sizeOverLifetimeEnd = 3;
  EXPECT_FLOAT_EQ(p.SizeAt(0.5f, 0), 0.5f);
  EXPECT_FLOAT_EQ(p.SizeAt(0.5f, 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(p.SizeAt(0.5f, 1), 1.5f);
}

TEST_F(ParticleTest, PooledBurstRestartsWhenActivatedAgain) {
  ParticleSystem& p = Make();
  p.loop = false;
  p.rateOverTime = 0;
  p.bursts = {{0, 5}};
  Frames(2);
  EXPECT_EQ(p.ParticleCount(), 5);
  p.Object().SetActive(false);  // given back to its pool
  EXPECT_FALSE(p.IsAlive());
  EXPECT_EQ(p.ParticleCount(), 0);
  p.Object().SetActive(true);  // taken again
  EXPECT_TRUE(p.IsPlaying());
  Frames(2);
  EXPECT_EQ(p.ParticleCount(), 5);
  Frames(30);  // headless frames simulate too
  EXPECT_FALSE(p.IsAlive());
}

TEST_F(ParticleTest, FrozenTimeFreezesParticles) {
  ParticleSystem& p = Make();
  Frames(5);
  int count = p.ParticleCount();
  time.timeScale = 0;
  Frames(100);
  EXPECT_EQ(p.ParticleCount(), count);
}

}  // namespace

namespace {

// The emitter's offset turns and scales with its object, as a child object there would.
TEST_F(ParticleTest, OffsetTurnsAndScalesWithTheObject) {
  ParticleSystem& p = Make();
  eng::SceneObject& o = p.Object();
  o.SetPosition(eng::Vec3{2, 3, 0});
  p.offset = {0, 1};
  EXPECT_NEAR(p.EmitterPosition().x, 2, 1e-5f);
  EXPECT_NEAR(p.EmitterPosition().y, 4, 1e-5f);
  o.SetRotation(90);  // counter-clockwise: up turns to the left
  o.SetLocalScale({2, 2, 1});
  EXPECT_NEAR(p.EmitterPosition().x, 0, 1e-5f);
  EXPECT_NEAR(p.EmitterPosition().y, 3, 1e-5f);
}

}  // namespace

namespace {

// Idle systems leave the after-frame pass: two scenes, one visiting every behaviour, where the
// same one-shots, loops, bursts and systems emitting by distance, on carriers that move and
// turn, are played, stopped, emitted from and switched off and on at random, keep the same
// particles frame after frame.
TEST(ParticleSleep, IdleSystemsLeftOutOfThePassKeepTheSameParticles) {
  constexpr std::size_t kSystems = 24;
  struct World : RenderFixture {
    std::vector<ParticleSystem*> systems;
    std::vector<eng::SceneObject*> carriers;
    explicit World(bool every) {
      scene.visitEveryObject = every;
      for (std::size_t i = 0; i < kSystems; ++i) {
        eng::SceneObject& carrier = scene.CreateObject("carrier");
        eng::SceneObject& o = scene.CreateObject("burst", &carrier);
        o.SetLocalPosition({0.5f, 0, 0});
        auto& p = o.Add<ParticleSystem>();
        p.startLifetime = 0.3f + 0.1f * static_cast<float>(i % 4);  // counts free of randomness
        p.loop = i % 3 != 0;
        p.duration = 0.5f;
        p.rateOverTime = i % 2 ? 10.0f : 0.0f;
        p.rateOverDistance = i % 5 == 0 ? 4.0f : 0.0f;
        if (i % 4 == 0) p.bursts = {{0, 3}, {0.2f, 2}};
        p.playOnEnable = i % 2 == 0;
        systems.push_back(&p);
        carriers.push_back(&carrier);
      }
    }
  };
  World literal(true), fast(false);
  std::uint32_t seed = 5;
  auto next = [&](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  int asleep = 0;
  for (int frame = 0; frame < 400; ++frame) {
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t i = next(kSystems), what = next(7), amount = next(5);
      for (World* w : {&literal, &fast}) {
        ParticleSystem& p = *w->systems[i];
        eng::SceneObject& carrier = *w->carriers[i];
        switch (what) {
          case 0:
            p.Play();
            break;
          case 1:
            p.Stop(amount == 0);
            break;
          case 2:
            p.Emit(static_cast<int>(amount));
            break;
          case 3:
            p.EmitAt({1, 2}, static_cast<int>(amount));
            break;
          case 4:
            p.Object().SetActive(!p.Object().ActiveSelf());
            break;
          case 5:
            carrier.SetRotation(carrier.Rotation() + 30.0f * static_cast<float>(amount));
            break;
          default:
            carrier.SetPosition(carrier.Position() +
                                eng::Vec3{0.3f * static_cast<float>(amount), 0.1f, 0});
            break;
        }
      }
    }
    literal.Frames(1);
    fast.Frames(1);
    for (std::size_t i = 0; i < kSystems; ++i) {
      ASSERT_EQ(fast.systems[i]->ParticleCount(), literal.systems[i]->ParticleCount())
          << "frame " << frame << " system " << i;
      ASSERT_EQ(fast.systems[i]->IsPlaying(), literal.systems[i]->IsPlaying());
      asleep += fast.systems[i]->AsleepAfterFrame() ? 1 : 0;
    }
  }
  EXPECT_GT(asleep, 1000);  // the fast scene did leave idle systems out
}

}  // namespace
