#include "engine/render/camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/render_system.h"

namespace eng {

namespace {

// Cameras that are on (enabled, on an active live object), of every scene: sounds and texts ask
// for the main camera many times a frame, and a search of the scene each time grows with it.
std::vector<Camera*>& OnCameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}

}  // namespace

Camera::~Camera() {
  std::erase(OnCameras(), this);
}

void Camera::OnEnable() {
  OnCameras().push_back(this);
}

void Camera::OnDisable() {
  std::erase(OnCameras(), this);
}

Camera* Camera::Main(const Scene& scene) {
  Camera* best = nullptr;
  bool tie = false;
  for (Camera* c : OnCameras()) {
    if (&c->GetScene() != &scene) continue;
    if (!best || c->depth > best->depth) {
      best = c;
      tie = false;
    } else if (c->depth == best->depth) {
      tie = true;
    }
  }
  if (best && !tie) return best;
  // A tie goes to the first in scene order; and a camera on an object still being built is
  // found only by a search.
  best = nullptr;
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
