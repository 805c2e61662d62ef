// The game's sound effects: short waveforms shaped by envelopes, with filtered noise for the
// percussive parts, made with the engine's synth kit.
#include "game/support/sound_recipes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/synth.h"

namespace game {

namespace {

using eng::synth::Attack;
using eng::synth::Decay;
using eng::synth::Finish;
using eng::synth::kTwoPi;
using eng::synth::LowPass;
using eng::synth::Noise;
using eng::synth::Osc;
using eng::synth::Render;

// Each recipe keeps its oscillators, noise and filters outside the lambda and captures them by
// reference, so their state carries over from one sample to the next. A second call for the same
// moment would advance them again and change the sound.
std::vector<std::int16_t> Shot(int rate) {
  const float r = static_cast<float>(rate);
  Osc osc;
  Noise noise(11);
  LowPass lp;
  auto s = Render(0.22f, rate, [&](float t) {
    // A falling "pew" over a short puff of air: bright enough for small speakers.
    float f = 260 + 900 * Decay(t, 0.035f);
    float x = osc.Step(f, r);
    // Phase is read after Step has moved it, so the overtone at twice the phase stays locked to
    // the tone as the pitch falls.
    float tone = (x + 0.35f * std::sin(2 * osc.Phase())) * Attack(t, 0.002f) * Decay(t, 0.06f);
    float puff = lp.Step(noise.Next(), 4000, r) * Decay(t, 0.02f);
    return 0.8f * tone + 1.6f * puff;
  });
  return Finish(std::move(s), rate, 0.55f);
}

std::vector<std::int16_t> Hit(int rate) {
  const float r = static_cast<float>(rate);
  Osc osc;
  Noise noise(23);
  LowPass lp;
  auto s = Render(0.15f, rate, [&](float t) {
    float tone = osc.Step(180 + 420 * Decay(t, 0.02f), r) * Decay(t, 0.04f);
    float crack = lp.Step(noise.Next(), 3200, r) * Decay(t, 0.025f);
    return 0.7f * tone + 1.8f * crack;
  });
  return Finish(std::move(s), rate, 0.5f);
}

std::vector<std::int16_t> Ricochet(int rate) {
  const float r = static_cast<float>(rate);
  Osc a, b, c;
  Noise noise(37);
  LowPass lp;
  auto s = Render(0.35f, rate, [&](float t) {
    // Falls from 1 to 0.88 over the whole sound, taking the first partial from 1480 to about 1302
    // Hz. The 0.35 is the length given to Render, so the two must change together.
    float glide = 1.0f - 0.12f * t / 0.35f;
    // The partials are not whole multiples of the first (2210 / 1480 is about 1.49), which makes
    // the ring metallic; the higher ones die sooner.
    float ring = a.Step(1480 * glide, r) * Decay(t, 0.11f) +
                 0.55f * b.Step(2210 * glide, r) * Decay(t, 0.07f) +
                 0.3f * c.Step(3110 * glide, r) * Decay(t, 0.045f);
    float n = noise.Next();
    // Noise minus its own low-passed copy leaves the high part. Both terms need the same n, as a
    // second Next would draw another value.
    float tick = (n - lp.Step(n, 3000, r)) * Decay(t, 0.006f);
    return ring * Attack(t, 0.003f) + 0.6f * tick;
  });
  return Finish(std::move(s), rate, 0.35f);
}

std::vector<std::int16_t> Explosion(int rate) {
  const float r = static_cast<float>(rate);
  Osc thump;
  Noise noise(41);
  LowPass lp1, lp2;
  auto s = Render(1.2f, rate, [&](float t) {
    float cutoff = 260 + 3600 * Decay(t, 0.12f);
    // Two filters in series cut more steeply than one, and each needs its own state. The falling
    // cutoff darkens the blast as it fades.
    float rumble = lp2.Step(lp1.Step(noise.Next(), cutoff, r), cutoff, r) * 2.5f;
    float env = Attack(t, 0.004f) * (0.65f * Decay(t, 0.18f) + 0.35f * Decay(t, 0.55f));
    float boom = thump.Step(55 + 110 * Decay(t, 0.07f), r) * Decay(t, 0.25f);
    // tanh bends the loud start smoothly and keeps the sum within -1 and 1.
    return std::tanh(1.6f * (rumble * env * 1.5f + boom * 0.7f));
  });
  return Finish(std::move(s), rate, 0.8f);
}

std::vector<std::int16_t> Death(int rate) {
  const float r = static_cast<float>(rate);
  Osc tone, wobble;
  Noise noise(53);
  LowPass lp;
  auto s = Render(0.9f, rate, [&](float t) {
    float vib = 1 + 0.03f * wobble.Step(7, r);
    // Slides from 400 Hz at the start to about 148 Hz at 0.9 s, before the vibrato of up to 3 per
    // cent either way.
    float f = (330 * std::exp(-t * 1.6f) + 70) * vib;
    // Driving the wave three times over into tanh flattens its peaks, for a harsher tone.
    float x = std::tanh(3 * tone.Step(f, r)) * 0.6f;
    float body = x * Attack(t, 0.01f) * Decay(t, 0.35f);
    float crash = lp.Step(noise.Next(), 900, r) * Decay(t, 0.1f);
    return body + 1.5f * crash;
  });
  return Finish(std::move(s), rate, 0.6f);
}

std::vector<std::int16_t> Pickup(int rate) {
  const float r = static_cast<float>(rate);
  struct Note {
    float start, freq, tau;
  };
  const Note notes[] = {{0.0f, 784, 0.12f}, {0.08f, 1047, 0.12f}, {0.16f, 1319, 0.2f}};
  Osc osc[3];
  auto s = Render(0.5f, rate, [&](float t) {
    float sum = 0;
    for (int i = 0; i < 3; ++i) {
      // Stepped even before the note begins, so the third oscillator has run about 211 cycles
      // (0.16 s at 1319 Hz) when it is first heard. The attack on local time fades it in from
      // wherever its phase stands.
      float x = osc[i].Step(notes[i].freq, r);
      float local = t - notes[i].start;
      if (local < 0) continue;
      float ph = osc[i].Phase();
      float bell = x + 0.25f * std::sin(2 * ph) + 0.1f * std::sin(3 * ph);
      sum += bell * Attack(local, 0.003f) * Decay(local, notes[i].tau);
    }
    return sum;
  });
  return Finish(std::move(s), rate, 0.45f);
}

std::vector<std::int16_t> Click(int rate) {
  const float r = static_cast<float>(rate);
  Osc osc;
  Noise noise(67);
  auto s = Render(0.06f, rate, [&](float t) {
    float f = 900 + 500 * Decay(t, 0.01f);
    return (osc.Step(f, r) + 0.15f * noise.Next()) * Attack(t, 0.001f) * Decay(t, 0.012f);
  });
  return Finish(std::move(s), rate, 0.35f);
}

}  // namespace

void RegisterGameSounds() {
  static bool done = false;
  if (done) return;
  done = true;
  // Only the functions are handed over here; no samples are made until one is called with a rate.
  eng::synth::RegisterEffect("shot", Shot);
  eng::synth::RegisterEffect("hit", Hit);
  eng::synth::RegisterEffect("ricochet", Ricochet);
  eng::synth::RegisterEffect("explosion", Explosion);
  eng::synth::RegisterEffect("death", Death);
  eng::synth::RegisterEffect("pickup", Pickup);
  eng::synth::RegisterEffect("click", Click);
}

}  // namespace game
