// Hazards in generated co-operative levels: every hazard piece fits every corridor it may be laid
// on and leaves a passage two tiles wide; 500 seeds at each difficulty of the shipped table pass
// the level checker, keep that passage from the start to every key, the end and every section,
// keep hazards away from whatever stands in the level, and show exactly the hazard kinds their
// row allows. The same seed at the same difficulty gives the same document.
#include <array>
#include <cstdio>
#include <deque>
#include <map>

#include "engine/json/json.h"
#include "finishable_level.h"
#include "game/generation/coop_difficulty.h"
#include "game/generation/section_pieces.h"
#include "game/scenes/level_check.h"

namespace game::generation_test {
namespace {

using T = LevelManager::TileType;

bool Hazard(T t) {
  return t == T::LAVA || t == T::SPIKE || t == T::BARREL || t == T::RICOCHETWALL;
}

// The kinds of hazard in a level's tiles: a spike against a wall is a spike wall.
std::uint8_t KindsIn(const LevelManager& level) {
  std::uint8_t kinds = 0;
  for (std::int32_t x = 0; x < level.size.x; ++x)
    for (std::int32_t y = 0; y < level.size.y; ++y) switch (level.GetTile(x, y)) {
        case T::LAVA:
          kinds |= kLava;
          break;
        case T::BARREL:
          kinds |= kBarrels;
          break;
        case T::RICOCHETWALL:
          kinds |= kRicochetWalls;
          break;
        case T::SPIKE: {
          const bool wall =
              level.GetTile(x - 1, y) == T::SOLID || level.GetTile(x + 1, y) == T::SOLID ||
              level.GetTile(x, y - 1) == T::SOLID || level.GetTile(x, y + 1) == T::SOLID;
          kinds |= wall ? kSpikeWalls : kSpikes;
          break;
        }
        default:
          break;
      }
  return kinds;
}

std::uint8_t KindsAllowed(const Difficulty& o) {
  if (o.hazardChance <= 0) return 0;
  return static_cast<std::uint8_t>((o.spawnLava ? kLava : 0) | (o.spawnSpikes ? kSpikes : 0) |
                                   (o.spawnSpikeWalls ? kSpikeWalls : 0) |
                                   (o.spawnBarrels ? kBarrels : 0) |
                                   (o.spawnRicochetWalls ? kRicochetWalls : 0));
}

// The tiles a body two tiles wide can cover, moving from a 2 x 2 square of floor that holds
// `start` through squares of floor (every gate counted open: the keys are the checker's part).
class WideReach {
 public:
  WideReach(const LevelManager& level, Vector2Int start) : level_(level) {
    const int w = level.size.x, h = level.size.y;
    covered_.assign(static_cast<std::size_t>(w * h), 0);
    std::vector<char> seen(static_cast<std::size_t>(w * h), 0);
    std::deque<Vector2Int> open;
    for (int dx : {-1, 0})
      for (int dy : {-1, 0}) {
        const Vector2Int b{start.x + dx, start.y + dy};
        if (Free(b) && !seen[Index(b)]) {
          seen[Index(b)] = 1;
          open.push_back(b);
        }
      }
    while (!open.empty()) {
      const Vector2Int b = open.front();
      open.pop_front();
      for (int dx : {0, 1})
        for (int dy : {0, 1}) covered_[Index({b.x + dx, b.y + dy})] = 1;
      for (Vector2Int n : {Vector2Int{b.x + 1, b.y}, Vector2Int{b.x - 1, b.y},
                           Vector2Int{b.x, b.y + 1}, Vector2Int{b.x, b.y - 1}})
        if (Free(n) && !seen[Index(n)]) {
          seen[Index(n)] = 1;
          open.push_back(n);
        }
    }
  }
  bool Covers(Vector2Int t) const {
    return t.x >= 0 && t.y >= 0 && t.x < level_.size.x && t.y < level_.size.y && covered_[Index(t)];
  }

