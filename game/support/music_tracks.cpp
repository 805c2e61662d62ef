/*
 * Composes four songs as lists of timed notes and hands them to the audio engine as music to
 * render. A song function starts from a common band of instruments, retunes some, and lays a
 * written melody and generated bass, chords and drums over one chord chart. Parts name their
 * instrument by its index in the band, so the enum's order and the instrument list belong
 * together. Registration stores a callback per name; the song is built and turned into samples
 * when that callback runs.
 */
#include "game/support/music_tracks.h"

#include <string>

#include "engine/audio/audio.h"

namespace game::music {

namespace {

using eng::seq::Instrument;
using eng::seq::Note;
using eng::seq::Part;
using eng::seq::Song;
using eng::seq::Wave;

// The band every song starts from; each song retunes a few of them.
enum Player { Kick, Snare, SnareBody, Hat, OpenHat, Bass, Lead, Pad, Arp, Players };

// The last enumerator is the number of instruments and sizes the list. Fields not named in an
// entry keep the defaults of Instrument.
std::vector<Instrument> Band() {
  std::vector<Instrument> b(Players);
  // With a sustain of 0 the sound dies away after its decay however long the note is held, as for
  // the other drums. The fast pitch drop gives the kick its thump.
  b[Kick] = {.wave = Wave::Sine,
             .volume = 1.0f,
             .attack = 0.001f,
             .decay = 0.16f,
             .sustain = 0,
             .release = 0.05f,
             .pitchDrop = 30,
             .pitchTime = 0.022f,
             .drive = 0.6f};
  // The snare is two instruments played from the same notes, this noise for the rattle and the
  // triangle below for the body, so a change of volume usually concerns both.
  b[Snare] = {.wave = Wave::Noise,
              .volume = 0.42f,
              .pan = 0.05f,
              .attack = 0.001f,
              .decay = 0.11f,
              .sustain = 0,
              .release = 0.06f,
              .cutoff = 7500,
              .highPass = 500};
  b[SnareBody] = {.wave = Wave::Triangle,
                  .volume = 0.35f,
                  .attack = 0.001f,
                  .decay = 0.07f,
                  .sustain = 0,
                  .release = 0.03f,
                  .pitchDrop = 7,
                  .pitchTime = 0.02f};
  b[Hat] = {.wave = Wave::Noise,
            .volume = 0.16f,
            .pan = 0.35f,
            .attack = 0.001f,
            .decay = 0.025f,
            .sustain = 0,
            .release = 0.02f,
            .highPass = 7000};
  b[OpenHat] = {.wave = Wave::Noise,
                .volume = 0.13f,
                .pan = 0.35f,
                .attack = 0.002f,
                .decay = 0.16f,
                .sustain = 0,
                .release = 0.08f,
                .highPass = 6500};
  b[Bass] = {.wave = Wave::Saw,
             .volume = 0.5f,
             .attack = 0.003f,
             .decay = 0.16f,
             .sustain = 0.45f,
             .release = 0.06f,
             .cutoff = 380,
             .cutoffEnvelope = 1300,
             .drive = 0.4f};
  b[Lead] = {.wave = Wave::Square,
             .volume = 0.26f,
             .pan = -0.12f,
             .attack = 0.01f,
             .decay = 0.3f,
             .sustain = 0.65f,
             .release = 0.14f,
             .duty = 0.3f,
             .vibrato = 0.12f,
             .vibratoRate = 5.5f,
             .cutoff = 2800,
             .cutoffEnvelope = 1500};
  // The slow attack and long release let one chord melt into the next; a song that wants a hard
  // chord has to shorten the attack, as the boss theme does.
  b[Pad] = {.wave = Wave::Saw,
            .volume = 0.09f,
            .pan = 0.2f,
            .attack = 0.35f,
            .decay = 1.2f,
            .sustain = 0.7f,
            .release = 0.6f,
            .detune = 9,
            .cutoff = 1100};
  b[Arp] = {.wave = Wave::Triangle,
            .volume = 0.16f,
            .pan = 0.3f,
            .attack = 0.002f,
            .decay = 0.14f,
            .sustain = 0,
            .release = 0.08f,
            .octaveMix = 0.25f};
  return b;
}

// A chord by name ("Am", "F", "Bb", "F#m"): its root in `octave`, then its third and fifth.
std::vector<int> Chord(std::string_view name, int octave) {
  // Semitones above C for each letter. The name must begin with a capital from A to G, since the
  // letter indexes this table directly.
  static constexpr int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  int root = kSteps[name[0] - 'A'];
  std::size_t i = 1;
  if (i < name.size() && name[i] == '#') ++root, ++i;
  if (i < name.size() && name[i] == 'b') --root, ++i;
  // An m right after the root or its accidental makes the chord minor; anything else leaves it
  // major.
  const bool minor = i < name.size() && name[i] == 'm';
  // Pitches count semitones with C4 = 60. "F#m" in octave 2 has the root 5 + 1 = 6, so r is 36 + 6
  // = 42 and the chord 42, 45, 49.
  const int r = 12 * (octave + 1) + root;
  return {r, r + (minor ? 3 : 4), r + 7};
}

// One bar per chord of `chords` (4 beats each): the parts below lay it out.
struct Chart {
  // These are views, so the chord names must outlive the chart; the songs below use string
  // literals.
  std::vector<std::string_view> chords;
  float Beats() const { return 4.0f * static_cast<float>(chords.size()); }
};

// The bass: per bar, the steps of `steps` (eighths) that are hits, each playing the chord's
// root (octave 2) plus the next of `intervals` in turn.
std::vector<Note> BassLine(const Chart& c, std::string_view steps,
                           const std::vector<int>& intervals, float stepBeats = 0.5f) {
  // `steps` has to fill the bar: eight steps at 0.5 or sixteen at 0.25 make 4 beats. `intervals`
  // must not be empty, as its size is a divisor.
  std::vector<Note> notes;
  for (std::size_t bar = 0; bar < c.chords.size(); ++bar) {
    const int root = Chord(c.chords[bar], 2)[0];
    // Counting restarts with the bar, so each one opens on the first interval. Menu's "x...x.x."
    // with 0, 7, 12 hits beats 0, 2 and 3, which over Am (root 45) gives 45, 52, 57.
    std::size_t k = 0;
    for (const Note& hit : eng::seq::Pattern(steps, 0, 4.0f * static_cast<float>(bar), stepBeats)) {
      Note n = hit;
      n.pitch = root + intervals[k++ % intervals.size()];
      // A tenth of the step stays silent so that repeated notes are heard as separate strokes.
      n.length = stepBeats * 0.9f;
      notes.push_back(n);
    }
  }
  return notes;
}

// Held chords, one a bar, with the third and fifth above the root.
std::vector<Note> PadLine(const Chart& c, int octave) {
  // Each chord lasts 3.9 of the bar's 4 beats, ending just before the next one starts.
  std::vector<Note> notes;
  for (std::size_t bar = 0; bar < c.chords.size(); ++bar)
    for (int p : Chord(c.chords[bar], octave))
      notes.push_back({4.0f * static_cast<float>(bar), 3.9f, p, 0.8f});
  return notes;
}

// The chord's tones rising and falling in steps of `stepBeats`.
std::vector<Note> Arpeggio(const Chart& c, int octave, float stepBeats) {
  std::vector<Note> notes;
  for (std::size_t bar = 0; bar < c.chords.size(); ++bar) {
    const auto t = Chord(c.chords[bar], octave);
    // Eight steps climb to the fifth an octave up and come back to the third, ready for the next
    // root. Am in octave 4 gives 69, 72, 76, 81, 88, 81, 76, 72.
    const int shape[] = {t[0], t[1], t[2], t[0] + 12, t[2] + 12, t[0] + 12, t[2], t[1]};
    // Steps of 0.5 play the shape once a bar, steps of 0.25 twice. The cast cuts off a remainder,
    // so the step should divide 4 beats evenly.
    const int steps = static_cast<int>(4.0f / stepBeats);
    for (int s = 0; s < steps; ++s)
      notes.push_back({4.0f * static_cast<float>(bar) + static_cast<float>(s) * stepBeats,
                       stepBeats, shape[s % 8], s % 4 == 0 ? 1.0f : 0.7f});
  }
  return notes;
}

// A one-bar drum pattern (16 sixteenths) played on every bar.
std::vector<Note> Drums(const Chart& c, std::string_view bar, int pitch) {
  std::vector<Note> notes;
  for (std::size_t b = 0; b < c.chords.size(); ++b)
    eng::seq::Append(notes, eng::seq::Pattern(bar, pitch), 4.0f * static_cast<float>(b));
  return notes;
}

// Kick, snare (noise and body) and hats from one-bar patterns; a fill on the last bar of eight.
void Kit(Song& s, const Chart& c, std::string_view kick, std::string_view snare,
         std::string_view hat, std::string_view openHat = "") {
  s.parts.push_back({Kick, Drums(c, kick, 31)});
  // Kept in a variable because both snare instruments must receive the same hits, fill included.
  auto snares = Drums(c, snare, 50);
  // Bars count from 0, so a chart of 16 gets the fill in bars 7 and 15 and one shorter than eight
  // gets none. The fill is added to the bar's normal hits, not put in their place.
  for (std::size_t bar = 7; bar < c.chords.size(); bar += 8)
    eng::seq::Append(snares, eng::seq::Pattern("..........o.xoxx", 50),
                     4.0f * static_cast<float>(bar));
  s.parts.push_back({Snare, snares});
  s.parts.push_back({SnareBody, snares});
  s.parts.push_back({Hat, Drums(c, hat, 60)});
  if (!openHat.empty()) s.parts.push_back({OpenHat, Drums(c, openHat, 60)});
}

// Sets up what the songs share. Retuning must come after this call, which installs the band, and
// the caller still has to set `beats` from its chart. The echo delay is in beats and so follows
// the tempo: 0.75 at 96 bpm is about 0.47 seconds.
Song Begin(std::string_view name, float bpm, float echo, float echoBeats, float peak) {
  Song s;
  s.name = std::string(name);
  s.bpm = bpm;
  s.echo = echo;
  s.echoBeats = echoBeats;
  s.peak = peak;
  s.instruments = Band();
  return s;
}

// --- the songs ---------------------------------------------------------------------------------

// The main menu: a calm, hopeful theme in A minor over a slow pulse.
Song Menu() {
  Song s = Begin(kMenu, 96, 0.28f, 0.75f, 0.36f);
  s.instruments[Lead].wave = Wave::Triangle;
  s.instruments[Lead].volume = 0.34f;
  s.instruments[Lead].octaveMix = 0.2f;
  s.instruments[Pad].volume = 0.12f;
  // Sixteen bars are 64 beats, 40 seconds at this tempo. The closing E leads back to the opening
  // Am, so the song can repeat smoothly.
  const Chart c{
      {"Am", "F", "C", "G", "Am", "F", "G", "E", "F", "G", "Em", "Am", "Dm", "G", "C", "E"}};
  s.beats = c.Beats();
  // A length after a colon holds until the next one, and the melody needs 4 beats a bar for all 16
  // chords to stay with the other parts. Sharps are written as flats: ab is the G sharp in the E
  // chord.
  s.parts.push_back(
      {Lead, eng::seq::ParseNotes(
                 "a4:1 c5 e5:1.5 d5:0.5 | c5:2 a4:1 c5 | g4:1 c5 e5 g5 | f5:1.5 e5:0.5 d5:2 |"
                 "e5:1 a5 g5 e5 | f5:1.5 e5:0.5 c5:1 a4 | b4:1 d5 g5 f5 | e5:2 ab4:1 b4 |"
                 "a5:1.5 g5:0.5 f5:1 c5 | d5:1.5 e5:0.5 f5:1 g5 | e5:1.5 d5:0.5 b4:2 |"
                 "c5:1 e5 a5:2 | a5:1 f5 d5 f5 | g5:1.5 f5:0.5 d5:1 b4 | c5:1 e5 g5 c6 |"
                 "b5:2 ab5:1 e5")});
  s.parts.push_back({Bass, BassLine(c, "x...x.x.", {0, 7, 12})});
  s.parts.push_back({Pad, PadLine(c, 3)});
  s.parts.push_back({Arp, Arpeggio(c, 4, 0.5f)});
  Kit(s, c, "x.......x.....x.", "....o.......o...", "o.o.o.o.o.o.o.o.");
  return s;
}

// Story levels: a driving D minor march with pumping bass and a singing lead.
Song Level() {
  Song s = Begin(kLevel, 124, 0.22f, 0.75f, 0.36f);
  s.instruments[Lead].wave = Wave::Saw;
  s.instruments[Lead].volume = 0.2f;
  s.instruments[Lead].detune = 7;
  s.instruments[Arp].wave = Wave::Square;
  s.instruments[Arp].volume = 0.07f;
  s.instruments[Arp].cutoff = 2500;
  const Chart c{
      {"Dm", "Dm", "Bb", "C", "Dm", "Dm", "Gm", "A", "Bb", "C", "Dm", "Am", "Bb", "C", "Gm", "A"}};
  s.beats = c.Beats();
  s.parts.push_back({Lead, eng::seq::ParseNotes(
                               "d5:0.5 f5 a5:1 g5:0.5 f5 e5:1 | f5:1 d5 a4:2 |"
                               "bb4:0.5 d5 f5:1 g5:0.5 f5 d5:1 | e5:1 g5 c5:2 |"
                               "d5:0.5 f5 a5:1 c6 a5 | bb5:1 a5:0.5 g5 f5:2 | g5:1 bb5 d6 bb5 |"
                               "a5:1.5 g5:0.5 e5:1 db5 | d6:2 c6:1 bb5 | c6:1.5 bb5:0.5 a5:1 g5 |"
                               "a5:1 f5 d5 f5 | e5:1.5 c5:0.5 a4:2 | f5:1 bb5 d6:1.5 c6:0.5 |"
                               "c6:1 g5 e5 c5 | d5:1 g5 bb5 g5 | a5:2 e5:1 db5")});
  // Eight hits meet eight intervals, so the line plays once a bar, jumping to the octave and the
  // fifth for the pumping feel.
  s.parts.push_back({Bass, BassLine(c, "xxxxxxxx", {0, 0, 12, 0, 0, 7, 12, 7})});
  s.parts.push_back({Pad, PadLine(c, 3)});
  s.parts.push_back({Arp, Arpeggio(c, 4, 0.25f)});
  Kit(s, c, "x.....x.x.......", "....x.......x...", "x.o.x.o.x.o.x.oo", "..............x.");
  return s;
}

// The boss: fast and heavy in E minor, with a Phrygian turn and a chugging bass.
Song Boss() {
  Song s = Begin(kBoss, 150, 0.18f, 0.5f, 0.38f);
  s.instruments[Lead].wave = Wave::Saw;
  s.instruments[Lead].volume = 0.22f;
  s.instruments[Lead].detune = 12;
  s.instruments[Lead].drive = 0.8f;
  s.instruments[Lead].cutoff = 2200;
  s.instruments[Bass].drive = 1.2f;
  s.instruments[Bass].volume = 0.55f;
  s.instruments[Pad].wave = Wave::Square;
  // The short attack is needed at this tempo, where a bar lasts 1.6 seconds and the band's slow
  // swell would blur the chords.
  s.instruments[Pad].attack = 0.02f;
  s.instruments[Pad].volume = 0.07f;
  const Chart c{
      {"Em", "Em", "C", "D", "Em", "Em", "F", "B", "Am", "B", "Em", "C", "Am", "B", "C", "B"}};
  s.beats = c.Beats();
  s.parts.push_back(
      {Lead, eng::seq::ParseNotes("e5:1.5 g5:0.5 gb5:1 e5 | b4:1 e5 g5 b5 | c6:1.5 b5:0.5 a5:1 g5 |"
                                  "gb5:1 a5 d6:2 | e6:1 b5 g5 e5 | gb5:0.5 g5 a5:1 g5 gb5 |"
                                  "f5:1.5 a5:0.5 c6:2 | b5:2 eb5:1 gb5 | a5:1 c6 e6:1.5 d6:0.5 |"
                                  "eb6:2 b5:1 gb5 | g5:1 e5 b4 e5 | g5:1 c6 e6:2 |"
                                  "e6:1 d6:0.5 c6 b5:1 a5 | b5:1 a5:0.5 g5 gb5:2 | e5:1 g5 c6 e6 |"
                                  "eb6:2 b5:1 gb5")});
  // Sixteen hits over eight intervals play the riff twice a bar. The step of 0.25 is passed
  // because the default would stretch the pattern over two bars.
  s.parts.push_back({Bass, BassLine(c, "xxxxxxxxxxxxxxxx", {0, 0, 0, 12, 0, 0, 7, 0}, 0.25f)});
  s.parts.push_back({Pad, PadLine(c, 4)});
  Kit(s, c, "x.x...x.x.x...x.", "....x.......x...", "xoxoxoxoxoxoxoxo", "..x...x...x...x.");
  return s;
}

// The deathmatch lobby and games: bright, bouncy and syncopated.
Song Match() {
  Song s = Begin(kMatch, 128, 0.2f, 0.75f, 0.36f);
  s.instruments[Lead].duty = 0.5f;
  s.instruments[Lead].volume = 0.22f;
  s.instruments[Bass].wave = Wave::Square;
  s.instruments[Bass].cutoff = 500;
  s.instruments[Arp].wave = Wave::Square;
  s.instruments[Arp].duty = 0.25f;
  s.instruments[Arp].volume = 0.06f;
  const Chart c{
      {"Em", "C", "G", "D", "Em", "C", "Am", "B", "C", "D", "Bm", "Em", "C", "D", "B", "B"}};
  s.beats = c.Beats();
  // An r is a rest and takes up time like a note, so it counts towards the bar's 4 beats.
  s.parts.push_back(
      {Lead, eng::seq::ParseNotes("e5:0.5 r e5 g5 r b5:1 a5:0.5 | g5:1 e5:0.5 c5 r:1 e5 |"
                                  "d5:0.5 r d5 g5 r b5:1 d6:0.5 | c6:1 a5:0.5 gb5 r:1 d5 |"
                                  "e5:0.5 r e5 g5 r b5:1 e6:0.5 | d6:1 c6:0.5 b5 g5:1 e5 |"
                                  "c6:0.5 b5 a5:1 e5 c5 | eb5:1 gb5 b5:2 | e6:1.5 d6:0.5 c6:1 g5 |"
                                  "gb5:1.5 a5:0.5 d6:2 | d6:1 b5 gb5 b5 | g5:1.5 gb5:0.5 e5:2 |"
                                  "c5:0.5 e5 g5 c6 r b5 g5:1 | a5:0.5 gb5 d5:1 gb5 a5 |"
                                  "b5:1 a5:0.5 g5 gb5:1 eb5 | gb5:2 b4")});
  // Hits on steps 0, 3 and 6 fall on beats 0, 1.5 and 3, which makes the syncopation against the
  // kick on every beat.
  s.parts.push_back({Bass, BassLine(c, "x..x..x.", {0, 12, 7}, 0.5f)});
  s.parts.push_back({Arp, Arpeggio(c, 5, 0.25f)});
  s.parts.push_back({Pad, PadLine(c, 3)});
  Kit(s, c, "x...x...x...x...", "....x.......x...", "o.x.o.x.o.x.o.xo");
  return s;
}

}  // namespace

// Register walks this list and Track resolves the names, so a new song has to be added to both.
const std::vector<std::string_view>& TrackNames() {
  static const std::vector<std::string_view> names{kMenu, kLevel, kBoss, kMatch};
  return names;
}

// Builds a fresh song on each call. An unknown name gives a default Song, with none of the band or
// parts set up here.
eng::seq::Song Track(std::string_view name) {
  if (name == kMenu) return Menu();
  if (name == kLevel) return Level();
  if (name == kBoss) return Boss();
  if (name == kMatch) return Match();
  return {};
}

void Register(eng::Audio& audio) {
  for (std::string_view name : TrackNames())
    audio.AddMusic(std::string(name), [name](const std::atomic<bool>& stop) {
      // The name is captured by value as a view, so its text must outlive the callback. `stop` is
      // passed on so that a rendering in progress can be told to end early.
      return eng::seq::Render(Track(name), eng::Audio::kSampleRate, &stop);
    });
}

}  // namespace game::music
