// Every music track and effect of the game rendered offline: it sounds, stays below full scale,
// and a track loops without a click at its seam. With TANKS_AUDIO_OUT set to a folder, each is
// also written there as a WAV file to listen to or plot.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/audio/sequencer.h"
#include "game/support/event_sounds.h"
#include "game/support/music_tracks.h"

namespace {

struct Level {
  int peak = 0;
  double rms = 0;
};

Level Measure(const std::vector<std::int16_t>& s) {
  Level l;
  double sum = 0;
  for (auto v : s) {
    l.peak = std::max(l.peak, std::abs(static_cast<int>(v)));
    sum += static_cast<double>(v) * v;
  }
  l.rms = s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
  return l;
}

void MaybeWrite(const std::string& name, std::vector<std::int16_t> s, int channels) {
  const char* dir = std::getenv("TANKS_AUDIO_OUT");
  if (!dir) return;
  eng::AudioClip clip(name, std::move(s), eng::Audio::kSampleRate, channels);
  auto wav = clip.ToWav();
  std::ofstream(std::string(dir) + "/" + name + ".wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
}

TEST(GameMusic, EveryTrackSoundsLoopsCleanlyAndStaysBelowFullScale) {
  ASSERT_GE(game::music::TrackNames().size(), 4u);
  for (std::string_view name : game::music::TrackNames()) {
    SCOPED_TRACE(name);
    const eng::seq::Song song = game::music::Track(name);
    // Written notes lie in the loop (a slip in the notation would push the melody out of step).
    for (const auto& part : song.parts)
      for (const auto& n : part.notes) EXPECT_LE(n.beat + n.length, song.beats + 1e-3f);
    const auto pcm = eng::seq::Render(song);
    const double seconds = eng::seq::Seconds(song, song.beats);
    EXPECT_GT(seconds, 20);  // long enough not to wear on the ear at once
    EXPECT_EQ(pcm.size(),
              2 * static_cast<std::size_t>(std::lround(seconds * eng::Audio::kSampleRate)));
    const Level l = Measure(pcm);
    EXPECT_LT(l.peak, 32767 / 2);  // leaves the effects room above it
    EXPECT_GT(l.rms, 1500);        // and is there throughout, not a few notes
    // Music all the way: no second of it is silent.
    const std::size_t second = 2 * eng::Audio::kSampleRate;
    for (std::size_t at = 0; at + second <= pcm.size(); at += second)
      EXPECT_GT(Measure({pcm.begin() + static_cast<long>(at),
                         pcm.begin() + static_cast<long>(at + second)})
                    .rms,
                300)
          << "second " << at / second;
    // The seam: the jump from the last frame to the first is no bigger than the jumps around it.
    int around = 0;
    for (std::size_t i = 2; i < 400; i += 2) {
      around = std::max(around, std::abs(pcm[i] - pcm[i - 2]));
      around = std::max(around, std::abs(pcm[pcm.size() - i] - pcm[pcm.size() - i - 2]));
    }
    EXPECT_LE(std::abs(pcm[0] - pcm[pcm.size() - 2]), around + 1);
    EXPECT_LE(std::abs(pcm[1] - pcm[pcm.size() - 1]), around + 1);
    // And what wraps round is what a performance playing the loop over and over has there.
    const auto loop = eng::seq::Perform(song, 22050, 1, true);
    const auto played = eng::seq::Perform(song, 22050, 2, false);
    float worst = 0;
    for (std::size_t i = 0; i < loop.size(); i += 7)
      worst = std::max(worst, std::fabs(loop[i] - played[loop.size() + i]));
    EXPECT_LT(worst, 1e-3f);
    MaybeWrite("music_" + std::string(name), pcm, 2);
  }
}

TEST(GameSounds, EveryEffectSoundsBrieflyStartsAndEndsQuietAndStaysBelowFullScale) {
  for (std::string_view name : game::sounds::EffectNames()) {
    SCOPED_TRACE(name);
    int channels = 0;
    const auto pcm = game::sounds::Render(name, channels);
    ASSERT_FALSE(pcm.empty());
    const double seconds = static_cast<double>(pcm.size() / static_cast<std::size_t>(channels)) /
                           eng::Audio::kSampleRate;
    EXPECT_GT(seconds, 0.03);
    EXPECT_LT(seconds, 4.0);
    const Level l = Measure(pcm);
    EXPECT_GT(l.peak, 32767 / 5);
    EXPECT_LT(l.peak, 32767 * 6 / 10);
    EXPECT_LT(std::abs(static_cast<int>(pcm.front())), 300);
    EXPECT_LT(std::abs(static_cast<int>(pcm.back())), 100);
    MaybeWrite("effect_" + std::string(name), pcm, channels);
  }
  int channels = 0;
  EXPECT_TRUE(game::sounds::Render("trumpet", channels).empty());
}

TEST(GameSounds, EachPowerUpHasItsOwnSound) {
  int c = 0;
  const auto health = game::sounds::Render(game::sounds::kPickupHealth, c);
  for (std::string_view other : {game::sounds::kPickupSpeed, game::sounds::kPickupBullets,
                                 game::sounds::kPickupBombs, game::sounds::kKey})
    EXPECT_NE(game::sounds::Render(other, c), health) << other;
}

TEST(GameSounds, MadeInTheBackgroundAndNotAtAllWhenSilent) {
  {
    eng::Audio silent(false);
    game::sounds::Register(silent);
    game::music::Register(silent);
    for (std::string_view name : game::sounds::EffectNames())
      EXPECT_EQ(silent.Clip(name), nullptr) << name;
  }
  eng::Audio audio{eng::Audio::Offline{}};
  game::sounds::Register(audio);
  bool all = false;
  for (int i = 0; i < 400 && !all; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    all = true;
    for (std::string_view name : game::sounds::EffectNames()) all = all && audio.Clip(name);
  }
  ASSERT_TRUE(all) << "the effects were not made within four seconds";
  EXPECT_EQ(audio.Clip(game::sounds::kUiMove)->maxVoices, 1);
  EXPECT_EQ(audio.Clip(game::sounds::kKey)->Channels(), 1);  // placed in the arena
  EXPECT_EQ(audio.Clip(game::sounds::kWin)->Channels(), 2);
}

}  // namespace
