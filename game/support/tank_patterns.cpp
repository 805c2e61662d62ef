// Tank paint patterns, laid over the plain tank of game_art.cpp (whose hull, turret and barrel
// they follow). Base-layer paint is translucent grey, so the skin's colour still shows through
// and the dome's shading stays; detail-layer paint keeps its own colour.
#include "game/support/tank_patterns.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace game {

using eng::Vec2;
using eng::art::Box;
using eng::art::Circle;
using eng::art::Grey;
using eng::art::Hex;
using eng::art::PixelCanvas;
using eng::art::Rgba;
namespace art = eng::art;

namespace {

// The plain tank's parts, a little inside their outlines.
float Hull(Vec2 p) {
  return Box(p, {0, -0.02f}, {0.44f, 0.81f}, 0.12f);
}
float Turret(Vec2 p) {
  return Circle(p, {0, -0.1f}, 0.35f);
}
float Barrel(Vec2 p) {
  return Box(p, {0, 0.45f}, {0.065f, 0.53f}, 0.02f);
}
float Body(Vec2 p) {
  return art::Union(Hull(p), Turret(p));
}
// The hull where the turret does not cover it.
float Deck(Vec2 p) {
  return art::Subtract(Hull(p), Circle(p, {0, -0.1f}, 0.39f));
}

std::uint32_t Hash(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                    static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// Woodland blotches, dark and light.
void Camo(PixelCanvas& b) {
  b.Fill(
      [](Vec2 p) {
        return art::Intersect(Body(p),
                              0.5f - art::Fbm((p.x + 1) * 2.5f, (p.y + 1) * 2.5f, 5, 3, 31u));
      },
      Grey(0.05f, 0.55f), 3.0f);
  b.Fill(
      [](Vec2 p) {
        return art::Intersect(Body(p),
                              0.56f - art::Fbm((p.x + 1) * 2.5f, (p.y + 1) * 2.5f, 5, 3, 77u));
      },
      Grey(1.0f, 0.4f), 3.0f);
}

// Wind-blown bands across the hull, like sand ripples.
void Dunes(PixelCanvas& b) {
  auto wave = [](Vec2 p) { return std::sin((p.y + 0.1f * std::sin(p.x * 7.0f)) * 12.0f); };
  b.Fill([&](Vec2 p) { return art::Intersect(Body(p), (0.3f - wave(p)) * 0.08f); },
         Grey(0.25f, 0.45f));
  b.Fill(
      [&](Vec2 p) { return art::Intersect(Body(p), (std::fabs(wave(p) + 0.6f) - 0.15f) * 0.08f); },
      Grey(1.0f, 0.35f));
}

// Square pixels in three shades, in fixed colours: they read on the darkest paint too.
void Digital(PixelCanvas& d) {
  d.Fill([](Vec2 p) { return Body(p) + 0.01f; },
         [](Vec2 p) {
           const float cell = 0.13f;
           const int cx = static_cast<int>(std::floor(p.x / cell)),
                     cy = static_cast<int>(std::floor(p.y / cell));
           // Pixels come in clumps: each takes the shade of its 2 x 2 block half the time.
           const std::uint32_t h =
               Hash(cx, cy, 5u) % 4 < 2 ? Hash(cx >> 1, cy >> 1, 9u) : Hash(cx, cy, 3u);
           switch (h % 5) {
             case 0:
             case 1:
               return Hex(0x0b0f18, 0.55f);
             case 2:
               return Hex(0x7f93b4, 0.55f);
             default:
               return Grey(0.5f, 0.0f);
           }
         });
}

// Engraved scrollwork: a border inside the hull, rows of rosettes and a star on the turret.
void Engraved(PixelCanvas& d) {
  auto cut = [&](auto sdf) {
    d.Fill([&](Vec2 p) { return sdf(p + Vec2{0.012f, -0.012f}); }, Grey(1.0f, 0.45f));
    d.Fill(sdf, Hex(0x3a2606, 0.6f));
  };
  cut([](Vec2 p) {
    return art::Subtract(art::Ring(Box(p, {0, -0.02f}, {0.36f, 0.73f}, 0.1f), 0.014f),
                         Circle(p, {0, -0.1f}, 0.41f));
  });
  for (float y : {-0.62f, 0.42f, 0.62f})
    for (float x : {-0.22f, 0.0f, 0.22f})
      cut([=](Vec2 p) {
        return art::Union(art::Ring(Circle(p, {x, y}, 0.06f), 0.012f), Circle(p, {x, y}, 0.018f));
      });
  cut([](Vec2 p) { return art::Ring(Circle(p, {0, -0.1f}, 0.29f), 0.012f); });
  d.Fill([](Vec2 p) { return art::Star5(p - Vec2{0, -0.1f}, 0.2f, 0.45f); }, Hex(0xfff1b8, 0.9f));
  d.Fill(
      [](Vec2 p) {
        return art::Ring(art::Star5(p - Vec2{0, -0.1f}, 0.2f, 0.45f), 0.012f);
      },
      Hex(0x3a2606, 0.7f));
}

// Sharp-edged shards, as on snowfield paint.
void Splinter(PixelCanvas& b) {
  static const std::vector<std::vector<Vec2>> dark = {
      {{-0.5f, 0.85f}, {0.1f, 0.55f}, {-0.2f, 0.35f}},
      {{0.5f, 0.2f}, {0.05f, -0.05f}, {0.5f, -0.4f}},
      {{-0.5f, -0.1f}, {-0.1f, -0.45f}, {-0.5f, -0.75f}},
      {{0.1f, -0.6f}, {0.5f, -0.9f}, {-0.15f, -0.9f}},
      {{0.5f, 0.9f}, {0.2f, 0.4f}, {0.5f, 0.5f}}};
  static const std::vector<std::vector<Vec2>> light = {
      {{-0.5f, 0.3f}, {-0.05f, 0.1f}, {-0.5f, -0.05f}},
      {{0.45f, -0.45f}, {0.1f, -0.35f}, {0.2f, -0.75f}}};
  for (const auto& shard : dark)
    b.Fill([&](Vec2 p) { return art::Intersect(Body(p), art::Polygon(p, shard)); },
           Grey(0.1f, 0.5f));
  for (const auto& shard : light)
    b.Fill([&](Vec2 p) { return art::Intersect(Body(p), art::Polygon(p, shard)); },
           Grey(1.0f, 0.45f));
}

// Black stripes from both flanks, tapering towards the middle; on the turret too.
void Tiger(PixelCanvas& d) {
  std::vector<std::vector<Vec2>> stripes;
  for (float y : {-0.7f, -0.42f, -0.14f, 0.14f, 0.42f, 0.68f})
    for (float side : {-1.0f, 1.0f}) {
      const float reach = 0.12f + 0.06f * std::sin(y * 9.0f);
      stripes.push_back(
          {{0.5f * side, y - 0.06f}, {0.5f * side, y + 0.06f}, {reach * side, y + 0.1f}});
    }
  for (float y : {-0.28f, -0.06f, 0.1f})
    for (float side : {-1.0f, 1.0f})
      stripes.push_back(
          {{0.36f * side, y - 0.04f}, {0.36f * side, y + 0.04f}, {0.1f * side, y + 0.05f}});
  for (const auto& s : stripes)
    d.Fill([&](Vec2 p) { return art::Intersect(Body(p) + 0.01f, art::Polygon(p, s)); },
           Hex(0x17110b, 0.92f));
}

// Two white racing stripes nose to tail over hull, turret and barrel, and a chequered band.
void Racing(PixelCanvas& d) {
  for (float x : {-0.1f, 0.1f})
    d.Fill(
        [=](Vec2 p) {
          return art::Intersect(art::Union(Body(p), Barrel(p)), std::fabs(p.x - x) - 0.04f);
        },
        Grey(0.98f, 0.95f));
  d.Fill(
      [](Vec2 p) {
        return Box(p, {0, -0.55f}, {0.36f, 0.06f}, 0.0f);
      },
      [](Vec2 p) {
        const int cx = static_cast<int>(std::floor(p.x / 0.06f)),
                  cy = static_cast<int>(std::floor((p.y + 0.55f) / 0.06f + 8));
        return (cx + cy) % 2 == 0 ? Grey(0.97f) : Grey(0.08f);
      });
}

// Flames licking back from the nose, yellow at the front, red at their tips.
void Flames(PixelCanvas& d) {
  struct Tongue {
    float x, length, lean;
  };
  const Tongue tongues[] = {{-0.34f, 0.5f, 0.05f},
                            {-0.18f, 0.62f, -0.04f},
                            {0.0f, 0.45f, 0.0f},
                            {0.18f, 0.62f, 0.04f},
                            {0.34f, 0.5f, -0.05f}};
  auto flame = [&](Vec2 p) {
    float dist = 1e9f;
    for (const Tongue& t : tongues) {
      const std::vector<Vec2> shape{{t.x - 0.1f, 0.82f},
                                    {t.x + 0.1f, 0.82f},
                                    {t.x + t.lean + 0.03f, 0.82f - t.length * 0.6f},
                                    {t.x + t.lean * 2, 0.82f - t.length}};
      dist = std::min(dist, art::Polygon(p, shape));
    }
    return art::Intersect(Deck(p), dist);
  };
  d.Fill([&](Vec2 p) { return flame(p) - 0.03f; }, Hex(0x5a0e04, 0.7f));
  d.Fill(flame, [](Vec2 p) {
    const float t = art::Smooth(0.75f, 0.2f, p.y);
    return art::Mix(Hex(0xffe27a), Hex(0xe0300f), t);
  });
}

}  // namespace

void PaintTankPattern(std::string_view pattern, PixelCanvas& base, PixelCanvas& detail) {
  if (pattern == "camo") Camo(base);
  if (pattern == "dunes") Dunes(base);
  if (pattern == "digital") Digital(detail);
  if (pattern == "engraved") Engraved(detail);
  if (pattern == "splinter") Splinter(base);
  if (pattern == "tiger") Tiger(detail);
  if (pattern == "racing") Racing(detail);
  if (pattern == "flames") Flames(detail);
}

}  // namespace game
