/*
 * Turns world positions, sizes and colours into SDL draw calls. DrawShape picks a picture from the
 * art cache and hands it to DrawTexture, which handles placement, mirroring and tint.
 * GeometryBatch is the other route: callers add vertices, join them by the indices they get back,
 * and Flush sends the lot with one texture. Both routes share the camera mapping in ToPixel, where
 * world y points up and pixel y down.
 */
#include "engine/render/world_draw_context.h"

#include <algorithm>
#include <cmath>

#include "engine/render/art_cache.h"

namespace eng {

SDL_Color ToSdl(Color c) {
  auto byte = [](float v) {
    // Clamping comes first, since a value above 1 would wrap around in a byte. Rounding makes 0.5
    // into 128 (127.5 rounded up).
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

void GeometryBatch::Quad(SDL_FPoint p0, SDL_FPoint p1, SDL_FPoint p2, SDL_FPoint p3, SDL_Color c) {
  Quad(p0, p1, p2, p3, c, c, c, c);
}

void GeometryBatch::Quad(SDL_FPoint p0, SDL_FPoint p1, SDL_FPoint p2, SDL_FPoint p3, SDL_Color c0,
                         SDL_Color c1, SDL_Color c2, SDL_Color c3) {
  // Texture corners are pulled in a little so that no edge samples past the picture.
  constexpr float lo = 0.004f, hi = 1 - lo;
  // The indices come from Vertex, so a quad can be added to a batch that already holds others.
  // Both triangles share the diagonal from p0 to p2.
  int a = Vertex(p0, c0, {lo, lo});
  int b = Vertex(p1, c1, {hi, lo});
  int c = Vertex(p2, c2, {hi, hi});
  int d = Vertex(p3, c3, {lo, hi});
  Triangle(a, b, c);
  Triangle(a, c, d);
}

void GeometryBatch::Flush(SDL_Renderer* renderer, SDL_Texture* texture) {
  if (!indices_.empty())
    SDL_RenderGeometry(renderer, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
  // Clears even when nothing was drawn, so vertices without a triangle do not leak into the next
  // batch.
  Clear();
}

// The lower left corner of the view in world units. With width 800 and ppu 50 it lies 800 * 0.5 /
// 50 = 8 units left of the centre.
Vec2 WorldDrawContext::ViewMin() const {
  return {center.x - static_cast<float>(width) * 0.5f / ppu,
          center.y - static_cast<float>(height) * 0.5f / ppu};
}

Vec2 WorldDrawContext::ViewMax() const {
  return {center.x + static_cast<float>(width) * 0.5f / ppu,
          center.y + static_cast<float>(height) * 0.5f / ppu};
}

bool WorldDrawContext::Visible(Vec2 p, float radius) const {
  // Compares the square around the circle with the view, a cheap test that may also pass a circle
  // just off a corner.
  Vec2 lo = ViewMin(), hi = ViewMax();
  return p.x + radius >= lo.x && p.x - radius <= hi.x && p.y + radius >= lo.y &&
         p.y - radius <= hi.y;
}

void WorldDrawContext::DrawTexture(SDL_Texture* texture, Vec2 c, Vec2 size, float rotation,
                                   Color tint, bool flipX, bool flipY) {
  if (!texture || tint.a <= 0) return;
  SDL_FPoint p = ToPixel(c);
  float w = std::fabs(size.x) * ppu, h = std::fabs(size.y) * ppu;
  SDL_FRect dst{p.x - w * 0.5f, p.y - h * 0.5f, w, h};
  // Unturned pictures sit on whole pixels, so that cells laid side by side (floor and wall cells)
  // meet without a hairline.
  float turn = std::fmod(std::fabs(rotation), 360.0f);
  if (turn < 0.01f || turn > 359.99f) {
    // Both edges are rounded, not the position and the width. A cell from 10.4 to 30.7 becomes 10
    // to 31, and its neighbour starting at 30.7 starts at 31 too.
    float x0 = std::round(dst.x), y0 = std::round(dst.y);
    float x1 = std::round(dst.x + dst.w), y1 = std::round(dst.y + dst.h);
    dst = {x0, y0, x1 - x0, y1 - y0};
    rotation = 0;
  }
  SDL_Color k = ToSdl(tint);
  SDL_SetTextureColorMod(texture, k.r, k.g, k.b);
  SDL_SetTextureAlphaMod(texture, k.a);
  int flip = SDL_FLIP_NONE;
  // A negative size mirrors the picture, and a flip on top of that cancels it, hence the
  // comparison by inequality.
  if (flipX != (size.x < 0)) flip |= SDL_FLIP_HORIZONTAL;
  if (flipY != (size.y < 0)) flip |= SDL_FLIP_VERTICAL;
  // SDL turns clockwise on a y-down screen; our angles are counter-clockwise with y up.
  SDL_RenderCopyExF(renderer, texture, nullptr, &dst, -rotation, nullptr,
                    static_cast<SDL_RendererFlip>(flip));
  ++drawCalls;
}

void WorldDrawContext::DrawShape(SpriteShape shape, Vec2 c, Vec2 size, float rotation, Color tint,
                                 bool flipX, bool flipY, int frame) {
  if (!art) return;
  // The sign is dropped so mirrored shapes ask for the same aspect; a height near zero gives 1
  // instead of a division by it.
  float aspect = std::fabs(size.y) > 1e-6f ? std::fabs(size.x / size.y) : 1.0f;
  const ArtCache::Entry& e = art->Get(shape, aspect);
  if (e.frames.empty()) return;
  int n = static_cast<int>(e.frames.size());
  // A negative frame means "play by the clock": at time 2.3 with 10 frames a second this is 23,
  // and with 4 frames the wrap below gives frame 3.
  if (frame < 0) frame = e.framesPerSecond > 0 ? static_cast<int>(time * e.framesPerSecond) : 0;
  frame = ((frame % n) + n) % n;
  DrawTexture(e.frames[frame], c, size, rotation, tint, flipX, flipY);
  // The detail keeps its own colours and takes only the tint's alpha, so it fades together with
  // the base.
  if (e.detail) DrawTexture(e.detail, c, size, rotation, {1, 1, 1, tint.a}, flipX, flipY);
}

}  // namespace eng
