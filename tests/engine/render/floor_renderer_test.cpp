// The floor drawn from its kept pieces against the same floor drawn cell by cell, off screen with
// the software renderer: the pixels agree wherever the view stands, and pieces are drawn again
// only when the walls or the zoom change.
#include "engine/render/floor_renderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/tilemap_renderer.h"
#include "engine/render/window.h"
#include "engine/tilemap/tilemap.h"
#include "tests/engine/render/render_fixture.h"

namespace {

using eng::Vec2;
using eng::Vec3;

struct FloorScene : RenderFixture {
  FloorScene() {
    if (!window.OpenOffscreen(320, 200)) return;
    scene.AddSystem<eng::PhysicsWorld>(scene);
    scene.AddSystem<eng::RenderSystem>(scene, window);
    walls = &scene.CreateObject("Walls");
    map = &walls->Add<eng::Tilemap>();
    map->DefineTile(1, {true, {0.3f, 0.35f, 0.4f, 1}, -1});
    map->DefineTile(2, {true, {0.8f, 0.2f, 0.2f, 0.5f}, -1});  // see-through: floor shows
    for (int x = -6; x < 6; ++x) map->SetTile({x, -3}, 1);
    for (int y = -3; y < 3; ++y) map->SetTile({2, y}, 1);
    map->SetTile({-3, 1}, 2);
    walls->Add<eng::TilemapRenderer>();
    floor = &scene.CreateObject("Floor").Add<eng::FloorRenderer>();
    floor->coveredBy = walls->GetRef();
    camera = &scene.CreateObject("Camera");
    camera->SetPosition(Vec3{0, 0, -10});
    camera->Add<eng::Camera>().orthographicSize = 3.3f;
  }
  std::vector<Uint32> Draw(bool literal) {
    floor->cellByCell = literal;
    scene.Frame(1 / 60.f, true);
    std::vector<Uint32> pixels(320 * 200);
    SDL_RenderReadPixels(window.Renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                         320 * 4);
    return pixels;
  }
  eng::Window window;
  eng::SceneObject* walls = nullptr;
  eng::Tilemap* map = nullptr;
  eng::FloorRenderer* floor = nullptr;
  eng::SceneObject* camera = nullptr;
};

int Differ(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

TEST(FloorRenderer, KeptPiecesShowWhatTheCellsShowWhereverTheViewStands) {
  FloorScene s;
  if (!s.window.Renderer()) GTEST_SKIP() << "no off-screen renderer";
  // Whole and fractional pixels, negative cells, a view edge through the middle of cells.
  const Vec2 views[] = {{0, 0}, {0.37f, -0.81f}, {-5.13f, 2.49f}, {11.02f, -7.5f}, {0.36f, -0.8f}};
  for (const Vec2 v : views) {
    s.camera->SetPosition(Vec3{v, -10});
    const auto cells = s.Draw(true);
    const auto pieces = s.Draw(false);
    EXPECT_EQ(Differ(cells, pieces), 0) << "view at " << v.x << "," << v.y;
  }
  EXPECT_GT(s.floor->PiecesDrawn(), 0u);
}

TEST(FloorRenderer, StillAndGlidingViewsDrawNoNewPiecesButChangedWallsDo) {
  FloorScene s;
  if (!s.window.Renderer()) GTEST_SKIP() << "no off-screen renderer";
  s.Draw(false);
  const auto first = s.floor->PiecesDrawn();
  EXPECT_GT(first, 0u);
  s.camera->SetPosition(Vec3{0.01f, 0.02f, -10});  // a glide within what is drawn already
  s.Draw(false);
  s.Draw(false);
  EXPECT_EQ(s.floor->PiecesDrawn(), first);

  // A wall taken away: the floor shows there again, as drawn cell by cell.
  s.map->SetTile({-6, -3}, 0);
  const auto pieces = s.Draw(false);
  EXPECT_GT(s.floor->PiecesDrawn(), first);
  EXPECT_EQ(Differ(s.Draw(true), pieces), 0);

  // A zoom draws them again too.
  const auto zoomed = s.floor->PiecesDrawn();
  s.camera->Get<eng::Camera>()->orthographicSize = 2.1f;
  const auto afterZoom = s.Draw(false);
  EXPECT_GT(s.floor->PiecesDrawn(), zoomed);
  EXPECT_EQ(Differ(s.Draw(true), afterZoom), 0);
}

}  // namespace
