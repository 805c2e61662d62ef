// How an enemy chooses and keeps its target, and when it asks its agent for a new path.
#include <gtest/gtest.h>

#include "enemy_fixture.h"

namespace game::enemy_test {
namespace target {

struct ChoiceCase {
  const char* name;
  eng::Vec2 first, second;  // the players, in scene order
  std::size_t expected;     // index of the player chosen
};

class TargetChoice : public ::testing::TestWithParam<ChoiceCase> {};

// The enemy stands at (6, 4.5) and both players lie along the same row, so that mirrored
// positions give exactly equal hit distances.
TEST_P(TargetChoice, TheNearestSeenPlayerWinsAndATieGoesToTheEarlierOne) {
  const ChoiceCase& c = GetParam();
  EnemyScene s(
      Level(Room(12, 8), {Entity("Player", c.first.x, c.first.y),
                          Entity("Player", c.second.x, c.second.y), Entity("Enemy", 6.0f, 4.5f)}));
  s.Frame();  // the first target update runs in the enemy's first frame
  ASSERT_EQ(s.Players().size(), 2u);
  EXPECT_EQ(s.Driver().currentTarget.Get(), s.Players()[c.expected]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetChoice,
    ::testing::Values(ChoiceCase{"TieFirstOnTheLeft", {2.0f, 4.5f}, {10.0f, 4.5f}, 0},
                      ChoiceCase{"TieFirstOnTheRight", {10.0f, 4.5f}, {2.0f, 4.5f}, 0},
                      ChoiceCase{"LaterOneNearer", {1.5f, 4.5f}, {9.0f, 4.5f}, 1},
                      ChoiceCase{"EarlierOneNearer", {3.5f, 4.5f}, {10.5f, 4.5f}, 0}),
    [](const auto& param) { return std::string(param.param.name); });

// A room split by a wall at column 7 that is open only along the top row.
std::vector<std::string> SplitRoom() {
  return {"WWWWWWWWWWWWWW", "WEEEEEEWEEEEEW", "WEEEEEEWEEEEEW", "WEEEEEEWEEEEEW",
          "WEEEEEEWEEEEEW", "WEEEEEEWEEEEEW", "WEEEEEEEEEEEEW", "WWWWWWWWWWWWWW"};
}

TEST(EnemyTarget, AHiddenPlayerIsNeverChosenButAChosenTargetIsKeptUntilItDies) {
  const eng::Vec2 hidden{11.5f, 2.5f};
  EnemyScene s(Level(SplitRoom(), {Entity("Player", hidden.x, hidden.y),
                                   Entity("Enemy", 3.5f, 2.5f, kFaceRight)}));
  TankController& player = *s.Player();
  EnemyScene::Shield(player);
  EnemyController& enemy = s.Driver();
  s.Seconds(3);
  EXPECT_EQ(enemy.currentTarget.Get(), nullptr) << "the wall hides the player";
  EXPECT_LT(eng::Distance(s.Enemy()->Object().Position().xy(), eng::Vec2{3.5f, 2.5f}), 0.05f)
      << "no target, no path: the enemy stays";

  // Seen once, it stays the target while hidden again.
  EnemyScene::Place(player, {5.5f, 4.5f});
  s.Seconds(1.1f);
  ASSERT_EQ(enemy.currentTarget.Get(), &player);
  EnemyScene::Place(player, hidden);
  s.Seconds(3);
  EXPECT_EQ(enemy.currentTarget.Get(), &player) << "a lost sight keeps the hunt";

  // Only its death drops it.
  EnemyScene::Unshield(player);
  player.Kill();
  ASSERT_FALSE(player.isAlive);
  s.Frame();
  EXPECT_EQ(enemy.currentTarget.Get(), nullptr);
}

TEST(EnemyTarget, WithoutPlayersTheEnemyStaysAndKeepsItsHeading) {
  EnemyScene s(Level(Room(10, 8), {Entity("Enemy", 5.5f, 3.5f, kFaceLeft)}));
  s.Seconds(2);
  EXPECT_EQ(s.Driver().currentTarget.Get(), nullptr);
  EXPECT_LT(eng::Distance(s.Enemy()->Object().Position().xy(), eng::Vec2{5.5f, 3.5f}), 0.01f);
  EXPECT_NEAR(eng::AngleDelta(s.Enemy()->Object().Rotation(), kFaceLeft), 0, 0.5f)
      << "the agent starts from the body's heading, so a standing enemy does not turn";
}

struct RepathCase {
  const char* name;
  std::vector<eng::Vec2> moves;  // each applied to the player, two seconds apart
  int requests;                  // paths asked for over the whole run
};

class Repath : public ::testing::TestWithParam<RepathCase> {};

// The enemy cannot drive (no speed), so nothing but the player's moves changes the distances.
TEST_P(Repath, APathIsAskedForOnlyWhenTheTargetLeftRadiusOfTheLastRequest) {
  const RepathCase& c = GetParam();
  eng::Vec2 at{4.5f, 2.0f};
  EnemyScene s(
      Level(Room(16, 8), {Entity("Player", at.x, at.y), Entity("Enemy", 12.5f, 4.5f, kFaceLeft)}));
  TankController& player = *s.Player();
  EnemyScene::Shield(player);
  s.Enemy()->baseSpeed = 0;
  ASSERT_EQ(s.Driver().radius, 3);
  NavAgent2d& agent = s.Agent();
  int requests = 0;
  eng::Vec3 last = agent.target;
  auto run = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      s.Frame();
      if (!(agent.target == last)) ++requests;
      last = agent.target;
    }
  };
  run(2);
  for (const eng::Vec2 move : c.moves) {
    at += move;
    EnemyScene::Place(player, at);
    run(2);
  }
  run(6);  // however long it then stands
  EXPECT_EQ(requests, c.requests);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Repath,
    ::testing::Values(RepathCase{"StandingStill", {}, 1},
                      RepathCase{"InsideRadius", {{0, 2.5f}}, 1},
                      RepathCase{"OutsideRadius", {{0, 3.5f}}, 2},
                      // Measured from the last request, not from the last update.
                      RepathCase{"TwoSmallStepsAddUp", {{0, 2.0f}, {0, 2.0f}}, 2},
                      RepathCase{"ThereAndBack", {{0, 3.5f}, {0, -3.5f}}, 3}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace target
}  // namespace game::enemy_test
