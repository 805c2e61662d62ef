// The hall tree generator: hall draws, the roles of halls, the hiding of keys, the choice among
// candidates, and the stepped task that stamps the chosen plan and announces it.
#include <algorithm>
#include <functional>

#include "engine/core/log.h"
#include "game/generation/candidate_choice.h"
#include "game/generation/coop_difficulty.h"
#include "generation_fixture.h"

namespace game::generation_test {
namespace {

using Key = Gate::KeyType;
using Type = SpawnPoint::SpawnType;

// Builds each scene from a fixed seed, so a failing case can be run again from the seed it names.
// Single hall draws are checked first, then whole plans from GenerateHalls, by walking the halls
// depth by depth and comparing their parent, child and key links with the plan's flags.
// CandidateChoice gets hand-made plans, so its rule is tested without random draws. The Generate
// tests set options and subscribe before they start the task, then step it frame by frame and
// count frames and events. Apply stamps one plan directly, without the task.
bool Perpendicular(Direction a, Direction b) {
  // The direction values run Up 0, Right 1, Down 2, Left 3, so even ones are vertical and odd ones
  // horizontal. Up and Right sum to 1, which is odd and so perpendicular; Up and Down sum to 2,
  // which is not.
  return (static_cast<int>(a) + static_cast<int>(b)) % 2 == 1;
}

// Every hall of every depth of a plan.
void ForEachHall(const GeneratedLevel& plan, const std::function<void(const Hall&, int)>& f) {
  for (std::size_t d = 0; d < plan.depths.size(); ++d)
    for (const Hall* h : plan.depths[d]) f(*h, static_cast<int>(d));
}

int CountOf(const GeneratedLevel& plan, HallType type) {
  int n = 0;
  // The comparison runs before the addition, so a matching hall adds 1 and another adds 0.
  ForEachHall(plan, [&](const Hall& h, int) { n += h.type == type; });
  return n;
}

TEST(GenerateHall, StartsAtTheOriginWithALengthInRange) {
  GenerationScene s(3);
  s.generator->options.minHallLength = 2;
  s.generator->options.maxHallLength = 4;
  // Length 4 is used as an index, so the array needs five slots; slots 0 and 1 stay unused.
  bool direction[4] = {}, length[5] = {};
  // With this many draws it is practically certain that each direction and each length turns up,
  // unless the draw leaves one out.
  for (int i = 0; i < 400; ++i) {
    const auto h = s.generator->GenerateHall();
    EXPECT_EQ(h->startPos, (Vector2Int{0, 0}));
    EXPECT_EQ(h->type, HallType::Hall);
    EXPECT_EQ(h->keyType, Key::None);
    EXPECT_EQ(h->parent, nullptr);
    // These two stop the test at once, because the length is used as an array index just below.
    ASSERT_GE(h->length, 2);
    ASSERT_LE(h->length, 4);
    direction[static_cast<int>(h->direction)] = true;
    length[h->length] = true;
  }
  EXPECT_TRUE(direction[0] && direction[1] && direction[2] && direction[3]);
  EXPECT_TRUE(length[2] && length[3] && length[4]) << "the largest length is drawn too";
}

TEST(GenerateHallByParent, RunsPerpendicularFromBesideOneOfTheParentsSections) {
  GenerationScene s(4);
  for (Direction pd : {Direction::Up, Direction::Right, Direction::Down, Direction::Left}) {
    SCOPED_TRACE(static_cast<int>(pd));
    // The parent starts away from the origin, so a child placed as if its parent lay at (0, 0)
    // would be noticed.
    Hall parent = MakeHall({3, -2}, 3, pd);
    bool usedSection[3] = {};
    for (int i = 0; i < 200; ++i) {
      const auto h = s.generator->GenerateHallByParent(parent);
      EXPECT_EQ(h->parent, &parent);
      EXPECT_TRUE(Perpendicular(h->direction, pd));
      EXPECT_TRUE(parent.childs.empty()) << "the caller adds the child";
      // The section behind the child's start is one of the parent's.
      const Vector2Int behind = Moved(h->startPos, Opposite(h->direction));
      // Stays -1 when no section of the parent lies behind the child. For a parent running up from
      // (3, -2), a child going right from (4, -1) has (3, -1) behind it, which is section 1.
      int b = -1;
      for (int k = 0; k < parent.length; ++k)
        if (parent.Section(k) == behind) b = k;
      // Must stop the test here, since b is the index on the next line.
      ASSERT_GE(b, 0);
      usedSection[b] = true;
    }
    // Over the 200 draws children have to branch off from both ends of the parent and from its
    // middle.
    EXPECT_TRUE(usedSection[0] && usedSection[1] && usedSection[2]);
  }
}

TEST(GenerateHalls, WithOneIterationThePlanIsTheSpawnHallAlone) {
  GenerationScene s(5);
  // One iteration makes depth 0 only, which holds the root.
  s.generator->options.iterationCount = 1;
  const auto plan = s.generator->GenerateHalls();
  ASSERT_EQ(plan->depths.size(), 1u);
  ASSERT_EQ(plan->halls.size(), 1u);
  EXPECT_EQ(plan->halls[0]->type, HallType::Spawn);
  // Area counts sections, and a hall has one section per unit of length.
  EXPECT_EQ(plan->area(), plan->halls[0]->length);
  EXPECT_EQ(CountOf(*plan, HallType::End), 0) << "a spawn hall without an end";
}

TEST(GenerateHalls, ChildrenNeverTouchAnythingButTheirParent) {
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    GenerationScene s(seed);
    // Deep trees with many children crowd the plane, so halls often compete for the same cells.
    s.generator->options.iterationCount = 6;
    s.generator->options.maxChildCount = 4;
    const auto plan = s.generator->GenerateHalls();
    // The sum of lengths counts a shared section twice, while the plan holds a cell once, so an
    // overlap would make the two numbers differ.
    int area = 0;
    ForEachHall(*plan, [&](const Hall& h, int) { area += h.length; });
    EXPECT_EQ(plan->area(), area) << "no two halls share a section";
    // Every occupied neighbour of a section belongs to the same hall, its parent or a child.
    ForEachHall(*plan, [&](const Hall& h, int) {
      for (int k = 0; k < h.length; ++k) {
        const std::uint8_t mask = plan->GetSectionNeighbourMask(h.Section(k));
        // Counts the set bits of the mask, one bit for each direction with an occupied neighbour.
        int ways = 0;
        for (int b = 0; b < 4; ++b) ways += (mask >> b) & 1;
        // A section touches the one before it and the one after it in its hall, and section 0 also
        // touches the parent. The middle of a three-section hall with one child on it expects 1 +
        // 1 + 1 = 3, and its last section without children expects 1.
        int expected = (k > 0 ? 1 : 0) + (k + 1 < h.length ? 1 : 0) + (k == 0 && h.parent);
        for (const Hall* c : h.childs)
          expected += Moved(c->startPos, Opposite(c->direction)) == h.Section(k);
        EXPECT_EQ(ways, expected) << "seed " << seed;
      }
    });
  }
}

TEST(GenerateHalls, WithoutGatesAndNoChanceTheEndIsTheLastHallOfTheDeepestDepth) {
  // Chances 0 and 1 take the luck out of the draw, so the hall that becomes the end can be named
  // in advance.
  for (float chance : {0.0f, 1.0f}) {
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
      GenerationScene s(seed);
      s.generator->levelEndSpawnChance = chance;
      s.generator->options.minChildCount = 1;
      const auto plan = s.generator->GenerateHalls();
      // A tree that never grew past the spawn hall has no end to look for.
      if (plan->depths.size() < 2) continue;
      const std::vector<Hall*>& deepest = plan->depths.back();
      // At chance 1 the first hall of the deepest depth already wins the draw. At chance 0 none
      // wins, and the end falls to the last hall so that the plan still gets one.
      const Hall* expected = chance == 0 ? deepest.back() : deepest.front();
      EXPECT_EQ(expected->type, HallType::End) << "seed " << seed << " chance " << chance;
      EXPECT_EQ(CountOf(*plan, HallType::End), 1);
    }
  }
}

