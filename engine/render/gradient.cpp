/*
 * Builds gradients from separate colour and alpha keys and samples them. SetKeys clamps and sorts
 * the keys, which Bracket relies on when it walks them in order. Evaluate brackets the two lists
 * independently, so their keys need not share times or counts.
 */
#include "engine/render/gradient.h"

#include <algorithm>

namespace eng {

namespace {

float Clamp01(float t) {
  return std::clamp(t, 0.0f, 1.0f);
}

// Finds the pair of keys around `t` and how far between them `t` lies.
template <class Key>
void Bracket(std::span<const Key> keys, float t, const Key*& a, const Key*& b, float& f) {
  // The list must not be empty; Evaluate checks that. Outside the keys, a and b are the same key
  // and f is 0.
  a = &keys.front();
  b = &keys.front();
  f = 0;
  if (t <= keys.front().time) return;
  if (t >= keys.back().time) {
    a = b = &keys.back();
    return;
  }
  // With keys at 0, 0.5 and 1, t = 0.75 stops at i = 2 with f = 0.5. Two keys at 0.5 make a hard
  // step: exactly 0.5 gives the earlier, anything above starts from the later.
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      a = &keys[i - 1];
      b = &keys[i];
      float span = b->time - a->time;
      f = span > 1e-6f ? (t - a->time) / span : 1.0f;
      return;
    }
  }
}

}  // namespace

Gradient Gradient::Solid(Color c) {
  Gradient g;
  g.colorKeys_.Assign({{c, 0}});
  g.alphaKeys_.Assign({{c.a, 0}});
  return g;
}

Gradient Gradient::Blend(Color from, Color to) {
  Gradient g;
  g.colorKeys_.Assign({{from, 0}, {to, 1}});
  g.alphaKeys_.Assign({{from.a, 0}, {to.a, 1}});
  return g;
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys,
                       std::vector<GradientAlphaKey> alphaKeys) {
  // Clamping comes before sorting, so times 1.5 and 1.2 both become 1 and keep their given order.
  for (auto& k : colorKeys) k.time = Clamp01(k.time);
  for (auto& k : alphaKeys) k.time = Clamp01(k.time);
  // Keys mostly come in order; a stable sort would still take a buffer from the heap for each
  // of the many gradients a level's effects make.
  const auto earlier = [](const auto& x, const auto& y) { return x.time < y.time; };
  if (!std::is_sorted(colorKeys.begin(), colorKeys.end(), earlier))
    std::stable_sort(colorKeys.begin(), colorKeys.end(), earlier);
  if (!std::is_sorted(alphaKeys.begin(), alphaKeys.end(), earlier))
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), earlier);
  colorKeys_.Assign(std::move(colorKeys));
  alphaKeys_.Assign(std::move(alphaKeys));
}

Color Gradient::Evaluate(float t) const {
  t = Clamp01(t);
  Color out = Color::White();
  if (const auto keys = ColorKeys(); !keys.empty()) {
    const GradientColorKey *a, *b;
    float f;
    Bracket(keys, t, a, b, f);
    Color c = Lerp(a->color, b->color, f);
    out.r = c.r;
    out.g = c.g;
    out.b = c.b;
  }
  if (const auto keys = AlphaKeys(); !keys.empty()) {
    const GradientAlphaKey *a, *b;
    float f;
    Bracket(keys, t, a, b, f);
    out.a = a->alpha + (b->alpha - a->alpha) * f;
  }
  return out;
}

bool Gradient::operator==(const Gradient& o) const {
  auto sameColor = [](const GradientColorKey& x, const GradientColorKey& y) {
    return x.color == y.color && x.time == y.time;
  };
  auto sameAlpha = [](const GradientAlphaKey& x, const GradientAlphaKey& y) {
    return x.alpha == y.alpha && x.time == y.time;
  };
  // Compared through the views, because inline slots past the current size can still hold keys of
  // an earlier, longer list.
  const auto c = ColorKeys(), oc = o.ColorKeys();
  const auto a = AlphaKeys(), oa = o.AlphaKeys();
  return std::equal(c.begin(), c.end(), oc.begin(), oc.end(), sameColor) &&
         std::equal(a.begin(), a.end(), oa.begin(), oa.end(), sameAlpha);
}

}  // namespace eng
