// Edits collapse into one rebuild per batch, and the batched result is always the literal
// "rebuild after every edit" result: compared on many random edit sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

#include "game/actors/gate.h"
#include "level_fixture.h"

namespace game {
namespace {

using TileType = LevelManager::TileType;
using testing::LevelScene;
using testing::LevelText;

// The 200 edits only mark a rebuild as due; the count stays as it was until the frame step. Of the
// cells, 67 have x + y divisible by 3 and become barrels, one prop each.
TEST(RefreshBatching, ManyEditsCostOneRebuildSeenAtTheNextFrameStep) {
  LevelScene s;
  const auto before = s.level->RefreshCount();
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 10; ++y)
      s.level->SetTile({x, y}, (x + y) % 3 ? TileType::SOLID : TileType::BARREL);
  EXPECT_TRUE(s.level->RefreshPending());
  EXPECT_EQ(s.level->RefreshCount(), before);
  s.Frame();
  EXPECT_FALSE(s.level->RefreshPending());
  EXPECT_EQ(s.level->RefreshCount(), before + 1);
  EXPECT_EQ(s.scene->FindAllWithTag("Prop").size(), 67u);
}

TEST(RefreshBatching, ALoadRebuildsAtOnce) {
  LevelScene s;
  const auto before = s.level->RefreshCount();
  ASSERT_TRUE(s.level->LoadFromString(LevelText(3, 1, {"WBW"})));
  EXPECT_EQ(s.level->RefreshCount(), before + 1);
  EXPECT_FALSE(s.level->RefreshPending());
  EXPECT_EQ(s.scene->FindAllWithTag("Prop").size(), 1u);  // no frame needed
}

// Each block is 64 by 64 with a barrel in column 10 of every row, so the two give 128 props. They
// meet without a gap: x runs from -5 to 58 and from 59 to 122, which is 128 columns. The height is
// 3 + 64 = 67, as the grid also holds rows 0 to 2 below the blocks.
TEST(RefreshBatching, StampingABlockIsOneRebuild) {
  LevelScene s;
  std::string row(64, 'W');
  row[10] = 'B';
  std::vector<std::string> rows(64, row);
  std::string text = "{\"tiles\":[";
  for (std::size_t i = 0; i < rows.size(); ++i) text += (i ? ",\"" : "\"") + rows[i] + "\"";
  text += "],\"entities\":[]}";
  const auto before = s.level->RefreshCount();
  ASSERT_TRUE(s.level->PutFromString({-5, 3}, text));
  ASSERT_TRUE(s.level->PutFromString({59, 3}, text));
  s.Frame();
  EXPECT_EQ(s.level->RefreshCount(), before + 1);
  EXPECT_EQ(s.level->size, (Vector2Int{128, 67}));
  EXPECT_EQ(s.scene->FindAllWithTag("Prop").size(), 128u);
}

// No frame is run here: with refreshAtOnce set, each edit rebuilds before it returns. The random
// test below uses this mode as its reference.
TEST(RefreshBatching, LiteralModeRebuildsAfterEveryEdit) {
  LevelScene s;
  s.level->refreshAtOnce = true;
  const auto before = s.level->RefreshCount();
  for (int x = 0; x < 5; ++x) s.level->SetTile({x, 0}, TileType::SOLID);
  EXPECT_EQ(s.level->RefreshCount(), before + 5);
}

// Everything a rebuild makes, in a form that compares: props sorted, walls sorted, the grid.
struct Snapshot {
  // Name, position, rotation, x and y scale, then the gate's wall type, or -1 for a prop that is
  // no gate. A tuple brings both the < for sorting and the == for comparing.
  std::vector<std::tuple<std::string, float, float, float, float, float, float, int>> props;
  std::vector<std::tuple<int, int, int>> walls;
  Vector2Int size;
  Vector3Int offset;
  std::vector<int> tiles;
  bool operator==(const Snapshot&) const = default;
};

// Reads the state without forcing a rebuild, so a frame must have run since the last edit of a
// batched scene.
Snapshot Take(LevelScene& s) {
  Snapshot snap;
  for (eng::SceneObject* p : s.level->propsParent->Children()) {
    const eng::Vec3 pos = p->Position();
    const eng::Vec3 scale = p->LocalScale();
    auto* gate = p->Get<Gate>();
    snap.props.emplace_back(p->Name(), pos.x, pos.y, pos.z, p->Rotation(), scale.x, scale.y,
                            gate ? static_cast<int>(gate->wallType) : -1);
  }
  // Sorted because the order of the children may depend on how many rebuilds went before, which is
  // not a difference that counts.
  std::sort(snap.props.begin(), snap.props.end());
  // Catches props left in the scene outside propsParent, which the loop above would miss.
  EXPECT_EQ(snap.props.size(), s.scene->FindAllWithTag("Prop").size());
  s.Tiles().ForEach([&](eng::Cell c, int id) { snap.walls.emplace_back(c.x, c.y, id); });
  std::sort(snap.walls.begin(), snap.walls.end());
  snap.size = s.level->size;
  snap.offset = s.level->offset;
  for (int x = 0; x < s.level->size.x; ++x)
    for (int y = 0; y < s.level->size.y; ++y)
      snap.tiles.push_back(static_cast<int>(s.level->GetTile(x, y)));
  return snap;
}

TEST(RefreshBatching, MatchesTheLiteralRebuildAfterEveryEditOnRandomEdits) {
  // A fixed seed, so a failing trial comes back on the next run with the same standard library.
  std::mt19937 random(20240611);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  // Fourteen characters, matching the % 14 below, which therefore never reaches the closing zero.
  // E and W stand three times to be drawn more often.
  const char kChars[] = "EEEWWWLsBRrgby";
  for (int trial = 0; trial < 150; ++trial) {
    LevelScene literal, batched;
    literal.level->refreshAtOnce = true;
    const int frames = pick(1, 3);
    for (int f = 0; f < frames; ++f) {
      const int edits = pick(1, 40);
      for (int e = 0; e < edits; ++e) {
        // Of 20 equally likely values, 12 set a tile, 4 erase one, 3 stamp a block and 1 calls
        // ClearVoid.
        const int op = pick(0, 19);
        // Drawn once, outside the loop over the scenes, so both get the same edit. The braces also
        // fix the order of the two draws, x before y.
        const Vector2Int cell{pick(-6, 6), pick(-6, 6)};
        for (LevelScene* s : {&literal, &batched}) {
          if (op < 12) {
            // The 100 keeps the index from going negative: its lowest sum is 0 - 18 - 6 + 100 =
            // 76. With op 1 and cell (2, -1) it is 7 + 6 - 1 + 100 = 112, and 112 % 14 = 0 picks
            // 'E'.
            s->level->SetTile(cell, LevelManager::GetTileTypeFromChar(
                                        kChars[(op * 7 + cell.x * 3 + cell.y + 100) % 14]));
          } else if (op < 16) {
            s->level->EraseTile(cell);
          } else if (op < 19) {
            // A small block, its own characters drawn from the cell so both scenes get the same.
            std::string rows;
            // Here op is at least 16, so the lowest sum is 16 - 30 - 18 + 140 = 108, again never
            // negative.
            for (int k = 0; k < 3; ++k) {
              std::string r;
              for (int i = 0; i < 3; ++i)
                r += kChars[(op + cell.x * 5 + cell.y * 3 + k * 7 + i * 11 + 140) % 14];
              rows += (k ? ",\"" : "\"") + r + "\"";
            }
            s->level->PutFromString(cell, "{\"tiles\":[" + rows + "],\"entities\":[]}");
          } else {
            s->level->ClearVoid();
          }
        }
      }
      // Both scenes step, though only the batched one has a rebuild waiting, so they have run the
      // same number of frames when compared.
      literal.Frame();
      batched.Frame();
      // ASSERT ends the test at the first difference, since later frames would build on scenes
      // that already disagree.
      ASSERT_EQ(Take(literal), Take(batched)) << "trial " << trial << " frame " << f;
    }
  }
}

}  // namespace
}  // namespace game
