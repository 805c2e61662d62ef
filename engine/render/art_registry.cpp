// The plain shapes and the registry of the pictures a game paints with the same kit.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/art.h"
#include "engine/render/canvas.h"

namespace eng {

using art::Box;
using art::Canvas;
using art::Circle;
using art::Grey;
using art::Rgba;

namespace {

struct Registered {
  std::string name;
  int defaultSize = 128;
  ArtPainter paint;
};

// The map is built at the first call, so pictures can be registered even while other files' static
// objects are being set up.
std::map<int, Registered>& Registry() {
  static std::map<int, Registered> registry;
  return registry;
}

// The pointer leads into the map: registering the same id again changes what it shows.
const Registered* Find(SpriteShape shape) {
  auto it = Registry().find(static_cast<int>(shape));
  return it == Registry().end() ? nullptr : &it->second;
}

}  // namespace

void RegisterArt(SpriteShape shape, std::string name, int defaultSize, ArtPainter paint) {
  if (static_cast<int>(shape) < static_cast<int>(SpriteShape::Count)) {
    log::Error("RegisterArt: " + name + " would replace a plain shape");
    return;
  }
  Registry()[static_cast<int>(shape)] = {std::move(name), defaultSize, std::move(paint)};
}

int ArtShapeCount() {
  const int plain = static_cast<int>(SpriteShape::Count);
  // The map is sorted, so its last key is the highest id: with 11 as the highest, the result is
  // 12, even if some ids below it were never registered.
  return Registry().empty() ? plain : std::max(plain, Registry().rbegin()->first + 1);
}

const char* SpriteShapeName(SpriteShape shape) {
  // Indexed by the enum's value, so the order here must follow SpriteShape.
  static constexpr const char* names[] = {"Rect", "RoundedRect", "Circle", "SoftCircle",
                                          "Ring", "Shadow",      "Smoke",  "Star"};
  const int i = static_cast<int>(shape);
  if (i >= 0 && i < static_cast<int>(SpriteShape::Count)) return names[i];
  const Registered* r = Find(shape);
  return r ? r->name.c_str() : "?";
}

int DefaultArtSize(SpriteShape shape) {
  switch (shape) {
    case SpriteShape::Rect:
      return 4;
    case SpriteShape::SoftCircle:
    case SpriteShape::Smoke:
    case SpriteShape::Shadow:
      return 64;
    default:
      break;
  }
  // Plain shapes without a case above are not in the registry either, so they get 128.
  const Registered* r = Find(shape);
  return r ? r->defaultSize : 128;
}

ArtImage DrawArt(SpriteShape shape, int height, float aspect) {
  if (shape != SpriteShape::RoundedRect) aspect = 1;
  const int h = std::max(height, 2);
  if (static_cast<int>(shape) >= static_cast<int>(SpriteShape::Count)) {
    // A registered painter receives only the height, at least 2; the aspect does not reach it.
    if (const Registered* r = Find(shape); r && r->paint) return r->paint(h);
    shape = SpriteShape::Rect;  // nobody registered it
  }
  const int w = std::max(2, static_cast<int>(std::lround(static_cast<float>(h) * aspect)));
  Canvas base(w, h), detail(w, h);
  bool hasDetail = true;
  ArtImage img;
  switch (shape) {
    case SpriteShape::Rect:
      // A distance of -1 everywhere counts as inside, so the whole picture is filled and has no
      // soft edge.
      base.Fill([](Vec2) { return -1.0f; }, Rgba{});
      hasDetail = false;
      break;
    case SpriteShape::RoundedRect: {
      float a = base.Aspect();
      // The radius shrinks with narrow boxes: 0.4 from an aspect of 1 up, but 0.1 at 0.25, where
      // 0.4 would be wider than the box's half width.
      float r = std::min(0.4f, a * 0.4f);
      base.Fill(
          [&](Vec2 p) {
            // The box stops one pixel short of the border, which leaves room for its smoothed
            // edge.
            return Box(p, {0, 0}, {a - base.Pixel(), 1 - base.Pixel()}, r);
          },
          Rgba{});
      hasDetail = false;
      break;
    }
    case SpriteShape::Circle:
      base.Fill([&](Vec2 p) { return Circle(p, {0, 0}, 1 - base.Pixel()); }, Rgba{});
      hasDetail = false;
      break;
    case SpriteShape::SoftCircle:
      base.Glow(Rgba{}, [](Vec2 p) {
        // Full in the centre and zero from radius 1 outwards, corners included. The curve is flat
        // at both ends, so neither the middle nor the rim shows a ring: radius 0.25 gives 0.84,
        // and 0.5 gives 0.5.
        float r = art::Clamp01(p.Length());
        float k = 1 - r;
        return k * k * (3 - 2 * k);
      });
      hasDetail = false;
      break;
    case SpriteShape::Ring:
      base.Fill([](Vec2 p) { return art::Ring(Circle(p, {0, 0}, 0.85f), 0.12f); }, Rgba{});
      hasDetail = false;
      break;
    case SpriteShape::Shadow:
      base.Glow(Grey(0.0f),
                [](Vec2 p) { return 0.6f * (1 - art::Smooth(0.35f, 1.0f, p.Length())); });
      hasDetail = false;
      break;
    case SpriteShape::Smoke:
      base.Glow(Rgba{}, [](Vec2 p) {
        float n = art::Fbm((p.x + 1) * 2, (p.y + 1) * 2, 4, 3, 31u);
        // The noise moves the rim in or out to make it ragged: n = 0.8 adds 0.09 to the distance
        // and n = 0.2 takes 0.09 off.
        float r = p.Length() + (n - 0.5f) * 0.3f;
        return 0.85f * (1 - art::Smooth(0.1f, 0.95f, r));
      });
      hasDetail = false;
      break;
    // The one plain shape with a detail layer, so hasDetail stays true.
    case SpriteShape::Star:
      art::Icon(base, detail, [](Vec2 p) { return art::Star5(p - Vec2{0, -0.08f}, 0.82f, 0.5f); });
      break;
    // Not reached, as ids from Count up were painted or turned into Rect above.
    case SpriteShape::Count:
      break;
  }
  img.frames.push_back(base.ToPixmap());
  // Otherwise `detail` stays an empty Pixmap, for which ArtCache::Upload gives null.
  if (hasDetail) img.detail = detail.ToPixmap();
  return img;
}

}  // namespace eng
