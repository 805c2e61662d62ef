/*
 * Draw turns the view into a half-open range of cells, then either paints them straight to the
 * current target with DrawCells or copies pieces that Make filled through the same DrawCells.
 * Piece textures come from the art cache, which may die first, so a weak handle to its life is
 * tested before one is given back. What the pieces depend on is gathered in a key; when that or
 * the cache changes, all pieces go before new ones are made. Cover has to run before the key is
 * built, because the tile map and its version are part of it.
 */
#include "engine/render/floor_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/render/art_cache.h"
#include "engine/render/tilemap_renderer.h"
#include "engine/render/world_draw_context.h"
#include "engine/tilemap/tilemap.h"

namespace eng {

namespace {

// Pieces are this many pixels square or a little less, in whole cells.
constexpr float kPiecePixels = 384;
// Caps the block when cells are tiny on screen: at 2 pixels a cell the quotient is 192, so a piece
// holds 64 cells and is 128 pixels wide.
constexpr int kMaxPieceCells = 64;
// Pieces kept beyond what a view shows, for the way back.
constexpr std::size_t kMaxPieces = 64;

// Capped at 1 for bright floors. With a checker of 0.04 a channel of 0.42 becomes 0.4368 here and
// 0.4032 in Dark; alpha is kept, so both tones are equally opaque.
Color Light(Color c, float checker) {
  return {std::min(1.0f, c.r * (1 + checker)), std::min(1.0f, c.g * (1 + checker)),
          std::min(1.0f, c.b * (1 + checker)), c.a};
}
Color Dark(Color c, float checker) {
  return {c.r * (1 - checker), c.g * (1 - checker), c.b * (1 - checker), c.a};
}

// Rounds towards minus infinity, for b above 0. With b = 12, -1 and -12 give -1 and -13 gives -2;
// plain division would give 0 for -1 and put cells from both sides of the origin in block 0.
int FloorDiv(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

FloorRenderer::~FloorRenderer() {
  DropPieces();
}

void FloorRenderer::DropPieces() {
  // cache_ is a raw pointer, so it may be used only while the weak handle shows the cache alive.
  // Otherwise the pieces are just forgotten.
  if (!cacheLife_.expired() && cache_)
    for (Piece& p : pieces_) cache_->FreeTarget(p.texture);
  pieces_.clear();
}

const Tilemap* FloorRenderer::Cover() const {
  SceneObject* o = coveredBy.Get();
  if (!o) return nullptr;
  const Tilemap* map = o->Get<Tilemap>();
  const TilemapRenderer* drawn = o->Get<TilemapRenderer>();
  // Walls that are not being drawn hide nothing, and leaving out the floor under them would show.
  if (!map || !drawn || !drawn->Enabled() || !o->ActiveInHierarchy()) return nullptr;
  // Only a grid that lines up with the floor's cells covers whole cells.
  if (map->cellSize != cellSize) return nullptr;
  // The distance between the two origins in cells must be whole: an origin half a cell off gives
  // 0.5 and no cover.
  const Vec2 d = (map->origin - origin) / cellSize;
  if (d.x != std::floor(d.x) || d.y != std::floor(d.y)) return nullptr;
  return map;
}

void FloorRenderer::DrawCells(WorldDrawContext& ctx, SDL_Texture* tex, int x0, int x1, int y0,
                              int y1, int step, SDL_Point shift, const Tilemap* map) const {
  const Color light = Light(color, checker), dark = Dark(color, checker);
  // The floor is opaque: no blending needed (much quicker in the software renderer).
  SDL_SetTextureBlendMode(tex, color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_Rect full{0, 0, 0, 0};
  SDL_QueryTexture(tex, nullptr, nullptr, &full.w, &full.h);
  // A wall face fills its cell: the floor there would never show.
  auto covered = [&](int x, int y) {
    if (!map) return false;
    // The centre is looked up rather than a corner, where float rounding could pick the
    // neighbouring tile. Tiles with a sprite or a see-through colour don't count as cover.
    const Vec2 centre =
        origin + Vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f} * cellSize;
    const TileInfo* info = map->Info(map->GetTile(map->WorldToCell(centre)));
    return info && info->solid && info->spriteId < 0 && info->color.a >= 1;
  };
  // Whole-pixel rectangles (cells that share an edge share it exactly), two tones in two passes.
  for (int tone = 0; tone < 2; ++tone) {
    SDL_Color k = ToSdl(tone ? light : dark);
    SDL_SetTextureColorMod(tex, k.r, k.g, k.b);
    SDL_SetTextureAlphaMod(tex, k.a);
    // Starts at the multiple of step at or below y0, so enlarged cells stay fixed to the floor as
    // the view moves: y0 = -5 with step 4 starts at -8.
    for (int y = y0 - (((y0 % step) + step) % step); y < y1; y += step)
      for (int x = x0 - (((x0 % step) + step) % step); x < x1; x += step) {
        // The bit test also works for negative sums (-1 & 1 is 1), so the pattern runs unbroken
        // across the origin.
        if (((x / step + y / step) & 1) != tone) continue;
        if (covered(x, y)) continue;
        Vec2 a = origin + Vec2{static_cast<float>(x), static_cast<float>(y)} * cellSize;
        Vec2 b = a + Vec2{cellSize, cellSize} * static_cast<float>(step);
        SDL_Rect src = full;
        if (bounded) {
          // A clipped cell shows the matching part of its picture.
          Vec2 ca{std::max(a.x, min.x), std::max(a.y, min.y)};
          Vec2 cb{std::min(b.x, max.x), std::min(b.y, max.y)};
          // Rounding the start down to a step can reach cells wholly outside the bounds.
          if (ca.x >= cb.x || ca.y >= cb.y) continue;
          float w = b.x - a.x, h = b.y - a.y;
          int sx0 = static_cast<int>((ca.x - a.x) / w * full.w),
              sx1 = static_cast<int>((cb.x - a.x) / w * full.w);
          // Picture rows run down while world y runs up, so rows are measured from the cell's top
          // edge b.y. For columns, a cell from 0 to 1 clipped at 0.25 starts at column 16 of a
          // picture 64 wide.
          int sy0 = static_cast<int>((b.y - cb.y) / h * full.h),
              sy1 = static_cast<int>((b.y - ca.y) / h * full.h);
          src = {sx0, sy0, std::max(1, sx1 - sx0), std::max(1, sy1 - sy0)};
          a = ca;
          b = cb;
        }
        SDL_FPoint p0 = ctx.ToPixelSnapped({a.x, b.y}), p1 = ctx.ToPixelSnapped({b.x, a.y});
        // The shift turns screen pixels into pixels of the piece being filled; it is zero when
        // drawing to the view.
        SDL_Rect dst{static_cast<int>(p0.x) - shift.x, static_cast<int>(p0.y) - shift.y,
                     static_cast<int>(p1.x - p0.x), static_cast<int>(p1.y - p0.y)};
        if (dst.w <= 0 || dst.h <= 0) continue;
        SDL_RenderCopy(ctx.renderer, tex, &src, &dst);
      }
  }
  // The picture is shared through the art cache, so the tint and blend mode set above must not
  // stay on it.
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
}

FloorRenderer::Piece* FloorRenderer::Make(WorldDrawContext& ctx, SDL_Texture* art, int bx, int by,
                                          SDL_Point offset, const Tilemap* map) {
  // Must match the block size in Draw, which picks bx and by with it. One-unit cells at 32 pixels
  // a unit give 384 / 32 = 12 cells.
  const int n =
      std::clamp(static_cast<int>(kPiecePixels / (cellSize * ctx.ppu)), 1, kMaxPieceCells);
  const int x0 = bx * n, y0 = by * n;
  // The block's outer corners, found as its cells find theirs.
  const Vec2 lo = origin + Vec2{static_cast<float>(x0), static_cast<float>(y0)} * cellSize;
  // The last cell's size is added on its own, as DrawCells does, to get the same float rounding. A
  // different one could snap to another pixel and cut or bare the last row.
  const Vec2 hi = origin +
                  Vec2{static_cast<float>(x0 + n - 1), static_cast<float>(y0 + n - 1)} * cellSize +
                  Vec2{cellSize, cellSize};
  const SDL_FPoint p0 = ctx.ToPixelSnapped({lo.x, hi.y}), p1 = ctx.ToPixelSnapped({hi.x, lo.y});
  Piece p;
  p.bx = bx;
  p.by = by;
  // Stored relative to the floor origin's pixel: a piece at 500 with offset 480 keeps 20, and
  // lands at 507 once the view has moved the offset to 487.
  p.x = static_cast<int>(p0.x) - offset.x;
  p.y = static_cast<int>(p0.y) - offset.y;
  p.w = static_cast<int>(p1.x - p0.x);
  p.h = static_cast<int>(p1.y - p0.y);
  if (p.w <= 0 || p.h <= 0) return nullptr;
  p.texture = ctx.art->MakeTarget(p.w, p.h);
  if (!p.texture) return nullptr;
  SDL_Renderer* r = ctx.renderer;
  // The target in use is put back afterwards, so the rest of the frame goes where it was going.
  SDL_Texture* before = SDL_GetRenderTarget(r);
  if (SDL_SetRenderTarget(r, p.texture) != 0) {
    ctx.art->FreeTarget(p.texture);
    return nullptr;
  }
  // Under the walls, which cover it: the darker tone.
  const SDL_Color k = ToSdl(Dark(color, checker));
  SDL_SetRenderDrawColor(r, k.r, k.g, k.b, 255);
  SDL_RenderClear(r);
  DrawCells(ctx, art, x0, x0 + n, y0, y0 + n, 1, {static_cast<int>(p0.x), static_cast<int>(p0.y)},
            map);
  SDL_SetRenderTarget(r, before);
  ++piecesDrawn_;
  pieces_.push_back(p);
  // Points into the vector, so it holds only until the next piece is added.
  return &pieces_.back();
}

void FloorRenderer::Draw(WorldDrawContext& ctx) {
  if (!ctx.art || cellSize <= 0 || color.a <= 0) return;
  Vec2 lo = ctx.ViewMin(), hi = ctx.ViewMax();
  if (bounded) {
    lo = {std::max(lo.x, min.x), std::max(lo.y, min.y)};
    hi = {std::min(hi.x, max.x), std::min(hi.y, max.y)};
    if (lo.x >= hi.x || lo.y >= hi.y) return;
  }
  // Floor and ceil take in cells that are partly visible: a view from -2.3 to 4.1 gives -3 to 5,
  // with 5 excluded.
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
  ++ctx.drawCalls;
  // Pieces hold opaque cells at step 1 only. A range of 200 by 120 cells is over the limit and
  // gets step 2, where 100 by 60 is just within it.
  if (cellByCell || bounded || step > 1 || color.a < 1 ||
      !SDL_RenderTargetSupported(ctx.renderer)) {
    DrawCells(ctx, tex, x0, x1, y0, y1, step, {0, 0}, nullptr);
    return;
  }

  // The view's whole-pixel offset and what is left of it: pieces drawn at one phase fit any
  // view of the same phase.
  const SDL_FPoint at = ctx.ToPixel(origin);
  const SDL_Point offset{static_cast<int>(std::round(at.x)), static_cast<int>(std::round(at.y))};
  const Tilemap* map = Cover();
  Key key{ctx.renderer,
          tex,
          ctx.ppu,
          at.x - static_cast<float>(offset.x),
          at.y - static_cast<float>(offset.y),
          cellSize,
          origin,
          color,
          checker,
          map,
          map ? map->Version() : 0};
  // Float noise in the phase is no change of phase.
  if (std::fabs(key.phaseX - key_.phaseX) < 1e-3f) key.phaseX = key_.phaseX;
  // Keys compare exactly, so a close phase takes over the stored value. A match leaves that value
  // where it is, so slow drift still reaches the limit in the end.
  if (std::fabs(key.phaseY - key_.phaseY) < 1e-3f) key.phaseY = key_.phaseY;
  if (!(key == key_) || ctx.art != cache_) {
    // Has to come before cache_ changes, since the old textures go back to the cache that made
    // them.
    DropPieces();
    key_ = key;
    cache_ = ctx.art;
    cacheLife_ = ctx.art->Life();
  }

  ++frame_;
  const int n =
      std::clamp(static_cast<int>(kPiecePixels / (cellSize * ctx.ppu)), 1, kMaxPieceCells);
  // x1 is exclusive, so the last cell is x1 - 1: with n = 12 and x1 = 12 only block 0 is needed.
  const int bx0 = FloorDiv(x0, n), bx1 = FloorDiv(x1 - 1, n);
  const int by0 = FloorDiv(y0, n), by1 = FloorDiv(y1 - 1, n);
  for (int by = by0; by <= by1; ++by)
    for (int bx = bx0; bx <= bx1; ++bx) {
      Piece* p = nullptr;
      for (Piece& q : pieces_)
        if (q.bx == bx && q.by == by) {
          p = &q;
          break;
        }
      if (!p) p = Make(ctx, tex, bx, by, offset, map);
      if (!p) {
        // No texture to draw into: this block cell by cell.
        DrawCells(ctx, tex, std::max(x0, bx * n), std::min(x1, bx * n + n), std::max(y0, by * n),
                  std::min(y1, by * n + n), 1, {0, 0}, nullptr);
        continue;
      }
      p->used = frame_;
      SDL_Rect dst{p->x + offset.x, p->y + offset.y, p->w, p->h};
      SDL_RenderCopy(ctx.renderer, p->texture, nullptr, &dst);
    }
  if (pieces_.size() > kMaxPieces) {
    std::sort(pieces_.begin(), pieces_.end(),
              [](const Piece& a, const Piece& b) { return a.used > b.used; });
    // Sorted latest first, so the back is the longest unused. Pieces of this frame stay even above
    // the limit; otherwise a large view would redraw some every frame.
    while (pieces_.size() > kMaxPieces && pieces_.back().used != frame_) {
      // A Piece does not free its texture when popped, so it is given back first.
      if (!cacheLife_.expired()) cache_->FreeTarget(pieces_.back().texture);
      pieces_.pop_back();
    }
  }
}

}  // namespace eng
