#pragma once
// The painting kit of the procedural art (the engine's shapes and a game's pictures): a float
// canvas painted with signed distance functions, and the distance functions the art is made of.
// Shape space: v runs from -1 (bottom) to 1 (top), u from -aspect to aspect; one unit is half the
// picture's height.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/math/vec.h"
#include "engine/render/art.h"

namespace eng::art {

struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
};

constexpr Rgba Hex(std::uint32_t rgb, float a = 1) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f,
          a};
}
constexpr Rgba Grey(float g, float a = 1) {
  return {g, g, g, a};
}
inline Rgba Mix(Rgba x, Rgba y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
          x.a + (y.a - x.a) * t};
}
inline Rgba Scale(Rgba c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}
inline Rgba WithAlpha(Rgba c, float a) {
  return {c.r, c.g, c.b, a};
}

inline float Clamp01(float t) {
  return std::clamp(t, 0.0f, 1.0f);
}
inline float Smooth(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
inline float Fract(float x) {
  return x - std::floor(x);
}

// --- distance functions (negative inside) ------------------------------------------------------

inline float Circle(Vec2 p, Vec2 c, float r) {
  return (p - c).Length() - r;
}
inline float Box(Vec2 p, Vec2 c, Vec2 half, float radius = 0) {
  float qx = std::fabs(p.x - c.x) - half.x + radius;
  float qy = std::fabs(p.y - c.y) - half.y + radius;
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}
inline float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
  Vec2 pa = p - a, ba = b - a;
  float h = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-9f), 0.0f, 1.0f);
  return (pa - ba * h).Length() - r;
}
// Any simple polygon, points in order.
float Polygon(Vec2 p, const std::vector<Vec2>& pts);
// A heart with its tip at (0, -0.85) and lobes up to about 0.8.
float Heart(Vec2 p);
// A five-pointed star of outer radius r; rf is the inner radius as a fraction.
float Star5(Vec2 p, float r, float rf);
inline float Ring(float d, float thickness) {
  return std::fabs(d) - thickness;
}
inline float Union(float a, float b) {
  return std::min(a, b);
}
inline float Subtract(float a, float b) {
  return std::max(a, -b);
}
inline float Intersect(float a, float b) {
  return std::max(a, b);
}

// Value noise in [0, 1] that repeats every `period` lattice cells in x and y (seamless tiles).
float Noise(float x, float y, int period, std::uint32_t seed);
// A few octaves of Noise; the base period doubles with each octave so the sum still repeats.
float Fbm(float x, float y, int period, int octaves, std::uint32_t seed);

// --- the canvas --------------------------------------------------------------------------------

class Canvas {
 public:
  Canvas(int width, int height)
      : w_(std::max(width, 1)), h_(std::max(height, 1)), px_(w_ * h_ * 4, 0.0f) {}
  int Width() const { return w_; }
  int Height() const { return h_; }
  float Aspect() const { return static_cast<float>(w_) / static_cast<float>(h_); }
  // One pixel in shape units.
  float Pixel() const { return 2.0f / static_cast<float>(h_); }
  Vec2 ToShape(int x, int y) const {
    return {((static_cast<float>(x) + 0.5f) / static_cast<float>(w_) * 2 - 1) * Aspect(),
            1 - (static_cast<float>(y) + 0.5f) / static_cast<float>(h_) * 2};
  }

  // Paints `paint` (a colour, or a function of the shape point) where `sdf` < 0, anti-aliased
  // over `feather` pixels at the edge.
  template <class Sdf, class Paint>
  void Fill(Sdf&& sdf, Paint&& paint, float feather = 1.0f) {
    const float edge = Pixel() * feather;
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        Vec2 p = ToShape(x, y);
        float d = sdf(p);
        float cov = Clamp01(0.5f - d / edge);
        if (cov <= 0) continue;
        Rgba c;
        if constexpr (std::is_invocable_v<Paint, Vec2>)
          c = paint(p);
        else
          c = paint;
        Blend(x, y, c, cov);
      }
    }
  }
  // Paints a colour whose alpha is given per point (soft glows, noise): alpha(p) in 0..1.
  template <class Alpha>
  void Glow(Rgba color, Alpha&& alpha) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        float a = alpha(ToShape(x, y));
        if (a > 0) Blend(x, y, color, a);
      }
  }
  Pixmap ToPixmap() const;

 private:
  void Blend(int x, int y, Rgba c, float cov) {
    float* d = &px_[(y * w_ + x) * 4];
    float a = Clamp01(c.a * cov);
    d[0] = c.r * a + d[0] * (1 - a);
    d[1] = c.g * a + d[1] * (1 - a);
    d[2] = c.b * a + d[2] * (1 - a);
    d[3] = a + d[3] * (1 - a);
  }
  int w_, h_;
  std::vector<float> px_;  // premultiplied
};

// --- the house style -----------------------------------------------------------------------------

inline constexpr float kPi = 3.14159265f;
inline constexpr Rgba kOutline = Grey(0.05f, 0.55f);
inline constexpr Rgba kHighlight = Grey(1.0f, 0.28f);

// Light from the top left: 1 at the top-left corner of shape space, 0 at the bottom right.
inline float Light(Vec2 p) {
  return Clamp01(0.5f + (p.y - p.x) * 0.25f);
}

// Icons: a white base tinted by the sprite's colour, a dark outline and a highlight.
template <class Sdf>
void Icon(Canvas& b, Canvas& d, Sdf sdf) {
  d.Fill([&](Vec2 p) { return sdf(p) - 0.07f; }, Grey(0.05f, 0.6f));
  b.Fill(sdf, [](Vec2 p) { return Grey(0.78f + 0.22f * Light(p)); });
  d.Fill([&](Vec2 p) { return Intersect(Ring(sdf(p) + 0.12f, 0.035f), p.x - p.y - 0.1f); },
         Grey(1.0f, 0.5f));
}

}  // namespace eng::art