TEST(GenerateHalls, WithRedAndGreenGatesTheKeysLieWhereTheyCanBeReachedInTurn) {
  // The checks inside the walk hold trivially for a plan without keys or branches, so this count
  // shows that enough plans really put them to the test.
  int plansWithEveryKey = 0;
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    GenerationScene s(seed);
    Difficulty& o = s.generator->options;
    o.iterationCount = 5;
    o.minChildCount = 1;
    o.spawnRedGate = o.spawnGreenGate = o.spawnPowerUps = true;
    const auto plan = s.generator->GenerateHalls();
    ForEachHall(*plan, [&](const Hall& h, int) {
      const bool room =
          h.type == HallType::RedKey || h.type == HallType::GreenKey || h.type == HallType::PowerUp;
      if (room) {
        EXPECT_TRUE(h.childs.empty()) << "rooms are dead ends";
      }
      // A hall whose key type differs from its parent's is the first one behind a gate.
      const bool opensBranch = h.parent && h.keyType != h.parent->keyType;
      if (opensBranch && h.length == 1) {
        EXPECT_NE(h.type, HallType::RedKey) << "a one-section gate hall has no room for a key";
        EXPECT_NE(h.type, HallType::GreenKey);
        EXPECT_NE(h.type, HallType::End);
      }
      if (h.type == HallType::End) {
        EXPECT_EQ(h.keyType, Key::Red) << "the end is behind the red gate";
        EXPECT_TRUE(h.childs.empty());
      }
      if (h.type == HallType::RedKey) {
        // Together with the checks around it this fixes the order of play: green key in the open,
        // green gate, red key, red gate, end.
        EXPECT_EQ(h.keyType, Key::Green) << "the red key is in the green branch";
      }
      if (h.type == HallType::GreenKey) {
        EXPECT_EQ(h.keyType, Key::None) << "the green key is outside every branch";
      }
    });
    EXPECT_EQ(CountOf(*plan, HallType::End), plan->endSpawned ? 1 : 0);
    // The flag has to agree with the halls: a set flag fails when the plan holds no red key room,
    // and also when it holds two.
    EXPECT_EQ(plan->redKeySpawned, CountOf(*plan, HallType::RedKey) == 1);
    EXPECT_EQ(plan->greenKeySpawned, CountOf(*plan, HallType::GreenKey) == 1);
    plansWithEveryKey += CandidateChoice::HoldsEveryKey(*plan, o);
  }
  EXPECT_GT(plansWithEveryKey, 5) << "deep trees often hold both branches and both keys";
}

