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
  GeometryBatch& batch = ctx.batch;
  batch.Clear();
  Color light = {std::min(1.0f, color.r * (1 + checker)), std::min(1.0f, color.g * (1 + checker)),
                 std::min(1.0f, color.b * (1 + checker)), color.a};
  Color dark = {color.r * (1 - checker), color.g * (1 - checker), color.b * (1 - checker), color.a};
  for (int y = y0 - (((y0 % step) + step) % step); y < y1; y += step)
    for (int x = x0 - (((x0 % step) + step) % step); x < x1; x += step) {
      Vec2 a = origin + Vec2{static_cast<float>(x), static_cast<float>(y)} * cellSize;
      Vec2 b = a + Vec2{cellSize, cellSize} * static_cast<float>(step);
      if (bounded) {
        a = {std::max(a.x, min.x), std::max(a.y, min.y)};
        b = {std::min(b.x, max.x), std::min(b.y, max.y)};
        if (a.x >= b.x || a.y >= b.y) continue;
      }
      SDL_Color k = ToSdl(((x / step + y / step) & 1) ? light : dark);
      SDL_FPoint p0 = ctx.ToPixelSnapped({a.x, b.y}), p1 = ctx.ToPixelSnapped({b.x, b.y});
      SDL_FPoint p2 = ctx.ToPixelSnapped({b.x, a.y}), p3 = ctx.ToPixelSnapped({a.x, a.y});
      batch.Quad(p0, p1, p2, p3, k);
    }
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  batch.Flush(ctx.renderer, tex);
  ++ctx.drawCalls;
}

}  // namespace eng
