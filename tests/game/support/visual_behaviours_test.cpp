// The small pooled behaviours: a floating text's rise and return, a progress bar's easing, a
// particle burst and a one-shot sound giving themselves back.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_source.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/base/game_data.h"
#include "game/support/fade_text.h"
#include "game/support/particle_controller.h"
#include "game/support/pool_manager.h"
#include "game/support/pool_object.h"
#include "game/support/progress_bar.h"
#include "game/support/sound_controller.h"
#include "game/support/sound_recipes.h"

namespace game {
namespace visual_behaviours_test {

class Visuals : public ::testing::Test {
 protected:
  void SetUp() override {
    GameData::Reset();
    RegisterGameSounds();  // the sound controllers play the game's effects
    services.Set(&audio);
    scene = std::make_unique<eng::Scene>("Visuals", time, services);
    auto& camera = scene->CreateObject("Camera").Add<eng::Camera>();
    camera.orthographicSize = 5;
    camera.SetScreenSize({1000, 1000});
  }
  void TearDown() override {
    scene.reset();
    PoolManager::Clear();
    GameData::Reset();
  }
  void Pools(std::vector<std::pair<const char*, std::function<void(eng::SceneObject&)>>> parts) {
    std::vector<PoolPart> pools;
    for (auto& [name, build] : parts) {
      const auto& t = scene->Templates().Register(name, build);
      pools.push_back({name, false, &t, 2, nullptr});
    }
    PoolManager::Initialize(*scene, std::move(pools));
  }
  void Frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) scene->Frame(dt, false);
  }

  eng::Time time;
  eng::Services services;
  eng::Audio audio{false};
  std::unique_ptr<eng::Scene> scene;
};

TEST_F(Visuals, AFloatingTextRisesOverItsWorldPointAndGoesBackAfterItsTime) {
  Pools({{"FloatingText", [](eng::SceneObject& o) {
            o.Add<PoolObject>();
            auto& f = o.Add<FadeText>();
            f.time = 1;
            f.height = 2;
          }}});
  eng::SceneObject* o = PoolManager::GetObject("FloatingText", {}, 0);
  auto* fade = o->Get<FadeText>();
  fade->startPos = {5, 3, 0};
  fade->SetText("100");
  Frames(30);
  EXPECT_NEAR(fade->WorldPoint().x, 5, 1e-4f);
  EXPECT_NEAR(fade->WorldPoint().y, 4, 0.02f);
  ASSERT_NE(fade->Label(), nullptr);
  EXPECT_TRUE(fade->Label()->ActiveSelf());
  EXPECT_NEAR(fade->Label()->color.a, 0.5f, 0.02f) << "half faded";
  const eng::Vec2 screen = eng::Camera::Main(*scene)->WorldToScreen(eng::Vec2{5, 4});
  EXPECT_NEAR(fade->Label()->Position().x, screen.x, 1.5f);
  EXPECT_NEAR(fade->Label()->Position().y, screen.y, 3);
  Frames(30);
  EXPECT_TRUE(o->ActiveSelf()) << "exactly at its time it still shows";
  Frames(2);
  EXPECT_FALSE(o->ActiveSelf());
  EXPECT_FALSE(fade->Label()->ActiveSelf());
  // Taken again, it starts over at full opacity.
  eng::SceneObject* again = PoolManager::GetObject("FloatingText", {}, 0);
  EXPECT_EQ(again, o);
  EXPECT_FLOAT_EQ(fade->t, 0);
  EXPECT_NEAR(fade->Label()->color.a, 1, 1e-4f);
}

TEST_F(Visuals, AProgressBarEasesDownInAboutHalfASecondWithoutOvershoot) {
  auto& canvas = eng::ui::Canvas::ForScene(*scene);
  auto& fill = canvas.Root().Add<eng::ui::Image>("Fill");
  fill.rect.sizeDelta = {400, 30};
  auto& bar = scene->CreateObject("SpeedTimer").Add<ProgressBar>();
  bar.progressBar = fill.GetRef();
  bar.state = 1;
  bar.currentState = 1;
  Frames(2);
  EXPECT_FLOAT_EQ(bar.baseWidth, 400);
  bar.state = 0;
  float lowest = 1;
  float at = -1;
  for (int i = 1; i <= 120; ++i) {
    Frames(1);
    lowest = std::min(lowest, bar.currentState);
    if (at < 0 && bar.currentState < 0.1f) at = static_cast<float>(i) / 60;
  }
  EXPECT_GE(lowest, 0) << "no overshoot below 0";
  EXPECT_GT(at, 0.5f);
  EXPECT_LT(at, 2.5f);
  EXPECT_NEAR(fill.rect.sizeDelta.x, bar.currentState * 400, 1e-3f);
  EXPECT_FLOAT_EQ(fill.rect.sizeDelta.y, 30);
}

