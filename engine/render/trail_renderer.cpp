/*
 * Keeps a ring of timed positions and turns it into a textured strip of triangles. Each step
 * through Simulate advances a private clock, drops expired points and may record the object's
 * position; Draw later reads the same ring without changing it. The ring, newest_ and count_
 * belong together: count_ says how many slots, going back from newest_, hold live points. Simulate
 * sizes the ring before it touches it, so the index arithmetic has a length to divide by.
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/render/art_cache.h"
#include "engine/render/world_draw_context.h"

namespace eng {

void TrailRenderer::Reserve() {
  capacity = std::max(capacity, 2);
  // Changing capacity at run time lands here at the next step and drops the current trail, since
  // the old slots have no meaning in a ring of another length.
  if (static_cast<int>(ring_.size()) != capacity) {
    ring_.assign(static_cast<std::size_t>(capacity), Point{});
    Clear();
  }
}

void TrailRenderer::OnCreate() {
  capacity = std::max(capacity, 2);  // the ring itself is made at the first step
}

// The ring's storage and clock_ stay as they are. Ages are differences from clock_, so new points
// are right whatever value it has reached.
void TrailRenderer::Clear() {
  newest_ = -1;
  count_ = 0;
  haveLast_ = false;
}

const TrailRenderer::Point& TrailRenderer::At(int i) const {
  int n = static_cast<int>(ring_.size());
  // The remainder is taken twice because in C++ it keeps the sign of a negative left side. With n
  // = 4, newest_ = 1 and i = 3: -2 % 4 is -2, plus 4 is 2, slot 2. The ring must not be empty.
  return ring_[static_cast<std::size_t>(((newest_ - i) % n + n) % n)];
}

std::vector<Vec2> TrailRenderer::Points() const {
  std::vector<Vec2> out;
  for (int i = 0; i < count_; ++i) out.push_back(At(i).position);
  return out;
}

void TrailRenderer::OnAfterFrame() {
  Simulate(GetScene().GetTime().deltaTime);
}

void TrailRenderer::Simulate(float dt) {
  Reserve();
  // A negative dt counts as zero, so the clock does not run back and births stay in order around
  // the ring. That order lets the expiry loop stop at the first point still young enough.
  clock_ += std::max(dt, 0.0f);
  // The oldest points fall off the end.
  while (count_ > 0 && clock_ - At(count_ - 1).born > time) --count_;
  if (!emitting) return;
  // Distance counts from the last point recorded, even when it has expired since: an object
  // standing still leaves its trail to fade out.
  Vec2 here = Object().Position().xy();
  if (haveLast_ && Distance(here, last_) < minVertexDistance) return;
  last_ = here;
  haveLast_ = true;
  // After Clear newest_ is -1, so the first point goes to slot 0. In a full ring the next slot is
  // the oldest point's, which is overwritten while count_ stays at the ring's size.
  newest_ = (newest_ + 1) % static_cast<int>(ring_.size());
  ring_[static_cast<std::size_t>(newest_)] = {here, clock_};
  count_ = std::min(count_ + 1, static_cast<int>(ring_.size()));
}

void TrailRenderer::Draw(WorldDrawContext& ctx) {
  // The test on time also guards the division by it further down.
  if (count_ == 0 || time <= 0 || !ctx.art) return;
  // The ribbon runs from the object itself through the recorded points.
  scratch_.clear();
  scratchAge_.clear();
  scratch_.reserve(ring_.size() + 1);
  scratchAge_.reserve(ring_.size() + 1);
  Vec2 here = Object().Position().xy();
  if (emitting) {
    scratch_.push_back(here);
    scratchAge_.push_back(0);
  }
  for (int i = 0; i < count_; ++i) {
    const Point& p = At(i);
    // A point just recorded can lie exactly where the object is. Two equal neighbours would give
    // no direction for the ribbon, so the later one is left out.
    if (!scratch_.empty() && Distance(scratch_.back(), p.position) < 1e-4f) continue;
    scratch_.push_back(p.position);
    scratchAge_.push_back(std::clamp((clock_ - p.born) / time, 0.0f, 1.0f));
  }
  const int n = static_cast<int>(scratch_.size());
  if (n < 2) return;

  const ArtCache::Entry& art =
      ctx.art->Get(softEdges ? SpriteShape::SoftCircle : SpriteShape::Circle);
  SDL_Texture* tex = art.frames.empty() ? nullptr : art.frames[0];
  GeometryBatch& batch = ctx.batch;
  batch.Clear();
  int prevL = -1, prevR = -1;
  for (int i = 0; i < n; ++i) {
    // The direction at a point runs between its two neighbours, which smooths the bends; the ends
    // use themselves in place of the missing neighbour.
    Vec2 a = scratch_[static_cast<std::size_t>(std::max(i - 1, 0))];
    Vec2 b = scratch_[static_cast<std::size_t>(std::min(i + 1, n - 1))];
    Vec2 dir = (b - a).Normalized();
    Vec2 side{-dir.y, dir.x};
    float t = scratchAge_[static_cast<std::size_t>(i)];
    // Half the width, since each edge is offset from the middle line. With widths 0.2 and 0 and t
    // = 0.5 it is 0.5 * 0.1 = 0.05.
    float half = 0.5f * (startWidth + (endWidth - startWidth) * t);
    SDL_Color k = ToSdl(ColorAt(t));
    Vec2 p = scratch_[static_cast<std::size_t>(i)];
    // The centre row of a round picture gives the profile across the ribbon.
    int l = batch.Vertex(ctx.ToPixel(p + side * half), k, {0.0f, 0.5f});
    int r = batch.Vertex(ctx.ToPixel(p - side * half), k, {1.0f, 0.5f});
    // The first pair of edge points has nothing to join; each later pair closes a four-cornered
    // piece with two triangles.
    if (prevL >= 0) {
      batch.Triangle(prevL, prevR, r);
      batch.Triangle(prevL, r, l);
    }
    prevL = l;
    prevR = r;
  }
  if (tex) {
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureBlendMode(tex, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  }
  batch.Flush(ctx.renderer, tex);
  // DrawTexture sets no blend mode, so an additive one left here would carry over to later draws
  // of this texture.
  if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  ++ctx.drawCalls;
}

}  // namespace eng
