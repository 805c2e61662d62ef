/*
 * Checks the effects that RegisterGameSounds adds to the engine's synthesizer, by asking for them
 * by name and looking at the samples. Each test registers them first, so none depends on another
 * having run.
 */
#include "game/support/sound_recipes.h"

#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

TEST(Synth, EveryEffectIsShortCleanAndBelowFullScale) {
  game::RegisterGameSounds();
  ASSERT_EQ(eng::synth::EffectNames().size(), 7u);
  for (std::string_view name : eng::synth::EffectNames()) {
    SCOPED_TRACE(name);
    auto s = eng::synth::Synthesize(name);
    ASSERT_FALSE(s.empty());
    float seconds = static_cast<float>(s.size()) / eng::synth::kSampleRate;
    EXPECT_GT(seconds, 0.02f);
    EXPECT_LT(seconds, 1.5f);
    int peak = 0;
    for (auto v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    // The bounds come to 8191 and 27851. The product is taken before the division, as 85 / 100
    // alone would be 0 in integers.
    EXPECT_GT(peak, 32767 / 4);         // audible
    EXPECT_LT(peak, 32767 * 85 / 100);  // headroom for overlapping sounds
    // Faded in and out: no click at either end.
    EXPECT_LT(std::abs(static_cast<int>(s.front())), 200);
    EXPECT_LT(std::abs(static_cast<int>(s.back())), 200);
  }
}

TEST(Synth, SameNameSameSamples) {
  game::RegisterGameSounds();
  // Two separate renderings must agree sample for sample, so any noise in a recipe has to repeat
  // exactly.
  EXPECT_EQ(eng::synth::Synthesize("explosion"), eng::synth::Synthesize("explosion"));
  EXPECT_NE(eng::synth::Synthesize("shot"), eng::synth::Synthesize("hit"));
}

TEST(Synth, UnknownNameOrRateGivesNothing) {
  game::RegisterGameSounds();
  EXPECT_TRUE(eng::synth::Synthesize("trumpet").empty());
  EXPECT_TRUE(eng::synth::Synthesize("shot", 0).empty());
}

TEST(Synth, OtherSampleRatesKeepTheLength) {
  game::RegisterGameSounds();
  auto a = eng::synth::Synthesize("pickup", 44100);
  auto b = eng::synth::Synthesize("pickup", 22050);
  // Compares seconds, not sample counts; the tolerance of a millisecond is about 44 samples at
  // 44100 and 22 at 22050, enough for rounding.
  EXPECT_NEAR(static_cast<double>(a.size()) / 44100, static_cast<double>(b.size()) / 22050, 1e-3);
}

}  // namespace
