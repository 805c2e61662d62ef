/*
 * Paints flat, rounded and textured shapes through an SDL renderer from rects whose y axis points
 * up. Plain fills and texture copies each convert their rect with ToSdl, the one place where y is
 * flipped and edges are rounded. Curves come from white circle textures that ShapeCache builds on
 * first use and that are tinted at draw time. With no renderer the drawing calls return without
 * doing anything.
 */
#include "engine/ui/draw_context.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng::ui {

// Clamping comes first so the cast can't overflow; adding 0.5 rounds to nearest, so 0.5 gives 128
// and 1 gives 255.
Uint8 ToByte(float v) {
  return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

ShapeCache::~ShapeCache() {
  Clear();
}

void ShapeCache::Clear() {
  for (auto& [r, t] : circles_)
    if (t) SDL_DestroyTexture(t);
  circles_.clear();
}

SDL_Texture* ShapeCache::Circle(SDL_Renderer* renderer, int radius) {
  // A texture works only with the renderer that made it, so a change of renderer empties the
  // cache.
  if (renderer != renderer_) {
    Clear();
    renderer_ = renderer;
  }
  radius = std::clamp(radius, 1, 1024);
  auto it = circles_.find(radius);
  if (it != circles_.end()) return it->second;
  int size = radius * 2;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Texture* tex = nullptr;
  if (s) {
    // Coverage from the distance of each pixel centre to the edge: a one-pixel soft rim.
    auto* px = static_cast<Uint32*>(s->pixels);
    float c = static_cast<float>(radius);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        float dx = static_cast<float>(x) + 0.5f - c, dy = static_cast<float>(y) + 0.5f - c;
        // For radius 4, pixel (0, 1) lies about 4.30 from the centre and gets cover 0.20, while
        // corner pixel (0, 0) at 4.95 clamps to 0.
        float cover = std::clamp(c - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
        px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, 255, 255, 255, ToByte(cover));
      }
    }
    tex = SDL_CreateTextureFromSurface(renderer, s);
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(s);
  }
  // A failed creation is stored as null too, so that radius isn't tried again until Clear; callers
  // must accept null.
  circles_[radius] = tex;
  return tex;
}

SDL_Rect DrawContext::ToSdl(const Rect& r) const {
  // Edges are rounded, not sizes, so rects sharing an edge meet without a gap. On a 100-pixel-high
  // screen, y 10 with height 20 becomes rows 70 to 90.
  int x0 = static_cast<int>(std::lround(r.x));
  int x1 = static_cast<int>(std::lround(r.x + r.width));
  int yTop = static_cast<int>(std::lround(static_cast<float>(screenHeight) - (r.y + r.height)));
  int yBottom = static_cast<int>(std::lround(static_cast<float>(screenHeight) - r.y));
  return {x0, yTop, x1 - x0, yBottom - yTop};
}

void DrawContext::FillRect(const Rect& r, Color c) const {
  if (!renderer || c.a <= 0) return;
  SDL_Rect q = ToSdl(r);
  if (q.w <= 0 || q.h <= 0) return;
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
  SDL_RenderFillRect(renderer, &q);
}

void DrawContext::Outline(const Rect& r, float t, Color c) const {
  // The side strips leave out the corners, which would otherwise be blended twice in a translucent
  // colour.
  FillRect({r.x, r.y, r.width, t}, c);
  FillRect({r.x, r.y + r.height - t, r.width, t}, c);
  FillRect({r.x, r.y + t, t, r.height - 2 * t}, c);
  FillRect({r.x + r.width - t, r.y + t, t, r.height - 2 * t}, c);
}

void DrawContext::DrawTexture(SDL_Texture* texture, const Rect& r, Color tint,
                              const SDL_Rect* src) const {
  if (!renderer || !texture || tint.a <= 0) return;
  SDL_Rect q = ToSdl(r);
  if (q.w <= 0 || q.h <= 0) return;
  // The tint stays on the texture after the copy, so it is set again for each draw.
  SDL_SetTextureColorMod(texture, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
  SDL_SetTextureAlphaMod(texture, ToByte(tint.a));
  SDL_RenderCopy(renderer, texture, src, &q);
}

void DrawContext::FillCircle(Vec2 center, float radius, Color c) const {
  if (!renderer || !shapes || radius <= 0) return;
  int r = static_cast<int>(std::lround(radius));
  SDL_Texture* t = shapes->Circle(renderer, r);
  Rect box{center.x - static_cast<float>(r), center.y - static_cast<float>(r),
           2.0f * static_cast<float>(r), 2.0f * static_cast<float>(r)};
  DrawTexture(t, box, c);
}

void DrawContext::FillRoundedRect(const Rect& r, float radius, Color c) const {
  SDL_Rect q = ToSdl(r);
  // Half the shorter side is the limit, so corners can't overlap: a 100x30 rect with radius 20
  // gets 15.
  int rad = static_cast<int>(std::lround(std::min({radius, r.width / 2, r.height / 2})));
  if (!renderer || !shapes || rad < 1) {
    FillRect(r, c);
    return;
  }
  SDL_Texture* circle = shapes->Circle(renderer, rad);
  if (!circle) {
    FillRect(r, c);
    return;
  }
  // Work in SDL pixels (y down) so the pieces meet exactly without overlap.
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
  // A 100x40 rect with radius 10 splits into a 100x20 middle, two 80x10 strips and four 10x10
  // corners.
  SDL_Rect middle{q.x, q.y + rad, q.w, q.h - 2 * rad};
  SDL_Rect top{q.x + rad, q.y, q.w - 2 * rad, rad};
  SDL_Rect bottom{q.x + rad, q.y + q.h - rad, q.w - 2 * rad, rad};
  for (const SDL_Rect& piece : {middle, top, bottom})
    if (piece.w > 0 && piece.h > 0) SDL_RenderFillRect(renderer, &piece);
  SDL_SetTextureColorMod(circle, ToByte(c.r), ToByte(c.g), ToByte(c.b));
  SDL_SetTextureAlphaMod(circle, ToByte(c.a));
  // Each pair is a quarter of the circle texture and the corner it fills, both rad pixels square.
  const SDL_Rect corners[4][2] = {
      {{0, 0, rad, rad}, {q.x, q.y, rad, rad}},
      {{rad, 0, rad, rad}, {q.x + q.w - rad, q.y, rad, rad}},
      {{0, rad, rad, rad}, {q.x, q.y + q.h - rad, rad, rad}},
      {{rad, rad, rad, rad}, {q.x + q.w - rad, q.y + q.h - rad, rad, rad}},
  };
  for (const auto& corner : corners) SDL_RenderCopy(renderer, circle, &corner[0], &corner[1]);
}

}  // namespace eng::ui