TEST_F(Visuals, AProgressBarObjectShowsAndHidesItsFrame) {
  auto& canvas = eng::ui::Canvas::ForScene(*scene);
  auto& frame = canvas.Root().Add<eng::ui::Image>("Frame");
  eng::SceneObject& o = scene->CreateObject("SpeedTimer");
  auto& bar = o.Add<ProgressBar>();
  bar.root = frame.GetRef();
  o.SetActive(false);
  EXPECT_FALSE(frame.ActiveSelf());
  o.SetActive(true);
  EXPECT_TRUE(frame.ActiveSelf());
}

TEST_F(Visuals, AParticleBurstGoesBackWhenItsLastSystemDies) {
  Pools({{"Burst", [](eng::SceneObject& o) {
            o.Add<PoolObject>();
            auto& quick = o.Add<eng::ParticleSystem>();
            quick.loop = false;
            quick.duration = 0.05f;
            quick.rateOverTime = 0;
            quick.bursts = {{0, 3}};
            quick.startLifetime = {0.2f};
            eng::SceneObject& c = o.GetScene().CreateObject("Slow", &o);
            auto& slow = c.Add<eng::ParticleSystem>();
            slow.loop = false;
            slow.duration = 0.05f;
            slow.rateOverTime = 0;
            slow.bursts = {{0, 3}};
            slow.startLifetime = {0.6f};
            o.Add<ParticleController>();
          }}});
  for (bool multiplayer : {false, true}) {
    GameData::isMultiplayer = multiplayer;
    eng::SceneObject* o = PoolManager::GetObject("Burst", {}, 0);
    Frames(24);  // 0.4 s: the quick system is done, the slow one is not
    EXPECT_TRUE(o->ActiveSelf());
    Frames(24);
    EXPECT_FALSE(o->ActiveSelf()) << "not networked: back in every mode";
  }
}

// The camera sees 5 units each way from the origin.
TEST_F(Visuals, SoundsAreLouderNearTheViewAndPannedToTheirSide) {
  struct Case {
    eng::Vec3 at;
    float minVolume, maxVolume, minPan, maxPan;
  } cases[] = {
      {{0, 0, 0}, 1, 1, 0, 0},                  // the centre: full, in the middle
      {{-4, 0, 0}, 0.85f, 0.9f, -0.6f, -0.5f},  // on screen to the left
      {{0, 4.9f, 0}, 0.99f, 1, 0, 0},           // above: no pan
      {{10, 0, 0}, 0.1f, 0.2f, 0.7f, 0.7f},     // off screen to the right: quieter, fully right
      {{60, 60, 0}, 0, 0.001f, 0.7f, 0.7f},     // far away: all but silent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
    const auto p = SoundController::PlaceSound(*scene, c.at);
    EXPECT_GE(p.volume, c.minVolume - 1e-4f);
    EXPECT_LE(p.volume, c.maxVolume + 1e-4f);
    EXPECT_GE(p.pan, c.minPan - 1e-4f);
    EXPECT_LE(p.pan, c.maxPan + 1e-4f);
  }
  eng::Services none;
  eng::Scene bare("Bare", time, none);
  EXPECT_FLOAT_EQ(SoundController::PlaceSound(bare, {40, 0, 0}).volume, 1);  // no camera
  // A silent service plays no named sound (and takes no pooled copy for it).
  EXPECT_EQ(SoundController::PlayNamed(*scene, "shot", {}), nullptr);
}

TEST_F(Visuals, AOneShotSoundGoesBackWhenItHasPlayedAndAnUnstartedOneAtOnce) {
  Pools({{"Sound", [](eng::SceneObject& o) {
            o.Add<PoolObject>();
            o.Add<eng::SoundSource>();
            o.Add<SoundController>();
          }}});
  const auto* clip = audio.Clip("shot");
  ASSERT_NE(clip, nullptr);
  const auto& sound = *scene->Templates().Find("Sound");
  SoundController* s = SoundController::PlayOneShot(&sound, clip, {1, 2, 0});
  ASSERT_NE(s, nullptr);
  // Placed by the camera (the effects volume of the settings applies to the whole bus).
  EXPECT_NEAR(s->audioSource->volume, 0.97f, 1e-3f);
  EXPECT_NEAR(s->audioSource->pan, 0.14f, 1e-3f);
  Frames(2);
  EXPECT_TRUE(s->Object().ActiveSelf());
  Frames(static_cast<int>(clip->Length() * 60) + 3);
  EXPECT_FALSE(s->Object().ActiveSelf());
  eng::SceneObject* idle = PoolManager::GetObject("Sound", {}, 0);
  Frames(1);
  EXPECT_FALSE(idle->ActiveSelf());
  EXPECT_EQ(SoundController::PlayOneShot(&sound, nullptr, {}), nullptr) << "no clip, no sound";
}

}  // namespace visual_behaviours_test
}  // namespace game

