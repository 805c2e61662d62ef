#pragma once
// An orthographic camera looking down on the xy plane from its scene object's position.
// `orthographicSize` is half the visible height in world units; the visible width follows the
// screen's proportions. The camera never turns (its object's rotation is ignored), which is how
// a camera rig rides along with a turning object.
//
// Screen points are pixels of the window's drawable area with the origin at the bottom left and
// y up, as the interface and input have them. The screen size comes from the scene's render system
// (the window) when there is one; headless it is `kDefaultScreenSize` unless a test sets one.
//
// The active ("main") camera of a scene is the enabled camera on an active object with the highest
// `depth` (the first such in scene order on a tie). Only it draws.
#include "engine/core/behaviour.h"
#include "engine/math/vec.h"

namespace eng {

class Scene;

class Camera : public Behaviour {
 public:
  static constexpr Vec2 kDefaultScreenSize{1280, 720};

  float orthographicSize = 5;
  Color background{0.16f, 0.17f, 0.19f, 1};
  int depth = 0;

  // The active camera of a scene, or null.
  static Camera* Main(const Scene& scene);

  Vec2 WorldToScreen(Vec2 world) const;
  Vec2 WorldToScreen(Vec3 world) const { return WorldToScreen(world.xy()); }
  Vec2 ScreenToWorld(Vec2 screen) const;
  // Screen pixels per world unit.
  float PixelsPerUnit() const;
  // The world point at the centre of the view.
  Vec2 Center() const;
  // Half the visible width and height in world units.
  Vec2 HalfExtents() const;

  // Pixels of the screen the camera draws to (see above).
  Vec2 ScreenSize() const;
  // Fixes the screen size (tests, off-screen use); a zero size goes back to following the window.
  void SetScreenSize(Vec2 pixels) { screenSize_ = pixels; }

  ~Camera() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Vec2 screenSize_{0, 0};
};

}  // namespace eng
