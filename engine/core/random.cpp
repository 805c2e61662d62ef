#include "engine/core/random.h"

#include <algorithm>

namespace eng {

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
  return dist(gen_);
}

float Random::Range(float minInclusive, float maxInclusive) {
  // uniform_real_distribution leaves out its upper end; both ends must be reachable, so take
  // 53 random bits onto [0, 1] with 1 included.
  constexpr double kTop = static_cast<double>((std::uint64_t{1} << 53) - 1);
  double t = static_cast<double>(gen_() >> 11) / kTop;
  double lo = minInclusive, hi = maxInclusive;
  double v = lo + (hi - lo) * t;
  return static_cast<float>(std::clamp(v, std::min(lo, hi), std::max(lo, hi)));
}

}  // namespace eng
