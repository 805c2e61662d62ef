// Stamping a plan into the tile grid: the corridor piece of each section's neighbour mask, then
// its overlay; gates only with their key, key rooms only with their branch, enemy posts with the
// drawn number of enemies or none.
#include <cmath>
#include <utility>

#include "generation_fixture.h"

namespace game::generation_test {
namespace {

using S = SectionType;
using T = LevelManager::TileType;
using Type = SpawnPoint::SpawnType;

// Stamps small hand-made plans into an empty level and reads back the tiles and spawn points. Plan
// fills sections by cell, and a test may then set the key and branch flags that decide which
// overlays are laid. Stamp clears the level first, so one test can run many cases in the same
// scene, and refreshes it before anything is read. TileIn finds a tile by its section and its
// place in that section, so the tests need not deal with grid offsets.
class Stamping : public ::testing::Test {
 protected:
  GeneratedLevel Plan(std::initializer_list<std::pair<Vector2Int, S>> sections) {
    GeneratedLevel plan(*scene.generator);
    for (const auto& [cell, type] : sections) plan.SetSection(cell, type);
    return plan;
  }
  void Stamp(const GeneratedLevel& plan) {
    scene.level->ClearLevel();
    plan.Stamp(*scene.level);
    // Brings the level up to date after stamping, before the tests read tiles and count spawn
    // points.
    scene.level->EnsureRefreshed();
  }
  // The tile at (x, y) of the section whose stored index is `index`.
  T TileIn(Vector2Int index, std::int32_t x, std::int32_t y) const {
    const LevelManager& l = *scene.level;
    // A section is 8 tiles wide and high, so tile (0, 3) of index (1, 0) is at (8, 3) before the
    // level's offset is added. Indices count from the plan's lowest cell, not from its origin.
    return l.GetTile(index.x * 8 + x + l.offset.x, index.y * 8 + y + l.offset.y);
  }
  std::size_t Count(Type type) const { return PointsOf(*scene.scene, type).size(); }