TEST(GenerateHalls, AGreenBranchWithoutRedGatesMayHoldARedKeyThatIsNeverStamped) {
  bool found = false;
  for (std::uint64_t seed = 1; seed <= 80 && !found; ++seed) {
    GenerationScene s(seed);
    Difficulty& o = s.generator->options;
    o.iterationCount = 5;
    o.minChildCount = 1;
    // Only green gates are switched on, so a red key can turn up in the green branch while no red
    // branch exists to use it.
    o.spawnGreenGate = true;
    const auto plan = s.generator->GenerateHalls();
    // Most of the meaning lies in plans that did hide a red key; others are passed over until a
    // seed gives one.
    if (!plan->redKeySpawned) continue;
    found = true;
    EXPECT_FALSE(plan->redBranchSpawned);
    ASSERT_TRUE(s.generator->Apply(*plan));
    EXPECT_TRUE(PointsOf(*s.scene, Type::KeyRed).empty()) << "no red branch, no red key";
    // Start points prove that the plan was stamped, so the lack of a red key above is not just an
    // empty scene.
    EXPECT_FALSE(PointsOf(*s.scene, Type::Player).empty());
  }
  EXPECT_TRUE(found) << "some seed hides a red key in the green branch";
}

// Hand-made candidates of a given area and flags.
std::shared_ptr<GeneratedLevel> Candidate(LevelGenerator& g, int area, bool everyKey) {
  auto plan = std::make_shared<GeneratedLevel>(g);
  // One straight hall makes the area equal to its length, so a case can ask for any area directly.
  plan->WriteHall(MakeHall({0, 0}, area, Direction::Up), false);
  // One value sets the end together with the red branch and key. Green and yellow flags are left
  // alone, and the checks that need them set them themselves.
  plan->redBranchSpawned = plan->redKeySpawned = plan->endSpawned = everyKey;
  return plan;
}

