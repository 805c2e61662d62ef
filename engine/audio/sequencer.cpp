/*
 * Renders a song held as data into interleaved stereo samples. Perform adds each note through
 * RenderNote into one shared float buffer, then mixes in the echo; Render calls Perform for one
 * pass, fades the end of a one-shot and scales to 16 bits. Notes are summed unscaled, so only the
 * final scale in Render keeps the result within range. ParseNotes and Pattern turn text into the
 * notes such a song holds.
 */
#include "engine/audio/sequencer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace eng::seq {

namespace {

constexpr double kSeqTwoPi = 6.283185307179586;

// Deterministic white noise in [-1, 1], seeded per note so a song always renders the same.
struct NoteNoise {
  // The shift and xor steps turn zero into zero, so a generator needs a non-zero start to make
  // noise.
  std::uint32_t s;
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s & 0xffff) / 32767.5f - 1.0f;
  }
};

float WaveAt(Wave w, double phase, float duty) {
  // Only the fraction of the phase counts, so callers may let it grow without wrapping it.
  const double p = phase - std::floor(phase);  // 0..1
  switch (w) {
    case Wave::Sine:
      return static_cast<float>(std::sin(kSeqTwoPi * p));
    case Wave::Triangle:
      // Rises from -1 at p = 0 to 1 at 0.5 and falls back: p = 0.25 and p = 0.75 both give 0.
      return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
    case Wave::Square:
      return p < duty ? 0.8f : -0.8f;
    case Wave::Saw:
      return static_cast<float>(2 * p - 1) * 0.8f;
    case Wave::Noise:
      // RenderNote draws noise from NoteNoise instead, since noise has no phase.
      return 0;
  }
  return 0;
}

double Frequency(int pitch) {
  // Each 12 semitones double the frequency: 69 gives 440 Hz, 57 gives 220 Hz.
  return 440.0 * std::pow(2.0, (pitch - 69) / 12.0);
}

// Seconds a note sounds: its held part and the release after it.
double Sounding(const Instrument& in, double held) {
  // RenderNote and OneShotSeconds both use this length, so a one-shot's buffer has room for its
  // last release.
  return held + std::max(0.001f, in.release);
}

