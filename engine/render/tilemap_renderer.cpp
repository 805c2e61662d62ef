/*
 * Draws the visible part of a tile map in layers, each painted over the one before: wall shadows,
 * open tiles and shapes, wall faces, then bevels and rims. Draw first gathers the cells in view
 * into one list that every layer walks, while questions about neighbours go to the map itself.
 * Corners all pass through the same pixel snapping, so the layers line up. Batched quads appear
 * only when flushed, so each flush must stay at its place in the order.
 */
#include "engine/render/tilemap_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/render/art.h"
#include "engine/render/art_cache.h"
#include "engine/render/world_draw_context.h"
#include "engine/tilemap/tilemap.h"

namespace eng {

namespace {

Color Mix(Color a, Color b, float t) {
  return Lerp(a, b, t);
}
Color Shade(Color c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}

}  // namespace

void TilemapRenderer::Draw(WorldDrawContext& ctx) {
  const Tilemap* map = Object().Get<Tilemap>();
  if (!map || !ctx.art || map->TileCount() == 0) return;
  const float cs = map->cellSize > 0 ? map->cellSize : 1.0f;
  // The shadow reaches a little past a wall, so look one cell further.
  Cell lo = map->WorldToCell(ctx.ViewMin() - Vec2{cs, cs});
  Cell hi = map->WorldToCell(ctx.ViewMax() + Vec2{cs, cs});
  // Widened before multiplying, so a far zoomed-out view does not overflow int.
  const long long span = static_cast<long long>(hi.x - lo.x + 1) * (hi.y - lo.y + 1);
  if (span <= 0) return;

  struct Visible {
    Cell cell;
    const TileInfo* info;
  };
  std::vector<Visible> cells;
  auto add = [&](Cell c, int id) {
    if (id == 0) return;
    if (const TileInfo* info = map->Info(id)) cells.push_back({c, info});
  };
  // Takes the cheaper walk. With 1000 tiles, a view of 40 x 23 = 920 cells is looked up cell by
  // cell; one of 200 x 113 = 22600 goes through the stored tiles instead.
  if (span <= static_cast<long long>(map->TileCount()) * 2) {
    for (int y = lo.y; y <= hi.y; ++y)
      for (int x = lo.x; x <= hi.x; ++x) add({x, y}, map->GetTile({x, y}));
  } else {
    map->ForEach([&](Cell c, int id) {
      if (c.x >= lo.x && c.x <= hi.x && c.y >= lo.y && c.y <= hi.y) add(c, id);
    });
  }
  // Asks the map, not `cells`, so a wall at the edge of the view still sees its neighbours beyond
  // it. A cell without tile info counts as open.
  auto solid = [&](int x, int y) {
    const TileInfo* info = map->Info(map->GetTile({x, y}));
    return info && info->solid;
  };
  auto corner = [&](Cell c, float fx, float fy) {
    Vec2 w = map->CellToWorld(c) + Vec2{fx * cs, fy * cs};
    return ctx.ToPixelSnapped(w);
  };

  GeometryBatch& batch = ctx.batch;
  SDL_Renderer* r = ctx.renderer;
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);

