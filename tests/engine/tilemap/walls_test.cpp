// Tile walls in the physics world: one rebuild per batch of edits, the map object's layer, and
// the same collisions as one box per tile.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "tilemap_fixture.h"

using namespace eng;

TEST(TileWalls, StampingManyTilesCostsOneRebuild) {
  TilemapFixture f;
  // The counter is read after one step, so a build made for the still empty map is not counted
  // against the edits.
  f.Steps(1);
  const auto builds = f.map.WallBuilds();
  // Fills a block 25 wide and 20 high: i = 499 lands on cell (24, 19).
  for (int i = 0; i < 500; ++i) f.map.SetTile({i % 25, i / 25}, kWall);
  EXPECT_EQ(f.map.WallBuilds(), builds) << "edits alone build nothing";
  f.Steps(1);
  EXPECT_EQ(f.map.WallBuilds(), builds + 1);
  f.Steps(5);
  EXPECT_EQ(f.map.WallBuilds(), builds + 1) << "nothing changed since";
  f.map.SetTile({0, 0}, kWall);  // already there
  f.Steps(1);
  EXPECT_EQ(f.map.WallBuilds(), builds + 1);
}

// Clearing and laying the same tiles again moves the map's version, though the resulting walls are
// equal. With keepUnchangedWalls on, that must not count as a build; with it off, it costs one.
TEST(TileWalls, EditsThatLeaveEveryWallAsItWasKeepTheShapes) {
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    TilemapFixture f;
    f.map.keepUnchangedWalls = keep;
    auto lay = [&] {
      // Five full rows of 12 at y 0, 2, 4, 6 and 8. The empty rows between them leave room for the
      // extra wall and the sideways ray below.
      for (int i = 0; i < 60; ++i) f.map.SetTile({i % 12, (i / 12) * 2}, kWall);
    };
    lay();
    f.Steps(1);
    const auto builds = f.map.WallBuilds();
    // The same level laid again, as a reload of it does.
    f.map.ClearAll();
    lay();
    f.Steps(1);
    EXPECT_EQ(f.map.WallBuilds(), builds + (keep ? 0 : 1));
    // The ray goes up column 3 from y = -1 and meets the underside of row 0 at y = 0, so the walls
    // are there whether they were kept or rebuilt.
    auto hit = f.world.Raycast({3.5f, -1}, {0, 1});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 1.0f, 1e-4f);
    // A wall more builds them again.
    f.map.SetTile({3, 1}, kWall);
    f.Steps(1);
    // The count is still relative to the first build: 0 + 1 when the relaid walls were kept, 1 + 1
    // when they were not.
    EXPECT_EQ(f.map.WallBuilds(), builds + (keep ? 1 : 2));
    // Runs along the row that was empty until now, from x = -1 to the new tile's left face at x =
    // 3, hence 4.
    hit = f.world.Raycast({-1, 1.5f}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.0f, 1e-4f);
  }
}

// No step runs between the edits and the rays, so the query itself has to bring the walls up to
// date.
TEST(TileWalls, ARayRightAfterAnEditSeesTheNewWalls) {
  TilemapFixture f;
  f.map.SetTile({5, 0}, kWall);
  auto hit = f.world.Raycast({0, 0.5f}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &f.map);
  EXPECT_EQ(hit->object, &f.mapObject);
  EXPECT_NEAR(hit->distance, 5.0f, 1e-4f);
  f.map.SetTile({5, 0}, 0);
  f.map.SetTile({3, 0}, kFloor);  // not solid
  EXPECT_FALSE(f.world.Raycast({0, 0.5f}, {1, 0}));
}