namespace game::visual_behaviours_test {

constexpr std::size_t kBursts = 16;

std::uint32_t Next(std::uint32_t& seed, std::uint32_t n) {
  seed = seed * 1664525u + 1013904223u;
  return (seed >> 8) % n;
}

// One random change to a burst or one of its systems.
void Meddle(eng::ParticleSystem& p, eng::SceneObject& burst, std::uint32_t what) {
  switch (what) {
    case 0:
      burst.SetActive(true);  // taken from the pool
      break;
    case 1:
      p.Play();
      break;
    case 2:
      p.Stop(false);
      break;
    case 3:
      p.Stop(true);
      break;
    case 4:
      p.Clear();
      break;
    case 5:
      p.Emit(2);
      break;
    default:
      p.Object().SetActive(!p.Object().ActiveSelf());
      break;
  }
}

struct BurstWorld;

// Meddles from inside the frame pass, with a sequence of its own.
struct Meddler : eng::Behaviour {
  BurstWorld* world = nullptr;
  std::uint32_t seed = 0;
  void OnFrame() override;
};

struct BurstWorld {
  eng::Time time;
  eng::Services services;
  eng::Scene scene{"Bursts", time, services};
  std::vector<eng::ParticleSystem*> systems;  // two a burst: its own and its child's
  std::vector<eng::SceneObject*> bursts;
  std::vector<ParticleController*> controllers;
  explicit BurstWorld(bool every) {
    scene.visitEveryObject = every;
    scene.CreateObject("early").Add<Meddler>().world = this;  // before the bursts' turn
    for (std::size_t i = 0; i < kBursts; ++i) {
      eng::SceneObject& o = scene.CreateObject("burst");
      o.Add<PoolObject>();
      eng::SceneObject& c = scene.CreateObject("child", &o);
      for (eng::SceneObject* at : {&o, &c}) {
        auto& p = at->Add<eng::ParticleSystem>();
        p.loop = i % 3 == 0;
        p.duration = 0.1f + 0.05f * static_cast<float>(i % 4);
        p.rateOverTime = i % 2 ? 20.0f : 0.0f;
        p.bursts = {{0, 2}};
        p.startLifetime = {0.2f + 0.1f * static_cast<float>(i % 3)};  // counts free of randomness
        p.playOnEnable = i % 4 != 1;
        systems.push_back(&p);
      }
      controllers.push_back(&o.Add<ParticleController>());
      bursts.push_back(&o);
    }
    auto& late = scene.CreateObject("late").Add<Meddler>();  // after it
    late.world = this;
    late.seed = 7;
  }
};

void Meddler::OnFrame() {
  if (Next(seed, 4) != 0) return;
  const std::uint32_t i = Next(seed, 2 * kBursts), what = Next(seed, 7);
  Meddle(*world->systems[i], *world->bursts[i / 2], what);
}

// Bursts wait for their systems out of the frame pass: two scenes, one visiting every
// behaviour, where the same bursts are taken out, played, stopped, cleared, emitted from and
// switched off and on at random, also from inside the frame pass before and after the bursts'
// own turn, give themselves back on the same frames.
TEST(ParticleBursts, WaitingOutOfTheFramePassTheyGoBackOnTheSameFrames) {
  BurstWorld literal(true), fast(false);
  std::uint32_t seed = 11;
  int asleep = 0, back = 0;
  std::vector<bool> wasOut(kBursts, true);
  for (int frame = 0; frame < 600; ++frame) {
    for (int k = 0; k < 2; ++k) {
      const std::uint32_t i = Next(seed, 2 * kBursts), what = Next(seed, 7);
      for (BurstWorld* w : {&literal, &fast}) Meddle(*w->systems[i], *w->bursts[i / 2], what);
    }
    literal.scene.Frame(1.0f / 60, false);
    fast.scene.Frame(1.0f / 60, false);
    for (std::size_t i = 0; i < kBursts; ++i) {
      const bool out = fast.bursts[i]->ActiveSelf();
      ASSERT_EQ(out, literal.bursts[i]->ActiveSelf()) << "frame " << frame << " burst " << i;
      back += wasOut[i] && !out ? 1 : 0;
      wasOut[i] = out;
      asleep += fast.controllers[i]->AsleepFrame() ? 1 : 0;
    }
    for (std::size_t i = 0; i < 2 * kBursts; ++i)
      ASSERT_EQ(fast.systems[i]->ParticleCount(), literal.systems[i]->ParticleCount())
          << "frame " << frame << " system " << i;
  }
  EXPECT_GT(asleep, 2000);  // the fast scene did leave waiting bursts out
  EXPECT_GT(back, 100);
}

}  // namespace game::visual_behaviours_test

