/*
 * Builds short sound effects from oscillators, noise and decaying envelopes. Synthesize picks a
 * function by name; that function hands Render a lambda, which is called for one sample after
 * another, and passes the result to Finish. The lambdas capture their oscillators, filters and
 * noise by reference, so each sample depends on the ones before it. Generators start afresh with
 * fixed seeds on each call, which makes the output repeatable.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace eng::synth {

namespace {

constexpr float kTwoPi = 6.2831853f;

// Deterministic white noise in [-1, 1].
class Noise {
 public:
  // Zero would stay zero through the shifts and xors, so it is replaced by 1.
  explicit Noise(std::uint32_t seed) : s_(seed ? seed : 1) {}
  float Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<float>(s_ & 0xffff) / 32767.5f - 1.0f;
  }

 private:
  std::uint32_t s_;
};

// A one-pole low-pass filter whose cutoff may change every sample.
class LowPass {
 public:
  float Step(float x, float cutoff, float rate) {
    // The share of the gap to the input closed per sample: a cutoff of 4000 at 44100 Hz gives
    // about 0.43.
    float a = 1.0f - std::exp(-kTwoPi * cutoff / rate);
    y_ += a * (x - y_);
    return y_;
  }

 private:
  float y_ = 0;
};

// A sine oscillator whose frequency may change every sample.
class Osc {
 public:
  float Step(float freq, float rate) {
    phase_ += kTwoPi * freq / rate;
    // Taking off one turn is enough while the frequency stays below the sample rate. It keeps the
    // phase small, and so precise.
    if (phase_ > kTwoPi) phase_ -= kTwoPi;
    return std::sin(phase_);
  }
  // The phase of the latest Step, from which callers derive harmonics in time with the tone.
  float Phase() const { return phase_; }

 private:
  float phase_ = 0;
};

// `seconds` must be above zero; at t = 0 the result is 0, so a sound starts from silence.
float Attack(float t, float seconds) {
  return std::min(1.0f, t / seconds);
}
float Decay(float t, float tau) {
  return std::exp(-t / tau);
}

using Voice = std::function<float(float t)>;

// Calls `voice` once per sample in rising time, which the stateful filters and oscillators rely
// on.
std::vector<float> Render(float seconds, int rate, const Voice& voice) {
  std::vector<float> out(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = voice(static_cast<float>(i) / static_cast<float>(rate));
  return out;
}

// Fades the ends against clicks, scales to `peak` and converts to 16 bits.
std::vector<std::int16_t> Finish(std::vector<float> s, int rate, float peak) {
  // 1 ms in and 5 ms out: 44 and 220 samples at 44100 Hz.
  const std::size_t in = static_cast<std::size_t>(rate / 1000);
  const std::size_t out = static_cast<std::size_t>(rate / 200);
  for (std::size_t i = 0; i < std::min(in, s.size()); ++i)
    s[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (std::size_t i = 0; i < std::min(out, s.size()); ++i)
    s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
  // The floor keeps a silent sound from dividing by zero.
  float max = 1e-6f;
  for (float v : s) max = std::max(max, std::fabs(v));
  std::vector<std::int16_t> pcm(s.size());
  for (std::size_t i = 0; i < s.size(); ++i)
    pcm[i] = static_cast<std::int16_t>(std::lround(s[i] / max * peak * 32767.0f));
  return pcm;
}

std::vector<std::int16_t> Shot(int rate) {
  const float r = static_cast<float>(rate);
  Osc osc;
  Noise noise(11);
  LowPass lp;
  auto s = Render(0.22f, rate, [&](float t) {
    // A falling "pew" over a short puff of air: bright enough for small speakers.
    float f = 260 + 900 * Decay(t, 0.035f);
    float x = osc.Step(f, r);
    // Step must run first, so that the octave above uses this sample's phase.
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
    // Slides all three tones down by 12 % over the sound: 1480 Hz ends near 1302.
    float glide = 1.0f - 0.12f * t / 0.35f;
    // The upper tones are not whole multiples of the lowest, which sounds metallic, and they die
    // away sooner.
    float ring = a.Step(1480 * glide, r) * Decay(t, 0.11f) +
                 0.55f * b.Step(2210 * glide, r) * Decay(t, 0.07f) +
                 0.3f * c.Step(3110 * glide, r) * Decay(t, 0.045f);
    float n = noise.Next();
    // Noise minus its own low-passed copy leaves the highs; both must use the same sample, hence
    // `n`.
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
    // The cutoff closes from 3860 Hz towards 260, so the blast turns from bright to dull.
    float cutoff = 260 + 3600 * Decay(t, 0.12f);
    float rumble = lp2.Step(lp1.Step(noise.Next(), cutoff, r), cutoff, r) * 2.5f;
    // A quick decay gives the punch, a slower and weaker one the long tail.
    float env = Attack(t, 0.004f) * (0.65f * Decay(t, 0.18f) + 0.35f * Decay(t, 0.55f));
    float boom = thump.Step(55 + 110 * Decay(t, 0.07f), r) * Decay(t, 0.25f);
    // tanh bends loud peaks smoothly and holds the sum within -1..1.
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
    // Sways the pitch by 3 % either way, seven times a second.
    float vib = 1 + 0.03f * wobble.Step(7, r);
    float f = (330 * std::exp(-t * 1.6f) + 70) * vib;
    // Driving the sine hard into tanh flattens its tops and adds harmonics.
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
      // Every oscillator steps from the first sample, also before its note starts; the attack from
      // zero hides whatever phase it has reached by then.
      float x = osc[i].Step(notes[i].freq, r);
      float local = t - notes[i].start;
      if (local < 0) continue;
      float ph = osc[i].Phase();
      float bell = x + 0.25f * std::sin(2 * ph) + 0.1f * std::sin(3 * ph);
      // Notes overlap: when the third starts at 0.16 s, the first still has about a quarter of its
      // level.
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
    // With a 12 ms decay the click is below 1 % of its level by the end of its 60 ms.
    return (osc.Step(f, r) + 0.15f * noise.Next()) * Attack(t, 0.001f) * Decay(t, 0.012f);
  });
  return Finish(std::move(s), rate, 0.35f);
}

}  // namespace

const std::vector<std::string_view>& EffectNames() {
  // Each name here needs its branch in Synthesize. The static vector lives on, so the returned
  // reference stays valid.
  static const std::vector<std::string_view> names{"shot",  "hit",    "ricochet", "explosion",
                                                   "death", "pickup", "click"};
  return names;
}

std::vector<std::int16_t> Synthesize(std::string_view name, int sampleRate) {
  // The lower bound also keeps both fade lengths in Finish above zero.
  if (sampleRate < 8000 || sampleRate > 192000) return {};
  if (name == "shot") return Shot(sampleRate);
  if (name == "hit") return Hit(sampleRate);
  if (name == "ricochet") return Ricochet(sampleRate);
  if (name == "explosion") return Explosion(sampleRate);
  if (name == "death") return Death(sampleRate);
  if (name == "pickup") return Pickup(sampleRate);
  if (name == "click") return Click(sampleRate);
  return {};
}

}  // namespace eng::synth
