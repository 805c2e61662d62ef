// The small vocabulary of the generator: the square range test, the enemy count draw, the
// defaults of a new Difficulty and the direction helpers.
#include <set>

#include "generation_fixture.h"

namespace game::generation_test {
namespace {

// Two cells and a radius in cells; the test passes the cells in both orders, so one row covers
// both.
struct RangeCase {
  Vector2Int pos, point;
  std::int32_t radius;
  bool inRange;
};

// The larger of the two axis distances decides. (0, 0) and (4, 3) are 5 apart in a straight line,
// yet in range at radius 4 because neither axis exceeds 4.
TEST(IsInRange, IsASquareWithItsEdgesIncluded) {
  const RangeCase cases[] = {
      {{0, 0}, {4, 3}, 4, true},    // a corner region of the square, not a circle
      {{0, 0}, {4, 4}, 4, true},    // the corner itself
      {{0, 0}, {5, 0}, 4, false},   // one past the edge
      {{0, 0}, {0, -5}, 4, false},  // below as well as above
      {{-3, 2}, {1, -2}, 4, true},  // negative cells
      {{2, 2}, {2, 2}, 0, true},    // radius 0: the same cell only
      {{2, 2}, {3, 2}, 0, false},  {{2, 2}, {2, 1}, 0, false}, {{0, 0}, {-1, 1}, 1, true},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.pos.x << "," << c.pos.y << ") vs (" << c.point.x
                                    << "," << c.point.y << ") r" << c.radius);
    EXPECT_EQ(LevelGenerator::IsInRange(c.pos, c.point, c.radius), c.inRange);
    EXPECT_EQ(LevelGenerator::IsInRange(c.point, c.pos, c.radius), c.inRange) << "symmetric";
  }
}

// Code that builds a Difficulty and sets only some fields relies on the rest, so a changed default
// changes the levels it gets. With one enemy allowed from the start, a new Difficulty can already
// draw a count.
TEST(Difficulty, ANewOneHoldsTheDefaults) {
  const Difficulty d;
  EXPECT_EQ(d.iterationCount, 3);
  EXPECT_EQ(d.sampleCount, 1);
  EXPECT_EQ(d.minHallLength, 1);
  EXPECT_EQ(d.maxHallLength, 3);
  EXPECT_EQ(d.minChildCount, 0);
  EXPECT_EQ(d.maxChildCount, 3);
  EXPECT_FALSE(d.spawnRedGate || d.spawnGreenGate || d.spawnYellowGate);
  EXPECT_FALSE(d.spawnPowerUps);
  EXPECT_FALSE(d.spawnEnemiesWithPowerUps);
  EXPECT_EQ(d.minEnemySpawnRadius, 4);
  EXPECT_TRUE(d.spawnOneEnemy);
  EXPECT_FALSE(d.spawnTwoEnemies || d.spawnThreeEnemies);
  EXPECT_EQ(d.hazardChance, 0);
  EXPECT_FALSE(d.spawnLava || d.spawnSpikes || d.spawnSpikeWalls || d.spawnBarrels ||
               d.spawnRicochetWalls);
}

// Which counts are allowed, and every name that must turn up among the draws.
struct CountCase {
  bool one, two, three;
  std::set<std::string> expected;  // empty: nothing is ever drawn
};

// The draws are random, so each case repeats them 200 times: enough for every allowed count to
// appear, while a forbidden one would show up as an extra name. The fixed seed makes a run
// repeatable, and all cases share one generator, so reordering them changes the draws each one
// sees.
TEST(GetRandomEnemyCount, DrawsOnlyAmongTheAllowedCounts) {
  const CountCase cases[] = {
      {false, false, false, {}},
      {true, false, false, {"one"}},
      {false, true, false, {"two"}},
      {false, false, true, {"three"}},
      {true, false, true, {"one", "three"}},
      {true, true, true, {"one", "two", "three"}},
  };
  GenerationScene s(7);
  for (const CountCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.one << c.two << c.three);
    s.generator->options.spawnOneEnemy = c.one;
    s.generator->options.spawnTwoEnemies = c.two;
    s.generator->options.spawnThreeEnemies = c.three;
    std::set<std::string> seen;
    bool sawNothing = false;
    for (int i = 0; i < 200; ++i) {
      // The result is empty when no count is allowed, so it is tested before it is dereferenced.
      const auto count = s.generator->GetRandomEnemyCount();
      if (count)
        seen.insert(*count);
      else
        sawNothing = true;
    }
    EXPECT_EQ(seen, c.expected);
    // An empty draw is right only when all three counts are off; a single one in any other case
    // fails here.
    EXPECT_EQ(sawNothing, c.expected.empty());
  }
}

// Facing turns the Up form of a section type to a direction, and GroupOf and DirectionOf split it
// again into Up form and direction. End has no direction and is its own group.
TEST(Directions, StepOppositeAndFacingFollowTheGridAxes) {
  EXPECT_EQ(Step(Direction::Up), (Vector2Int{0, 1}));
  EXPECT_EQ(Step(Direction::Right), (Vector2Int{1, 0}));
  EXPECT_EQ(Step(Direction::Down), (Vector2Int{0, -1}));
  EXPECT_EQ(Step(Direction::Left), (Vector2Int{-1, 0}));
  EXPECT_EQ(Opposite(Direction::Up), Direction::Down);
  EXPECT_EQ(Opposite(Direction::Left), Direction::Right);
  EXPECT_EQ(Facing(SectionType::SpawnLookUp, Direction::Left), SectionType::SpawnLookLeft);
  EXPECT_EQ(Facing(SectionType::YellowKeyLookUp, Direction::Down), SectionType::YellowKeyLookDown);
  EXPECT_EQ(GroupOf(SectionType::GreenGateLeft), SectionType::GreenGateUp);
  EXPECT_EQ(DirectionOf(SectionType::GreenGateLeft), Direction::Left);
  EXPECT_EQ(GroupOf(SectionType::End), SectionType::End);
  // Section k lies k steps from the start: (2, -1) plus two steps of (-1, 0) is (0, -1), the last
  // of the three.
  const Hall h = MakeHall({2, -1}, 3, Direction::Left);
  EXPECT_EQ(h.Section(0), (Vector2Int{2, -1}));
  EXPECT_EQ(h.Section(2), (Vector2Int{0, -1}));
}

}  // namespace
}  // namespace game::generation_test