TEST(CandidateChoice, TakesTheLargestPlanThatCanBeFinishedAndNothingElse) {
  GenerationScene s;
  struct Case {
    const char* what;
    bool redGate;
    std::vector<std::pair<int, bool>> candidates;  // area, an end and every key
    int chosen;                                    // -1: none
  };
  // In the third case areas 6 and 7 lack an end and keys, so the plan of area 2 wins although it
  // is the smallest.
  const Case cases[] = {
      {"equal areas: the first stays", false, {{3, true}, {3, true}}, 0},
      {"the largest", false, {{2, true}, {5, true}, {4, true}}, 1},
      {"only the second can be finished", true, {{6, false}, {2, true}, {7, false}}, 1},
      {"equal finished plans: the first stays", true, {{4, true}, {4, true}, {9, false}}, 0},
      {"the larger finished plan", true, {{4, true}, {5, true}}, 1},
      {"none can be finished: no choice", true, {{4, false}, {6, false}}, -1},
      {"without gates a plan without an end is no choice", false, {{4, true}, {6, false}}, 0},
      {"without gates none has an end: no choice", false, {{4, false}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Difficulty o;
    o.spawnRedGate = c.redGate;
    CandidateChoice choice(o);
    // Before the first offer there is nothing to choose.
    EXPECT_EQ(choice.Chosen(), nullptr);
    // Keeps the plans in the order they were offered, so the choice is compared by pointer. That
    // tells two plans of equal area apart, which comparing areas could not.
    std::vector<std::shared_ptr<GeneratedLevel>> made;
    for (const auto& [area, keys] : c.candidates) {
      made.push_back(Candidate(*s.generator, area, keys));
      choice.Offer(made.back());
    }
    if (c.chosen < 0)
      EXPECT_EQ(choice.Chosen(), nullptr);
    else
      EXPECT_EQ(choice.Chosen(), made[static_cast<std::size_t>(c.chosen)]);
  }
  // Green and yellow gates ask for their own branches and keys as well.
  Difficulty o;
  o.spawnRedGate = o.spawnGreenGate = true;
  const auto plan = Candidate(*s.generator, 2, true);
  // The plan has its end, red branch and red key, but the options now ask for green as well.
  EXPECT_FALSE(CandidateChoice::HoldsEveryKey(*plan, o));
  plan->greenBranchSpawned = plan->greenKeySpawned = true;
  EXPECT_TRUE(CandidateChoice::HoldsEveryKey(*plan, o));
  o.spawnYellowGate = true;
  plan->yellowKeySpawned = true;
  EXPECT_FALSE(CandidateChoice::HoldsEveryKey(*plan, o)) << "a key without its branch";
  plan->yellowBranchSpawned = true;
  EXPECT_TRUE(CandidateChoice::HoldsEveryKey(*plan, o));
  plan->endSpawned = false;
  EXPECT_FALSE(CandidateChoice::HoldsEveryKey(*plan, o)) << "every key, but nothing to unlock";
}

TEST(Generate, RunsOneCandidatePerFrameThenStampsAndAnnouncesOnce) {
  GenerationScene s(11);
  s.generator->options.sampleCount = 4;
  int raised = 0;
  s.generator->OnLevelGenerated.Subscribe([&] {
    ++raised;
    EXPECT_GT(s.level->size.x, 0) << "the level is in the grid when the event comes";
  });
  const eng::TaskHandle task = s.generator->StartTask(s.generator->Generate());
  EXPECT_TRUE(s.generator->IsGenerating());
  // Starting the task makes no candidate yet; the work begins with the first frame.
  EXPECT_EQ(s.generator->Progress(), 0);
  int frames = 0;
  float lastProgress = 0;
  // The cap turns a task that never ends into a failed count instead of a hanging test.
  while (!task.Done() && frames < 50) {
    // Checked before each step, so an event that comes before the task's last frame is caught.
    EXPECT_EQ(raised, 0);
    s.Frame();
    ++frames;
    EXPECT_GE(s.generator->Progress(), lastProgress);
    lastProgress = s.generator->Progress();
  }
  // Four frames make one candidate each, and the fifth stamps the chosen plan and raises the
  // event.
  EXPECT_EQ(frames, 4 + 1);
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(s.generator->IsGenerating());
  EXPECT_EQ(s.generator->Progress(), 1);
  EXPECT_EQ(PointsOf(*s.scene, Type::Player).size(), 4u);
  // Further frames after the end must not raise the event again.
  s.Frame(3);
  EXPECT_EQ(raised, 1);
}

TEST(Generate, ASampleCountBelowOneIsLoggedAndOneCandidateIsMade) {
  GenerationScene s(12);
  s.generator->options.sampleCount = 0;
  // The capture has to exist before the task runs, or the message would be missed.
  eng::LogCapture log;
  int raised = 0;
  s.generator->OnLevelGenerated.Subscribe([&] { ++raised; });
  const eng::TaskHandle task = s.generator->StartTask(s.generator->Generate());
  // A count of 0 is treated as 1, so one candidate frame and one stamping frame are enough and the
  // third is spare.
  s.Frame(3);
  EXPECT_TRUE(task.Done());
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(log.Contains("sampleCount 0 is below 1"));
}

TEST(Generate, OptionsThatNeverMakeAnEndStampNothing) {
  // The root alone: a spawn hall and nothing to reach, whatever the seed.
  GenerationScene s(14);
  s.generator->options.iterationCount = 1;
  s.generator->options.sampleCount = 3;
  int raised = 0;
  s.generator->OnLevelGenerated.Subscribe([&] { ++raised; });
  eng::LogCapture log;
  const eng::TaskHandle task = s.generator->StartTask(s.generator->Generate());
  int frames = 0;
  while (!task.Done() && frames++ < 3 + LevelGenerator::kMaxExtraCandidates + 5) s.Frame();
  // The three samples and all the extra candidates take a frame each, and one more frame gives up.
  // The counter does not rise once the task is done, so it equals the frames run; the loop allows
  // a few more so that a late finish shows as a wrong number.
  EXPECT_EQ(frames, 3 + LevelGenerator::kMaxExtraCandidates + 1);
  // Giving up has to end the generating state too, or a caller waiting for it would wait forever.
  EXPECT_FALSE(s.generator->IsGenerating());
  EXPECT_EQ(raised, 0);
  EXPECT_TRUE(log.Contains("has an end and every key; these options make no level"));
  EXPECT_EQ(s.level->size, (Vector2Int{0, 0})) << "nothing stamped";
  EXPECT_TRUE(PointsOf(*s.scene, Type::Player).empty());
}

TEST(Generate, WhenNoCandidateCanBeFinishedMoreAreMadeUntilOneCan) {
  // One candidate a frame: at the difficulty of the last table row, single candidates often
  // lack a branch or a key, so a generation of one sample makes more before it stamps.
  int extra = 0;
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    GenerationScene s(seed);
    s.generator->options = DefaultCoopDifficulties().back().options;
    s.generator->options.sampleCount = 1;
    int raised = 0;
    s.generator->OnLevelGenerated.Subscribe([&] { ++raised; });
    const eng::TaskHandle task = s.generator->StartTask(s.generator->Generate());
    int frames = 0;
    while (!task.Done() && frames++ < 1000) s.Frame();
    ASSERT_EQ(raised, 1) << seed;
    // Two frames are the least: one for the single sample and one for stamping. A run of 5 frames
    // therefore made 3 extra candidates.
    extra += frames - 2;
    EXPECT_EQ(PointsOf(*s.scene, Type::Checkpoint).size(), 1u) << seed;
    // This difficulty uses all three gate colours, so each key must lie in the stamped level
    // exactly once.
    for (Type key : {Type::KeyRed, Type::KeyGreen, Type::KeyYellow})
      EXPECT_EQ(PointsOf(*s.scene, key).size(), 1u) << seed;
  }
  EXPECT_GT(extra, 0) << "some seeds needed more than their one candidate";
}

TEST(Generate, TheSameSeedMakesTheSameLevel) {
  auto make = [](std::uint64_t seed) {
    // Each call has its own scene, so nothing carries over from one level to the next.
    GenerationScene s(seed);
    s.generator->options = DefaultCoopDifficulties().back().options;
    s.generator->StartTask(s.generator->Generate());
    // One frame per sample, one for stamping and one to spare.
    s.Frame(s.generator->options.sampleCount + 2);
    return eng::json::Write(s.level->ConvertToJson(), -1);
  };
  EXPECT_EQ(make(21), make(21));
  // Different seeds must differ; this also rules out that the line above compared two empty
  // levels.
  EXPECT_NE(make(21), make(22));
}

TEST(Apply, EnemySpawnPointsGetPowerUpsByTheirChance) {
  for (float chance : {0.0f, 1.0f}) {
    SCOPED_TRACE(chance);
    GenerationScene s(13);
    Difficulty& o = s.generator->options;
    o.minEnemySpawnRadius = 0;  // many posts
    o.iterationCount = 3;
    o.minChildCount = 1;
    o.spawnEnemiesWithPowerUps = true;
    s.generator->enemyPowerUpSpawnChance = chance;
    ASSERT_TRUE(s.generator->Apply(*s.generator->GenerateHalls()));
    const auto enemies = PointsOf(*s.scene, Type::Enemy);
    ASSERT_FALSE(enemies.empty());
    for (const SpawnPoint* p : enemies) {
      // A mix of set and unset flags counts as neither all nor none, so it fails at both chances.
      const bool all = p->powerUpHealth && p->powerUpSpeed && p->powerUpBullet && p->powerUpBombs;
      const bool none =
          !p->powerUpHealth && !p->powerUpSpeed && !p->powerUpBullet && !p->powerUpBombs;
      EXPECT_TRUE(chance == 1 ? all : none);
    }
    // Other spawn points keep their own flags.
    for (const SpawnPoint* p : PointsOf(*s.scene, Type::Player)) EXPECT_TRUE(p->powerUpHealth);
  }
}

TEST(CoopDifficulties, TheFirstEntryHoldingTheLevelWins) {
  std::vector<CoopDifficulty> table(3);
  // The sample count serves as a label that tells which entry was found. Both ends of a range are
  // included, so level 2 lies in the first two entries and the first one wins with 10.
  table[0] = {0, 2, {}};
  table[0].options.sampleCount = 10;
  table[1] = {2, 5, {}};
  table[1].options.sampleCount = 20;
  table[2] = {7, 7, {}};
  table[2].options.sampleCount = 30;
  const std::pair<int, int> cases[] = {{0, 10}, {2, 10}, {3, 20}, {5, 20}, {7, 30}};
  for (const auto& [level, samples] : cases) {
    const Difficulty* d = FindCoopDifficulty(table, level);
    ASSERT_NE(d, nullptr) << level;
    EXPECT_EQ(d->sampleCount, samples) << level;
  }
  // One level below the table, one in the gap between 5 and 7, and one above the last entry.
  for (int level : {-1, 6, 8}) EXPECT_EQ(FindCoopDifficulty(table, level), nullptr) << level;
  EXPECT_EQ(FindCoopDifficulty({}, 0), nullptr);
}

TEST(CoopDifficulties, TheShippedTableCoversEveryLevelWithUsableOptions) {
  const std::vector<CoopDifficulty> table = DefaultCoopDifficulties();
  // The large levels check that the last row has no practical upper limit.
  for (int level : {0, 1, 2, 4, 5, 9, 10, 100, 100000}) {
    const Difficulty* d = FindCoopDifficulty(table, level);
    ASSERT_NE(d, nullptr) << level;
    EXPECT_GE(d->sampleCount, 1);
    EXPECT_GE(d->minHallLength, 1);
    EXPECT_LE(d->minHallLength, d->maxHallLength);
    EXPECT_LE(d->minChildCount, d->maxChildCount);
    // Red gates need a tree deep enough for the red branch (it starts at depth 2).
    if (d->spawnRedGate) {
      // Iterations n give depths 0 to n - 1 at most, so with 2 the tree would stop at depth 1.
      EXPECT_GE(d->iterationCount, 3);
    }
  }
}

}  // namespace
}  // namespace game::generation_test
