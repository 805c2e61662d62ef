// The tile grid: characters, reads outside, growth, erasing, trimming, resizing, coordinates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "engine/core/log.h"
#include "level_fixture.h"

namespace game {
namespace {

using TileType = LevelManager::TileType;
using testing::LevelScene;

// Each pair is checked both ways, so the two conversions must be exact inverses for these ten
// types. 'R' and 'r' stand for different walls, so case can't be folded anywhere on the way.
TEST(TileCharacters, ReadAndWriteEveryType) {
  const std::pair<char, TileType> table[] = {
      {'W', TileType::SOLID},     {'L', TileType::LAVA},         {'s', TileType::SPIKE},
      {'B', TileType::BARREL},    {'R', TileType::RICOCHETWALL}, {'r', TileType::REDWALL},
      {'g', TileType::GREENWALL}, {'b', TileType::BLUEWALL},     {'y', TileType::YELLOWWALL},
      {'E', TileType::EMPTY}};
  for (auto [c, type] : table) {
    EXPECT_EQ(LevelManager::GetTileTypeFromChar(c), type) << c;
    EXPECT_EQ(LevelManager::GetCharFromTileType(type), c) << c;
  }
}

TEST(TileCharacters, LetterCaseMattersAndUnknownCharactersAreEmpty) {
  // The zero character is in the list too, and the failure message prints the number of the
  // character because a space or a zero would not show.
  for (char c : {'w', 'S', 'l', 'e', ' ', '.', '0', 'G', 'Y', '\0'})
    EXPECT_EQ(LevelManager::GetTileTypeFromChar(c), TileType::EMPTY) << int(c);
}

TEST(TileGrid, StartsEmptyAndAnswersEmptyOutside) {
  LevelScene s;
  EXPECT_EQ(s.level->size, (Vector2Int{0, 0}));
  EXPECT_EQ(s.level->offset, (Vector3Int{0, 0, 0}));
  s.level->SetTile({0, 0}, TileType::SOLID);
  // The grid is 1 x 1 here, so the four neighbours of index (0, 0) lie just outside, and the last
  // pair takes the two ends of the int range.
  for (auto [x, y] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {INT32_MIN, INT32_MAX}})
    EXPECT_EQ(s.level->GetTile(x, y), TileType::EMPTY);
  EXPECT_EQ(s.level->GetTile(0, 0), TileType::SOLID);
}

// SetTile takes a cell while GetTile takes a tile index, and index = cell + offset. Growth to the
// left or downwards raises the offset, so a tile keeps its cell while its index changes.
TEST(TileGrid, SetTileGrowsToNegativeCellsKeepingEveryTileAtItsCell) {
  LevelScene s;
  for (int x = 0; x < 3; ++x) s.level->SetTile({x, 0}, TileType::SOLID);
  s.level->SetTile({1, 0}, TileType::LAVA);
  ASSERT_EQ(s.level->size, (Vector2Int{3, 1}));

  // Cell -2 needs two more columns on the left: the width goes from 3 to 5 and the offset from 0
  // to 2, which moves the lava of cell (1, 0) from index 1 to index 3.
  s.level->SetTile({-2, 0}, TileType::BARREL);
  EXPECT_EQ(s.level->size, (Vector2Int{5, 1}));
  EXPECT_EQ(s.level->offset, (Vector3Int{2, 0, 0}));
  // Cells (0, 0) to (2, 0) are tile indices 2 to 4 now.
  EXPECT_EQ(s.level->GetTile(2, 0), TileType::SOLID);
  EXPECT_EQ(s.level->GetTile(3, 0), TileType::LAVA);
  EXPECT_EQ(s.level->GetTile(4, 0), TileType::SOLID);
  EXPECT_EQ(s.level->GetTile(0, 0), TileType::BARREL);
  // Index 1 is cell -1, which the growth added without anyone setting it, so it must be filled
  // with EMPTY.
  EXPECT_EQ(s.level->GetTile(1, 0), TileType::EMPTY);

  // Now three rows are added below. The spike's cell (0, -3) becomes index (0 + 2, -3 + 3) = (2,
  // 0), and the lava's cell (1, 0) becomes index (3, 3).
  s.level->SetTile({0, -3}, TileType::SPIKE);
  EXPECT_EQ(s.level->size, (Vector2Int{5, 4}));
  EXPECT_EQ(s.level->offset, (Vector3Int{2, 3, 0}));
  EXPECT_EQ(s.level->GetTile(2, 0), TileType::SPIKE);
  EXPECT_EQ(s.level->GetTile(3, 3), TileType::LAVA);
}

TEST(TileGrid, SetTileGrowsUpAndRightWithoutMovingTheOffset) {
  LevelScene s;
  // Even from an empty grid the growth spans from cell (0, 0) to the new cell, which gives 5 x 7
  // and not 1 x 1.
  s.level->SetTile({4, 6}, TileType::SOLID);
  EXPECT_EQ(s.level->size, (Vector2Int{5, 7}));
  EXPECT_EQ(s.level->offset, (Vector3Int{0, 0, 0}));
  EXPECT_EQ(s.level->GetTile(4, 6), TileType::SOLID);
}

TEST(TileGrid, GrowthPastTheLimitIsRefusedWithALogLine) {
  LevelScene s;
  s.level->SetTile({0, 0}, TileType::SOLID);
  eng::LogCapture log;
  s.level->SetTile({LevelManager::kMaxSide + 10, 0}, TileType::SOLID);
  // INT32_MIN has no positive counterpart in 32 bits, so a limit check that negates the cell in
  // int would overflow. Each of the two refusals must log one error and leave the grid as it was.
  s.level->SetTile({0, INT32_MIN}, TileType::SOLID);
  EXPECT_EQ(log.ErrorCount(), 2);
  EXPECT_EQ(s.level->size, (Vector2Int{1, 1}));
}

TEST(TileGrid, ErasingTheOnlyTileLeavesAnEmptyGridAtOffsetZero) {
  LevelScene s;
  s.level->SetTile({-3, -4}, TileType::SOLID);
  ASSERT_EQ(s.level->offset, (Vector3Int{3, 4, 0}));
  // With no tile left the offset has to go back from (3, 4) to zero along with the size.
  s.level->EraseTile({-3, -4});
  EXPECT_EQ(s.level->size, (Vector2Int{0, 0}));
  EXPECT_EQ(s.level->offset, (Vector3Int{0, 0, 0}));
}

TEST(TileGrid, EraseOutsideTheGridDoesNothing) {
  LevelScene s;
  s.level->SetTile({0, 0}, TileType::SOLID);
  s.level->SetTile({2, 0}, TileType::SOLID);
  s.level->EraseTile({5, 5});
  // Cell (-1, 0) gives a negative index, where cell (5, 5) lies past the far edges. Neither call
  // may trim the empty middle column at cell 1.
  s.level->EraseTile({-1, 0});
  EXPECT_EQ(s.level->size, (Vector2Int{3, 1}));
}

TEST(TileGrid, EraseTrimsOnlyWhatBecameEmpty) {
  LevelScene s;
  for (int x = 0; x < 4; ++x) s.level->SetTile({x, 0}, TileType::SOLID);
  // Dropping the leftmost column lowers the offset from 0 to -1, so cell 1 is found at index 1 +
  // (-1) = 0.
  s.level->EraseTile({0, 0});
  EXPECT_EQ(s.level->size, (Vector2Int{3, 1}));
  EXPECT_EQ(s.level->offset, (Vector3Int{-1, 0, 0}));  // cell 1 is index 0 now
  EXPECT_EQ(s.level->GetTile(0, 0), TileType::SOLID);
  s.level->EraseTile({2, 0});  // a middle tile: nothing to trim
  EXPECT_EQ(s.level->size, (Vector2Int{3, 1}));
}

TEST(TileGrid, ClearVoidKeepsTheMiddleTileAtItsCell) {
  LevelScene s;
  s.level->Resize({3, 3}, {0, 0, 7});
  // The tile is written straight into the storage by index, so the empty ring around it stays
  // until ClearVoid runs.
  s.level->tiles.At(1, 1) = TileType::SOLID;
  const eng::Vec3 before = s.level->GetPositionByTile({1, 1, 0});
  s.level->ClearVoid();
  EXPECT_EQ(s.level->size, (Vector2Int{1, 1}));
  EXPECT_EQ(s.level->offset, (Vector3Int{-1, -1, 7}));
  EXPECT_EQ(s.level->GetTile(0, 0), TileType::SOLID);
  // The world position is the same before and after: index (1, 1) at offset 0 and index (0, 0) at
  // offset -1 are both cell (1, 1). The depth offset 7 takes no part in the trimming.
  EXPECT_EQ(s.level->GetPositionByTile({0, 0, 0}), before);
}

TEST(TileGrid, ClearVoidOfAGridWithoutRowsDropsEveryColumn) {
  LevelScene s;
  // Four columns with no rows hold no tile at all, so a trim that looks for the first filled
  // column must stop at the width. Only the z of the offset survives.
  s.level->Resize({4, 0}, {2, 3, 1});
  s.level->ClearVoid();
  EXPECT_EQ(s.level->size, (Vector2Int{0, 0}));
  EXPECT_EQ(s.level->offset, (Vector3Int{0, 0, 1}));
}

TEST(TileGrid, ResizeKeepsTilesAtTheirCellsAndDropsWhatFallsOutside) {
  LevelScene s;
  s.level->SetTile({0, 0}, TileType::SOLID);
  s.level->SetTile({2, 1}, TileType::LAVA);
  // Raising the offset by (1, 1) shifts every index by the same amount: cell (0, 0) goes to index
  // (1, 1) and cell (2, 1) to index (3, 2).
  s.level->Resize({4, 3}, {1, 1, 0});
  EXPECT_EQ(s.level->GetTile(1, 1), TileType::SOLID);
  EXPECT_EQ(s.level->GetTile(3, 2), TileType::LAVA);
  // A lowered offset is outside the contract: what falls below index 0 is dropped, safely.
  s.level->Resize({2, 2}, {-1, 0, 0});
  EXPECT_EQ(s.level->size, (Vector2Int{2, 2}));
  // At offset (-1, 0) index (1, 0) is cell (2, 0), which never held a tile.
  EXPECT_EQ(s.level->GetTile(1, 0), TileType::EMPTY);
}

TEST(TileGrid, PositionsAndTileIndicesFollowTheOffset) {
  LevelScene s;
  s.Tiles().cellSize = 2;
  s.Tiles().origin = {10, -4};
  s.level->Resize({3, 3}, {1, 2, 5});
  // Tile index (1, 2) is cell (0, 0): its lower-left corner is the origin.
  EXPECT_EQ(s.level->GetPositionByTile({1, 2, 0}), (eng::Vec3{10, -4, 0}));
  // Index 3 is cell 3 - 1 = 2, so x = 10 + 2 * 2 = 14.
  EXPECT_EQ(s.level->GetPositionByTile({3, 2, 0}), (eng::Vec3{14, -4, 0}));
  EXPECT_EQ(s.level->GetTileByPosition({11.9f, -2.1f, 0}), (Vector3Int{1, 2, 5}));
  // Just below the origin, (9.9 - 10) / 2 = -0.05 must round down to cell -1, giving index 0.
  // Cutting off the fraction would give cell 0 and index 1. The z of the result is that of the
  // offset.
  EXPECT_EQ(s.level->GetTileByPosition({9.9f, -4.1f, 0}), (Vector3Int{0, 1, 5}));
}

TEST(TileGrid, FarAwayPositionsGiveFarCellsWithoutOverflow) {
  LevelScene s;
  // The two offsets have opposite signs, so adding them to a cell already near either end of the
  // int range could overflow in both directions.
  s.level->Resize({3, 3}, {1 << 24, -(1 << 24), 0});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (eng::Vec3 p : {eng::Vec3{3e38f, -3e38f, 0}, eng::Vec3{nan, nan, 0},
                      eng::Vec3{std::numeric_limits<float>::infinity(), 0, 0}}) {
    const Vector3Int t = s.level->GetTileByPosition(p);
    EXPECT_EQ(s.level->GetTile(t.x, t.y), TileType::EMPTY);
    // Cell (0, 0) is at index (1 << 24, -(1 << 24)). The summed distance from it must be large, so
    // that NaN or infinity can't pass for a position near the origin; long long keeps the
    // subtraction itself from overflowing.
    EXPECT_GT(std::abs(static_cast<long long>(t.x) - (1 << 24)) +
                  std::abs(static_cast<long long>(t.y) + (1 << 24)),
              1 << 20);
  }
}

}  // namespace
}  // namespace game