// Walls are placed by cellSize and origin alone. The object's position and rotation are set to
// values that would move the wall far off the ray if they were applied.
TEST(TileWalls, CellSizeAndOriginPlaceTheWallsWhateverTheObjectTransform) {
  TilemapFixture f;
  f.mapObject.SetPosition(Vec2{100, 100});
  f.mapObject.SetRotation(30);
  f.map.SetTile({2, 0}, kWall);
  f.map.cellSize = 0.5f;
  // The left edge of cell 2 is now -1 + 2 * 0.5 = 0. Size and origin change after the tile is set,
  // so the walls must follow these fields as well as the tiles.
  f.map.origin = {-1, 0};
  auto hit = f.world.Raycast({-5, 0.25f}, {1, 0});  // the cell spans x 0..0.5, y 0..0.5
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.x, 0.0f, 1e-4f);
  // A cell size of zero gives no walls and logs one error. The capture starts before the ray
  // because the ray is what triggers the rebuild.
  f.map.cellSize = 0;
  LogCapture log;
  EXPECT_FALSE(f.world.Raycast({-5, 0.25f}, {1, 0}));
  EXPECT_EQ(log.ErrorCount(), 1);
}

TEST(TileWalls, WallsAreOnTheMapObjectsLayer) {
  TilemapFixture f;
  ASSERT_TRUE(f.world.DefineLayer(9, "Walls"));
  f.map.SetTile({3, 0}, kWall);
  // The layer is changed after the tile is set, and the wall must be found on the new one.
  ASSERT_TRUE(f.world.SetLayer(f.mapObject, "Walls"));
  const auto defaultOnly = LayerTable::Bit(LayerTable::kDefault);
  EXPECT_FALSE(f.world.Raycast({0, 0.5f}, {1, 0}, 100, defaultOnly));
  EXPECT_TRUE(f.world.Raycast({0, 0.5f}, {1, 0}, 100, LayerTable::Bit(9)));
  // And the matrix applies to them.
  f.world.SetLayerCollision(9, LayerTable::kDefault, false);
  // A wall that still collided would stop the ball with its centre near 3 - 0.3 = 2.7, so getting
  // past 4.5 shows that it went through.
  SceneObject& ball = f.Ball("ball", {0, 0.5f}, 0.3f, {5, 0});
  f.Steps(50);
  EXPECT_GT(ball.Position().x, 4.5f);
}

// Both sides log the contact, and each gets the normal that points from the other object toward
// itself: -1 for the ball, which comes from the left, and +1 for the map.
TEST(TileWalls, ContactsNameTheMapAsTheOtherSide) {
  TilemapFixture f;
  auto& wallLog = f.mapObject.Add<ContactLog>();
  f.map.SetTile({3, 0}, kWall);
  SceneObject& ball = f.Ball("ball", {0, 0.5f}, 0.3f, {5, 0});
  auto& log = ball.Add<ContactLog>();
  f.Steps(30);
  ASSERT_EQ(log.begins.size(), 1u);
  EXPECT_EQ(log.begins[0].other, &f.mapObject);
  EXPECT_EQ(log.begins[0].otherCollider, &f.map);
  EXPECT_NEAR(log.begins[0].normal.x, -1.0f, 1e-4f);
  ASSERT_EQ(wallLog.begins.size(), 1u);
  EXPECT_NEAR(wallLog.begins[0].normal.x, 1.0f, 1e-4f);
}

TEST(TileWalls, DisabledMapHasNoWalls) {
  TilemapFixture f;
  f.map.SetTile({3, 0}, kWall);
  f.map.SetEnabled(false);
  EXPECT_FALSE(f.world.Raycast({0, 0.5f}, {1, 0}));
  // Edits made while the map is disabled are kept. Once it is enabled again both tiles are walls,
  // and the ray stops at the nearer one, at x = 3.
  f.map.SetTile({4, 0}, kWall);
  f.map.SetEnabled(true);
  EXPECT_NEAR(f.world.Raycast({0, 0.5f}, {1, 0})->distance, 3.0f, 1e-4f);
}

// --- merged rectangles against one box per tile ----------------------------------------------

