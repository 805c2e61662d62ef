// The shipped section pieces: each is a level document that fits one section; corridor piece m
// opens exactly the edges its mask names; every overlay the stamping can ask for exists and
// holds what its name says.
#include <optional>

#include "engine/json/json.h"
#include "game/generation/section_pieces.h"
#include "generation_fixture.h"

namespace game::generation_test {
namespace {

using T = LevelManager::TileType;
using S = SectionType;
using Type = SpawnPoint::SpawnType;

class Pieces : public ::testing::Test {
 protected:
  // Loads a piece alone into an empty level; false when it is missing or malformed.
  bool Load(const std::string& name) {
    scene.level->ClearLevel();
    return scene.level->PutFromAssets({0, 0}, name);
  }
  T At(std::int32_t x, std::int32_t y) const {
    return scene.level->GetTile(x + scene.level->offset.x, y + scene.level->offset.y);
  }
  GenerationScene scene;
};

TEST_F(Pieces, CorridorPieceMOpensExactlyTheEdgesOfItsMask) {
  for (int mask = 0; mask < 16; ++mask) {
    SCOPED_TRACE(mask);
    ASSERT_TRUE(Load(CorridorPiece(static_cast<std::uint8_t>(mask))));
    EXPECT_EQ(scene.level->size, (Vector2Int{8, 8}));
    EXPECT_TRUE(scene.scene->FindAll<SpawnPoint>().empty());
    for (std::int32_t x = 0; x < 8; ++x)
      for (std::int32_t y = 0; y < 8; ++y) {
        const bool corner = (x == 0 || x == 7) && (y == 0 || y == 7);
        T expected = T::EMPTY;
        if (corner) {
          expected = T::SOLID;
        } else if (y == 7) {
          expected = (mask & 1) ? T::EMPTY : T::SOLID;
        } else if (x == 7) {
          expected = (mask & 2) ? T::EMPTY : T::SOLID;
        } else if (y == 0) {
          expected = (mask & 4) ? T::EMPTY : T::SOLID;
        } else if (x == 0) {
          expected = (mask & 8) ? T::EMPTY : T::SOLID;
        }
        EXPECT_EQ(At(x, y), expected) << x << "," << y;
      }
  }
}

struct OverlayCase {
  S first;     // a group of four
  Type point;  // what its spawn points make
  std::size_t count;
  std::string enemies = "one";
};

TEST_F(Pieces, EveryOverlayExistsAndHoldsItsSpawnPointsInsideTheSection) {
  const OverlayCase cases[] = {
      {S::SpawnLookUp, Type::Player, 4},       {S::EnemyLookUp, Type::Enemy, 1, "one"},
      {S::EnemyLookUp, Type::Enemy, 2, "two"}, {S::EnemyLookUp, Type::Enemy, 3, "three"},
      {S::PowerUpLookUp, Type::PowerUp, 1},    {S::RedKeyLookUp, Type::KeyRed, 1},
      {S::GreenKeyLookUp, Type::KeyGreen, 1},  {S::YellowKeyLookUp, Type::KeyYellow, 1},
  };
  for (const OverlayCase& c : cases) {
    for (int d = 0; d < 4; ++d) {
      const S type = Facing(c.first, static_cast<Direction>(d));
      const auto piece = OverlayFor(type, c.enemies);
      ASSERT_TRUE(piece.has_value());
      SCOPED_TRACE(piece->name);
      EXPECT_EQ(piece->at, (Vector2Int{0, 0}));
      ASSERT_TRUE(Load(piece->name));
      EXPECT_EQ(scene.level->size, (Vector2Int{0, 0})) << "overlays lay no tiles over corridors";
      const auto points = scene.scene->FindAll<SpawnPoint>();
      EXPECT_EQ(points.size(), c.count);
      std::vector<bool> ids(4, false);
      for (const SpawnPoint* p : points) {
        EXPECT_EQ(p->spawnType, c.point);
        const eng::Vec3 at = p->Object().Position();
        EXPECT_TRUE(at.x >= 1.5f && at.x <= 6.5f && at.y >= 1.5f && at.y <= 6.5f)
            << at.x << "," << at.y << ": away from the walls";
        if (c.point == Type::Player) ids[static_cast<std::size_t>(p->spawnPlayerId)] = true;
        if (c.point == Type::Enemy || c.point == Type::Player) {
          // Tanks face the way the piece looks: heading 0 up, -90 right, 180 down, 90 left.
          const double heading = -90.0 * d;
          EXPECT_NEAR(std::remainder(p->Object().Rotation() - heading, 360.0), 0, 0.01);
        }
      }
      if (c.point == Type::Player) {
        EXPECT_EQ(ids, std::vector<bool>(4, true)) << "ids 0 to 3";
      }
    }
  }
  ASSERT_TRUE(Load(OverlayFor(S::End)->name));
  ASSERT_EQ(PointsOf(*scene.scene, Type::Checkpoint).size(), 1u);
  EXPECT_FALSE(OverlayFor(S::Hall).has_value());
  EXPECT_FALSE(OverlayFor(S::Empty).has_value());
}

TEST_F(Pieces, GatePiecesAreSixGateTilesOfTheirColour) {
  const std::pair<S, T> colours[] = {
      {S::RedGateUp, T::REDWALL}, {S::GreenGateUp, T::GREENWALL}, {S::YellowGateUp, T::YELLOWWALL}};
  for (const auto& [first, tile] : colours) {
    for (int d = 0; d < 4; ++d) {
      const auto piece = OverlayFor(Facing(first, static_cast<Direction>(d)));
      ASSERT_TRUE(piece.has_value());
      SCOPED_TRACE(piece->name);
      ASSERT_TRUE(Load(piece->name));
      const bool row = d % 2 == 0;  // across a hall running up or down
      EXPECT_EQ(scene.level->size, row ? (Vector2Int{6, 1}) : (Vector2Int{1, 6}));
      for (int i = 0; i < 6; ++i) EXPECT_EQ(row ? At(i, 0) : At(0, i), tile);
      // Laid on the edge the hall comes in by, over the opening's six tiles.
      const Vector2Int expected[] = {{1, 0}, {0, 1}, {1, 7}, {7, 1}};
      EXPECT_EQ(piece->at, expected[d]);
    }
  }
}

}  // namespace
}  // namespace game::generation_test