  GenerationScene scene;
};

TEST_F(Stamping, ALoneSectionIsAClosedRoomOfEightByEightTiles) {
  // Without neighbours the mask is 0, so all four edges stay closed.
  Stamp(Plan({{{0, 0}, S::Hall}}));
  EXPECT_EQ(scene.level->size, (Vector2Int{8, 8}));
  for (std::int32_t x = 0; x < 8; ++x)
    for (std::int32_t y = 0; y < 8; ++y) {
      const bool edge = x == 0 || y == 0 || x == 7 || y == 7;
      EXPECT_EQ(TileIn({0, 0}, x, y), edge ? T::SOLID : T::EMPTY) << x << "," << y;
    }
}

TEST_F(Stamping, NeighboursOpenTheSharedEdgesAndAPlanBelowZeroIsShifted) {
  // An L of three sections reaching down and left of the origin: (-1, 0) - (0, 0) - (0, -1).
  Stamp(Plan({{{0, 0}, S::Hall}, {{-1, 0}, S::Hall}, {{0, -1}, S::Hall}}));
  // The level covers the bounding box of two by two sections, though only three of them are
  // filled.
  EXPECT_EQ(scene.level->size, (Vector2Int{16, 16}));
  EXPECT_EQ(scene.level->offset, (Vector3Int{0, 0, 0})) << "index (0, 0) lands at tile (0, 0)";
  // The lowest cell (-1, -1) becomes index (0, 0), so each index is the cell plus (1, 1): the
  // origin moves to (1, 1), the left section to (0, 1) and the lower one to (1, 0).
  const Vector2Int centre{1, 1}, left{0, 1}, below{1, 0};
  // Runs over the six tiles of an opening; tiles 0 and 7 are corners, which stay solid.
  for (std::int32_t i = 1; i <= 6; ++i) {
    EXPECT_EQ(TileIn(centre, 0, i), T::EMPTY);  // towards the left section
    EXPECT_EQ(TileIn(left, 7, i), T::EMPTY);
    EXPECT_EQ(TileIn(centre, i, 0), T::EMPTY);  // towards the section below
    EXPECT_EQ(TileIn(below, i, 7), T::EMPTY);
    EXPECT_EQ(TileIn(centre, 7, i), T::SOLID);  // nothing to the right or above
    EXPECT_EQ(TileIn(centre, i, 7), T::SOLID);
    EXPECT_EQ(TileIn(left, 0, i), T::SOLID);
    EXPECT_EQ(TileIn(below, i, 0), T::SOLID);
  }
  for (Vector2Int corner : {Vector2Int{0, 0}, Vector2Int{7, 0}, Vector2Int{0, 7}, Vector2Int{7, 7}})
    EXPECT_EQ(TileIn(centre, corner.x, corner.y), T::SOLID) << "corners stay walls";
}

// A gate lies opposite to the way its hall runs, where the parent is: a hall running up is entered
// from below, so its gate fills row 0 from x = 1 to 6.
struct GateCase {
  S gate;
  Vector2Int from, to;  // the gate tiles, inclusive, within the gate's own section
};

TEST_F(Stamping, AGateClosesTheEdgeTowardsTheParentOnlyWhenItsKeyIsInThePlan) {
  // The gate section sits at (1, 1) in a plus of five sections, so each edge has a neighbour.
  const GateCase cases[] = {
      {S::RedGateUp, {1, 0}, {6, 0}},
      {S::RedGateRight, {0, 1}, {0, 6}},
      {S::RedGateDown, {1, 7}, {6, 7}},
      {S::RedGateLeft, {7, 1}, {7, 6}},
  };
  for (const GateCase& c : cases) {
    // The same plan is stamped with and without the key, so any difference comes from that flag
    // alone.
    for (bool keyInPlan : {false, true}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(c.gate) << " key " << keyInPlan);
      GeneratedLevel plan = Plan({{{1, 1}, c.gate},
                                  {{1, 2}, S::Hall},
                                  {{2, 1}, S::Hall},
                                  {{1, 0}, S::Hall},
                                  {{0, 1}, S::Hall}});
      plan.redKeySpawned = keyInPlan;
      plan.redBranchSpawned = true;  // the branch alone does not lay the gate
      Stamp(plan);
      int gates = 0;
      for (std::int32_t x = 0; x < 8; ++x)
        for (std::int32_t y = 0; y < 8; ++y) {
          const bool inGate = x >= c.from.x && x <= c.to.x && y >= c.from.y && y <= c.to.y;
          const T t = TileIn({1, 1}, x, y);
          // Counts gate tiles over the whole section, so one laid outside the expected edge is
          // noticed as well.
          if (t == T::REDWALL) ++gates;
          if (inGate) {
            // Without its key the gate is left out and the opening stays free, so the hall behind
            // it can still be entered.
            EXPECT_EQ(t, keyInPlan ? T::REDWALL : T::EMPTY) << x << "," << y;
          }
        }
      EXPECT_EQ(gates, keyInPlan ? 6 : 0);
    }
  }
}

TEST_F(Stamping, OtherGateColoursNeedTheirOwnKeys) {
  GeneratedLevel plan = Plan({{{0, 0}, S::Hall},
                              {{0, 1}, S::GreenGateUp},
                              {{1, 1}, S::YellowGateLeft},
                              {{2, 1}, S::Hall}});
  plan.redKeySpawned = true;  // the wrong key
  plan.greenKeySpawned = true;
  Stamp(plan);
  EXPECT_EQ(TileIn({0, 1}, 3, 0), T::GREENWALL);
  // The yellow hall runs left, so its gate would stand at x = 7, towards the section at (2, 1).
  // That neighbour is in the plan to open the edge; without it the tile would be a wall.
  EXPECT_EQ(TileIn({1, 1}, 7, 3), T::EMPTY) << "no yellow key, no yellow gate";
}

struct RoomCase {
  S room;
  Type point;
  // Points to the plan's flag that the room depends on, or is null for a room that needs no
  // branch.
  bool GeneratedLevel::*branch;
};

TEST_F(Stamping, AKeyRoomIsLaidOnlyWithItsBranchAndOtherRoomsAlways) {
  const RoomCase cases[] = {
      {S::RedKeyLookDown, Type::KeyRed, &GeneratedLevel::redBranchSpawned},
      {S::GreenKeyLookLeft, Type::KeyGreen, &GeneratedLevel::greenBranchSpawned},
      {S::YellowKeyLookUp, Type::KeyYellow, &GeneratedLevel::yellowBranchSpawned},
      {S::PowerUpLookRight, Type::PowerUp, nullptr},
      {S::End, Type::Checkpoint, nullptr},
      {S::SpawnLookUp, Type::Player, nullptr},
  };
  for (const RoomCase& c : cases) {
    for (bool branch : {false, true}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(c.room) << " branch " << branch);
      GeneratedLevel plan = Plan({{{0, 0}, c.room}});
      // All keys are present, so the branch flag is the only thing that can keep a key room out.
      plan.redKeySpawned = plan.greenKeySpawned = plan.yellowKeySpawned = true;
      if (c.branch) plan.*c.branch = branch;
      Stamp(plan);
      const std::size_t one = c.point == Type::Player ? 4 : 1;  // a start per client id
      // Rooms without a branch flag expect the same result in both rounds.
      EXPECT_EQ(Count(c.point), (c.branch && !branch) ? 0 : one);
      EXPECT_EQ(TileIn({0, 0}, 0, 0), T::SOLID) << "the corridor piece stays";
    }
  }
}

TEST_F(Stamping, AnEnemyPostHoldsTheDrawnNumberOfEnemiesOrNone) {
  struct Case {
    bool one, two, three;
    std::size_t enemies;
  };
  for (const Case& c : {Case{false, false, false, 0}, Case{true, false, false, 1},
                        Case{false, true, false, 2}, Case{false, false, true, 3}}) {
    SCOPED_TRACE(c.enemies);
    // At most one group size is allowed at a time, which leaves the draw a single possible result;
    // with none allowed the post stays empty.
    scene.generator->options.spawnOneEnemy = c.one;
    scene.generator->options.spawnTwoEnemies = c.two;
    scene.generator->options.spawnThreeEnemies = c.three;
    Stamp(Plan({{{0, 0}, S::EnemyLookRight}}));
    EXPECT_EQ(Count(Type::Enemy), c.enemies);
    // The corridor piece is laid even where the post holds no enemies.
    EXPECT_EQ(TileIn({0, 0}, 0, 0), T::SOLID);
    for (SpawnPoint* p : PointsOf(*scene.scene, Type::Enemy)) {
      // Right is heading -90. The remainder folds full turns away, so -90 and 270 both give 0
      // here.
      EXPECT_NEAR(std::remainder(p->Object().Rotation() + 90.0, 360.0), 0, 0.01) << "faces right";
      EXPECT_FALSE(p->powerUpHealth || p->powerUpSpeed || p->powerUpBullet || p->powerUpBombs)
          << "enemies get power-ups only from the generator's draws";
    }
  }
}

}  // namespace
}  // namespace game::generation_test
