/*
 * Exercises the sound service without needing a sound device: the services here are built either
 * switched off or on SDL's dummy driver, and the tests look only at the state they report. A
 * silent service still keeps its clips, volumes and the music asked for, but gives out no valid
 * voice and renders no track. Each test builds its own service or clip, so none relies on
 * another's.
 */
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

TEST(Audio, DisabledIsSilentAndEveryCallIsHarmless) {
  eng::Audio audio(false);
  EXPECT_TRUE(audio.IsSilent());
  const eng::AudioClip* shot = audio.Clip("shot");
  ASSERT_NE(shot, nullptr);
  EXPECT_GT(shot->Length(), 0);
  eng::Voice v = audio.Play(shot, 0.5f, true);
  EXPECT_FALSE(v.Valid());
  EXPECT_FALSE(audio.IsPlaying(v));
  audio.SetVolume(v, 0.2f);
  audio.Stop(v);
  audio.Stop(eng::Voice{5, 99});  // a voice that was never handed out
  audio.StopAll();
  EXPECT_FALSE(audio.Play(nullptr).Valid());
}

TEST(Audio, DummyDriverMeansSilent) {
  // Must come before the service is built for the constructor to see it. The variable then stays
  // set for the rest of the process.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  eng::Audio audio(true);
  EXPECT_TRUE(audio.IsSilent());
  EXPECT_FALSE(audio.Play(audio.Clip("explosion")).Valid());
}

TEST(Audio, HasEveryEffectOfTheGame) {
  eng::Audio audio(false);
  for (const char* name : {"shot", "hit", "ricochet", "explosion", "death", "pickup", "click"})
    EXPECT_NE(audio.Clip(name), nullptr) << name;
  EXPECT_EQ(audio.Clip("trumpet"), nullptr);
}

TEST(Audio, MasterVolumeIsClamped) {
  eng::Audio audio(false);
  audio.SetMasterVolume(2);
  EXPECT_FLOAT_EQ(audio.MasterVolume(), 1);
  audio.SetMasterVolume(-1);
  EXPECT_FLOAT_EQ(audio.MasterVolume(), 0);
}

TEST(Audio, AddedClipReplacesOneOfTheSameName) {
  eng::Audio audio(false);
  // 4410 samples at 44100 a second last 0.1 s, the length checked below.
  const eng::AudioClip* c = audio.AddClip("shot", std::vector<std::int16_t>(4410, 0), 44100);
  EXPECT_EQ(audio.Clip("shot"), c);
  EXPECT_FLOAT_EQ(c->Length(), 0.1f);
}

TEST(AudioClip, WavHeaderDescribesTheSamples) {
  eng::AudioClip clip("beep", {1, -2, 3}, 22050);
  auto wav = clip.ToWav();
  // A 44-byte header, then three samples of two bytes each.
  ASSERT_EQ(wav.size(), 44u + 6u);
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVE", 4), 0);
  // WAV numbers are little-endian: 22050 is stored as 34, 86, and 34 + 86 * 256 gives it back.
  EXPECT_EQ(wav[24] | (wav[25] << 8), 22050);  // sample rate, low bytes
  EXPECT_EQ(wav[40], 6);                       // data bytes
  // The second sample starts at 44 + 2 = 46. Its bytes join to 65534, which the cast to 16 signed
  // bits turns back into -2.
  EXPECT_EQ(static_cast<std::int16_t>(wav[46] | (wav[47] << 8)), -2);
}

}  // namespace

namespace {

TEST(Audio, SilentServiceNeverRendersMusic) {
  eng::Audio audio(false);
  int renders = 0;
  // The track is given as a function that makes its samples, and the counter shows whether anyone
  // called it.
  audio.AddMusic("theme", [&renders] {
    ++renders;
    return std::vector<std::int16_t>(100, 0);
  });
  audio.PlayMusic("theme");
  EXPECT_EQ(audio.MusicAsked(), "theme");
  audio.PauseMusic(true);
  audio.SetDucked(true);
  audio.SetMusicVolume(0.3f);
  EXPECT_FLOAT_EQ(audio.MusicVolume(), 0.3f);
  EXPECT_EQ(renders, 0);
}

}  // namespace
