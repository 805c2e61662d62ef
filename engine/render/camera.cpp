#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/render/render_system.h"

namespace eng {

Camera* Camera::Main(const Scene& scene) {
  Camera* best = nullptr;
  for (Camera* c : scene.FindAll<Camera>()) {
    if (!c->Enabled()) continue;
    if (!best || c->depth > best->depth) best = c;
  }
  return best;
}

Vec2 Camera::ScreenSize() const {
  if (screenSize_.x > 0 && screenSize_.y > 0) return screenSize_;
  if (auto* rs = GetScene().System<RenderSystem>()) {
    Vec2 s = rs->ScreenSize();
    if (s.x > 0 && s.y > 0) return s;
  }
  return kDefaultScreenSize;
}

float Camera::PixelsPerUnit() const {
  return ScreenSize().y / (2.0f * std::max(orthographicSize, 1e-4f));
}

Vec2 Camera::Center() const {
  return Object().Position().xy();
}

Vec2 Camera::HalfExtents() const {
  Vec2 s = ScreenSize();
  float half = std::max(orthographicSize, 1e-4f);
  return {half * s.x / s.y, half};
}

Vec2 Camera::WorldToScreen(Vec2 world) const {
  Vec2 s = ScreenSize();
  float ppu = s.y / (2.0f * std::max(orthographicSize, 1e-4f));
  Vec2 c = Center();
  return {(world.x - c.x) * ppu + s.x * 0.5f, (world.y - c.y) * ppu + s.y * 0.5f};
}

Vec2 Camera::ScreenToWorld(Vec2 screen) const {
  Vec2 s = ScreenSize();
  float ppu = s.y / (2.0f * std::max(orthographicSize, 1e-4f));
  Vec2 c = Center();
  return {(screen.x - s.x * 0.5f) / ppu + c.x, (screen.y - s.y * 0.5f) / ppu + c.y};
}

}  // namespace eng
