#pragma once
// The world renderer of one scene: in the frame's render step it clears the window to the active
// camera's background and draws every enabled renderable on an active object, in sorting order
// (see renderable.h), through the camera's view. The app's window loop adds one to every scene;
// headless scenes have none. It draws nothing without a camera.
//
// Systems draw in the order they were added, so the world renderer must come before the
// interface canvas. One added to a scene that already has its other systems is made `early`: it
// draws at the end of step 5 (after the after-every-frame calls, so every object is where it will
// be shown) instead of in step 6, still under everything the other systems draw.
#include <cstdint>
#include <vector>

#include "engine/core/scene_system.h"
#include "engine/math/vec.h"
#include "engine/render/world_draw_context.h"

namespace eng {

class Scene;
class Window;
class Renderable;

class RenderSystem : public SceneSystem {
 public:
  RenderSystem(Scene& scene, Window& window, bool early = false)
      : scene_(scene), window_(window), early_(early) {}

  void OnFrameEnd() override {
    if (early_) Draw();
  }
  void Render() override {
    if (!early_) Draw();
  }
  // Clears the window and draws the world (see above for when).
  void Draw();
  // The window's drawable size in pixels.
  Vec2 ScreenSize() const;
  Window& GetWindow() const { return window_; }

  // Of the last frame drawn, for tests and the frame statistics.
  int DrawnCount() const { return drawn_; }
  int DrawCalls() const { return ctx_.drawCalls; }
  // Time spent issuing the last frame's drawing, in milliseconds.
  double DrawMilliseconds() const { return drawMs_; }

 private:
  struct Item {
    int order;
    float z;
    std::uint32_t seq;
    Renderable* renderable;
  };
  Scene& scene_;
  Window& window_;
  bool early_;
  WorldDrawContext ctx_;
  std::vector<Item> items_;
  int drawn_ = 0;
  double drawMs_ = 0;
};

}  // namespace eng
