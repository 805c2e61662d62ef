// The section grid of a plan: growth towards negative cells, neighbour masks, the collision test
// between halls, and the typing of sections (gates before roles before enemy posts).
#include "generation_fixture.h"

namespace game::generation_test {
namespace {

using S = SectionType;
using Key = Gate::KeyType;

// Gives each test its own scene and an empty plan, since googletest constructs the fixture anew
// for every TEST_F. A test may therefore change the generator's options or fill the plan without
// affecting the next one. Halls reach the plan either cell by cell through SetSection or whole
// through WriteHall, whose flag picks the untyped or the typed pass.
class Plan : public ::testing::Test {
 protected:
  // Must stay declared before plan: members are built in declaration order, and plan's initializer
  // dereferences scene.generator.
  GenerationScene scene;
  GeneratedLevel plan{*scene.generator};
};

TEST_F(Plan, GrowsTowardsNegativeCellsKeepingEverySectionAtItsCell) {
  EXPECT_EQ(plan.GetSection({0, 0}), S::Empty);
  EXPECT_EQ(plan.GetSection({-5, 9}), S::Empty);
  plan.SetSection({-2, 3}, S::Hall);
  // The grid spans x -2 to -1 and y 0 to 3, so offset (2, 0) turns cell (-2, 3) into index (0, 3).
  // The size also shows that reading (-5, 9) above did not grow the grid.
  EXPECT_EQ(plan.size(), (Vector2Int{2, 4}));
  EXPECT_EQ(plan.offset(), (Vector2Int{2, 0}));
  // The loop runs past the grid on every side, so reads outside it must give Empty too.
  for (int x = -3; x <= 1; ++x)
    for (int y = -1; y <= 4; ++y)
      EXPECT_EQ(plan.GetSection({x, y}), x == -2 && y == 3 ? S::Hall : S::Empty) << x << "," << y;

  GeneratedLevel other(*scene.generator);
  other.SetSection({0, 0}, S::End);
  other.SetSection({-1, 0}, S::Hall);
  EXPECT_EQ(other.size(), (Vector2Int{2, 1}));
  EXPECT_EQ(other.offset(), (Vector2Int{1, 0}));
  EXPECT_EQ(other.GetSection({0, 0}), S::End);
  EXPECT_EQ(other.GetSection({-1, 0}), S::Hall);
  // Down and to the left at once, then far up and right: nothing moves.
  other.SetSection({-3, -2}, S::SpawnLookUp);
  // Growth to (-3, -2) has already set the offset to (3, 2), so cell (4, 5) lands at index (7, 7)
  // and the grid becomes 8 by 8.
  other.SetSection({4, 5}, S::EnemyLookLeft);
  EXPECT_EQ(other.size(), (Vector2Int{8, 8}));
  EXPECT_EQ(other.offset(), (Vector2Int{3, 2}));
  EXPECT_EQ(other.GetSection({0, 0}), S::End);
  EXPECT_EQ(other.GetSection({-1, 0}), S::Hall);
  EXPECT_EQ(other.GetSection({-3, -2}), S::SpawnLookUp);
  EXPECT_EQ(other.GetSection({4, 5}), S::EnemyLookLeft);
  other.SetSection({0, 0}, S::Hall);
  EXPECT_EQ(other.GetSection({0, 0}), S::Hall) << "always overwrites";
}

// Bit n stands for the neighbour in direction n, counted clockwise from Up: 1, 2, 4, 8. Above and
// left together give 1 + 8 = 9.
TEST_F(Plan, NeighbourMaskBitsAreTheDirectionsOfOccupiedNeighbours) {
  plan.SetSection({0, 0}, S::Hall);
  EXPECT_EQ(plan.GetSectionNeighbourMask({0, 0}), 0);
  plan.SetSection({0, 1}, S::Hall);   // above: bit 0
  plan.SetSection({-1, 0}, S::Hall);  // left: bit 3
  EXPECT_EQ(plan.GetSectionNeighbourMask({0, 0}), 9);
  plan.SetSection({1, 0}, S::End);         // right: bit 1
  plan.SetSection({0, -1}, S::RedGateUp);  // below: bit 2, any type counts
  EXPECT_EQ(plan.GetSectionNeighbourMask({0, 0}), 15);
  EXPECT_EQ(plan.GetSectionNeighbourMask({1, 0}), 8);
  EXPECT_EQ(plan.GetSectionNeighbourMask({0, -1}), 1);
  // Cell (1, 1) has (0, 1) on its left, bit 3, and (1, 0) below it, bit 2.
  EXPECT_EQ(plan.GetSectionNeighbourMask({1, 1}), 8 | 4) << "an empty cell has a mask too";
}

TEST_F(Plan, AHallCollidesWhenItTouchesAnythingButItsParentBehindIt) {
  // The parent runs up from (0, 0) over three sections.
  Hall parent = MakeHall({0, 0}, 3, Direction::Up);
  // The untyped pass is enough to occupy the cells (0, 0) to (0, 2) that the cases below are
  // tested against, and it adds the hall's length to the area.
  plan.WriteHall(parent, false);
  EXPECT_EQ(plan.area(), 3);
  struct Case {
    const char* what;
    Hall hall;
    bool collides;
  };
  // Only halls made with &parent may touch it, and only with the side behind their first section.
  // The child at (1, 1) going right has (0, 1) behind it and passes, while the hall from (-2, 1)
  // ends at (-1, 1), next to (0, 1), and collides. Cells that meet only at a corner, such as (1,
  // 3) and (0, 2), do not count as touching.
  const Case cases[] = {
      {"a child beside its parent", MakeHall({1, 1}, 2, Direction::Right, &parent), false},
      {"overlapping the parent", MakeHall({0, 2}, 2, Direction::Right), true},
      {"running alongside the parent", MakeHall({1, 0}, 2, Direction::Up), true},
      {"ending just before the parent", MakeHall({-2, 1}, 2, Direction::Right), true},
      {"one gap before the parent", MakeHall({-4, 1}, 2, Direction::Right), false},
      {"touching diagonally only", MakeHall({1, 3}, 2, Direction::Right), false},
      {"going on from the parent's end", MakeHall({0, 3}, 2, Direction::Up, &parent), false},
      {"its last section beside the parent", MakeHall({1, 3}, 2, Direction::Down), true},
  };
  for (const Case& c : cases) EXPECT_EQ(plan.CheckHallOnCollides(c.hall), c.collides) << c.what;
}

// Area grows in the untyped pass alone, so writing the same hall again with types leaves it at 2
// instead of 4.
TEST_F(Plan, TypedWritingDoesNotCountArea) {
  const Hall h = MakeHall({0, 0}, 2, Direction::Right);
  plan.WriteHall(h, false);
  plan.WriteHall(h, true);
  EXPECT_EQ(plan.area(), 2);
}

// One hall and the types its sections must get, in order from its start. parentKey is the key of
// the branch the hall grows from: a red, green or yellow key that differs from it makes the first
// section a gate.
struct TypingCase {
  const char* what;
  HallType type;
  Key key, parentKey;
  std::int32_t length;
  Direction direction;
  std::vector<S> expected;  // section by section
};

// The role goes to the hall's last section, turned back towards its start. In a hall of one
// section the gate and the role compete for the same cell, and the gate wins.
TEST_F(Plan, SectionsAreTypedGateFirstThenRoleThenEnemyPost) {
  scene.generator->options.minEnemySpawnRadius = 0;
  const TypingCase cases[] = {
      {"a key room that opens a branch is only its gate",
       HallType::RedKey,
       Key::Red,
       Key::None,
       1,
       Direction::Up,
       {S::RedGateUp}},
      {"a power-up room that opens a green branch",
       HallType::PowerUp,
       Key::Green,
       Key::None,
       1,
       Direction::Left,
       {S::GreenGateLeft}},
      {"the end that opens a yellow branch",
       HallType::End,
       Key::Yellow,
       Key::Red,
       1,
       Direction::Down,
       {S::YellowGateDown}},
      {"inside its branch the role stays",
       HallType::RedKey,
       Key::Red,
       Key::Red,
       2,
       Direction::Up,
       {S::EnemyLookDown, S::RedKeyLookDown}},
      {"rooms face back down the hall",
       HallType::GreenKey,
       Key::None,
       Key::None,
       1,
       Direction::Right,
       {S::GreenKeyLookLeft}},
      {"yellow key room",
       HallType::YellowKey,
       Key::None,
       Key::None,
       1,
       Direction::Left,
       {S::YellowKeyLookRight}},
      {"power-up room",
       HallType::PowerUp,
       Key::None,
       Key::None,
       2,
       Direction::Down,
       {S::EnemyLookUp, S::PowerUpLookUp}},
      {"the end",
       HallType::End,
       Key::None,
       Key::None,
       3,
       Direction::Right,
       {S::EnemyLookLeft, S::EnemyLookLeft, S::End}},
      {"blue is no branch of the generator",
       HallType::Hall,
       Key::Blue,
       Key::None,
       1,
       Direction::Up,
       {S::EnemyLookDown}},
      {"radius 0: every plain section is a post",
       HallType::Hall,
       Key::None,
       Key::None,
       3,
       Direction::Up,
       {S::EnemyLookDown, S::EnemyLookDown, S::EnemyLookDown}},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh plan for each case keeps the spawn and last post of one case from deciding the posts
    // of the next.
    GeneratedLevel p(*scene.generator);
    // Even radius 0 counts the same cell as in range, so both positions must lie off the hall's
    // own cells.
    p.spawnPos = p.lastEnemyPos = {-50, -50};  // away from the hall
    // This parent is never written to the plan; the cases vary only its key.
    Hall parent = MakeHall({5, 5}, 1, Direction::Up);
    parent.keyType = c.parentKey;
    Hall h = MakeHall({1, 1}, c.length, c.direction, &parent);
    h.type = c.type;
    h.keyType = c.key;
    for (std::int32_t k = 0; k < c.length; ++k)
      EXPECT_EQ(p.GenerateSectionByHall(h, k, h.Section(k)),
                c.expected[static_cast<std::size_t>(k)])
          << "section " << k;
  }
}

// Posts keep their distance from both the spawn and the last post, so typing must go from the
// start of the hall onwards: the post at (2, 0) is what leaves (3, 0) a plain hall.
TEST_F(Plan, TheSpawnIsTheRootsFirstSectionAndKeepsPostsAway) {
  // Radius 1: the root's second section is next to the spawn, the third is not.
  scene.generator->options.minEnemySpawnRadius = 1;
  // The plan was built before the radius was set and must still follow it: under the default of 4,
  // (2, 0) would be too close to the spawn for a post.
  Hall root = MakeHall({0, 0}, 4, Direction::Right);
  root.type = HallType::Spawn;
  root.keyType = Key::Red;  // the root has no parent and so is never a gate
  plan.WriteHall(root, false);
  plan.WriteHall(root, true);
  EXPECT_EQ(plan.GetSection({0, 0}), S::SpawnLookRight);
  EXPECT_EQ(plan.spawnPos, (Vector2Int{0, 0}));
  EXPECT_EQ(plan.GetSection({1, 0}), S::Hall);
  EXPECT_EQ(plan.GetSection({2, 0}), S::EnemyLookLeft);
  EXPECT_EQ(plan.lastEnemyPos, (Vector2Int{2, 0}));
  EXPECT_EQ(plan.GetSection({3, 0}), S::Hall) << "next to the last post";

  GeneratedLevel single(*scene.generator);
  scene.generator->options.minEnemySpawnRadius = 0;
  // The only section is first and last at once, and the spawn takes it. A spawn looks along its
  // hall, here Down, whereas key rooms and posts look back.
  Hall lone = MakeHall({0, 0}, 1, Direction::Down);
  lone.type = HallType::Spawn;
  single.WriteHall(lone, true);
  EXPECT_EQ(single.GetSection({0, 0}), S::SpawnLookDown) << "a spawn of one section, no post";
}

}  // namespace
}  // namespace game::generation_test