// Adds one note into `out` (stereo floats of `frames` frames) from frame `start`.
void RenderNote(const Instrument& in, const Note& n, double held, int rate, long start,
                std::vector<float>& out, long frames, bool wrap, std::uint32_t seed) {
  const double r = rate;
  const long length = static_cast<long>(Sounding(in, held) * r);
  const double base = Frequency(n.pitch);
  // Maps pan -1..1 to an angle of 0..pi/2. Cosine and sine then keep the total power constant: the
  // centre gives both sides about 0.707, full left gives 1 and 0.
  const float a = (in.pan + 1) * 0.78539816f;
  const float gainL = std::cos(a) * in.volume * n.velocity;
  const float gainR = std::sin(a) * in.volume * n.velocity;
  NoteNoise noise{seed * 2654435761u + 12345u};
  double phase = 0, phase2 = 0, phase3 = 0;
  float lp1 = 0, lp2 = 0, hp = 0;
  const double detune = std::pow(2.0, in.detune / 1200.0);
  const float highK = static_cast<float>(1 - std::exp(-kSeqTwoPi * in.highPass / r));
  // Envelopes advance by multiplication, and the filter and the pitch are worked out every few
  // samples: the exponentials per sample would make the songs slow to render.
  const float decayStep = static_cast<float>(std::exp(-1.0 / (std::max(1e-4f, in.decay) * r)));
  const long attackEnd = static_cast<long>(in.attack * r);
  const long heldEnd = static_cast<long>(held * r);
  const float releaseFrames = std::max(1.0f, in.release * static_cast<float>(r));
  float fall = 1;  // decays from the end of the attack
  float heldLevel = 0;
  double f = base;
  float k = 1;
  constexpr long kEvery = 16;
  for (long i = 0; i < length; ++i) {
    const double t = i / r;
    float level;
    // With an attack of zero this branch is never taken, which also avoids dividing by zero.
    if (i < attackEnd) {
      level = static_cast<float>(i) / static_cast<float>(attackEnd);
    } else {
      level = in.sustain + (1 - in.sustain) * fall;
      fall *= decayStep;
    }
    float env;
    if (i < heldEnd) {
      // Remembers the last held level, so that the release starts from there without a jump, even
      // when the note ends during its attack.
      env = heldLevel = level;
    } else {
      env = heldLevel * std::max(0.0f, 1 - static_cast<float>(i - heldEnd) / releaseFrames);
    }
    if (i % kEvery == 0) {
      if (in.pitchDrop != 0 || in.vibrato > 0) {
        // A drop of 12 starts an octave up and is down to about 4.4 semitones after `pitchTime`.
        // Vibrato fades in over the first quarter of a second.
        double semis = in.pitchDrop * std::exp(-t / std::max(1e-4f, in.pitchTime));
        if (in.vibrato > 0)
          semis += in.vibrato * std::sin(kSeqTwoPi * in.vibratoRate * t) * std::min(1.0, t * 4);
        f = base * std::pow(2.0, semis / 12.0);
      }
      if (in.cutoff > 0) {
        // `fall` goes on shrinking during the release, so the filter keeps closing. The cap of
        // 0.45 of the sample rate holds the cutoff below half the rate.
        const double cut = in.cutoff + in.cutoffEnvelope * (i < attackEnd ? 1.0f : fall);
        k = static_cast<float>(1 - std::exp(-kSeqTwoPi * std::min(cut, r * 0.45) / r));
      }
    }
    float x;
    if (in.wave == Wave::Noise) {
      x = noise.Next();
    } else {
      x = WaveAt(in.wave, phase, in.duty);
      if (in.detune != 0) x = 0.6f * x + 0.6f * WaveAt(in.wave, phase2, in.duty);
      if (in.octaveMix > 0) x += in.octaveMix * WaveAt(in.wave, phase3, in.duty);
      // Phases count cycles and add up frame by frame; computing them as frequency times time
      // would make the wave jump whenever `f` changes.
      phase += f / r;
      phase2 += f * detune / r;
      phase3 += 2 * f / r;
    }
    if (in.cutoff > 0) {
      // Two one-pole stages in a row cut the highs more steeply than one would.
      lp1 += k * (x - lp1);
      lp2 += k * (lp1 - lp2);
      x = lp2;
    }
    if (in.highPass > 0) {
      // `hp` follows the low part of the signal; taking it away leaves the highs.
      hp += highK * (x - hp);
      x -= hp;
    }
    // Dividing by tanh(1 + drive) maps an input of 1 back to 1, so drive changes the shape more
    // than the peak.
    if (in.drive > 0) x = std::tanh(x * (1 + in.drive)) / std::tanh(1 + in.drive);
    x *= env;
    long at = start + i;
    // In a wrapped buffer of 88200 frames, frame 88300 lands on 100. The remainder also handles a
    // sound longer than the whole buffer.
    if (at >= frames) {
      if (!wrap) break;
      at %= frames;
    }
    out[static_cast<std::size_t>(2 * at)] += x * gainL;
    out[static_cast<std::size_t>(2 * at + 1)] += x * gainR;
  }
}

// The end of the last sound of a one-shot, in seconds.
double OneShotSeconds(const Song& song) {
  double end = 0;
  // Needs a positive bpm, which Perform checks before it calls this.
  const double spb = 60.0 / song.bpm;
  for (const Part& p : song.parts) {
    if (p.instrument < 0 || p.instrument >= static_cast<int>(song.instruments.size())) continue;
    const Instrument& in = song.instruments[static_cast<std::size_t>(p.instrument)];
    for (const Note& n : p.notes)
      if (n.pitch >= 0) end = std::max(end, n.beat * spb + Sounding(in, n.length * spb));
  }
  // The echo is a single repeat, so one delay is enough for the last sound to come back.
  return end + (song.echo > 0 ? song.echoBeats * spb : 0) + 0.02;
}

