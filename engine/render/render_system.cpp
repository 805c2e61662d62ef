/*
 * Draws one frame of a scene: clears the window, derives the view from the main camera, then sorts
 * the enabled renderables and lets each draw itself through the shared context. The context must
 * be filled before the first renderable draws, since they all read the view from it.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/renderable.h"
#include "engine/render/window.h"

namespace eng {

Vec2 RenderSystem::ScreenSize() const {
  return {static_cast<float>(window_.PixelWidth()), static_cast<float>(window_.PixelHeight())};
}

void RenderSystem::Draw() {
  SDL_Renderer* r = window_.Renderer();
  if (!r) return;
  const Uint64 start = SDL_GetPerformanceCounter();
  Camera* cam = Camera::Main(scene_);
  Color bg = cam ? cam->background : Color{0.08f, 0.08f, 0.09f, 1};
  SDL_Color k = ToSdl(bg);
  SDL_SetRenderDrawColor(r, k.r, k.g, k.b, 255);
  SDL_RenderClear(r);
  // Reset before the camera check, so a frame without a camera reports zero.
  drawn_ = 0;
  ctx_.drawCalls = 0;
  if (!cam) return;

  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  ctx_.renderer = r;
  ctx_.art = &window_.Art();
  ctx_.width = window_.PixelWidth();
  ctx_.height = window_.PixelHeight();
  // Pixels per world unit: a height of 1080 with orthographicSize 5 gives 108.
  ctx_.ppu = static_cast<float>(ctx_.height) / (2.0f * std::max(cam->orthographicSize, 1e-4f));
  // The view moves in whole pixels: everything keeps its place on the pixel grid as the camera
  // glides, and the floor's drawn pieces fit every frame.
  const Vec2 c = cam->Center();
  ctx_.center = {std::round(c.x * ctx_.ppu) / ctx_.ppu, std::round(c.y * ctx_.ppu) / ctx_.ppu};
  ctx_.time = scene_.GetTime().time;

  items_.clear();
  std::uint32_t seq = 0;
  for (Renderable* rb : scene_.FindAll<Renderable>()) {
    if (!rb->Enabled()) continue;
    items_.push_back({rb->sortingOrder, rb->Object().Position().z, seq++, rb});
  }
  // std::sort may reorder equal items; `seq` settles ties, so overlapping sprites do not swap
  // between frames.
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;  // farther first
    return a.seq < b.seq;
  });
  for (const Item& it : items_) it.renderable->Draw(ctx_);
  // Counts the renderables asked to draw, including those that then find themselves out of view.
  drawn_ = static_cast<int>(items_.size());
  drawMs_ = static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
            static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace eng
