// A bot knows of the other tanks only what its sight rays show: nothing behind a wall or beyond
// its sight, and a tank in sight only after its reaction time; what it saw it remembers a while.
#include <gtest/gtest.h>

#include "actor_fixture.h"
#include "game/actors/autopilot.h"
#include "game/actors/bot.h"

namespace game {
namespace bot_test {

using testing::ActorScene;
using testing::Entity;
using testing::Level;

// A long room: the player at the left; one enemy in plain sight, one behind the wall of column
// 6 (rows 4-7), one in the open beyond the bot's sight.
std::string Room() {
  std::vector<std::string> rows = testing::Room(24, 9);
  for (int y = 4; y <= 7; ++y) rows[static_cast<std::size_t>(y)][6] = 'W';
  return Level(rows, {Entity("Player", 2.5f, 2.5f, 0), Entity("Enemy", 9.5f, 2.5f),
                      Entity("Enemy", 9.5f, 6.5f), Entity("Enemy", 21.5f, 1.5f),
                      Entity("Checkpoint", 22.5f, 7.5f)});
}

TEST(Bot, KnowsOnlyWhatItsSightShowsAndReactsLate) {
  ActorScene s(Room());
  TankController& tank = *s.Player();
  tank.Object().Add<Autopilot>();
  Bot& bot = tank.Object().Add<Bot>();
  bot.skill = BotSkill::Easy;
  s.Frame(1);
  TankController* seen = s.Enemy(0);
  TankController* walled = s.Enemy(1);
  TankController* far = s.Enemy(2);
  ASSERT_TRUE(seen && walled && far);
  ASSERT_GT(eng::Distance(tank.Object().Position().xy(), far->Object().Position().xy()),
            Bot::kSightRange);

  const float reaction = Bot::LimitsOf(BotSkill::Easy).reaction;
  bot.Decide(ActorScene::kFrame);
  EXPECT_TRUE(bot.LastSeen(seen->Object()));
  EXPECT_FALSE(bot.Noticed(seen->Object())) << "not before its reaction time";
  for (float t = 0; t < reaction + 0.05f; t += ActorScene::kFrame) bot.Decide(ActorScene::kFrame);
  EXPECT_TRUE(bot.Noticed(seen->Object()));
  for (const TankController* unknown : {walled, far}) {
    EXPECT_FALSE(bot.LastSeen(unknown->Object()));
    EXPECT_FALSE(bot.Noticed(unknown->Object()));
  }

  // Out of sight, it is remembered where it was, but no longer noticed, and forgotten later.
  const eng::Vec2 where = seen->Object().Position().xy();
  ActorScene::Place(*seen, {9.5f, 6.5f});
  s.Frame(1);
  bot.Decide(ActorScene::kFrame);
  EXPECT_FALSE(bot.Noticed(seen->Object()));
  ASSERT_TRUE(bot.LastSeen(seen->Object()));
  EXPECT_EQ(*bot.LastSeen(seen->Object()), where);
  for (float t = 0; t < Bot::kMemory + 0.1f; t += ActorScene::kFrame)
    bot.Decide(ActorScene::kFrame);
  EXPECT_FALSE(bot.LastSeen(seen->Object()));
}

}  // namespace bot_test
}  // namespace game
