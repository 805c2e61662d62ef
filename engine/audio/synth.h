#pragma once
// Synthesized sound effects: the kit (noise, filters, oscillators, envelopes, rendering and the
// final fade and scale) and the registry of named effects a game adds its recipes to. Soft
// attacks and fades keep effects free of clicks, and Finish normalises every effect below full
// scale so that several can overlap without harsh clipping.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::synth {

inline constexpr int kSampleRate = 44100;

// The samples of an effect at a sample rate.
using Recipe = std::function<std::vector<std::int16_t>(int sampleRate)>;
// Registers (or replaces) a named effect. The Audio service makes a clip of every registered
// effect, also of one registered after the service was made (on its first use).
void RegisterEffect(std::string name, Recipe recipe);
// The names of the registered effects, in the order they were first registered.
const std::vector<std::string_view>& EffectNames();
// The samples of a named effect; empty for an unknown name or a sample rate outside
// 8000-192000. The same name always gives the same samples.
std::vector<std::int16_t> Synthesize(std::string_view name, int sampleRate = kSampleRate);

// --- the kit
// ---------------------------------------------------------------------------------------

inline constexpr float kTwoPi = 6.2831853f;

// Deterministic white noise in [-1, 1].
class Noise {
 public:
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
    if (phase_ > kTwoPi) phase_ -= kTwoPi;
    return std::sin(phase_);
  }
  float Phase() const { return phase_; }

 private:
  float phase_ = 0;
};

inline float Attack(float t, float seconds) {
  return std::min(1.0f, t / seconds);
}
inline float Decay(float t, float tau) {
  return std::exp(-t / tau);
}

using Voice = std::function<float(float t)>;

inline std::vector<float> Render(float seconds, int rate, const Voice& voice) {
  std::vector<float> out(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = voice(static_cast<float>(i) / static_cast<float>(rate));
  return out;
}

// Fades the ends against clicks, scales to `peak` and converts to 16 bits.
inline std::vector<std::int16_t> Finish(std::vector<float> s, int rate, float peak) {
  const std::size_t in = static_cast<std::size_t>(rate / 1000);
  const std::size_t out = static_cast<std::size_t>(rate / 200);
  for (std::size_t i = 0; i < std::min(in, s.size()); ++i)
    s[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (std::size_t i = 0; i < std::min(out, s.size()); ++i)
    s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
  float max = 1e-6f;
  for (float v : s) max = std::max(max, std::fabs(v));
  std::vector<std::int16_t> pcm(s.size());
  for (std::size_t i = 0; i < s.size(); ++i)
    pcm[i] = static_cast<std::int16_t>(std::lround(s[i] / max * peak * 32767.0f));
  return pcm;
}

}  // namespace eng::synth