namespace {

// Each shape stresses the merge differently: a lone tile, a ring around an enclosed block, an L, a
// cross, stairs, a checkerboard whose tiles touch only at corners, and a U.
const std::vector<std::vector<std::string>> kShapes = {
    {"#"},
    {"#####", "#...#", "#.#.#", "#...#", "#####"},
    {"#....", "#....", "#....", "#####"},
    {"..#..", "..#..", "#####", "..#..", "..#.."},
    {"#...", "##..", "###.", "####"},
    {"#.#.#", ".#.#.", "#.#.#"},
    {"#...#", "#...#", "#####"},
};

// The same map as one static box collider per solid tile.
void BuildPerTile(PhysicsFixture& f, const std::vector<std::string>& rows) {
  // Goes through ForEachTile as Paint does, so both scenes flip the rows alike and share
  // coordinates. The half offset turns a cell's corner into its box's centre: cell (2, 0) becomes
  // a box around (2.5, 0.5).
  ForEachTile(rows, [&](Cell c, int id) {
    if (id == kWall)
      f.Wall("tile", {static_cast<float>(c.x) + 0.5f, static_cast<float>(c.y) + 0.5f}, {1, 1});
  });
}

// Points inside empty cells around and inside the shape, off the grid lines.
std::vector<Vec2> Origins(const std::vector<std::string>& rows) {
  std::vector<Vec2> out;
  const int h = static_cast<int>(rows.size());
  int w = 0;
  for (auto& r : rows) w = std::max(w, static_cast<int>(r.size()));
  // Two extra cells on each side give starting points outside the shape as well as in its hollows.
  for (int y = -2; y < h + 2; ++y)
    for (int x = -2; x < w + 2; ++x) {
      // Text rows run top to bottom while y runs upward: with h = 5, y = 0 reads row 4. In the
      // margin r falls outside the text, so its range must be checked before rows[r] is touched.
      const int r = h - 1 - y;
      const bool inside = r >= 0 && r < h && x >= 0 &&
                          x < static_cast<int>(rows[static_cast<std::size_t>(r)].size());
      if (inside && rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)] == '#') continue;
      // The offsets also leave room for the balls of radius 0.2 thrown from here: they span 0.17
      // to 0.57 across the cell and 0.41 to 0.81 up it, so none starts inside a wall.
      out.push_back({static_cast<float>(x) + 0.37f, static_cast<float>(y) + 0.61f});
    }
  return out;
}

}  // namespace

TEST(TileWalls, RaysHitMergedWallsExactlyWhereTheyHitOneBoxPerTile) {
  for (const auto& rows : kShapes) {
    TilemapFixture merged;
    Paint(merged.map, rows);
    PhysicsFixture perTile;
    BuildPerTile(perTile, rows);
    int hits = 0;
    for (Vec2 o : Origins(rows))
      for (int k = 0; k < 24; ++k) {
        // Steps of 15 degrees, turned into radians. The extra 0.01 tilts the rays off the axes, so
        // none runs parallel to a wall face.
        const float a = static_cast<float>(k) * 15.0f * 0.01745329f + 0.01f;
        const Vec2 d{std::cos(a), std::sin(a)};
        auto m = merged.world.Raycast(o, d, 30);
        auto t = perTile.world.Raycast(o, d, 30);
        // Must stop the test on a mismatch: below, only m is checked before both results are
        // dereferenced.
        ASSERT_EQ(m.has_value(), t.has_value()) << testing::PrintToString(rows);
        if (!m) continue;
        ++hits;
        EXPECT_NEAR(m->distance, t->distance, 1e-4f);
        EXPECT_NEAR(m->normal.x, t->normal.x, 1e-4f);
        EXPECT_NEAR(m->normal.y, t->normal.y, 1e-4f);
      }
    // Without this the test would pass even if both scenes had no walls at all.
    EXPECT_GT(hits, 0);
  }
}

