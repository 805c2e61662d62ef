#include "engine/audio/sequencer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

eng::seq::Song Tune() {
  eng::seq::Song s;
  s.bpm = 120;
  s.beats = 4;
  eng::seq::Instrument lead;
  lead.wave = eng::seq::Wave::Saw;
  lead.release = 0.6f;  // rings past the end of the loop
  lead.cutoff = 1500;
  eng::seq::Instrument hat;
  hat.wave = eng::seq::Wave::Noise;
  hat.highPass = 6000;
  hat.decay = 0.05f;
  hat.sustain = 0;
  s.instruments = {lead, hat};
  s.parts.push_back({0, eng::seq::ParseNotes("c4:1 e4 g4 c5+e5:1")});
  s.parts.push_back({1, eng::seq::Pattern("x.o.x.o.x.o.x.ox", 60)});
  s.echo = 0.3f;
  return s;
}

TEST(Sequencer, ReadsNotesChordsRestsAndLengths) {
  auto n = eng::seq::ParseNotes("c4:2 d#4 r:0.5 | bb3+f4@0.5 x9 a4:-1 g4", 1);
  ASSERT_EQ(n.size(), 5u);
  EXPECT_EQ(n[0].pitch, 60);
  EXPECT_FLOAT_EQ(n[0].beat, 1);
  EXPECT_FLOAT_EQ(n[0].length, 2);
  EXPECT_EQ(n[1].pitch, 63);
  EXPECT_FLOAT_EQ(n[1].beat, 3);  // the length carries over
  EXPECT_EQ(n[2].pitch, 58);      // after a rest of half a beat
  EXPECT_FLOAT_EQ(n[2].beat, 5.5f);
  EXPECT_FLOAT_EQ(n[2].velocity, 0.5f);
  EXPECT_EQ(n[3].pitch, 65);  // the chord's second note, at the same beat
  EXPECT_FLOAT_EQ(n[3].beat, 5.5f);
  EXPECT_EQ(n[4].pitch, 67);  // unreadable tokens are skipped without taking time
  EXPECT_FLOAT_EQ(n[4].beat, 6);
  auto hits = eng::seq::Pattern("x..o", 36, 2);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_FLOAT_EQ(hits[1].beat, 2.75f);
  EXPECT_LT(hits[1].velocity, hits[0].velocity);
}

// The loop as rendered is exactly what a performance playing it over and over sounds like in
// its middle: the sound ringing over the end comes in at the start, so the seam cannot click.
TEST(Sequencer, LoopIsSeamlessAndExactlyItsBeatsLong) {
  const auto song = Tune();
  const auto loop = eng::seq::Perform(song, 44100, 1, true);
  const auto played = eng::seq::Perform(song, 44100, 3, false);
  ASSERT_EQ(loop.size(), 2u * 88200u);
  ASSERT_EQ(played.size(), 3 * loop.size());
  float worst = 0, peak = 0;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    worst = std::max(worst, std::fabs(loop[i] - played[loop.size() + i]));
    peak = std::max(peak, std::fabs(loop[i]));
  }
  EXPECT_GT(peak, 0.1f);
  EXPECT_LT(worst, 1e-4f * peak);
  const auto pcm = eng::seq::Render(song);
  int max = 0;
  for (auto v : pcm) max = std::max(max, std::abs(static_cast<int>(v)));
  EXPECT_NEAR(max, song.peak * 32767, 2);
}

TEST(Sequencer, OneShotRunsUntilItsSoundDiesAndEndsQuiet) {
  auto song = Tune();
  song.loops = false;
  const auto pcm = eng::seq::Render(song);
  // Four beats at 120 bpm, then the lead's release and the echo.
  EXPECT_GT(pcm.size(), 2u * 44100 * 2);
  EXPECT_LT(std::abs(static_cast<int>(pcm.back())), 100);
  EXPECT_EQ(eng::seq::Render(song), pcm);  // the same every time
  EXPECT_TRUE(eng::seq::Render(song, 100).empty());
}

}  // namespace
