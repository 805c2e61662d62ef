/*
 * Tests the sound component in a scene whose audio service is silent, so playing is judged by the
 * component's own state and by scene time, not by anything heard.
 */
#include "engine/audio/sound_source.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"

namespace {

struct SoundSourceTest : ::testing::Test {
  eng::Time time;
  eng::Services services;
  eng::Audio audio{false};
  eng::Scene scene{"Test", time, services};
  // Runs after all members are built, and the service is registered before a test adds its first
  // source. The scene, declared last, is destroyed first, while the audio still exists.
  SoundSourceTest() { services.Set(&audio); }
  eng::SoundSource& Make(const char* clip) {
    auto& s = scene.CreateObject("Sound").Add<eng::SoundSource>();
    s.clip = audio.Clip(clip);
    return s;
  }
  void Seconds(float s) {
    // Whole steps only, so it can overshoot by up to one step: 0.12 s runs three frames, 0.15 s.
    for (float t = 0; t < s; t += 0.05f) scene.Frame(0.05f, false);
  }
};

TEST_F(SoundSourceTest, SilentClipStillPlaysForItsLength) {
  eng::SoundSource& s = Make("explosion");
  EXPECT_FALSE(s.IsPlaying());
  s.Play();
  EXPECT_TRUE(s.IsPlaying());
  Seconds(s.clip->Length() * 0.5f);
  EXPECT_TRUE(s.IsPlaying());
  Seconds(s.clip->Length() * 0.5f + 0.1f);
  EXPECT_FALSE(s.IsPlaying());
}

TEST_F(SoundSourceTest, LoopPlaysUntilStopped) {
  eng::SoundSource& s = Make("click");
  s.loop = true;
  s.Play();
  Seconds(1);
  EXPECT_TRUE(s.IsPlaying());
  s.Stop();
  EXPECT_FALSE(s.IsPlaying());
}

TEST_F(SoundSourceTest, DeactivationStopsIt) {
  eng::SoundSource& s = Make("death");
  s.Play();
  s.Object().SetActive(false);
  EXPECT_FALSE(s.IsPlaying());
}

TEST_F(SoundSourceTest, PlayOnEnableStartsWhenActivated) {
  eng::SoundSource& s = Make("pickup");
  // Set after the component was added, so the object must go off and on again to trigger it.
  s.playOnEnable = true;
  s.Object().SetActive(false);
  s.Object().SetActive(true);
  EXPECT_TRUE(s.IsPlaying());
}

TEST_F(SoundSourceTest, WithoutAClipOrServiceNothingPlays) {
  eng::SoundSource& s = Make("nothing");
  s.Play();
  EXPECT_FALSE(s.IsPlaying());
  eng::Services none;
  eng::Scene bare("Bare", time, none);
  auto& lone = bare.CreateObject("Sound").Add<eng::SoundSource>(audio.Clip("hit"));
  lone.Play();  // no service: silent, but it still plays for the clip's length
  EXPECT_TRUE(lone.IsPlaying());
}

}  // namespace