// Balls thrown at the walls from every empty cell. Straight at a wall they end up in the same
// place; thrown slantwise they first touch at the same point with the same normal (afterwards
// one box per tile may catch a sliding ball on a seam, which merged walls exist to avoid).
TEST(TileWalls, MovingBodiesMeetMergedWallsAsTheyMeetOneBoxPerTile) {
  // A thrown ball and its contact log. Entry i of `a`, `b` and `straight` describes the same
  // throw, so all three must be filled in step.
  struct Probe {
    SceneObject* ball;
    ContactLog* log;
  };
  // The slanted directions have length 1 too (0.8, 0.6), so all balls start at the same speed of
  // 6.
  const Vec2 dirs[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.8f, 0.6f}, {-0.6f, -0.8f}};
  for (const auto& rows : kShapes) {
    TilemapFixture merged;
    Paint(merged.map, rows);
    PhysicsFixture perTile;
    BuildPerTile(perTile, rows);
    std::vector<Probe> a, b;
    std::vector<bool> straight;
    for (Vec2 o : Origins(rows))
      for (Vec2 d : dirs) {
        straight.push_back(d.x == 0 || d.y == 0);
        for (auto* f : {static_cast<PhysicsFixture*>(&merged), &perTile}) {
          SceneObject& ball = f->Ball("ball", o, 0.2f, d * 6.0f);
          ball.SetLayer(20);  // balls do not meet each other
          auto& probes = f == &perTile ? b : a;
          probes.push_back({&ball, &ball.Add<ContactLog>()});
        }
      }
    // Has to come before the first step: six balls start at each origin, right on top of one
    // another, and would push each other apart.
    for (auto* f : {static_cast<PhysicsFixture*>(&merged), &perTile})
      f->world.SetLayerCollision(20, 20, false);
    merged.Steps(40);
    perTile.Steps(40);
    int touched = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
      SCOPED_TRACE(testing::Message() << testing::PrintToString(rows) << " probe " << i);
      ASSERT_EQ(a[i].log->begins.empty(), b[i].log->begins.empty());
      if (straight[i]) {
        EXPECT_NEAR(a[i].ball->Position().x, b[i].ball->Position().x, 1e-3f);
        EXPECT_NEAR(a[i].ball->Position().y, b[i].ball->Position().y, 1e-3f);
      }
      // Testing `a` is enough for both, since the assertion above stops the test when just one of
      // the logs is empty.
      if (a[i].log->begins.empty()) continue;
      ++touched;
      const Contact& ca = a[i].log->begins[0];
      const Contact& cb = b[i].log->begins[0];
      EXPECT_NEAR(ca.normal.x, cb.normal.x, 1e-3f);
      EXPECT_NEAR(ca.normal.y, cb.normal.y, 1e-3f);
      EXPECT_NEAR(ca.point.x, cb.point.x, 1e-3f);
      EXPECT_NEAR(ca.point.y, cb.point.y, 1e-3f);
    }
    EXPECT_GT(touched, 0);
  }
}

TEST(TileWalls, ABallSlidesAlongAMergedWallWithoutCatchingOnTileSeams) {
  TilemapFixture f;
  for (int x = 0; x < 30; ++x) f.map.SetTile({x, 0}, kWall);
  SceneObject& ball = f.Ball("ball", {1, 1.5f}, 0.3f, {6, -2});
  ball.Get<CircleCollider>()->SetFriction(0);
  // Both start outside the expected range, so the first sample taken replaces them.
  float lowest = 10, highest = -10;
  for (int i = 0; i < 60; ++i) {
    f.Steps(1);
    if (i < 20) continue;  // settled on the wall by now
    lowest = std::min(lowest, ball.Position().y);
    highest = std::max(highest, ball.Position().y);
  }
  // The wall's top is at y = 1, and the ball's radius of 0.3 puts its centre at 1.3.
  EXPECT_NEAR(lowest, 1.3f, 0.02f);
  EXPECT_LT(highest - lowest, 0.005f) << "no bumps at the seams";
  // A ball stuck at a seam would also keep a steady height, so its progress along the wall is
  // checked too.
  EXPECT_GT(ball.Position().x, 6.0f);
}
