#pragma once
// The game's sound effects, synthesized: short waveforms shaped by envelopes, with filtered noise
// for the percussive parts. Soft attacks and fades keep them free of clicks, and every effect is
// normalised below full scale so that several can overlap without harsh clipping.
#include <cstdint>
#include <string_view>
#include <vector>

namespace eng::synth {

inline constexpr int kSampleRate = 44100;

// The names of the effects Synthesize knows, in a stable order.
const std::vector<std::string_view>& EffectNames();
// The samples of a named effect ("shot", "hit", "ricochet", "explosion", "death", "pickup",
// "click"); empty for an unknown name. The same name always gives the same samples.
std::vector<std::int16_t> Synthesize(std::string_view name, int sampleRate = kSampleRate);

}  // namespace eng::synth
