// The rebuild of walls and props from the grid: spike walls by neighbour and rotation, gate
// scale by neighbours, depth offsets, names, tags and parents.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/angles.h"
#include "game/actors/gate.h"
#include "game/level/prop_cells.h"
#include "level_fixture.h"

namespace game {
namespace {

using TileType = LevelManager::TileType;
using testing::LevelScene;
using testing::LevelText;

// Asks for the rebuild before searching, so a test can edit the grid and call this at once. Call
// it again after each edit, because a rebuild replaces the objects the earlier pointers led to.
std::vector<eng::SceneObject*> Props(LevelScene& s) {
  s.level->EnsureRefreshed();
  return s.scene->FindAllWithTag("Prop");
}

// Where a prop's tile copy stands: lava, spikes and ricochet walls are tiles of their kind's
// object (one tile in these levels), other props are objects of their own.
PropCells::Cell OnlyCell(const eng::SceneObject& p) {
  // For the shared kinds the object's own position says nothing about the tile, so the pose is
  // read from the cell list. The size check doesn't end the test, hence the separate guard before
  // front().
  if (const auto* cells = p.Get<PropCells>()) {
    EXPECT_EQ(cells->cells.size(), 1u) << p.Name();
    if (!cells->cells.empty()) return cells->cells.front();
  }
  return {p.Position(), p.Rotation()};
}

void ExpectNear(eng::Vec3 a, eng::Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// One level of three columns with a single spike in it, and the name, position and rotation its
// prop must have. Positions are in world units with cells of size 1, so the middle of cell 1 is
// 1.5.
struct SpikeCase {
  const char* name;
  std::vector<const char*> rows;  // bottom row first
  const char* expectedTemplate;
  eng::Vec3 position;
  float rotation;  // the template's own rotation is 30 in these cases
};

TEST(SpikeProps, TurnTheirBaseAgainstTheFirstSolidNeighbour) {
  // A spike against a wall is moved 0.245 from the middle of its cell towards that wall: 1.5 -
  // 0.245 = 1.255 for a wall on the left, 0.5 + 0.245 = 0.745 for one above a spike in row 0. Left
  // is tried before right and below before above. The turns 270, 90 and 180 replace the template's
  // 30 and are not added to it.
  const SpikeCase cases[] = {
      {"left wins over right", {"WsW", "EEE"}, "SpikeWall", {1.255f, 0.5f, 0}, 270},
      {"right", {"EsW"}, "SpikeWall", {1.745f, 0.5f, 0}, 90},
      {"below keeps the template's rotation", {"EWE", "EsE"}, "SpikeWall", {1.5f, 1.255f, 0}, 30},
      {"above", {"EsE", "EWE"}, "SpikeWall", {1.5f, 0.745f, 0}, 180},
      {"below wins over above", {"EWE", "EsE", "EWE"}, "SpikeWall", {1.5f, 1.255f, 0}, 30},
      {"diagonals do not count", {"WEW", "EsE", "WEW"}, "Spike", {1.5f, 1.5f, 0}, 0},
      {"other props do not count", {"LsB"}, "Spike", {1.5f, 0.5f, 0}, 0},
  };
  for (const SpikeCase& c : cases) {
    SCOPED_TRACE(c.name);
    LevelScene s;
    // A spike wall template with a pose of its own, to tell "its own rotation" from zero.
    const auto& turned = s.scene->Templates().Register("SpikeWall", [](eng::SceneObject& o) {
      o.SetTag("Prop");
      o.SetRotation(30);
    });
    // Has to be set before the level is loaded and its props are built, or they would come from
    // the fixture's own template.
    s.level->spikeWallTemplate = &turned;
    // Builds the JSON array of rows: {"EWE", "EsE"} becomes ["EWE","EsE" and the closing bracket
    // comes with the text below. The first string is row 0, the bottom one.
    std::string rows = "[";
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      rows += std::string(i ? "," : "") + "\"" + c.rows[i] + "\"";
    const std::string text = "{\"size\":{\"x\":3,\"y\":" + std::to_string(c.rows.size()) +
                             "},\"offset\":{\"x\":0,\"y\":0,\"z\":0},\"tiles\":" + rows +
                             "],\"entities\":[]}";
    ASSERT_TRUE(s.level->LoadFromString(text));
    eng::SceneObject* spike = nullptr;
    // Other props, such as the lava and barrel of the last case, are passed over by name.
    for (eng::SceneObject* p : Props(s))
      if (p->Name() == "Spike" || p->Name() == "SpikeWall") spike = p;
    ASSERT_NE(spike, nullptr);
    EXPECT_EQ(spike->Name(), c.expectedTemplate);
    const PropCells::Cell cell = OnlyCell(*spike);
    ExpectNear(cell.position, c.position);
    EXPECT_NEAR(eng::AngleDelta(cell.rotation, c.rotation), 0, 1e-3f);
  }
}

// The gate's cell is kept as floats because the expected position is computed from it by adding
// half a cell.
struct GateCase {
  const char* name;
  std::vector<const char*> rows;
  eng::Vec2 gateCell;
  eng::Vec3 scale;
};

TEST(GateProps, SpanTheGapBetweenTheirNeighbours) {
  // A neighbour to the left or right makes the gate thin in y, and one only above or below makes
  // it thin in x. In the fourth case the barrel on the left decides although walls stand above and
  // below. Empty tiles don't count as neighbours.
  const GateCase cases[] = {
      {"between walls in a row", {"WrW"}, {1, 0}, {1, 0.5f, 1}},
      {"between walls in a column", {"EWE", "ErE", "EWE"}, {1, 1}, {0.5f, 1, 1}},
      {"any type counts", {"ELE", "ErE"}, {1, 1}, {0.5f, 1, 1}},
      {"a row neighbour wins", {"EWE", "BrE", "EWE"}, {1, 1}, {1, 0.5f, 1}},
      {"alone keeps the template's scale", {"ErE"}, {1, 0}, {1, 1, 1}},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.name);
    LevelScene s;
    // The tiles are set by cell, so the gate's world position doesn't depend on the size or offset
    // the grid ends up with.
    for (std::size_t y = 0; y < c.rows.size(); ++y)
      for (int x = 0; x < 3; ++x)
        s.level->SetTile({x, static_cast<int>(y)}, LevelManager::GetTileTypeFromChar(c.rows[y][x]));
    eng::SceneObject* gate = nullptr;
    for (eng::SceneObject* p : Props(s))
      if (p->Name() == "Gate") gate = p;
    ASSERT_NE(gate, nullptr);
    // Gates stand in the middle of their cell at depth 3.
    ExpectNear(gate->Position(), {c.gateCell.x + 0.5f, c.gateCell.y + 0.5f, 3});
    EXPECT_EQ(gate->LocalScale(), c.scale);
  }
}

TEST(GateProps, TakeTheColourOfTheirTile) {
  LevelScene s;
  ASSERT_TRUE(s.level->LoadFromString(LevelText(4, 1, {"rgby"})));
  const Gate::KeyType expected[] = {Gate::KeyType::Red, Gate::KeyType::Green, Gate::KeyType::Blue,
                                    Gate::KeyType::Yellow};
  auto props = Props(s);
  ASSERT_EQ(props.size(), 4u);
  for (eng::SceneObject* p : props) {
    // A gate in column x stands at x + 0.5, so rounding down gives back its column, and the test
    // needs no particular order of the props.
    const int x = static_cast<int>(std::floor(p->Position().x));
    auto* gate = p->Get<Gate>();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->wallType, expected[x]);
    EXPECT_EQ(gate->color, Gate::GetColorByType(expected[x]));
  }
}

TEST(Props, StandOnTheirTileAtTheirDepthNamedAfterTheirTemplate) {
  LevelScene s;
  // The wall at cell -1 makes index and cell differ by one, so a prop placed by its raw index
  // would stand one unit too far to the right.
  s.level->SetTile({-1, 0}, TileType::SOLID);  // offset (1, 0, 0)
  s.level->SetTile({0, 0}, TileType::LAVA);
  s.level->SetTile({1, 0}, TileType::BARREL);
  s.level->SetTile({2, 0}, TileType::RICOCHETWALL);
  struct Expect {
    const char* name;
    eng::Vec3 position;
  } expected[] = {
      {"Lava", {0.5f, 0.5f, 3}}, {"Barrel", {1.5f, 0.5f, 0}}, {"RicochetWall", {2.5f, 0.5f, 0}}};
  auto props = Props(s);
  // The wall is painted into the tile map and is not a prop, which leaves three of the four tiles.
  ASSERT_EQ(props.size(), 3u);
  for (const Expect& e : expected) {
    auto it =
        std::find_if(props.begin(), props.end(), [&](auto* p) { return p->Name() == e.name; });
    // Stops here if the name is missing, since the lines below dereference the iterator.
    ASSERT_NE(it, props.end()) << e.name;
    ExpectNear(OnlyCell(**it).position, e.position);
    EXPECT_EQ((*it)->TemplateName(), e.name);
    EXPECT_EQ((*it)->Parent(), s.level->propsParent.Get());
  }
}

TEST(Walls, ArePaintedIntoTheTileMapAtTheirCells) {
  LevelScene s;
  // This cell raises the offset to (2, 0), while the tile map is still addressed by cell.
  s.level->SetTile({-2, 3}, TileType::SOLID);
  s.level->SetTile({1, 0}, TileType::SOLID);
  s.level->SetTile({0, 0}, TileType::LAVA);
  s.level->EnsureRefreshed();
  // Only the two walls count; the lava's cell reads 0, the value of a cell with nothing painted.
  EXPECT_EQ(s.Tiles().TileCount(), 2u);
  EXPECT_EQ(s.Tiles().GetTile({-2, 3}), s.level->wallTile);
  EXPECT_EQ(s.Tiles().GetTile({1, 0}), s.level->wallTile);
  EXPECT_EQ(s.Tiles().GetTile({0, 0}), 0);
}

TEST(Refresh, ReplacesThePropsOfThePreviousBuild) {
  LevelScene s;
  s.level->SetTile({0, 0}, TileType::BARREL);
  s.level->SetTile({1, 0}, TileType::BARREL);
  ASSERT_EQ(Props(s).size(), 2u);
  // The barrel's cell becomes a wall, so the next rebuild must remove its prop and keep just the
  // one at cell 1.
  s.level->SetTile({0, 0}, TileType::SOLID);
  auto props = Props(s);
  ASSERT_EQ(props.size(), 1u);
  ExpectNear(props[0]->Position(), {1.5f, 0.5f, 0});
  // A prop switched off (an exploded barrel, say) goes with the next rebuild too.
  props[0]->SetActive(false);
  // The grid hasn't changed since the last build, so the rebuild is called outright. The children
  // of the parent are counted afterwards: a switched-off barrel left behind would make two. The
  // pointers in props must not be used past this line.
  s.level->RefreshTiles();
  EXPECT_EQ(s.level->propsParent->Children().size(), 1u);
}

TEST(ClearLevel, RemovesPropsEntitiesAndWallsAndEmptiesTheGrid) {
  LevelScene s;
  ASSERT_TRUE(s.level->LoadFromString(LevelText(
      3, 1, {"WLB"},
      R"([{"tag":"Checkpoint","position":{"x":1,"y":1,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":1}}])")));
  // Lava and barrel; the wall is no prop and the checkpoint is an entity.
  ASSERT_EQ(Props(s).size(), 2u);
  s.level->ClearLevel();
  // Props asks for a rebuild first, so this also shows that the emptied grid builds nothing new.
  EXPECT_TRUE(Props(s).empty());
  EXPECT_TRUE(s.level->FindEntities().empty());
  EXPECT_EQ(s.Tiles().TileCount(), 0u);
  EXPECT_EQ(s.level->size, (Vector2Int{0, 0}));
  EXPECT_EQ(s.level->offset, (Vector3Int{0, 0, 0}));
}

}  // namespace
}  // namespace game