  // Whole-pixel rectangle of part of a cell, fx and fy in shares of the cell.
  auto rect = [&](Cell c, float fx0, float fy0, float fx1, float fy1) {
    // Screen y grows downwards, so the top left pixel comes from fy1. The size is the difference
    // of snapped corners: edges at 10 and 21 give width 11, and the next cell starts at 21 without
    // a gap.
    SDL_FPoint a = corner(c, fx0, fy1), b = corner(c, fx1, fy0);
    return SDL_Rect{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x - a.x),
                    static_cast<int>(b.y - a.y)};
  };

  // 1. Drop shadows on the floor (walls cover the part under themselves).
  if (drawShadow) {
    ctx.rects.clear();
    for (const Visible& v : cells) {
      if (!v.info->solid) continue;
      float ox = shadowOffset.x, oy = shadowOffset.y;
      // All shadows shift by the same amount, so those of adjoining walls meet without overlapping
      // and darkening twice.
      ctx.rects.push_back(rect(v.cell, ox, oy, 1 + ox, 1 + oy));
    }
    SDL_Color k = ToSdl({0, 0, 0, shadowAlpha});
    SDL_SetRenderDrawColor(r, k.r, k.g, k.b, k.a);
    SDL_RenderFillRects(r, ctx.rects.data(), static_cast<int>(ctx.rects.size()));
    ++ctx.drawCalls;
  }

  // 2. Open tiles: flat colour, or their shape.
  batch.Clear();
  for (const Visible& v : cells) {
    if (v.info->solid || v.info->spriteId >= 0) continue;
    batch.Quad(corner(v.cell, 0, 1), corner(v.cell, 1, 1), corner(v.cell, 1, 0),
               corner(v.cell, 0, 0), ToSdl(v.info->color));
  }
  // Flushed before the shapes below, which do not go through this batch here.
  batch.Flush(r, nullptr);
  for (const Visible& v : cells) {
    int id = v.info->spriteId;
    // Solid tiles with a spriteId are drawn here too, and the wall layers below leave them out.
    if (id < 0 || id >= ArtShapeCount()) continue;
    Vec2 c = map->CellCenter(v.cell);
    ctx.DrawShape(static_cast<SpriteShape>(id), c, {cs, cs}, 0, v.info->color);
  }

  // 3. Wall faces, textured.
  const ArtCache::Entry& face = ctx.art->Get(wallFace);
  if (SDL_Texture* tex = face.frames.empty() ? nullptr : face.frames[0]) {
    for (const Visible& v : cells) {
      if (!v.info->solid || v.info->spriteId >= 0) continue;
      SDL_Color k = ToSdl(v.info->color);
      // An opaque wall overwrites what lies beneath, shadows included; a translucent one has to
      // blend.
      SDL_SetTextureBlendMode(tex, k.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetTextureColorMod(tex, k.r, k.g, k.b);
      SDL_SetTextureAlphaMod(tex, k.a);
      SDL_Rect dst = rect(v.cell, 0, 0, 1, 1);
      SDL_RenderCopy(r, tex, nullptr, &dst);
    }
    // The texture belongs to the art cache and is shared, so its tint, alpha and blend mode are
    // put back for the next user.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    ++ctx.drawCalls;
  }

  // 4. Bevels and a dark rim where a wall meets the floor. Each edge strip is mitred at a corner
  // whose other edge is open too, and runs flush into a neighbouring wall otherwise.
  batch.Clear();
  // Stopping at 0.45 keeps opposite bevels apart: a lone wall still has an inner face from 0.45 to
  // 0.55.
  const float b = std::clamp(bevel, 0.0f, 0.45f);
  const float rim = 0.035f;
  for (const Visible& v : cells) {
    if (!v.info->solid || v.info->spriteId >= 0) continue;
    const int x = v.cell.x, y = v.cell.y;
    const bool up = !solid(x, y + 1), down = !solid(x, y - 1);
    const bool left = !solid(x - 1, y), right = !solid(x + 1, y);
    if (!(up || down || left || right)) continue;
    Color c = v.info->color;
    c.a = 1;
    Color inner = Mix(c, Color::White(), 0.08f);
    // Inner edges move in only on open sides. With b = 0.16 and only up and left open, the top
    // strip's lower edge runs from 0.16 to 1 at height 0.84: mitred on the left, flush on the
    // right.
    float il = left ? b : 0, ir = right ? 1 - b : 1, ib = down ? b : 0, it = up ? 1 - b : 1;
    Cell cell = v.cell;
    // Takes the two outer corners, then the inner ones in reverse so the quad does not cross
    // itself. Colour fades from `outer` towards `inner` across the strip.
    auto strip = [&](Vec2 o0, Vec2 o1, Vec2 i1, Vec2 i0, Color outer) {
      SDL_Color ko = ToSdl(outer), ki = ToSdl(Mix(outer, inner, 0.55f));
      batch.Quad(corner(cell, o0.x, o0.y), corner(cell, o1.x, o1.y), corner(cell, i1.x, i1.y),
                 corner(cell, i0.x, i0.y), ko, ko, ki, ki);
    };
    if (up) strip({0, 1}, {1, 1}, {ir, it}, {il, it}, Mix(c, Color::White(), 0.5f));
    if (left) strip({0, 0}, {0, 1}, {il, it}, {il, ib}, Mix(c, Color::White(), 0.22f));
    if (right) strip({1, 1}, {1, 0}, {ir, ib}, {ir, it}, Shade(c, 0.66f));
    if (down) strip({1, 0}, {0, 0}, {il, ib}, {ir, ib}, Shade(c, 0.5f));
    // Added after the cell's bevel strips in the same batch, so the translucent rim darkens them.
    SDL_Color k = ToSdl({0.03f, 0.03f, 0.04f, 0.7f});
    if (up)
      batch.Quad(corner(cell, 0, 1), corner(cell, 1, 1), corner(cell, 1, 1 - rim),
                 corner(cell, 0, 1 - rim), k);
    if (down)
      batch.Quad(corner(cell, 0, rim), corner(cell, 1, rim), corner(cell, 1, 0), corner(cell, 0, 0),
                 k);
    if (left)
      batch.Quad(corner(cell, 0, 1), corner(cell, rim, 1), corner(cell, rim, 0), corner(cell, 0, 0),
                 k);
    if (right)
      batch.Quad(corner(cell, 1 - rim, 1), corner(cell, 1, 1), corner(cell, 1, 0),
                 corner(cell, 1 - rim, 0), k);
  }
  batch.Flush(r, nullptr);
  ++ctx.drawCalls;
}

}  // namespace eng
