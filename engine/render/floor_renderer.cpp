#include "engine/render/floor_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/art_cache.h"
#include "engine/render/draw_context.h"

namespace eng {

void FloorRenderer::Draw(DrawContext& ctx) {
  if (!ctx.art || cellSize <= 0 || color.a <= 0) return;
  Vec2 lo = ctx.ViewMin(), hi = ctx.ViewMax();
  if (bounded) {
    lo = {std::max(lo.x, min.x), std::max(lo.y, min.y)};
    hi = {std::min(hi.x, max.x), std::min(hi.y, max.y)};
    if (lo.x >= hi.x || lo.y >= hi.y) return;
  }
  int x0 = static_cast<int>(std::floor((lo.x - origin.x) / cellSize));
  int x1 = static_cast<int>(std::ceil((hi.x - origin.x) / cellSize));
  int y0 = static_cast<int>(std::floor((lo.y - origin.y) / cellSize));
  int y1 = static_cast<int>(std::ceil((hi.y - origin.y) / cellSize));
  // A far zoom would mean thousands of cells: draw them bigger instead.
  int step = 1;
  while ((x1 - x0) / step * ((y1 - y0) / step) > 6000) step *= 2;
  const ArtCache::Entry& art = ctx.art->Get(shape);
  if (art.frames.empty()) return;
  SDL_Texture* tex = art.frames[0];
  const Color light = {std::min(1.0f, color.r * (1 + checker)),
                       std::min(1.0f, color.g * (1 + checker)),
                       std::min(1.0f, color.b * (1 + checker)), color.a};
  const Color dark = {color.r * (1 - checker), color.g * (1 - checker), color.b * (1 - checker),
                      color.a};
  // The floor is opaque: no blending needed (much quicker in the software renderer).
  SDL_SetTextureBlendMode(tex, color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  // Whole-pixel rectangles (cells that share an edge share it exactly), two tones in two passes.
  for (int tone = 0; tone < 2; ++tone) {
    SDL_Color k = ToSdl(tone ? light : dark);
    SDL_SetTextureColorMod(tex, k.r, k.g, k.b);
    SDL_SetTextureAlphaMod(tex, k.a);
    for (int y = y0 - (((y0 % step) + step) % step); y < y1; y += step)
      for (int x = x0 - (((x0 % step) + step) % step); x < x1; x += step) {
        if (((x / step + y / step) & 1) != tone) continue;
        Vec2 a = origin + Vec2{static_cast<float>(x), static_cast<float>(y)} * cellSize;
        Vec2 b = a + Vec2{cellSize, cellSize} * static_cast<float>(step);
        SDL_Rect src{0, 0, 0, 0};
        SDL_QueryTexture(tex, nullptr, nullptr, &src.w, &src.h);
        if (bounded) {
          // A clipped cell shows the matching part of its picture.
          Vec2 ca{std::max(a.x, min.x), std::max(a.y, min.y)};
          Vec2 cb{std::min(b.x, max.x), std::min(b.y, max.y)};
          if (ca.x >= cb.x || ca.y >= cb.y) continue;
          float w = b.x - a.x, h = b.y - a.y;
          int sx0 = static_cast<int>((ca.x - a.x) / w * src.w),
              sx1 = static_cast<int>((cb.x - a.x) / w * src.w);
          int sy0 = static_cast<int>((b.y - cb.y) / h * src.h),
              sy1 = static_cast<int>((b.y - ca.y) / h * src.h);
          src = {sx0, sy0, std::max(1, sx1 - sx0), std::max(1, sy1 - sy0)};
          a = ca;
          b = cb;
        }
        SDL_FPoint p0 = ctx.ToPixelSnapped({a.x, b.y}), p1 = ctx.ToPixelSnapped({b.x, a.y});
        SDL_Rect dst{static_cast<int>(p0.x), static_cast<int>(p0.y), static_cast<int>(p1.x - p0.x),
                     static_cast<int>(p1.y - p0.y)};
        if (dst.w <= 0 || dst.h <= 0) continue;
        SDL_RenderCopy(ctx.renderer, tex, &src, &dst);
      }
  }
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  ++ctx.drawCalls;
}

}  // namespace eng
