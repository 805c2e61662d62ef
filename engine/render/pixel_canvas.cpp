/*
 * Supplies the maths for pictures drawn by code and converts a float canvas to 8-bit pixels. The
 * shape functions return a signed distance in the units of their input: negative inside, positive
 * outside. Noise blends values hashed at lattice points, and Fbm stacks octaves of it; none of
 * these keep state, so equal arguments give equal results. ToPixmap converts each pixel first,
 * then spreads colour into the clear ones.
 */
#include "engine/render/pixel_canvas.h"

namespace eng::art {

float Polygon(Vec2 p, const std::vector<Vec2>& v) {
  // Exact distance to the edges; the sign by the winding crossings.
  float d = Dot(p - v[0], p - v[0]);
  float s = 1;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    Vec2 e = v[j] - v[i];
    Vec2 w = p - v[i];
    // Offset from the nearest point of the edge; the 1e-9 floor avoids dividing by zero when two
    // vertices coincide.
    Vec2 b = w - e * std::clamp(Dot(w, e) / std::max(Dot(e, e), 1e-9f), 0.0f, 1.0f);
    d = std::min(d, Dot(b, b));
    // An edge flips the sign when it spans p's height on the +x side. Taking >= at one end and <
    // at the other counts a shared vertex once; either vertex order works.
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

float Heart(Vec2 q) {
  // The classic heart distance lives in [-0.6, 0.6] x [0, 1.1]; map ours onto it.
  const float k = 1.55f;
  // The tip q = (0, -0.85) maps to p = (0, 0). For q = (0, 0), p.y is 0.548 and d is -0.388, so
  // the result is -0.60.
  Vec2 p{std::fabs(q.x) / k, (q.y + 0.85f) / k};
  auto dot2 = [](Vec2 v) { return Dot(v, v); };
  float d;
  if (p.y + p.x > 1.0f) {
    d = std::sqrt(dot2(p - Vec2{0.25f, 0.75f})) - std::sqrt(2.0f) / 4.0f;
  } else {
    float m = 0.5f * std::max(p.x + p.y, 0.0f);
    d = std::sqrt(std::min(dot2(p - Vec2{0.0f, 1.0f}), dot2(p - Vec2{m, m}))) *
        (p.x - p.y >= 0 ? 1.0f : -1.0f);
  }
  return d * k;
}

float Star5(Vec2 p, float r, float rf) {
  const Vec2 k1{0.809016994375f, -0.587785252292f};
  const Vec2 k2{-k1.x, k1.y};
  p.x = std::fabs(p.x);
  // Each fold mirrors p only if it lies beyond the line, so one half-point of the star stands for
  // all ten.
  p -= k1 * (2.0f * std::max(Dot(k1, p), 0.0f));
  p -= k2 * (2.0f * std::max(Dot(k2, p), 0.0f));
  p.x = std::fabs(p.x);
  p.y -= r;
  // Direction from the tip to the inner corner, 36 degrees round at radius r * rf; h = r reaches
  // that corner.
  Vec2 ba = Vec2{-k1.y, k1.x} * rf - Vec2{0, 1};
  float h = std::clamp(Dot(p, ba) / Dot(ba, ba), 0.0f, r);
  float side = p.y * ba.x - p.x * ba.y;
  return (p - ba * h).Length() * (side >= 0 ? 1.0f : -1.0f);
}

namespace {

float Hash(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^
                    static_cast<std::uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

int Wrap(int i, int period) {
  // % keeps the sign of i: -1 % 4 is -1, which then becomes 3.
  int m = i % period;
  return m < 0 ? m + period : m;
}

}  // namespace

float Noise(float x, float y, int period, std::uint32_t seed) {
  period = std::max(period, 1);
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
  float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
  int x0 = Wrap(ix, period), x1 = Wrap(ix + 1, period);
  int y0 = Wrap(iy, period), y1 = Wrap(iy + 1, period);
  float a = Hash(x0, y0, seed), b = Hash(x1, y0, seed);
  float c = Hash(x0, y1, seed), d = Hash(x1, y1, seed);
  return (a + (b - a) * ux) * (1 - uy) + (c + (d - c) * ux) * uy;
}

float Fbm(float x, float y, int period, int octaves, std::uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * Noise(x, y, period, seed + static_cast<std::uint32_t>(o) * 101u);
    norm += amp;
    x *= 2;
    y *= 2;
    // Growing with the coordinates, the period still covers the same input span, so the sum tiles
    // like its first octave.
    period *= 2;
    amp *= 0.5f;
  }
  // Brings the sum back to 0..1: two octaves weigh 0.5 + 0.25 = 0.75. `octaves` must be at least
  // 1.
  return sum / norm;
}

Pixmap PixelCanvas::ToPixmap() const {
  Pixmap out;
  out.width = w_;
  out.height = h_;
  out.rgba.resize(static_cast<std::size_t>(w_) * h_ * 4);
  for (int i = 0; i < w_ * h_; ++i) {
    const float* s = &px_[i * 4];
    float a = Clamp01(s[3]);
    auto byte = [](float v) {
      return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    // Straight alpha for the texture; a fully clear pixel keeps a neutral colour so linear
    // filtering at edges does not bleed black.
    if (a > 1e-4f) {
      // The canvas colour is premultiplied: 0.25 at alpha 0.5 becomes 0.5, stored as 128.
      out.rgba[i * 4 + 0] = byte(s[0] / a);
      out.rgba[i * 4 + 1] = byte(s[1] / a);
      out.rgba[i * 4 + 2] = byte(s[2] / a);
    } else {
      out.rgba[i * 4 + 0] = out.rgba[i * 4 + 1] = out.rgba[i * 4 + 2] = 255;
    }
    out.rgba[i * 4 + 3] = byte(a);
  }
  // Clear pixels take the colour of their visible neighbours, two rings deep, so that filtering
  // at an edge blends towards the edge's own colour rather than into a halo.
  std::vector<std::uint8_t> known(static_cast<std::size_t>(w_) * h_);
  // Tests the rounded byte, so an alpha below about 0.002 also counts as clear.
  for (int i = 0; i < w_ * h_; ++i) known[i] = out.rgba[i * 4 + 3] != 0;
  for (int pass = 0; pass < 2; ++pass) {
    // New flags go into a copy, so a pixel filled in this pass feeds its neighbours only in the
    // next. Alpha stays 0.
    std::vector<std::uint8_t> nextKnown = known;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        if (known[y * w_ + x]) continue;
        int sum[3] = {0, 0, 0}, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_ || !known[ny * w_ + nx]) continue;
            const std::uint8_t* c = &out.rgba[(ny * w_ + nx) * 4];
            for (int k = 0; k < 3; ++k) sum[k] += c[k];
            ++n;
          }
        if (n == 0) continue;
        std::uint8_t* d = &out.rgba[(y * w_ + x) * 4];
        for (int k = 0; k < 3; ++k) d[k] = static_cast<std::uint8_t>(sum[k] / n);
        nextKnown[y * w_ + x] = 1;
      }
    known = std::move(nextKnown);
  }
  return out;
}

}  // namespace eng::art
