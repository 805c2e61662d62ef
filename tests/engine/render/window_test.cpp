// A real window under the dummy video driver (or a display): one frame drawn and saved.
#include "engine/render/window.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/tilemap_renderer.h"
#include "engine/tilemap/tilemap.h"
#include "tests/engine/render/render_fixture.h"

namespace {

using eng::Color;
using eng::SpriteShape;
using eng::Vec2;
using eng::Vec3;

struct Rgb {
  int r, g, b;
};

class Screenshot {
 public:
  explicit Screenshot(const std::string& path) {
    if (SDL_Surface* s = IMG_Load(path.c_str())) {
      surface_ = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(s);
    }
  }
  ~Screenshot() {
    if (surface_) SDL_FreeSurface(surface_);
  }
  bool Ok() const { return surface_ != nullptr; }
  int Width() const { return surface_->w; }
  int Height() const { return surface_->h; }
  // Pixel (x, y) with y counted from the top, as in the file.
  Rgb At(int x, int y) const {
    auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

// Stands for the interface canvas: a white box drawn in the render step over the world.
struct OverlaySystem : eng::SceneSystem {
  eng::Window& window;
  explicit OverlaySystem(eng::Window& w) : window(w) {}
  void Render() override {
    SDL_SetRenderDrawColor(window.Renderer(), 255, 255, 255, 255);
    SDL_Rect r{0, 0, 40, 40};
    SDL_RenderFillRect(window.Renderer(), &r);
  }
};

struct WindowTest : RenderFixture, ::testing::Test {
  eng::Window window;
  void SetUp() override {
    if (!window.Open("render test", 320, 240, true)) GTEST_SKIP() << "no display can be made";
    scene.AddSystem<eng::RenderSystem>(scene, window);
  }
  std::string Shoot(const std::string& name) {
    window.BeginDraw();
    scene.Frame(1.0f / 60, true);
    const std::string path = ::testing::TempDir() + name;
    EXPECT_TRUE(window.SaveScreenshot(path));
    window.Present();
    return path;
  }
  eng::SceneObject& Sprite(Vec2 at, Vec2 size, Color c, int order) {
    eng::SceneObject& o = scene.CreateObject("Sprite");
    o.SetPosition(Vec3{at, 0});
    o.Add<eng::SpriteRenderer>(SpriteShape::Rect, size, c, order);
    return o;
  }
};

TEST_F(WindowTest, DrawsTheSceneThroughTheCameraAndWritesAPng) {
  eng::SceneObject& cam = scene.CreateObject("Camera");
  auto& camera = cam.Add<eng::Camera>();
  camera.orthographicSize = 5;  // 240 pixels for 10 units: 24 per unit
  camera.background = {0, 0, 1, 1};
  EXPECT_EQ(camera.ScreenSize(), (Vec2{320, 240}));
  Sprite({0, 0}, {2, 2}, {1, 0, 0, 1}, 0);
  // Above and to the right: yellow on top of red where they overlap.
  Sprite({1, 1}, {2, 2}, {1, 1, 0, 1}, 5);
  scene.AddSystem<eng::PhysicsWorld>(scene);
  eng::SceneObject& walls = scene.CreateObject("Walls");
  auto& map = walls.Add<eng::Tilemap>();
  map.DefineTile(1, {true, {0, 1, 0, 1}, -1});
  map.SetTile({-4, -3}, 1);  // world (-4..-3, -3..-2): pixels 64..88 across, 168..192 down
  walls.Add<eng::TilemapRenderer>().drawShadow = false;

  Screenshot shot(Shoot("render_window_test.png"));
  ASSERT_TRUE(shot.Ok());
  EXPECT_EQ(shot.Width(), 320);
  EXPECT_EQ(shot.Height(), 240);
  auto expect = [&](int x, int y, auto check, const char* what) {
    Rgb p = shot.At(x, y);
    EXPECT_TRUE(check(p)) << what << " at " << x << "," << y << ": " << p.r << " " << p.g << " "
                          << p.b;
  };
  expect(
      5, 5, [](Rgb p) { return p.r == 0 && p.g == 0 && p.b == 255; }, "background");
  // The red square covers world (-1..1, -1..1): pixels 136..184 across, 96..144 down.
  expect(
      145, 135, [](Rgb p) { return p.r > 200 && p.g < 50 && p.b < 50; }, "red sprite");
  // The yellow square covers world (0..2, 0..2): it is on top in the overlap.
  expect(
      165, 110, [](Rgb p) { return p.r > 200 && p.g > 200 && p.b < 50; }, "yellow on top");
  expect(
      76, 180, [](Rgb p) { return p.g > 120 && p.r < 90 && p.b < 90; }, "wall face");
}

TEST(WindowLate, RendererAddedAfterTheOverlayStillDrawsUnderIt) {
  eng::Window window;
  if (!window.Open("render test", 320, 240, true)) GTEST_SKIP() << "no display can be made";
  RenderFixture f;
  f.scene.AddSystem<OverlaySystem>(window);
  f.scene.AddSystem<eng::RenderSystem>(f.scene, window, /*early=*/true);
  auto& camera = f.scene.CreateObject("Camera").Add<eng::Camera>();
  camera.background = {0, 0, 1, 1};
  window.BeginDraw();
  f.scene.Frame(1.0f / 60, true);
  const std::string path = ::testing::TempDir() + "render_late_test.png";
  ASSERT_TRUE(window.SaveScreenshot(path));
  Screenshot shot(path);
  ASSERT_TRUE(shot.Ok());
  Rgb overlay = shot.At(10, 10), world = shot.At(200, 200);
  EXPECT_EQ(overlay.r + overlay.g + overlay.b, 3 * 255);  // the overlay is on top
  EXPECT_EQ(world.b, 255);                                // the world's background elsewhere
  EXPECT_EQ(world.r, 0);
}

TEST_F(WindowTest, WithoutACameraOnlyClears) {
  Sprite({0, 0}, {2, 2}, {1, 0, 0, 1}, 0);
  window.BeginDraw();
  scene.Frame(1.0f / 60, true);
  EXPECT_EQ(scene.System<eng::RenderSystem>()->DrawnCount(), 0);
  window.Present();
}

}  // namespace
