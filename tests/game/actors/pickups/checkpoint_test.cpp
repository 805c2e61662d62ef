// The story checkpoint over a real headless level: it wins the level, freezes the game and
// counts the coins up.
#include <gtest/gtest.h>

#include "game/actors/checkpoint.h"
#include "game/base/game_outcome.h"
#include "pickups_fixture.h"

namespace game::pickups_test {
namespace checkpoint {

using Menu = UIController::MenuTypes;

// The checkpoint lies four cells right of the player, so nothing touches it until a test moves a
// tank there.
std::string CheckpointRoom() {
  return Level(Room(10, 5), {Entity("Player", 2.5f, 2.5f), Entity("Checkpoint", 6.5f, 2.5f, 0)});
}

struct WinCase {
  int currentLevel;
  int maxLevel;
  Menu menu;
};

class CheckpointWin : public ::testing::TestWithParam<WinCase> {};

TEST_P(CheckpointWin, TheLastLevelEndsTheGameAndAnyOtherCompletesIt) {
  const WinCase& c = GetParam();
  ActorScene s(CheckpointRoom());
  // Set after the scene is built, because its constructor binds GameData and already runs two
  // frames, but before the tank reaches the checkpoint.
  GameData::currentLevel = c.currentLevel;
  GameData::maxLevel = c.maxLevel;
  GameData::currentScore = 250;
  // Kept as a baseline, so that the check below measures only what the win adds.
  const int coins = GameData::coinCount;
  s.Frame(5);
  EXPECT_FALSE(s.game->isGameEnd) << "not before the tank arrives";
  ActorScene::Place(*s.Player(), {6.5f, 2.5f});
  s.Frame(3);
  EXPECT_TRUE(s.game->isGameEnd);
  EXPECT_EQ(s.ui->CurrentMenu(), c.menu);
  EXPECT_EQ(s.time.timeScale, 0);
  EXPECT_EQ(GameOutcome::Get(), GameOutcome::Won);
  // The coins are the run's score over ten, added once.
  s.Frame(120);
  // A score of 250 gives 250 / 10 = 25 coins. The 120 frames are two seconds at 1/60 s, and the
  // count has to advance although the time scale is 0.
  EXPECT_EQ(GameData::coinCount, coins + 25);
  // No task left running means the count has ended, so the total above is final.
  EXPECT_EQ(s.scene->Find<Checkpoint>()->RunningTaskCount(), 0u);
}

// The pair 3 of 3 shows that the ending depends on maxLevel and not on a fixed level 30.
INSTANTIATE_TEST_SUITE_P(Levels, CheckpointWin,
                         ::testing::Values(WinCase{30, 30, Menu::END},
                                           WinCase{29, 30, Menu::COMPLETE},
                                           WinCase{1, 30, Menu::COMPLETE},
                                           WinCase{3, 3, Menu::END}));

TEST(Checkpoint, AnEnemyTankWinsNothing) {
  ActorScene s(Level(Room(10, 5), {Entity("Player", 2.5f, 2.5f), Entity("Enemy", 8.5f, 3.5f),
                                   Entity("Checkpoint", 6.5f, 2.5f, 0)}));
  // The scene keeps enemy drivers switched off, so the tank stays on the checkpoint for all three
  // frames.
  ActorScene::Place(*s.Enemy(), {6.5f, 2.5f});
  s.Frame(3);
  EXPECT_FALSE(s.game->isGameEnd);
  EXPECT_EQ(s.time.timeScale, 1);
}

TEST(Checkpoint, ADeathmatchCheckpointDoesNothing) {
  // The fixture loads the level in SINGLE mode and sets DEATHMATCH after its two starting frames,
  // so the mode has to be respected at the moment of contact.
  ActorScene s(CheckpointRoom(), GameData::GameMode::DEATHMATCH);
  ActorScene::Place(*s.Player(), {6.5f, 2.5f});
  s.Frame(3);
  EXPECT_FALSE(s.game->isGameEnd);
  EXPECT_EQ(s.time.timeScale, 1);
}

}  // namespace checkpoint
}  // namespace game::pickups_test
