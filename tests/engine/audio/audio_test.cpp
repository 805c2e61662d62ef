/*
 * Checks the audio service in its three modes: switched off, switched on but silenced by the dummy
 * driver, and offline, where the test pulls the mixed sound itself. The silent tests show that
 * clips, volumes and music requests still work while no voice is handed out. The offline tests let
 * a worker render music, poll until it is ready, then call the mixer's Render to move the fades
 * along. One further test reads back the bytes of a WAV file.
 */
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

TEST(Audio, DisabledIsSilentAndEveryCallIsHarmless) {
  eng::Audio audio(false);
  EXPECT_TRUE(audio.IsSilent());
  const eng::AudioClip* shot = audio.Clip("shot");
  ASSERT_NE(shot, nullptr);
  EXPECT_GT(shot->Length(), 0);
  // A silent service answers Play with an invalid voice, and the calls below must accept that
  // handle.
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
  // The last argument overwrites a value already in the environment, and the setting lasts for the
  // rest of the process.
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
  // 4410 samples at 44100 per second make a clip of 0.1 s, which the length check below relies on.
  const eng::AudioClip* c = audio.AddClip("shot", std::vector<std::int16_t>(4410, 0), 44100);
  EXPECT_EQ(audio.Clip("shot"), c);
  EXPECT_FLOAT_EQ(c->Length(), 0.1f);
}

TEST(AudioClip, WavHeaderDescribesTheSamples) {
  eng::AudioClip clip("beep", {1, -2, 3}, 22050);
  auto wav = clip.ToWav();
  // A 44-byte header, then three 16-bit samples of two bytes each.
  ASSERT_EQ(wav.size(), 44u + 6u);
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVE", 4), 0);
  EXPECT_EQ(wav[24] | (wav[25] << 8), 22050);  // sample rate, low bytes
  EXPECT_EQ(wav[40], 6);                       // data bytes
  // Samples are little-endian from byte 44, so the second is at 46 and 47: 0xFE and 0xFF give
  // 65534, which is -2 as a signed 16-bit value.
  EXPECT_EQ(static_cast<std::int16_t>(wav[46] | (wav[47] << 8)), -2);
}

}  // namespace

namespace {

TEST(Audio, SilentServiceNeverRendersMusic) {
  eng::Audio audio(false);
  int renders = 0;
  audio.AddMusic("theme", [&renders](const std::atomic<bool>&) {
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

namespace {

// Stereo frames are interleaved, so the sign flips every 100 values, or 50 frames. No sample is
// zero, so silence in a mix of these tones can't come from the track itself.
std::vector<std::int16_t> Tone(std::size_t frames) {
  std::vector<std::int16_t> s(2 * frames);
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<std::int16_t>(8000 * ((i / 100) % 2 ? 1 : -1));
  return s;
}

// Music renders on the worker once asked for, starts when ready and cross-fades on a change.
TEST(Audio, MusicRendersWhenAskedForAndCrossFades) {
  eng::Audio audio{eng::Audio::Offline{}};
  // Atomic because the recipes run on the worker while the test reads the count.
  std::atomic<int> renders{0};
  for (const char* name : {"calm", "fight"})
    audio.AddMusic(name, [&renders](const std::atomic<bool>&) {
      ++renders;
      return Tone(44100);
    });
  EXPECT_EQ(renders, 0);  // nothing before it is asked for
  audio.PlayMusic("calm");
  eng::Mixer& mixer = audio.GetMixer();
  // Waits at most about three seconds (300 naps of 10 ms), so a render that never arrives fails
  // the test instead of hanging it.
  for (int i = 0; i < 300 && !mixer.CurrentMusic(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_NE(mixer.CurrentMusic(), nullptr);
  EXPECT_EQ(mixer.CurrentMusic()->Name(), "calm");
  for (int i = 0; i < 300 && renders < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(renders, 2);  // the other track follows in the background
  std::vector<std::int16_t> heard(2 * 44100);
  mixer.Render(heard.data(), 44100);  // "calm" fades in
  audio.PlayMusic("fight");
  auto fighting = [&mixer] {
    return mixer.CurrentMusic() && mixer.CurrentMusic()->Name() == "fight";
  };
  for (int i = 0; i < 300 && !fighting(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(fighting());
  std::vector<std::int16_t> out(2 * 44100);
  // Half a second in, the old track must still sound, so the cross-fade has to last longer than
  // that.
  mixer.Render(out.data(), 22050);
  EXPECT_EQ(mixer.ActiveVoices(), 2);  // both during the fade
  audio.PauseMusic(true);
  // This short render takes up the fade into the pause. The next one overwrites the whole buffer,
  // so the peak measures only what follows the fade.
  mixer.Render(out.data(), 4410);
  mixer.Render(out.data(), 44100);
  int peak = 0;
  for (auto v : out) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_EQ(peak, 0);
  audio.PlayMusic("");
  EXPECT_EQ(mixer.CurrentMusic(), nullptr);
}

// A track still rendering when the service goes is not waited for.
TEST(Audio, QuittingStopsARenderHalfWay) {
  // Declared outside the block so that it outlives the service, whose worker writes to it.
  std::atomic<bool> began{false};
  {
    eng::Audio audio{eng::Audio::Offline{}};
    audio.AddMusic("long", [&began](const std::atomic<bool>& stop) {
      began = true;
      while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return std::vector<std::int16_t>{};
    });
    audio.PlayMusic("long");
    // The render must have begun before the service goes, or the test would not cover stopping one
    // half way.
    for (int i = 0; i < 300 && !began; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(began);
  }  // returns: the recipe saw the stop flag
}

}  // namespace
