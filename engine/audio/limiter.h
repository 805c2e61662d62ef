#pragma once
// A peak limiter for the final mix: the gain drops at once to whatever keeps a frame at or below
// the ceiling and recovers slowly, so that many loud sounds together get quieter instead of
// clipping. Its output never exceeds the ceiling.
#include <algorithm>
#include <cmath>

namespace eng {

class Limiter {
 public:
  // `ceiling` is a fraction of full scale; `releaseSeconds` is how long the gain takes to climb
  // most of the way back.
  explicit Limiter(int sampleRate = 44100, float ceiling = 0.89f, float releaseSeconds = 0.25f)
      : ceiling_(ceiling),
        release_(1.0f - std::exp(-1.0f / (releaseSeconds * static_cast<float>(sampleRate)))) {}

  float Ceiling() const { return ceiling_; }
  float Gain() const { return gain_; }

  // Limits one stereo frame in place.
  void Process(float& left, float& right) {
    const float peak = std::max(std::fabs(left), std::fabs(right));
    const float need = peak > ceiling_ ? ceiling_ / peak : 1.0f;
    if (need < gain_)
      gain_ = need;
    else
      gain_ += (1.0f - gain_) * release_;
    gain_ = std::min(gain_, need);
    left = std::clamp(left * gain_, -ceiling_, ceiling_);
    right = std::clamp(right * gain_, -ceiling_, ceiling_);
  }

 private:
  float ceiling_;
  float release_;
  float gain_ = 1;
};

}  // namespace eng