namespace game::visual_behaviours_test {

constexpr std::size_t kSounds = 16;

struct SoundWorld;

// Meddles with the sounds from inside the frame pass, with a sequence of its own.
struct SoundMeddler : eng::Behaviour {
  SoundWorld* world = nullptr;
  std::uint32_t seed = 0;
  void OnFrame() override;
};

// One-shot sound copies playing silently (no audio service): their ends are known.
struct SoundWorld {
  eng::Time time;
  eng::Services services;
  eng::Scene scene{"Sounds", time, services};
  // Clips of no length, of exactly one and three frames at 60 frames a second, and of lengths
  // that end between frames.
  std::vector<std::unique_ptr<eng::AudioClip>> clips;
  std::vector<eng::SoundSource*> sources;
  std::vector<SoundController*> controllers;
  explicit SoundWorld(bool every) {
    scene.visitEveryObject = every;
    for (auto [samples, rate] : {std::pair{0, 60}, {1, 60}, {3, 60}, {37, 1000}, {410, 1000}})
      clips.push_back(std::make_unique<eng::AudioClip>(
          "c", std::vector<std::int16_t>(static_cast<std::size_t>(samples)), rate));
    scene.CreateObject("early").Add<SoundMeddler>().world = this;  // before the sounds' turn
    for (std::size_t i = 0; i < kSounds; ++i) {
      eng::SceneObject& o = scene.CreateObject("sound");
      o.Add<PoolObject>();
      sources.push_back(&o.Add<eng::SoundSource>());
      controllers.push_back(&o.Add<SoundController>());
      o.SetActive(false);  // in the pool
    }
    auto& late = scene.CreateObject("late").Add<SoundMeddler>();  // after it
    late.world = this;
    late.seed = 5;
  }
  // One random change to sound `i`.
  void Meddle(std::size_t i, std::uint32_t what, std::uint32_t clip) {
    eng::SoundSource& s = *sources[i];
    switch (what) {
      case 0:
      case 1:  // taken from the pool and played, as PlayOneShot does
        s.Object().SetActive(true);
        s.clip = clips[clip].get();
        s.loop = false;
        s.Play();
        break;
      case 2:  // played again, maybe looping
        s.loop = clip == 0;
        s.clip = clips[clip].get();
        s.Play();
        break;
      case 3:
        s.Stop();
        break;
      case 4:
        s.SetEnabled(!s.Enabled());
        break;
      case 5:
        s.Object().SetActive(!s.Object().ActiveSelf());
        break;
      default:  // a clip changed without a play changes nothing yet
        s.clip = clip == 1 ? nullptr : clips[clip].get();
        break;
    }
  }
};

void SoundMeddler::OnFrame() {
  if (Next(seed, 3) != 0) return;
  const std::uint32_t i = Next(seed, kSounds), what = Next(seed, 7), clip = Next(seed, 5);
  world->Meddle(i, what, clip);
}

// Silent sounds wait for their end out of the frame pass: two scenes, one visiting every
// behaviour, where the same sounds are taken out, played, replayed, looped, stopped, switched
// off and on at random, also from inside the frame pass before and after the sounds' own turn,
// give themselves back on the same frames.
TEST(SoundCopies, WaitingOutOfTheFramePassTheyGoBackOnTheSameFrames) {
  SoundWorld literal(true), fast(false);
  std::uint32_t seed = 3;
  int asleep = 0, back = 0;
  std::vector<bool> wasOut(kSounds, false);
  for (int frame = 0; frame < 900; ++frame) {
    for (int k = 0; k < 2; ++k) {
      const std::uint32_t i = Next(seed, kSounds), what = Next(seed, 7), clip = Next(seed, 5);
      for (SoundWorld* w : {&literal, &fast}) w->Meddle(i, what, clip);
    }
    // Frames of 1/60 s, and now and then a longer or a shorter one.
    const float dt = frame % 7 == 3 ? 0.035f : frame % 11 == 5 ? 0.004f : 1.0f / 60;
    literal.scene.Frame(dt, false);
    fast.scene.Frame(dt, false);
    for (std::size_t i = 0; i < kSounds; ++i) {
      const bool out = fast.sources[i]->Object().ActiveSelf();
      ASSERT_EQ(out, literal.sources[i]->Object().ActiveSelf())
          << "frame " << frame << " sound " << i;
      ASSERT_EQ(fast.sources[i]->IsPlaying(), literal.sources[i]->IsPlaying())
          << "frame " << frame << " sound " << i;
      back += wasOut[i] && !out ? 1 : 0;
      wasOut[i] = out;
      asleep += fast.controllers[i]->AsleepFrame() ? 1 : 0;
    }
  }
  EXPECT_GT(asleep, 1000);  // the fast scene did leave waiting sounds out
  EXPECT_GT(back, 200);
}

}  // namespace game::visual_behaviours_test