bool ReadPitch(std::string_view name, int& pitch) {
  if (name.empty()) return false;
  // Semitones above C, indexed by letter; a and b are the highest because octaves start at c.
  static constexpr int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  if (letter < 'a' || letter > 'g') return false;
  int p = kSteps[letter - 'a'];
  std::size_t i = 1;
  // A 'b' after the letter is a flat: "bb2" is 11 - 1 + 12 * 3 = 46.
  if (i < name.size() && name[i] == '#')
    ++p, ++i;
  else if (i < name.size() && name[i] == 'b')
    --p, ++i;
  int octave = 0;
  auto [end, ec] = std::from_chars(name.data() + i, name.data() + name.size(), octave);
  // The rest of the name must be a whole number, so a missing octave or trailing characters fail.
  if (ec != std::errc() || end != name.data() + name.size()) return false;
  pitch = 12 * (octave + 1) + p;
  return pitch >= 0 && pitch < 128;
}

bool ReadFloat(std::string_view s, float& v) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Rejects trailing characters and negative values but lets zero through; ParseNotes refuses a
  // zero length itself.
  return ec == std::errc() && end == s.data() + s.size() && v >= 0;
}

}  // namespace

// Walks the text with a running beat and length. "c4:2 e4 r:1 g4" puts c4 at 0 and e4 at 2, both 2
// beats long, rests at 4 and puts g4 at 5 for 1 beat. A skipped token does not move the beat.
std::vector<Note> ParseNotes(std::string_view text, float startBeat) {
  std::vector<Note> notes;
  float beat = startBeat;
  float length = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t j = i;
    while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j]))) ++j;
    std::string_view token = text.substr(i, j - i);
    i = j;
    if (token.empty() || token == "|") continue;
    float velocity = 1;
    if (auto at = token.find('@'); at != std::string_view::npos) {
      if (!ReadFloat(token.substr(at + 1), velocity)) continue;
      token = token.substr(0, at);
    }
    if (auto colon = token.find(':'); colon != std::string_view::npos) {
      float l = 0;
      if (!ReadFloat(token.substr(colon + 1), l) || l <= 0) continue;
      length = l;
      token = token.substr(0, colon);
    }
    if (token != "r") {
      // Pitches are gathered before any note is added, so one unreadable name drops the whole
      // chord.
      std::vector<int> chord;
      bool ok = true;
      while (ok && !token.empty()) {
        auto plus = token.find('+');
        int p = 0;
        ok = ReadPitch(token.substr(0, plus), p);
        chord.push_back(p);
        token = plus == std::string_view::npos ? std::string_view{} : token.substr(plus + 1);
      }
      if (!ok) continue;
      for (int p : chord) notes.push_back({beat, length, p, velocity});
    }
    // Chord notes share a beat, so the beat moves once per token; a rest only moves it.
    beat += length;
  }
  return notes;
}

std::vector<Note> Pattern(std::string_view steps, int pitch, float startBeat, float stepBeats) {
  std::vector<Note> notes;
  // The index alone sets the time: with quarter-beat steps "x--o" hits at 0 and, softly, at 0.75.
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const char c = steps[i];
    if (c == 'x' || c == 'o')
      notes.push_back({startBeat + static_cast<float>(i) * stepBeats, stepBeats, pitch,
                       c == 'x' ? 1.0f : 0.55f});
  }
  return notes;
}

// `notes` must not be the same vector as `into`, because push_back may move the elements being
// read.
void Append(std::vector<Note>& into, const std::vector<Note>& notes, float beats) {
  for (Note n : notes) {
    n.beat += beats;
    into.push_back(n);
  }
}

double Seconds(const Song& song, float beats) {
  return song.bpm > 0 ? beats * 60.0 / song.bpm : 0;
}