 private:
  std::size_t Index(Vector2Int t) const {
    return static_cast<std::size_t>(t.y) * static_cast<std::size_t>(level_.size.x) +
           static_cast<std::size_t>(t.x);
  }
  bool Floor(std::int32_t x, std::int32_t y) const {
    const T t = level_.GetTile(x, y);
    return t == T::EMPTY || GateColours().count(t) > 0;
  }
  // The square with `b` as its lower-left tile lies on floor, inside the grid.
  bool Free(Vector2Int b) const {
    if (b.x < 0 || b.y < 0 || b.x + 1 >= level_.size.x || b.y + 1 >= level_.size.y) return false;
    return Floor(b.x, b.y) && Floor(b.x + 1, b.y) && Floor(b.x, b.y + 1) && Floor(b.x + 1, b.y + 1);
  }
  const LevelManager& level_;
  std::vector<char> covered_;
};

// Problems with the room hazards leave in a generated level: a narrow way to something the
// players must reach, or a hazard beside something that stands in the level.
std::string HazardProblems(const eng::Scene& scene, const LevelManager& level) {
  const auto starts = PointsOf(scene, SpawnPoint::SpawnType::Player);
  if (starts.empty()) return "no start";
  const WideReach wide(level, TileIndexOf(level, *starts[0]));
  std::string problems;
  for (const SpawnPoint* p : scene.FindAll<SpawnPoint>()) {
    const Vector2Int t = TileIndexOf(level, *p);
    const std::string what = SpawnPoint::SpawnTypeName(p->spawnType) + " at " +
                             std::to_string(t.x) + "," + std::to_string(t.y);
    if (!wide.Covers(t)) problems += what + " has no way two tiles wide; ";
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (Hazard(level.GetTile(t.x + dx, t.y + dy))) {
          problems += what + " stands beside a hazard; ";
          dx = dy = 2;
        }
  }
  for (std::int32_t bx = 0; bx * kSectionSize < level.size.x; ++bx)
    for (std::int32_t by = 0; by * kSectionSize < level.size.y; ++by) {
      const Vector2Int corner{bx * kSectionSize, by * kSectionSize};
      if (level.GetTile(corner.x, corner.y) != T::SOLID) continue;  // no section there
      if (!wide.Covers({corner.x + 3, corner.y + 3}))
        problems += "the section at " + std::to_string(corner.x) + "," + std::to_string(corner.y) +
                    " has no way two tiles wide; ";
    }
  return problems;
}

class HazardPieces : public ::testing::Test {
 protected:
  GenerationScene scene;
};

TEST_F(HazardPieces, EachLayoutFitsEveryCorridorWithItsKindsAndAPassageTwoTilesWide) {
  LevelManager& level = *scene.level;
  std::uint8_t everyKind = 0;
  for (const HazardLayout& layout : HazardLayouts()) {
    everyKind |= layout.kinds;
    for (std::uint8_t mask = 0; mask < 16; ++mask) {
      if (!TakesHazards(mask)) continue;
      SCOPED_TRACE(HazardPiece(layout, mask));
      level.ClearLevel();
      ASSERT_TRUE(level.PutFromAssets({0, 0}, CorridorPiece(mask)));
      const auto corridor = level.tiles;
      ASSERT_TRUE(level.PutFromAssets(kHazardAt, HazardPiece(layout, mask)));
      EXPECT_EQ(level.size, (Vector2Int{kSectionSize, kSectionSize}));
      EXPECT_EQ(KindsIn(level), layout.kinds);
      EXPECT_TRUE(scene.scene->FindAll<SpawnPoint>().empty());
      // Only floor inside the walls turns into hazards; the walls and openings stay.
      for (std::int32_t x = 0; x < kSectionSize; ++x)
        for (std::int32_t y = 0; y < kSectionSize; ++y) {
          const bool inside = x >= 1 && x <= 6 && y >= 1 && y <= 6;
          if (!inside || !Hazard(level.GetTile(x, y))) {
            EXPECT_EQ(level.GetTile(x, y), corridor.At(x, y)) << x << "," << y;
          }
        }
      // From the middle, a body two tiles wide reaches every opening's edge.
      const WideReach wide(level, {3, 3});
      const std::array<Vector2Int, 4> edges = {Vector2Int{3, 7}, Vector2Int{7, 3}, Vector2Int{3, 0},
                                               Vector2Int{0, 3}};
      for (int d = 0; d < 4; ++d)
        if (mask & (1 << d)) {
          const Vector2Int e = edges[static_cast<std::size_t>(d)];
          const Vector2Int next = d % 2 == 0 ? Vector2Int{e.x + 1, e.y} : Vector2Int{e.x, e.y + 1};
          EXPECT_TRUE(wide.Covers(e) && wide.Covers(next)) << "opening " << d;
        }
    }
  }
  EXPECT_EQ(everyKind, kLava | kSpikes | kSpikeWalls | kBarrels | kRicochetWalls);
}

// One row of the shipped table per case, so that ctest runs them side by side.
class CooperativeRow : public ::testing::TestWithParam<std::size_t> {};

constexpr std::uint64_t kSeeds = 500;

TEST_P(CooperativeRow, FiveHundredSeedsPassTheCheckerWithTheHazardKindsOfTheirRow) {
  const CoopDifficulty row = DefaultCoopDifficulties().at(GetParam());
  SCOPED_TRACE(testing::Message() << "levels " << row.minLevel << "-" << row.maxLevel);
  const std::uint8_t allowed = KindsAllowed(row.options);
  std::uint8_t seen = 0;
  int failed = 0, withHazards = 0;
  std::map<std::uint8_t, int> levelsWith;  // per kind bit
  for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
    GenerationScene s(seed);
    std::string problems = GenerateLevel(s, row.options) ? "" : "nothing generated";
    if (problems.empty()) {
      problems = FormatFindings("generated", CheckLevel(*s.scene, *s.level)) +
                 HazardProblems(*s.scene, *s.level);
      const std::uint8_t kinds = KindsIn(*s.level);
      seen |= kinds;
      withHazards += kinds != 0;
      for (std::uint8_t bit = 1; bit <= kRicochetWalls; bit = static_cast<std::uint8_t>(bit << 1))
        levelsWith[bit] += (kinds & bit) != 0;
      if (kinds & ~allowed) problems += "a hazard kind its row does not allow; ";
    }
    if (!problems.empty() && failed++ < 5) ADD_FAILURE() << "seed " << seed << ": " << problems;
  }
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(seen, allowed) << "every kind the row allows appears, and no other";
  if (allowed) {
    EXPECT_GT(withHazards, static_cast<int>(kSeeds * 9 / 10)) << "most levels hold hazards";
  }
  std::printf(
      "levels %d-%d: %llu seeds, %d with hazards; levels with lava %d, spikes %d, "
      "spike walls %d, barrels %d, ricochet walls %d\n",
      row.minLevel, row.maxLevel, static_cast<unsigned long long>(kSeeds), withHazards,
      levelsWith[kLava], levelsWith[kSpikes], levelsWith[kSpikeWalls], levelsWith[kBarrels],
      levelsWith[kRicochetWalls]);
}

INSTANTIATE_TEST_SUITE_P(Shipped, CooperativeRow,
                         ::testing::Range<std::size_t>(0, DefaultCoopDifficulties().size()));

TEST(HazardTable, NoneAtTheFirstLevelsAndEveryKindAtTheDeepest) {
  const std::vector<CoopDifficulty> table = DefaultCoopDifficulties();
  EXPECT_EQ(KindsAllowed(*FindCoopDifficulty(table, 0)), 0);
  EXPECT_EQ(KindsAllowed(*FindCoopDifficulty(table, 1)), 0);
  EXPECT_EQ(KindsAllowed(table.back().options),
            kLava | kSpikes | kSpikeWalls | kBarrels | kRicochetWalls);
  // Later rows keep the kinds of earlier ones.
  for (std::size_t i = 1; i < table.size(); ++i) {
    const std::uint8_t before = KindsAllowed(table[i - 1].options);
    EXPECT_EQ(KindsAllowed(table[i].options) & before, before) << "row " << i;
  }
}

TEST(HazardTable, TheSameSeedAndLevelGiveTheSameDocument) {
  for (const CoopDifficulty& row : DefaultCoopDifficulties())
    for (std::uint64_t seed : {2, 11, 40}) {
      SCOPED_TRACE(testing::Message() << "level " << row.minLevel << ", seed " << seed);
      std::string text[2];
      for (std::string& t : text) {
        GenerationScene s(seed);
        ASSERT_TRUE(GenerateLevel(s, row.options));
        t = eng::json::Write(s.level->ConvertToJson(), -1);
      }
      EXPECT_EQ(text[0], text[1]);
      GenerationScene other(seed + 1);
      ASSERT_TRUE(GenerateLevel(other, row.options));
      EXPECT_NE(eng::json::Write(other.level->ConvertToJson(), -1), text[0]);
    }
}

}  // namespace
}  // namespace game::generation_test
