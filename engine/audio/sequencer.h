#pragma once
// A small sequencer: a song is instruments and notes as data, rendered to 16-bit stereo PCM.
//
// A song is `beats` long at `bpm` and is meant to loop: a note whose sound rings past the end
// wraps round to the start, so the loop point is exactly where a performance playing the song
// over and over would be and the seam does not click. Each note is synthesized on its own (an
// oscillator or noise, a pitch and an amplitude envelope, a low-pass filter), then the whole is
// given a stereo echo and scaled so that its peak is `peak` of full scale.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng::seq {

inline constexpr int kSampleRate = 44100;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct Instrument {
  Wave wave = Wave::Sine;
  float volume = 1;
  float pan = 0;  // -1 left .. 1 right
  // Amplitude envelope: seconds, and the sustained level (0..1) held until the note's end.
  float attack = 0.005f;
  float decay = 0.2f;
  float sustain = 0.6f;
  float release = 0.1f;
  float duty = 0.5f;    // square wave: the share of each period spent high
  float detune = 0;     // cents: a second oscillator this far above thickens the tone
  float octaveMix = 0;  // level of an oscillator an octave up
  // The pitch starts this many semitones above the note and falls to it with this time
  // constant (drums, zaps).
  float pitchDrop = 0;
  float pitchTime = 0.05f;
  float vibrato = 0;  // semitones
  float vibratoRate = 5;
  // Low-pass cutoff in hertz (0: none) and how far above it the filter opens at the note's
  // start, closing with the decay time.
  float cutoff = 0;
  float cutoffEnvelope = 0;
  float highPass = 0;  // hertz; 0: none
  float drive = 0;     // soft saturation, 0 (clean) and up
};

// Pitch is a MIDI note number (60 = middle C); a negative pitch is a rest.
struct Note {
  float beat = 0;
  float length = 1;
  int pitch = 60;
  float velocity = 1;
};

struct Part {
  int instrument = 0;
  std::vector<Note> notes;
};

struct Song {
  std::string name;
  float bpm = 120;
  float beats = 16;
  std::vector<Instrument> instruments;
  std::vector<Part> parts;
  float echoBeats = 0.75f;  // the echo's delay; its level is `echo` (0: none)
  float echo = 0;
  float peak = 0.5f;  // of full scale, after rendering
  bool loops = true;  // false: a one-shot; it ends when its last sound has died away
};

// Notes written as text: tokens "<pitch>[:<beats>][@<velocity>]" one after another from
// `startBeat`, where pitch is a name and octave ("c4" = 60, "f#3", "bb2"), "r" for a rest, or
// several joined by "+" for a chord; a length left out repeats the previous one (first: 1).
// "|" (bar lines) is ignored. Unreadable tokens are skipped.
std::vector<Note> ParseNotes(std::string_view text, float startBeat = 0);
// A step pattern: one step of `stepBeats` per character, 'x' a hit, 'o' a soft hit, anything
// else a rest; every hit plays `pitch` for one step.
std::vector<Note> Pattern(std::string_view steps, int pitch, float startBeat = 0,
                          float stepBeats = 0.25f);
// Appends `notes` to `into`, shifted by `beats`.
void Append(std::vector<Note>& into, const std::vector<Note>& notes, float beats);

// The song as float stereo (interleaved), unscaled: `repeats` times over; with `wrap` the sound
// ringing past the end comes back at the start, without it is cut off at the end.
// A `stop` flag that turns true ends the work early (with an empty result).
std::vector<float> Perform(const Song& song, int sampleRate, int repeats = 1, bool wrap = true,
                           const std::atomic<bool>* stop = nullptr);
// The song as 16-bit stereo, scaled to its peak. A looping song is exactly its beats long; a
// one-shot runs on until its sounds have died away.
std::vector<std::int16_t> Render(const Song& song, int sampleRate = kSampleRate,
                                 const std::atomic<bool>* stop = nullptr);
// Seconds of `beats` at the song's tempo.
double Seconds(const Song& song, float beats);

}  // namespace eng::seq