std::vector<float> Perform(const Song& song, int sampleRate, int repeats, bool wrap,
                           const std::atomic<bool>* stop) {
  if (sampleRate < 8000 || song.bpm <= 0 || song.beats <= 0 || repeats < 1 || song.parts.empty())
    return {};
  const double loopSeconds = song.loops ? Seconds(song, song.beats) : OneShotSeconds(song);
  // Rounded once per loop, so that all repeats have equal length: 16 beats at 120 bpm and 44100 Hz
  // are 352800 frames.
  const long loopFrames = std::max(1L, std::lround(loopSeconds * sampleRate));
  const long frames = loopFrames * repeats;
  std::vector<float> out(static_cast<std::size_t>(2 * frames), 0.0f);
  const double spb = 60.0 / song.bpm;
  for (int rep = 0; rep < repeats; ++rep) {
    // Each repeat plays the same noise, as a loop played over would.
    std::uint32_t seed = 1;
    for (const Part& p : song.parts) {
      if (p.instrument < 0 || p.instrument >= static_cast<int>(song.instruments.size())) continue;
      const Instrument& in = song.instruments[static_cast<std::size_t>(p.instrument)];
      for (const Note& n : p.notes) {
        // Counted before rests are skipped, so a note's noise depends on its place among the
        // notes, rests included.
        ++seed;
        if (n.pitch < 0) continue;
        // Checked once per note; the notes rendered so far are thrown away.
        if (stop && *stop) return {};
        // Tails of earlier repeats ring on into the next one; only sound past the last repeat
        // wraps or is cut.
        const long start = rep * loopFrames + std::lround(n.beat * spb * sampleRate);
        if (start < 0) continue;
        RenderNote(in, n, n.length * spb, sampleRate, start, out, frames, wrap, seed);
      }
    }
  }
  if (song.echo > 0) {
    // A single ping-pong tap: the left channel comes back on the right and the other way.
    const long d = std::lround(song.echoBeats * spb * sampleRate);
    // Reading from an untouched copy keeps it to one echo; reading `out` would echo the echoes.
    std::vector<float> dry = out;
    for (long i = 0; i < frames; ++i) {
      long from = i - d;
      if (from < 0) {
        if (!wrap) continue;
        // The second remainder makes the index non-negative even when the delay is longer than the
        // buffer.
        from = ((from % frames) + frames) % frames;
      }
      out[static_cast<std::size_t>(2 * i)] +=
          song.echo * dry[static_cast<std::size_t>(2 * from + 1)];
      out[static_cast<std::size_t>(2 * i + 1)] +=
          song.echo * dry[static_cast<std::size_t>(2 * from)];
    }
  }
  return out;
}

std::vector<std::int16_t> Render(const Song& song, int sampleRate, const std::atomic<bool>* stop) {
  std::vector<float> s = Perform(song, sampleRate, 1, song.loops, stop);
  if (s.empty()) return {};
  if (!song.loops) {
    // A one-shot fades its last few milliseconds against a click.
    const std::size_t fade = std::min(s.size() / 2, static_cast<std::size_t>(sampleRate / 200));
    // Runs backwards from the last frame, which gets a gain of 0. At 44100 Hz the fade covers 220
    // frames.
    for (std::size_t i = 0; i < fade; ++i) {
      const float g = static_cast<float>(i) / static_cast<float>(fade);
      s[s.size() - 2 - 2 * i] *= g;
      s[s.size() - 1 - 2 * i] *= g;
    }
  }
  // The small floor avoids a division by zero when all samples are silent.
  float max = 1e-6f;
  for (float v : s) max = std::max(max, std::fabs(v));
  // Clamping the peak to 0.99 keeps the largest sample near 32439, inside the 16-bit range.
  const float scale = std::clamp(song.peak, 0.0f, 0.99f) / max * 32767.0f;
  std::vector<std::int16_t> pcm(s.size());
  for (std::size_t i = 0; i < s.size(); ++i)
    pcm[i] = static_cast<std::int16_t>(std::lround(s[i] * scale));
  return pcm;
}

}  // namespace eng::seq
