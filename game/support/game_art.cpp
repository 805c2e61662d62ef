// The game's pictures, painted layer by layer with distance functions (the engine's art kit).
// Base layers are mostly white and grey so that a sprite's colour tints them; the detail layers
// carry what must keep its own colour (tracks, outlines, highlights).
#include "game/support/game_art.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/art.h"
#include "engine/render/pixel_canvas.h"
#include "game/support/tank_patterns.h"

namespace game {

using eng::ArtImage;
using eng::Vec2;
using eng::art::Box;
using eng::art::Circle;
using eng::art::Grey;
using eng::art::Hex;
using eng::art::Icon;
using eng::art::kHighlight;
using eng::art::kOutline;
using eng::art::kPi;
using eng::art::Light;
using eng::art::PixelCanvas;
using eng::art::Rgba;
using eng::art::Segment;
namespace art = eng::art;

namespace {

// --- tanks -------------------------------------------------------------------------------------

void TankTracks(PixelCanvas& d) {
  // The picture space runs from -1 to 1 each way with y up, and a fill covers the points where its
  // distance is negative. A track centred at 0.67 with half width 0.24 spans 0.43 to 0.91, and the
  // hull reaches 0.47, so the two meet without a gap. Everything here goes into the detail layer,
  // which keeps the tracks grey whatever the sprite's colour is.
  for (float side : {-1.0f, 1.0f}) {
    Vec2 c{0.67f * side, 0.0f};
    d.Fill([&](Vec2 p) { return Box(p, c, {0.24f, 0.96f}, 0.1f); }, Hex(0x121418));
    d.Fill(
        [&](Vec2 p) {
          return Box(p, c, {0.2f, 0.92f}, 0.08f);
        },
        [&](Vec2 p) {
          // Tread plates across the track, with a lit outer rim.
          float stripe = art::Fract((p.y + 1.0f) / 0.16f);
          // A plate and its groove repeat every 0.16: the first 55 percent (0.088) is the lighter
          // plate, the remaining 0.072 the darker groove.
          Rgba base = stripe < 0.55f ? Hex(0x3b3f47) : Hex(0x25282e);
          // The factor is 0 up to 0.12 from the track's middle line and 1 at its edge, 0.2 away.
          // Halved below, it leaves the centre untouched and blends the edge half way to the light
          // grey.
          float rim = art::Smooth(0.12f, 0.2f, std::fabs(p.x - c.x));
          return art::Mix(base, Hex(0x555a63), rim * 0.5f);
        });
    // Wheels show faintly through the tread.
    for (int i = 0; i < 5; ++i) {
      // The centres fall at y = -0.72, -0.36, 0, 0.36 and 0.72, evenly spaced about the middle of
      // the track.
      Vec2 w{c.x, -0.72f + 0.36f * static_cast<float>(i)};
      d.Fill([&](Vec2 p) { return art::Ring(Circle(p, w, 0.12f), 0.018f); }, Grey(0.0f, 0.35f));
    }
  }
}

// Paints the hull in two layers: the lit body and its bands go to `base` and take the tint, while
// the outline, grille and lamps go to `detail` and keep their colours. Later fills cover earlier
// ones within a layer, so the body has to come before its bands.
void TankHullBody(PixelCanvas& base, PixelCanvas& detail) {
  auto hull = [](Vec2 p) { return Box(p, {0, -0.02f}, {0.47f, 0.84f}, 0.14f); };
  base.Fill(hull, [](Vec2 p) { return Grey(0.66f + 0.16f * Light(p)); });
  // Front glacis and rear deck as lighter and darker bands.
  base.Fill([](Vec2 p) { return Box(p, {0, 0.7f}, {0.43f, 0.08f}, 0.05f); }, Grey(0.86f));
  base.Fill([](Vec2 p) { return Box(p, {0, -0.68f}, {0.4f, 0.1f}, 0.05f); }, Grey(0.58f));
  detail.Fill([&](Vec2 p) { return art::Ring(hull(p), 0.025f); }, kOutline);
  // Engine grille.
  for (int i = 0; i < 4; ++i) {
    // Four slots at x = -0.24, -0.08, 0.08 and 0.24, on the same y as the rear deck band; moving
    // that band means moving them too.
    float x = -0.24f + 0.16f * static_cast<float>(i);
    detail.Fill(
        [&](Vec2 p) {
          return Box(p, {x, -0.68f}, {0.035f, 0.07f}, 0.02f);
        },
        Grey(0.0f, 0.45f));
  }
  // Headlights.
  for (float side : {-1.0f, 1.0f})
    detail.Fill(
        [&](Vec2 p) {
          return Circle(p, {0.33f * side, 0.74f}, 0.055f);
        },
        Hex(0xfff2b0, 0.9f));
  detail.Fill([](Vec2 p) { return Box(p, {-0.4f, 0.0f}, {0.02f, 0.6f}, 0.02f); }, kHighlight);
}

// The turret centred on `c`, barrel pointing up to `tipY`.
void TankTurretBody(PixelCanvas& base, PixelCanvas& detail, Vec2 c, float tipY) {
  // The barrel starts at the turret's centre rather than its rim, so no gap can show where they
  // join. With c.y = -0.1 and tipY = 1 its middle is at 0.45 and its half length 0.55, which
  // covers -0.1 to 1.
  const float barrelHalf = 0.085f;
  const float barrelMid = (c.y + tipY) * 0.5f;
  auto barrel = [&](Vec2 p) {
    return Box(p, {c.x, barrelMid}, {barrelHalf, (tipY - c.y) * 0.5f}, 0.02f);
  };
  // The muzzle is 0.14 long and ends exactly at `tipY`, so the brake never sticks out past the
  // barrel's tip.
  auto muzzle = [&](Vec2 p) { return Box(p, {c.x, tipY - 0.07f}, {0.12f, 0.07f}, 0.03f); };
  auto turret = [&](Vec2 p) { return Circle(p, c, 0.37f); };
  // Barrel and muzzle are painted before the dome, which then hides the barrel's root in the base
  // layer.
  base.Fill(barrel, [](Vec2 p) { return Grey(0.8f + 0.1f * Light(p)); });
  base.Fill(muzzle, Grey(0.72f));
  detail.Fill(
      [&](Vec2 p) {
        // The outline lives in the other layer, where the dome cannot cover it, so the turret's
        // circle is cut out of it here. Taking the ring of the union also avoids a line across the
        // place where barrel and muzzle overlap.
        return art::Subtract(art::Ring(art::Union(barrel(p), muzzle(p)), 0.022f), turret(p));
      },
      kOutline);
  detail.Fill(
      [&](Vec2 p) {
        return Box(p, {c.x - 0.035f, barrelMid}, {0.018f, 0.3f}, 0.01f);
      },
      Grey(1.0f, 0.3f));
  // The turret: a lit dome with a hatch.
  base.Fill(turret, [&](Vec2 p) {
    float r = (p - c).Length() / 0.37f;
    // r is 0 at the centre and 1 at the rim. Squaring it keeps the top flat and darkens mostly the
    // edge: 0.03 is taken off half way out, 0.12 at the rim.
    return Grey(0.9f + 0.1f * Light(p) - 0.12f * r * r);
  });
  base.Fill([&](Vec2 p) { return Circle(p, c + Vec2{0.12f, -0.14f}, 0.1f); }, Grey(0.74f));
  detail.Fill([&](Vec2 p) { return art::Ring(turret(p), 0.024f); }, kOutline);
  detail.Fill(
      [&](Vec2 p) {
        return art::Ring(Circle(p, c + Vec2{0.12f, -0.14f}, 0.1f), 0.015f);
      },
      Grey(0.0f, 0.4f));
  detail.Fill(
      [&](Vec2 p) {
        return art::Intersect(art::Ring(Circle(p, c, 0.26f), 0.035f), p.x - c.x + (p.y - c.y));
      },
      kHighlight);
}

// --- props -------------------------------------------------------------------------------------

void Lava(ArtImage& img, int size) {
  const int frames = 8;
  for (int f = 0; f < frames; ++f) {
    // The phase makes one full turn over the frames, so the frame after the last would equal the
    // first and the loop has no jump.
    float phase = 2 * kPi * static_cast<float>(f) / frames;
    PixelCanvas out(size, size);
    out.Fill(
        [](Vec2) { return -1.0f; },
        [&](Vec2 p) {
          // Shape space [-1, 1] is one period of the noise: the cell tiles seamlessly.
          float x = (p.x + 1) * 1.5f, y = (p.y + 1) * 1.5f;
          // x and y cover 0 to 3 over the picture, which matches the period of 3 passed to the
          // noise; change the 1.5 scale and the period together or the cell edges stop matching.
          // The animation only shifts the sampling point around a circle, which leaves the tiling
          // intact.
          float flow = art::Fbm(x + 0.5f * std::cos(phase), y + 0.5f * std::sin(phase), 3, 4, 7u);
          float churn = art::Fbm(x - 0.4f * std::sin(phase), y + 0.4f * std::cos(phase), 3, 3, 19u);
          // Two noises moving differently make the surface seethe instead of sliding as one sheet.
          // With both at 0.5 the heat is 0.375 + 0.225 - 0.1 = 0.5, in the middle band.
          float heat = art::Clamp01(flow * 0.75f + churn * 0.45f - 0.1f);
          Rgba col;
          // Colours blend inside a band but jump between bands, which gives the crust a crisp
          // edge. Heat 0.5 lies 60 percent of the way through the middle range; from 0.8 up the
          // brightest yellow holds.
          if (heat < 0.38f)
            col = art::Mix(Hex(0x3d0c06), Hex(0x8f1d09), art::Smooth(0.2f, 0.38f, heat));
          else if (heat < 0.58f)
            col = art::Mix(Hex(0xc8320c), Hex(0xf26d12), art::Smooth(0.38f, 0.58f, heat));
          else
            col = art::Mix(Hex(0xf8901a), Hex(0xffd45a), art::Smooth(0.58f, 0.8f, heat));
          return col;
        },
        1.0f);
    img.frames.push_back(out.ToPixmap());
  }
  // Eight frames at six a second make a loop of about 1.3 seconds.
  img.framesPerSecond = 6;
}

void Spikes(PixelCanvas& b) {
  b.Fill([](Vec2 p) { return Box(p, {0, 0}, {0.94f, 0.94f}, 0.14f); }, Hex(0x2f3339));
  b.Fill(
      [](Vec2 p) {
        return Box(p, {0, 0}, {0.86f, 0.86f}, 0.1f);
      },
      [](Vec2 p) { return art::Mix(Hex(0x3e434b), Hex(0x4d535c), Light(p)); });
  for (float cx : {-0.43f, 0.43f})
    for (float cy : {-0.43f, 0.43f}) {
      // Each spike spans 0.07 to 0.79 from the middle of the picture and its dark surround 0.03 to
      // 0.83, so neighbours stay apart and all four fit on the 0.86 plate.
      Vec2 c{cx, cy};
      const float h = 0.36f;
      b.Fill([&](Vec2 p) { return Box(p, c, {h + 0.04f, h + 0.04f}, 0.02f); }, Grey(0, 0.35f));
      b.Fill(
          [&](Vec2 p) {
            return Box(p, c, {h, h}, 0.0f);
          },
          [&](Vec2 p) {
            // A pyramid seen from above: four faces lit from the top left.
            Vec2 q = p - c;
            // The larger of the two offsets picks the face. For q = (-0.1, 0.2) the vertical one
            // wins and is positive, so the point is on the bright top face; points exactly on a
            // diagonal go to the left or right face.
            if (std::fabs(q.y) > std::fabs(q.x)) return q.y > 0 ? Hex(0xe3e7ec) : Hex(0x5a6068);
            return q.x < 0 ? Hex(0xb7bcc4) : Hex(0x7b818a);
          });
      b.Fill([&](Vec2 p) { return Circle(p, c, 0.04f); }, Grey(1.0f, 0.9f));
    }
}

void SpikeWall(PixelCanvas& b) {
  b.Fill([](Vec2 p) { return Box(p, {0, -0.78f}, {0.98f, 0.2f}, 0.06f); }, Hex(0x2f3339));
  b.Fill([](Vec2 p) { return Box(p, {0, -0.78f}, {0.92f, 0.14f}, 0.04f); }, Hex(0x4a5058));
  for (float x : {-0.62f, 0.0f, 0.62f}) {
    // The spikes' feet at -0.62 lie below the strip's top edge at -0.58, so they overlap it and no
    // background shows between them.
    std::vector<Vec2> tri{{x - 0.28f, -0.62f}, {x + 0.28f, -0.62f}, {x, 0.72f}};
    // Taking a constant off a distance grows the shape by that much: a dark rim 0.02 wide is left
    // around the spike painted next.
    b.Fill([&](Vec2 p) { return art::Polygon(p, tri) - 0.02f; }, Grey(0.1f, 0.5f));
    b.Fill([&](Vec2 p) { return art::Polygon(p, tri); },
           [&](Vec2 p) { return p.x < x ? Hex(0xd9dde3) : Hex(0x7d838c); });
  }
}

void Barrel(PixelCanvas& b, PixelCanvas& d) {
  auto body = [](Vec2 p) { return Circle(p, {0, 0}, 0.9f); };
  b.Fill(body, [](Vec2 p) {
    float r = p.Length() / 0.9f;
    // The cube keeps the lid nearly even and darkens it close to the rim: about 0.02 at half the
    // radius, the full 0.15 at the edge.
    return Grey(0.78f + 0.22f * Light(p) - 0.15f * r * r * r);
  });
  d.Fill([&](Vec2 p) { return art::Ring(body(p), 0.04f); }, Grey(0.05f, 0.6f));
  d.Fill([](Vec2 p) { return art::Ring(Circle(p, {0, 0}, 0.66f), 0.035f); }, Grey(0.0f, 0.35f));
  d.Fill([](Vec2 p) { return art::Ring(Circle(p, {0, 0}, 0.6f), 0.02f); }, Grey(1.0f, 0.2f));
  // Hazard sign.
  std::vector<Vec2> tri{{0, 0.42f}, {0.4f, -0.28f}, {-0.4f, -0.28f}};
  // The dark triangle, grown by 0.06, has to be painted first, since the yellow one covers all of
  // it but the border.
  d.Fill([&](Vec2 p) { return art::Polygon(p, tri) - 0.06f; }, Hex(0x1a1a1a, 0.9f));
  d.Fill([&](Vec2 p) { return art::Polygon(p, tri); }, Hex(0xffd23a));
  d.Fill([](Vec2 p) { return Segment(p, {0, 0.2f}, {0, -0.05f}, 0.045f); }, Hex(0x1a1a1a));
  d.Fill([](Vec2 p) { return Circle(p, {0, -0.16f}, 0.05f); }, Hex(0x1a1a1a));
  d.Fill(
      [](Vec2 p) {
        // The second term is negative where y exceeds x + 0.5, so just the upper left arc of the
        // ring is kept, on the lit side.
        return art::Intersect(art::Ring(Circle(p, {0, 0}, 0.78f), 0.05f), p.x - p.y + 0.5f);
      },
      kHighlight);
}

void Crate(PixelCanvas& b) {
  b.Fill([](Vec2 p) { return Box(p, {0, 0}, {0.92f, 0.92f}, 0.08f); }, Hex(0x4a2e16));
  b.Fill(
      [](Vec2 p) {
        return Box(p, {0, 0}, {0.86f, 0.86f}, 0.05f);
      },
      [](Vec2 p) {
        // Planks with grain.
        float plank = art::Fract((p.y + 1) / 0.4f);
        // The noise is sampled eight times finer in y than in x, which stretches it into streaks
        // along the planks.
        float grain = art::Noise((p.x + 1) * 3, (p.y + 1) * 24, 6, 3u);
        Rgba wood = art::Mix(Hex(0x9a6434), Hex(0xb87d45), grain);
        // Planks are 0.4 high, five to the picture; the lowest 6 percent of each is the dark gap
        // to the next.
        if (plank < 0.06f) wood = Hex(0x5e3a1b);
        return wood;
      });
  auto frame = [](Vec2 p) {
    return art::Subtract(Box(p, {0, 0}, {0.86f, 0.86f}, 0.05f),
                         Box(p, {0, 0}, {0.68f, 0.68f}, 0.02f));
  };
  auto brace = [](Vec2 p) { return Segment(p, {-0.7f, -0.7f}, {0.7f, 0.7f}, 0.1f); };
  // The unary plus turns each lambda into a plain function pointer, giving both list entries one
  // type. That works while they capture nothing. Each shape paints its own shadow first, so the
  // brace's shadow also falls on the frame below it.
  for (auto* shape : {+frame, +brace}) {
    b.Fill([&](Vec2 p) { return shape(p) - 0.03f; }, Hex(0x4a2e16, 0.8f));
    b.Fill(shape, [](Vec2 p) { return art::Mix(Hex(0xb98149), Hex(0xd9a065), Light(p)); });
  }
  // 0.77 is the middle of the frame's band, which runs from 0.68 to 0.86, so the nails stay
  // centred on it.
  for (float x : {-0.77f, 0.77f})
    for (float y : {-0.77f, 0.77f})
      b.Fill([&](Vec2 p) { return Circle(p, {x, y}, 0.045f); }, Hex(0x3a3a3a));
}

void RicochetWall(PixelCanvas& b) {
  b.Fill(
      [](Vec2 p) {
        return Box(p, {0, 0}, {1.0f, 1.0f}, 0.0f);
      },
      [](Vec2 p) { return art::Mix(Hex(0x4f6d8c), Hex(0x86a6c6), Light(p)); });
  // Bevel: lit top and left edges, shaded bottom and right.
  b.Fill([](Vec2 p) { return 0.86f - std::max(p.y, -p.x); }, Hex(0xd0e4f7, 0.55f), 1.0f);
  b.Fill([](Vec2 p) { return 0.86f - std::max(-p.y, p.x); }, Hex(0x1b2a3a, 0.55f), 1.0f);
  // Diagonal bright stripes, kept inside the plate.
  b.Fill(
      [](Vec2 p) {
        // Stripes repeat every 0.7 along x + y and reach 0.09 either side of their centre. At x +
        // y = 0.45 the fraction is 0.5 and the distance -0.09, the middle of a stripe. The added 2
        // keeps the argument from going negative.
        float s = std::fabs(art::Fract((p.x + p.y + 2) / 0.7f) - 0.5f) * 0.7f - 0.09f;
        return art::Intersect(s, Box(p, {0, 0}, {0.78f, 0.78f}, 0.1f));
      },
      Hex(0xe4f1ff, 0.22f));
  // The bounce mark: a ring with a diamond.
  b.Fill([](Vec2 p) { return art::Ring(Circle(p, {0, 0}, 0.42f), 0.07f); }, Hex(0x1b2a3a, 0.5f));
  b.Fill([](Vec2 p) { return art::Ring(Circle(p, {0, 0}, 0.4f), 0.06f); }, Hex(0xe8f4ff));
  std::vector<Vec2> dia{{0, 0.2f}, {0.2f, 0}, {0, -0.2f}, {-0.2f, 0}};
  b.Fill([&](Vec2 p) { return art::Polygon(p, dia); }, Hex(0xe8f4ff));
  for (float x : {-0.7f, 0.7f})
    for (float y : {-0.7f, 0.7f}) {
      b.Fill([&](Vec2 p) { return Circle(p, {x, y}, 0.07f); }, Hex(0x2b3f55));
      // The small light disc is shifted up and to the left of the bolt, which makes it read as a
      // glint from the same light as the bevel.
      b.Fill([&](Vec2 p) { return Circle(p, {x - 0.02f, y + 0.02f}, 0.035f); }, Hex(0xc8dcf0));
    }
}

void Gate(PixelCanvas& b, PixelCanvas& d) {
  b.Fill([](Vec2 p) { return Box(p, {0, 0}, {0.98f, 0.98f}, 0.06f); }, Grey(1.0f, 0.28f));
  for (float y : {-0.55f, 0.0f, 0.55f}) {
    // The glow fades out 0.22 from the beam's centre while beams are 0.55 apart, so neighbouring
    // glows do not add up. The beams are white and in the base layer, so they take the gate's
    // colour.
    b.Glow(Grey(1.0f), [&](Vec2 p) {
      float dist = std::fabs(p.y - y);
      return 0.55f * (1 - art::Smooth(0.0f, 0.22f, dist)) * (std::fabs(p.x) < 0.98f ? 1.0f : 0.0f);
    });
    b.Fill([&](Vec2 p) { return Box(p, {0, y}, {0.98f, 0.09f}, 0.05f); }, Grey(0.9f));
    b.Fill([&](Vec2 p) { return Box(p, {0, y + 0.03f}, {0.92f, 0.025f}, 0.02f); }, Grey(1.0f));
  }
  d.Fill(
      [](Vec2 p) {
        return art::Ring(Box(p, {0, 0}, {0.95f, 0.95f}, 0.06f), 0.035f);
      },
      Grey(0.05f, 0.55f));
  // The posts are in the detail layer and stay dark under any tint. They cover x from 0.75 to 0.97
  // and so frame the ends of the beams.
  for (float x : {-0.86f, 0.86f})
    d.Fill(
        [&](Vec2 p) {
          return Box(p, {x, 0}, {0.11f, 0.98f}, 0.04f);
        },
        [](Vec2 p) { return art::Mix(Hex(0x24272d), Hex(0x474c55), Light(p)); });
}

void Key(PixelCanvas& b, PixelCanvas& d) {
  // The key is one distance made of a bow with a hole, a shaft and two teeth. The teeth start at y
  // = -0.05, inside the shaft that reaches -0.085, so the union has no seams.
  auto key = [](Vec2 p) {
    float bow = art::Subtract(Circle(p, {-0.48f, 0}, 0.34f), Circle(p, {-0.48f, 0}, 0.15f));
    float shaft = Box(p, {0.2f, 0}, {0.62f, 0.085f}, 0.04f);
    float t1 = Box(p, {0.56f, -0.18f}, {0.06f, 0.13f}, 0.02f);
    float t2 = Box(p, {0.74f, -0.15f}, {0.05f, 0.1f}, 0.02f);
    return art::Union(art::Union(bow, shaft), art::Union(t1, t2));
  };
  d.Fill([&](Vec2 p) { return key(p) - 0.06f; }, Grey(0.05f, 0.6f));
  b.Fill(key, [](Vec2 p) { return Grey(0.8f + 0.2f * Light(p)); });
  d.Fill(
      [](Vec2 p) {
        // Keeps the half of the bow's ring above the diagonal through its centre, which is the
        // upper left, lit half.
        return art::Intersect(art::Ring(Circle(p, {-0.48f, 0}, 0.25f), 0.04f), (p.x + 0.48f) - p.y);
      },
      Grey(1.0f, 0.55f));
  d.Fill([](Vec2 p) { return Box(p, {0.2f, 0.035f}, {0.5f, 0.018f}, 0.01f); }, Grey(1.0f, 0.45f));
}

void Checkpoint(PixelCanvas& b, PixelCanvas& d) {
  b.Fill([](Vec2 p) { return Circle(p, {0, 0}, 0.92f); }, Grey(1.0f, 0.22f));
  b.Fill([](Vec2 p) { return art::Ring(Circle(p, {0, 0}, 0.84f), 0.08f); }, Grey(1.0f));
  b.Fill([](Vec2 p) { return art::Ring(Circle(p, {0, 0}, 0.62f), 0.03f); }, Grey(1.0f, 0.7f));
  d.Fill(
      [](Vec2 p) {
        return Circle(p, {0, 0}, 0.44f);
      },
      [](Vec2 p) {
        // Squares of 0.22 put four across the disc of radius 0.44. At the centre both indices are
        // 4, the sum is even and the square light; at x = 0.15 cx becomes 5 and the square dark.
        int cx = static_cast<int>(std::floor((p.x + 1) / 0.22f));
        int cy = static_cast<int>(std::floor((p.y + 1) / 0.22f));
        return (cx + cy) % 2 == 0 ? Grey(0.97f, 0.95f) : Grey(0.12f, 0.9f);
      });
  d.Fill([](Vec2 p) { return art::Ring(Circle(p, {0, 0}, 0.44f), 0.025f); }, Grey(0.05f, 0.6f));
  d.Fill([](Vec2 p) { return art::Ring(Circle(p, {0, 0}, 0.92f), 0.02f); }, Grey(0.05f, 0.4f));
}

// The outline is a static because this function is evaluated point by point, and building a vector
// on each call would be wasteful. The corners must stay in order around the bolt.
float LightningSdf(Vec2 p) {
  static const std::vector<Vec2> bolt{{0.18f, 0.95f},   {-0.5f, -0.08f}, {-0.04f, -0.08f},
                                      {-0.22f, -0.95f}, {0.52f, 0.14f},  {0.06f, 0.14f}};
  return art::Polygon(p, bolt);
}

float TripleShotSdf(Vec2 p) {
  // Three rounds flying apart from a point below the icon.
  float d = 1e9f;
  // Angles are measured from straight up, and a positive one leans left. The middle round runs
  // from y = -0.3 to 0.65, plus 0.17 of rounding at each end. Starting 0.7 away from the shared
  // point keeps the tails apart enough to read as three.
  for (float a : {-26.0f, 0.0f, 26.0f}) {
    float r = a * kPi / 180;
    Vec2 dir{-std::sin(r), std::cos(r)};
    Vec2 from = Vec2{0, -1.0f} + dir * 0.7f;
    d = std::min(d, Segment(p, from, from + dir * 0.95f, 0.17f));
  }
  return d;
}

float BombSdf(Vec2 p) {
  // The cap's lower left corner lies inside the ball, so the union is one solid silhouette that
  // the icon painter can outline.
  float ball = Circle(p, {-0.08f, -0.14f}, 0.62f);
  float cap = Box(p, {0.3f, 0.36f}, {0.14f, 0.1f}, 0.03f);
  return art::Union(ball, cap);
}

void Bomb(PixelCanvas& b, PixelCanvas& d) {
  // The icon goes first: fuse and spark are then laid over it in the detail layer, where they keep
  // their own colours whatever the tint.
  Icon(b, d, BombSdf);
  d.Fill([](Vec2 p) { return Segment(p, {0.36f, 0.44f}, {0.55f, 0.72f}, 0.035f); }, Hex(0x3a2a1a));
  d.Fill([](Vec2 p) { return art::Star5(p - Vec2{0.6f, 0.78f}, 0.2f, 0.45f); }, Hex(0xffd23a));
  d.Fill([](Vec2 p) { return Circle(p, {0.6f, 0.78f}, 0.06f); }, Hex(0xfff7d0));
}

void WallBlock(PixelCanvas& b) {
  b.Fill([](Vec2) { return -1.0f; },
         [](Vec2 p) {
           // The sample range 0 to 4 equals the noise period of 4, so blocks join without a seam;
           // scale and period have to change together.
           float n = art::Fbm((p.x + 1) * 2, (p.y + 1) * 2, 4, 3, 5u);
           return Grey(0.8f + 0.12f * n);
         });
  // A faint stone panel inside the block.
  b.Fill(
      [](Vec2 p) {
        return art::Ring(Box(p, {0, 0}, {0.62f, 0.62f}, 0.12f), 0.03f);
      },
      Grey(0.0f, 0.1f));
  b.Fill(
      [](Vec2 p) {
        // The light ring is the dark one moved 0.02 up and left, and the pair reads as an edge in
        // relief.
        return art::Ring(Box(p, {-0.02f, 0.02f}, {0.62f, 0.62f}, 0.12f), 0.02f);
      },
      Grey(1.0f, 0.1f));
}

void Floor(PixelCanvas& b) {
  b.Fill([](Vec2) { return -1.0f; },
         [](Vec2 p) {
           float n = art::Fbm((p.x + 1) * 3, (p.y + 1) * 3, 6, 4, 11u);
           // This second, much finer noise adds grains: where it exceeds 0.9 the floor is 0.06
           // darker. Its range, 0 to 48, also matches its period.
           float speck = art::Noise((p.x + 1) * 24, (p.y + 1) * 24, 48, 23u);
           float g = 0.86f + 0.1f * n - (speck > 0.9f ? 0.06f : 0.0f);
           return Grey(g);
         });
  // Faint seams at the cell border: dark on the bottom and right, light on the top and left.
  b.Fill([](Vec2 p) { return 0.95f - std::max(-p.y, p.x); }, Grey(0.0f, 0.05f), 1.0f);
  b.Fill([](Vec2 p) { return 0.95f - std::max(p.y, -p.x); }, Grey(1.0f, 0.04f), 1.0f);
}

// One picture in a square: a base layer and, unless `plain`, a detail layer.
template <class Paint>
eng::ArtPainter Layers(Paint paint, bool plain = false) {
  // The painter captures `paint` by value because it is run after this function has returned.
  // `paint` always gets both canvases; with `plain` the detail canvas is dropped, so a plain
  // picture must draw everything into the base.
  return [paint, plain](int h) {
    PixelCanvas base(h, h), detail(h, h);
    paint(base, detail);
    ArtImage img;
    img.frames.push_back(base.ToPixmap());
    if (!plain) img.detail = detail.ToPixmap();
    return img;
  };
}

// Any shape other than the three tested here gets the diamond, so a new mark needs a branch of its
// own before the last return.
float MarkSdf(eng::SpriteShape shape, Vec2 p) {
  if (shape == Picture::MarkCircle) return Circle(p, {0, 0}, 0.62f);
  if (shape == Picture::MarkTriangle) {
    static const std::vector<Vec2> tri{{0, 0.72f}, {-0.7f, -0.52f}, {0.7f, -0.52f}};
    return eng::art::Polygon(p, tri) - 0.04f;
  }
  if (shape == Picture::MarkSquare) return Box(p, {0, 0}, {0.52f, 0.52f}, 0.06f);
  static const std::vector<Vec2> diamond{{0, 0.74f}, {-0.6f, 0}, {0, -0.74f}, {0.6f, 0}};
  return eng::art::Polygon(p, diamond) - 0.03f;
}

// A mark: the rim in the detail layer (never tinted), the symbol in the base layer.
void Mark(PixelCanvas& b, PixelCanvas& d, eng::SpriteShape shape) {
  // The rim follows an outline 0.1 outside the symbol, for the circle a radius of 0.72 around
  // 0.62, and so keeps the same width around every mark.
  d.Fill([&](Vec2 p) { return eng::art::Ring(MarkSdf(shape, p) - 0.1f, 0.1f); }, Grey(1.0f, 0.95f));
  b.Fill([&](Vec2 p) { return MarkSdf(shape, p); }, Grey(1.0f));
}

}  // namespace

// The header states the count as a plain number. This stops the build when a pattern is added to
// or removed from the table without changing it.
static_assert(Picture::kPatternCount == static_cast<int>(kTankPatterns.size()));

eng::SpriteShape TankPicture(std::string_view pattern) {
  // A pattern's position in the table is its offset from TankPatterned: index 2 gives
  // TankPatterned + 2. Reordering the table therefore changes which id shows which pattern, and
  // RegisterGameArt has to walk it in the same order.
  for (std::size_t i = 0; i < kTankPatterns.size(); ++i)
    if (kTankPatterns[i] == pattern)
      return static_cast<eng::SpriteShape>(static_cast<int>(Picture::TankPatterned) +
                                           static_cast<int>(i));
  return Picture::Tank;
}

bool IsTankPicture(eng::SpriteShape shape) {
  // The patterned ids form a half-open range of kPatternCount starting at TankPatterned. The
  // separate hull and turret pictures do not count as tank pictures here.
  const int s = static_cast<int>(shape), first = static_cast<int>(Picture::TankPatterned);
  return shape == Picture::Tank || (s >= first && s < first + Picture::kPatternCount);
}

void RegisterGameArt() {
  static bool done = false;
  if (done) return;
  done = true;
  auto add = [](eng::SpriteShape shape, std::string name, int size, eng::ArtPainter paint) {
    eng::RegisterArt(shape, std::move(name), size, std::move(paint));
  };
  // Order matters in both layers: the hull goes over the tracks and the turret over the hull.
  add(Picture::Tank, "Tank", 192, Layers([](PixelCanvas& base, PixelCanvas& detail) {
        TankTracks(detail);
        TankHullBody(base, detail);
        TankTurretBody(base, detail, {0, -0.1f}, 1.0f);
      }));
  add(Picture::TankHull, "TankHull", 192, Layers([](PixelCanvas& base, PixelCanvas& detail) {
        TankTracks(detail);
        TankHullBody(base, detail);
      }));
  add(Picture::TankTurret, "TankTurret", 192, Layers([](PixelCanvas& base, PixelCanvas& detail) {
        // Centre and tip must equal those in the Tank picture above, or the turret laid over
        // TankHull would not line up. The -0.1 is 5 percent of a picture 2 units high, the pivot
        // the header gives.
        TankTurretBody(base, detail, {0, -0.1f}, 1.0f);
      }));
  add(Picture::Bullet, "Bullet", 64, Layers([](PixelCanvas& base, PixelCanvas& detail) {
        base.Glow(Rgba{}, [](Vec2 p) {
          // With no thickness this is the distance to the bullet's axis. The glow dies out 0.55
          // away, at y = 1 beyond the ends, so it reaches the picture's edge without being cut.
          float d = Segment(p, {0, -0.45f}, {0, 0.45f}, 0.0f);
          return 1 - art::Smooth(0.0f, 0.55f, d);
        });
        detail.Fill(
            [](Vec2 p) {
              return Segment(p, {0, -0.3f}, {0, 0.42f}, 0.2f);
            },
            Grey(1.0f, 0.95f));
      }));
  // Lava has several frames, while Layers makes a single one, so it supplies its own painter.
  add(Picture::Lava, "Lava", 64, [](int h) {
    ArtImage img;
    Lava(img, h);
    return img;
  });
  add(Picture::Spikes, "Spikes", 128,
      Layers([](PixelCanvas& b, PixelCanvas&) { Spikes(b); }, true));
  add(Picture::SpikeWall, "SpikeWall", 128,
      Layers([](PixelCanvas& b, PixelCanvas&) { SpikeWall(b); }, true));
  add(Picture::Barrel, "Barrel", 128, Layers([](PixelCanvas& b, PixelCanvas& d) { Barrel(b, d); }));
  add(Picture::Crate, "Crate", 128, Layers([](PixelCanvas& b, PixelCanvas&) { Crate(b); }, true));
  add(Picture::RicochetWall, "RicochetWall", 128,
      Layers([](PixelCanvas& b, PixelCanvas&) { RicochetWall(b); }, true));
  add(Picture::Gate, "Gate", 128, Layers([](PixelCanvas& b, PixelCanvas& d) { Gate(b, d); }));
  add(Picture::Key, "Key", 128, Layers([](PixelCanvas& b, PixelCanvas& d) { Key(b, d); }));
  add(Picture::Checkpoint, "Checkpoint", 128,
      Layers([](PixelCanvas& b, PixelCanvas& d) { Checkpoint(b, d); }));
  add(Picture::Heart, "Heart", 128,
      Layers([](PixelCanvas& b, PixelCanvas& d) { Icon(b, d, art::Heart); }));
  add(Picture::Lightning, "Lightning", 128,
      Layers([](PixelCanvas& b, PixelCanvas& d) { Icon(b, d, LightningSdf); }));
  add(Picture::TripleShot, "TripleShot", 128,
      Layers([](PixelCanvas& b, PixelCanvas& d) { Icon(b, d, TripleShotSdf); }));
  add(Picture::Bomb, "Bomb", 128, Layers([](PixelCanvas& b, PixelCanvas& d) { Bomb(b, d); }));
  add(Picture::WallBlock, "WallBlock", 64,
      Layers([](PixelCanvas& b, PixelCanvas&) { WallBlock(b); }, true));
  add(Picture::Floor, "Floor", 64, Layers([](PixelCanvas& b, PixelCanvas&) { Floor(b); }, true));
  for (int i = 0; i < Picture::kPatternCount; ++i) {
    // The painter below keeps this view and not a copy of the text, so the table's strings must
    // live as long as the registered art.
    const std::string_view pattern = kTankPatterns[static_cast<std::size_t>(i)];
    // Turns the id back into the number RegisteredShape takes: TankPatterned less Count is 23, so
    // the patterns use 23 to 30.
    add(eng::RegisteredShape(static_cast<int>(Picture::TankPatterned) -
                             static_cast<int>(eng::SpriteShape::Count) + i),
        "Tank_" + std::string(pattern), 192,
        Layers([pattern](PixelCanvas& base, PixelCanvas& detail) {
          TankTracks(detail);
          TankHullBody(base, detail);
          TankTurretBody(base, detail, {0, -0.1f}, 1.0f);
          // The pattern comes last because it works on the two layers of a finished tank.
          PaintTankPattern(pattern, base, detail);
        }));
  }
  const std::pair<eng::SpriteShape, const char*> marks[] = {{Picture::MarkCircle, "MarkCircle"},
                                                            {Picture::MarkTriangle, "MarkTriangle"},
                                                            {Picture::MarkSquare, "MarkSquare"},
                                                            {Picture::MarkDiamond, "MarkDiamond"}};
  // A structured binding cannot be captured by clang 14: the shape is copied first.
  for (const auto& mark : marks) {
    const eng::SpriteShape shape = mark.first;
    add(shape, mark.second, 96,
        Layers([shape](PixelCanvas& b, PixelCanvas& d) { Mark(b, d, shape); }));
  }
}

}  // namespace game
