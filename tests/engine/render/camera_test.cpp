/*
 * Checks how an orthographic camera maps world points to screen pixels and back, and which camera
 * a scene treats as its main one. Each test places cameras on objects of the fixture's scene and
 * gives them a screen size by hand, so no window is needed. The mapping rests on one scale, the
 * screen height divided by twice the orthographic size, used for both axes.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "tests/engine/render/render_fixture.h"

namespace {

using eng::Camera;
using eng::Vec2;
using eng::Vec3;

// Make adds a new object with its own camera on every call, so a test that calls it repeatedly
// fills one scene with several cameras, in the order of the calls.
struct CameraTest : RenderFixture, ::testing::Test {
  Camera& Make(Vec2 at, float size, Vec2 screen, int depth = 0) {
    eng::SceneObject& o = scene.CreateObject("Camera");
    o.SetPosition(Vec3{at, -10});
    auto& c = o.Add<Camera>();
    c.orthographicSize = size;
    c.depth = depth;
    c.SetScreenSize(screen);
    return c;
  }
};

TEST_F(CameraTest, OrthographicSizeIsHalfTheVisibleHeight) {
  Camera& c = Make({0, 0}, 7, {1280, 720});
  // 720 pixels show 14 units, about 51.4 pixels each. The width follows from the screen's shape: 7
  // * 1280 / 720 gives about 12.4 units to each side.
  EXPECT_FLOAT_EQ(c.PixelsPerUnit(), 720.0f / 14.0f);
  EXPECT_FLOAT_EQ(c.HalfExtents().y, 7);
  EXPECT_FLOAT_EQ(c.HalfExtents().x, 7 * 1280.0f / 720.0f);
  // The top edge of the view is `size` above the camera, the bottom edge as far below.
  EXPECT_FLOAT_EQ(c.WorldToScreen(Vec2{0, 7}).y, 720);
  EXPECT_FLOAT_EQ(c.WorldToScreen(Vec2{0, -7}).y, 0);
}

TEST_F(CameraTest, ScreenOriginIsBottomLeft) {
  Camera& c = Make({10, 5}, 5, {800, 600});
  struct Case {
    Vec2 world, screen;
  };
  // Size 5 shows 10 units in 600 pixels, so one unit is 60 pixels and the left edge lies 400 / 60,
  // about 6.67 units, from the camera.
  const float ppu = 600.0f / 10.0f;
  const Case cases[] = {
      {{10, 5}, {400, 300}},                          // the camera's own point: the middle
      {{10 - 400 / ppu, 5 - 300 / ppu}, {0, 0}},      // bottom left corner
      {{10 + 400 / ppu, 5 + 300 / ppu}, {800, 600}},  // top right corner
      {{11, 5}, {400 + ppu, 300}},                    // right is +x
      {{10, 6}, {400, 300 + ppu}},                    // up is +y
  };
  for (const Case& k : cases) {
    Vec2 s = c.WorldToScreen(k.world);
    EXPECT_NEAR(s.x, k.screen.x, 1e-3f) << k.world.x << "," << k.world.y;
    EXPECT_NEAR(s.y, k.screen.y, 1e-3f) << k.world.x << "," << k.world.y;
  }
}

TEST_F(CameraTest, ScreenToWorldUndoesWorldToScreen) {
  const float sizes[] = {0.5f, 7, 15};
  const Vec2 screens[] = {{1280, 720}, {720, 1280}, {3, 2}};
  const Vec2 points[] = {{0, 0}, {-3.25f, 8.5f}, {1000, -2000}};
  for (float size : sizes)
    for (Vec2 screen : screens) {
      Camera& c = Make({2.5f, -1}, size, screen);
      for (Vec2 p : points) {
        Vec2 back = c.ScreenToWorld(c.WorldToScreen(p));
        // Float error grows with the coordinate, so the tolerance does too: 0.001 at 0, about 1 at
        // 1000.
        EXPECT_NEAR(back.x, p.x, 1e-3f * (1 + std::abs(p.x)));
        EXPECT_NEAR(back.y, p.y, 1e-3f * (1 + std::abs(p.y)));
      }
    }
}

TEST_F(CameraTest, FollowsItsObjectAndIgnoresRotation) {
  Camera& c = Make({0, 0}, 5, {1000, 1000});
  c.Object().SetPosition(Vec3{3, 4, -10});
  c.Object().SetRotation(37);
  // The point's z differs from the camera's and the object is turned by 37 degrees, yet the point
  // still lands in the middle of the screen.
  Vec2 s = c.WorldToScreen(Vec3{3, 4, 2});
  EXPECT_FLOAT_EQ(s.x, 500);
  EXPECT_FLOAT_EQ(s.y, 500);
}

// A screen size of zero stands for having no window, and the default size takes its place.
TEST_F(CameraTest, HeadlessScreenIsTheDefaultSize) {
  Camera& c = Make({0, 0}, 5, {0, 0});
  EXPECT_EQ(c.ScreenSize(), Camera::kDefaultScreenSize);
}

// Cameras drop out one by one, first by disabling the component, then by deactivating its object,
// and the next best takes over each time.
TEST_F(CameraTest, MainIsTheEnabledCameraWithTheHighestDepth) {
  EXPECT_EQ(Camera::Main(scene), nullptr);
  Camera& low = Make({0, 0}, 5, {100, 100}, 0);
  Camera& high = Make({0, 0}, 5, {100, 100}, 3);
  Camera& tie = Make({0, 0}, 5, {100, 100}, 3);
  EXPECT_EQ(Camera::Main(scene), &high);  // first of a tie in scene order
  high.SetEnabled(false);
  EXPECT_EQ(Camera::Main(scene), &tie);
  tie.Object().SetActive(false);
  EXPECT_EQ(Camera::Main(scene), &low);
}

}  // namespace
