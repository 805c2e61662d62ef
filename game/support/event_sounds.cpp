/*
 * Synthesises the game's event sounds from code instead of reading recordings. Make maps a name to
 * a song, built by OneShot and one Play call per voice; Render turns that song into samples and
 * folds them to one channel unless the name is a stinger; Register queues this work for each name
 * in EffectNames. A new effect therefore needs its constant, a branch in Make and an entry in
 * EffectNames. Without the branch its song is empty, and without the entry no clip is registered.
 */
#include "game/support/event_sounds.h"

#include <string>

#include "engine/audio/audio.h"

namespace game::sounds {

namespace {

using eng::seq::Instrument;
using eng::seq::ParseNotes;
using eng::seq::Pattern;
using eng::seq::Song;
using eng::seq::Wave;

// What all effects have in common: a single pass without looping, at a peak level picked per
// effect. The tempo stays at 120 unless given; only the two stingers set their own, 140 and 100.
Song OneShot(std::string_view name, float peak, float bpm = 120) {
  Song s;
  s.name = std::string(name);
  s.bpm = bpm;
  s.beats = 1;
  s.loops = false;
  s.peak = peak;
  return s;
}

// Adds an instrument and the notes it plays.
void Play(Song& s, const Instrument& in, std::vector<eng::seq::Note> notes) {
  // A part refers to its instrument by index, so the instrument must go in first: the first call
  // on a song stores index 0, the second index 1.
  s.instruments.push_back(in);
  s.parts.push_back({static_cast<int>(s.instruments.size()) - 1, std::move(notes)});
}

const Instrument kBell{.wave = Wave::Sine,
                       .attack = 0.002f,
                       .decay = 0.18f,
                       .sustain = 0,
                       .release = 0.25f,
                       .octaveMix = 0.3f};
// With no sustain the click dies away by its short decay, so a longer note in a caller does not
// hold it.
const Instrument kClick{.wave = Wave::Noise,
                        .attack = 0.001f,
                        .decay = 0.015f,
                        .sustain = 0,
                        .release = 0.01f,
                        .cutoff = 6000,
                        .highPass = 1500};

// Returns at the first matching name and builds the song afresh on each call. The only data it
// shares between calls are the two constant instruments above, which matters because Register has
// it run later, on the audio service's worker thread.
Song Make(std::string_view name) {
  if (name == kUiMove) {
    Song s = OneShot(name, 0.28f);
    Play(s,
         {.wave = Wave::Sine,
          .attack = 0.001f,
          .decay = 0.025f,
          .sustain = 0,
          .release = 0.02f,
          .pitchDrop = 3,
          .pitchTime = 0.01f},
         ParseNotes("e6:0.05"));
    return s;
  }
  if (name == kUiPress) {
    Song s = OneShot(name, 0.34f);
    Play(s,
         {.wave = Wave::Triangle,
          .attack = 0.001f,
          .decay = 0.06f,
          .sustain = 0,
          .release = 0.05f,
          .octaveMix = 0.3f},
         ParseNotes("g5:0.08 c6:0.15"));
    Play(s, kClick, Pattern("x", 60, 0, 0.05f));
    return s;
  }
  if (name == kPickupHealth) {
    Song s = OneShot(name, 0.4f);
    s.echo = 0.25f;
    s.echoBeats = 0.25f;
    Play(s, kBell, ParseNotes("c6:0.12 e6 g6 c7:0.4"));
    return s;
  }
  if (name == kPickupSpeed) {
    Song s = OneShot(name, 0.4f);
    // A rising zip over a rush of air.
    Play(s,
         {.wave = Wave::Saw,
          .volume = 0.7f,
          .attack = 0.005f,
          .decay = 0.2f,
          .sustain = 0.3f,
          .release = 0.1f,
          .pitchDrop = -14,
          .pitchTime = 0.1f,
          .cutoff = 3200},
         ParseNotes("c5:0.2 g5:0.4"));
    // The slow attack, 0.15 against 0.005 for the zip, lets the air swell in instead of striking.
    Play(s,
         {.wave = Wave::Noise,
          .volume = 0.4f,
          .attack = 0.15f,
          .decay = 0.1f,
          .sustain = 0,
          .release = 0.1f,
          .highPass = 2000},
         ParseNotes("c5:0.3"));
    return s;
  }
  if (name == kPickupBullets) {
    Song s = OneShot(name, 0.4f);
    // A magazine clacking home, then a short bright confirmation.
    Play(s, kClick, Pattern("x.x", 60, 0, 0.08f));
    // The opening rest of 0.24 covers the three steps of 0.08 in the click pattern, so the tone
    // follows the second click. Change the step and the rest together.
    Play(s,
         {.wave = Wave::Square,
          .volume = 0.5f,
          .attack = 0.002f,
          .decay = 0.06f,
          .sustain = 0,
          .release = 0.06f,
          .duty = 0.25f,
          .cutoff = 3500},
         ParseNotes("r:0.24 a5:0.1 e6:0.2"));
    return s;
  }
  if (name == kPickupBombs) {
    Song s = OneShot(name, 0.42f);
    Play(s,
         {.wave = Wave::Square,
          .volume = 0.6f,
          .attack = 0.003f,
          .decay = 0.1f,
          .sustain = 0.2f,
          .release = 0.08f,
          .cutoff = 1400,
          .drive = 0.8f},
         ParseNotes("g3:0.12 c4 g4:0.3"));
    // No opening rest here: this low thump sounds together with the first note above and gives it
    // weight.
    Play(s,
         {.wave = Wave::Sine,
          .attack = 0.001f,
          .decay = 0.12f,
          .sustain = 0,
          .release = 0.05f,
          .pitchDrop = 24,
          .pitchTime = 0.02f},
         ParseNotes("c2:0.2"));
    return s;
  }
  if (name == kKey) {
    Song s = OneShot(name, 0.4f);
    s.echo = 0.35f;
    s.echoBeats = 0.375f;
    // The ab6 is G sharp spelt as a flat, so the four notes climb an E major chord.
    Play(s,
         {.wave = Wave::Triangle,
          .attack = 0.002f,
          .decay = 0.2f,
          .sustain = 0,
          .release = 0.3f,
          .octaveMix = 0.4f},
         ParseNotes("e6:0.1 ab6 b6 e7:0.5"));
    return s;
  }
  if (name == kGate) {
    Song s = OneShot(name, 0.45f);
    // A heavy door grinding open, then settling with a clank.
    Play(s,
         {.wave = Wave::Saw,
          .attack = 0.05f,
          .decay = 0.5f,
          .sustain = 0.4f,
          .release = 0.25f,
          .vibrato = 0.3f,
          .vibratoRate = 11,
          .cutoff = 300,
          .cutoffEnvelope = 600,
          .drive = 0.6f},
         ParseNotes("c2:1.3"));
    Play(s,
         {.wave = Wave::Noise,
          .volume = 0.5f,
          .attack = 0.1f,
          .decay = 0.6f,
          .sustain = 0.2f,
          .release = 0.2f,
          .cutoff = 900},
         ParseNotes("c4:1.3"));
    // The clank waits out a rest of 1.3, the length of both grinding notes above, and so lands as
    // they let go. A longer grind needs the same change in this rest and in the click's below.
    Play(s,
         {.wave = Wave::Square,
          .volume = 0.5f,
          .attack = 0.001f,
          .decay = 0.08f,
          .sustain = 0,
          .release = 0.1f,
          .octaveMix = 0.5f,
          .cutoff = 2500},
         ParseNotes("r:1.3 a2:0.2"));
    Play(s, kClick, ParseNotes("r:1.3 c4:0.1"));
    return s;
  }
  if (name == kCheckpoint) {
    Song s = OneShot(name, 0.4f);
    s.echo = 0.3f;
    s.echoBeats = 0.5f;
    // A copy, because kBell is constant and the health pickup uses it too. The longer decay, 0.4
    // instead of 0.18, lets the chime ring on.
    Instrument chime = kBell;
    chime.decay = 0.4f;
    chime.release = 0.4f;
    Play(s, chime, ParseNotes("g5:0.25 c6+e6:0.8"));
    return s;
  }
  if (name == kBossPhase) {
    Song s = OneShot(name, 0.5f);
    // The armour shatters (bright noise and a ringing plate) and the boss groans lower.
    Play(s,
         {.wave = Wave::Noise,
          .volume = 0.7f,
          .attack = 0.001f,
          .decay = 0.35f,
          .sustain = 0,
          .release = 0.2f,
          .highPass = 2500},
         ParseNotes("c4:0.5"));
    // The notes e5 and bb5 lie six semitones apart, a harsh interval that sounds like struck metal
    // more than like a tune.
    Play(s,
         {.wave = Wave::Square,
          .volume = 0.35f,
          .attack = 0.001f,
          .decay = 0.25f,
          .sustain = 0,
          .release = 0.2f,
          .octaveMix = 0.5f,
          .cutoff = 5000},
         ParseNotes("e5+bb5:0.4"));
    // All three voices start together, but this note lasts 1.4 against 0.5 and 0.4, so the groan
    // is what remains once the shatter has faded.
    Play(s,
         {.wave = Wave::Saw,
          .volume = 0.8f,
          .attack = 0.01f,
          .decay = 0.6f,
          .sustain = 0.5f,
          .release = 0.4f,
          .detune = 15,
          .pitchDrop = 7,
          .pitchTime = 0.3f,
          .cutoff = 700,
          .drive = 1},
         ParseNotes("e2:1.4"));
    return s;
  }
  if (name == kWeakSpot) {
    Song s = OneShot(name, 0.4f);
    Play(s,
         {.wave = Wave::Square,
          .attack = 0.001f,
          .decay = 0.09f,
          .sustain = 0,
          .release = 0.08f,
          .duty = 0.2f,
          .octaveMix = 0.5f},
         ParseNotes("a5:0.1"));
    Play(s, kClick, ParseNotes("c4:0.05"));
    return s;
  }
  if (name == kTimeTick) {
    Song s = OneShot(name, 0.35f);
    Play(s,
         {.wave = Wave::Sine,
          .attack = 0.001f,
          .decay = 0.04f,
          .sustain = 0,
          .release = 0.03f,
          .pitchDrop = 12,
          .pitchTime = 0.005f},
         ParseNotes("c6:0.08"));
    Play(s, kClick, ParseNotes("c4:0.02"));
    return s;
  }
  // This voice and the next serve only the two stingers, so they are built after the other names
  // have returned.
  const Instrument brass{.wave = Wave::Saw,
                         .volume = 0.5f,
                         .attack = 0.02f,
                         .decay = 0.3f,
                         .sustain = 0.7f,
                         .release = 0.3f,
                         .detune = 8,
                         .vibrato = 0.1f,
                         .cutoff = 2500,
                         .cutoffEnvelope = 1000};
  const Instrument low{.wave = Wave::Saw,
                       .volume = 0.25f,
                       .pan = 0.2f,
                       .attack = 0.05f,
                       .decay = 0.8f,
                       .sustain = 0.6f,
                       .release = 0.6f,
                       .detune = 10,
                       .cutoff = 900};
  if (name == kWin) {
    Song s = OneShot(name, 0.5f, 140);
    s.echo = 0.2f;
    s.echoBeats = 0.5f;
    Play(s, brass, ParseNotes("g4:0.33 c5 e5 g5:1 e5:0.5 g5+c6:2"));
    Play(s, low, ParseNotes("c3+g3:1 r:1 c3+e3+g3:2.5"));
    // The rest of 1 and the note of 1.5 put the two drum hits at 1 and 2.5.
    Play(s,
         {.wave = Wave::Sine,
          .attack = 0.001f,
          .decay = 0.16f,
          .sustain = 0,
          .release = 0.05f,
          .pitchDrop = 30,
          .pitchTime = 0.022f,
          .drive = 0.6f},
         ParseNotes("r:1 c2:1.5 c2:1"));
    // The rest of 2.5 makes this burst of noise fall on the second drum hit.
    Play(s,
         {.wave = Wave::Noise,
          .volume = 0.3f,
          .pan = -0.3f,
          .attack = 0.002f,
          .decay = 0.9f,
          .sustain = 0,
          .release = 0.5f,
          .highPass = 5000},
         ParseNotes("r:2.5 c4:1"));
    return s;
  }
  if (name == kLose) {
    Song s = OneShot(name, 0.45f, 100);
    s.echo = 0.2f;
    s.echoBeats = 0.5f;
    // The winning voice made softer: the copy keeps the envelope, detune and filter of brass and
    // changes only wave, volume and vibrato. The flattened e in the notes below gives C minor
    // where the win plays C major.
    Instrument sad = brass;
    sad.wave = Wave::Triangle;
    sad.volume = 0.7f;
    sad.vibrato = 0.25f;
    Play(s, sad, ParseNotes("c5:0.5 g4 eb4 d4:0.5 c4:2"));
    Play(s, low, ParseNotes("c3+eb3+g3:2 g2+d3:0.5 c2+g2+c3:2"));
    return s;
  }
  return {};
}

// These two have voices with a pan, which folding to mono would lose. No other effect sets one.
bool Stereo(std::string_view name) {
  return name == kWin || name == kLose;
}

}  // namespace

const std::vector<std::string_view>& EffectNames() {
  // Built at the first call and kept for the program's life, so the returned reference stays
  // valid. The views point at constant literals.
  static const std::vector<std::string_view> names{
      kUiMove, kUiPress,    kPickupHealth, kPickupSpeed, kPickupBullets, kPickupBombs, kKey,
      kGate,   kCheckpoint, kBossPhase,    kWeakSpot,    kTimeTick,      kWin,         kLose};
  return names;
}

eng::seq::Song Effect(std::string_view name) {
  return Make(name);
}

// The sequencer delivers left and right samples interleaved. The out parameter is set to match
// what is returned, 2 for a stinger and 1 otherwise, whatever the caller had in it.
std::vector<std::int16_t> Render(std::string_view name, int& channels) {
  std::vector<std::int16_t> stereo = eng::seq::Render(Make(name), eng::Audio::kSampleRate);
  channels = 2;
  if (Stereo(name)) return stereo;
  channels = 1;
  // One mono sample per pair: 1000 on the left and 3000 on the right give 2000. The sum is taken
  // as int, so two samples of 32767 add up to 65534 without overflow before the halving.
  std::vector<std::int16_t> mono(stereo.size() / 2);
  for (std::size_t i = 0; i < mono.size(); ++i)
    mono[i] = static_cast<std::int16_t>((stereo[2 * i] + stereo[2 * i + 1]) / 2);
  return mono;
}

void Register(eng::Audio& audio) {
  for (std::string_view name : EffectNames())
    audio.AddClipLater([name] {
      // The name is captured by value because the loop variable is gone when this runs; its
      // characters are literals and outlive the wait.
      int channels = 1;
      auto samples = Render(name, channels);
      auto clip = std::make_unique<eng::AudioClip>(std::string(name), std::move(samples),
                                                   eng::Audio::kSampleRate, channels);
      // Menu ticks and the clock may come quickly, and stingers never overlap themselves.
      if (name == kUiMove || name == kTimeTick || name == kWin || name == kLose)
        clip->maxVoices = 1;
      return clip;
    });
}

}  // namespace game::sounds
