/*
 * Drives the mixer without a sound device: each test starts voices or music, renders a stretch of
 * time and measures the samples or counts the voices. Time passes for the mixer only inside
 * Render, so fades and volume changes need a render before their result can be checked. Loud
 * supplies a clip of known level, which makes peaks comparable between renders.
 */
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/audio/synth.h"

namespace {

// Widening to int first matters for -32768, whose absolute value doesn't fit in 16 bits.
int Peak(const std::vector<std::int16_t>& s) {
  int peak = 0;
  for (auto v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

// The buffer holds two samples per frame, while Render counts frames: half a second at 44100 Hz is
// 44100 samples but 22050 frames.
std::vector<std::int16_t> RenderSeconds(eng::Mixer& m, float seconds) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(2 * seconds * m.SampleRate()));
  m.Render(out.data(), static_cast<int>(out.size() / 2));
  return out;
}

// A full-scale square wave: the loudest clip there is.
std::unique_ptr<eng::AudioClip> Loud(const char* name, int maxVoices) {
  std::vector<std::int16_t> s(44100);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = (i / 50) % 2 ? 32767 : -32767;
  auto c = std::make_unique<eng::AudioClip>(name, std::move(s), 44100);
  c->maxVoices = maxVoices;
  return c;
}

TEST(Mixer, ManyLoudSoundsAtOnceStayBelowTheCeiling) {
  eng::Mixer m;
  eng::AudioClip boom("boom", eng::synth::Synthesize("explosion"), 44100);
  boom.maxVoices = 32;
  auto loud = Loud("loud", 8);
  // The pan cycles through -1, 0 and 1, eight voices each. The voice limits set above leave room
  // for all 32 voices, so the ceiling is tested under the full load.
  for (int i = 0; i < 24; ++i) m.Play(&boom, 1, (i % 3) - 1.0f);
  for (int i = 0; i < 8; ++i) m.Play(loud.get(), 1);
  auto out = RenderSeconds(m, 1.0f);
  EXPECT_LE(Peak(out), static_cast<int>(0.89f * 32767) + 1);
  EXPECT_GT(Peak(out), 32767 / 2);  // limited, not silenced
}

TEST(Mixer, AClipHasAtMostItsVoices) {
  eng::Mixer m;
  auto loud = Loud("loud", 3);
  // Plays beyond the third still get a valid voice, since they take over an older one instead of
  // being refused.
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(m.Play(loud.get(), 0.1f).Valid());
  RenderSeconds(m, 0.05f);  // the taken-over voices finish their short fade
  EXPECT_EQ(m.ActiveVoices(), 3);
}

TEST(Mixer, PanPutsAMonoSoundOnOneSide) {
  eng::Mixer m;
  auto loud = Loud("loud", 1);
  m.Play(loud.get(), 0.5f, -1);
  auto out = RenderSeconds(m, 0.1f);
  long left = 0, right = 0;
  for (std::size_t i = 0; i < out.size(); i += 2) {
    left += std::abs(out[i]);
    right += std::abs(out[i + 1]);
  }
  // The floor of 1 keeps the check meaningful when the right side is wholly silent: the left must
  // still add up to more than 100.
  EXPECT_GT(left, 100 * std::max(1L, right));
}

TEST(Mixer, PausedBusHoldsItsMusicAndResumesWhereItWas) {
  eng::Mixer m;
  auto tune = Loud("tune", 1);
  m.CrossFadeMusic(tune.get(), 0.01f);
  EXPECT_EQ(m.CurrentMusic(), tune.get());
  RenderSeconds(m, 0.2f);
  m.SetBusPaused(eng::AudioBus::Music, true);
  RenderSeconds(m, 0.1f);  // the pause fades in
  EXPECT_EQ(Peak(RenderSeconds(m, 2.0f)), 0);
  EXPECT_EQ(m.CurrentMusic(), tune.get());  // a one-second clip would be over by now if it ran
  m.SetBusPaused(eng::AudioBus::Music, false);
  EXPECT_GT(Peak(RenderSeconds(m, 0.2f)), 1000);
}

TEST(Mixer, CrossFadeEndsTheOldTrackAndLoopsTheNewOne) {
  eng::Mixer m;
  auto a = Loud("a", 1);
  auto b = Loud("b", 1);
  m.CrossFadeMusic(a.get(), 0.1f);
  m.CrossFadeMusic(a.get(), 0.1f);  // the same track again changes nothing
  RenderSeconds(m, 0.5f);
  EXPECT_EQ(m.ActiveVoices(), 1);
  m.CrossFadeMusic(b.get(), 0.5f);
  RenderSeconds(m, 0.25f);
  EXPECT_EQ(m.ActiveVoices(), 2);  // both sound during the fade
  // The three seconds also exceed the new track's one-second length, so the voice still counted
  // below can only be there because it loops.
  RenderSeconds(m, 3.0f);          // past the old one's fade and the new one's length
  EXPECT_EQ(m.ActiveVoices(), 1);
  EXPECT_EQ(m.CurrentMusic(), b.get());
  m.CrossFadeMusic(nullptr, 0.1f);
  RenderSeconds(m, 0.2f);
  EXPECT_EQ(m.ActiveVoices(), 0);
}

TEST(Mixer, BusVolumeAndDuckScaleTheMix) {
  eng::Mixer m;
  auto tune = Loud("tune", 2);
  m.Play(tune.get(), 0.5f, 0, true);
  const int full = Peak(RenderSeconds(m, 0.1f));
  m.SetBusVolume(eng::AudioBus::Effects, 0.5f);
  // Rendered and thrown away, so that the change of volume is complete before the peak is
  // measured.
  RenderSeconds(m, 0.05f);
  EXPECT_NEAR(Peak(RenderSeconds(m, 0.1f)), full / 2, full / 20);
  m.SetDuck(0.2f);
  RenderSeconds(m, 0.5f);
  // The duck multiplies with the bus volume: 0.5 times 0.2 leaves a tenth. A full peak of 16000
  // would fall to about 8000, then to about 1600.
  EXPECT_NEAR(Peak(RenderSeconds(m, 0.1f)), full / 10, full / 40);
}

TEST(Mixer, StoppedAndForgottenVoicesEndWithoutAJump) {
  eng::Mixer m;
  auto tune = Loud("tune", 2);
  eng::MixerVoice v = m.Play(tune.get(), 0.5f, 0, true);
  RenderSeconds(m, 0.1f);
  m.Stop(v, 0.05f);
  EXPECT_TRUE(m.IsPlaying(v));  // fading
  // The 0.05 s fade covers 2205 frames, and the index read below, 4408, is the left sample of the
  // last of them.
  auto tail = RenderSeconds(m, 0.1f);
  EXPECT_FALSE(m.IsPlaying(v));
  // The fade's last frames are near silence.
  EXPECT_LT(std::abs(tail[2 * 44100 / 20 - 2]), 800);
  eng::MixerVoice w = m.Play(tune.get(), 0.5f, 0, true);
  // Unlike Stop with a fade, this ends the voice at once as far as IsPlaying can tell.
  m.Forget(tune.get());
  EXPECT_FALSE(m.IsPlaying(w));
  m.Stop(eng::MixerVoice{3, 999});  // never handed out: harmless
}

}  // namespace
