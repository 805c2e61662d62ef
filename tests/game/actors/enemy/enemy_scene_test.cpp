// An enemy in a small level, as a player meets it: it sees the player's tank across the room,
// drives at it along its path and shoots it.
#include <gtest/gtest.h>

#include "enemy_fixture.h"

namespace game::enemy_test {
namespace scene {

TEST(EnemyInALevel, DrivesTowardsThePlayersTankAndShootsIt) {
  const eng::Vec2 start{14.5f, 6.5f};
  EnemyScene s(
      Level(Room(18, 9), {Entity("Player", 3.5f, 4.5f), Entity("Enemy", start.x, start.y)}));
  TankController& player = *s.Player();
  TankController& enemy = *s.Enemy();
  const eng::Vec2 target = player.Object().Position().xy();
  const float away = eng::Distance(start, target);
  float nearest = away;
  int frames = 0;
  for (; frames < 15 * 60 && player.isAlive; ++frames) {
    s.Frame();
    nearest = std::min(nearest, eng::Distance(enemy.Object().Position().xy(), target));
  }
  EXPECT_FALSE(player.isAlive) << "still alive after " << frames / 60 << " s";
  EXPECT_TRUE(enemy.isAlive);
  EXPECT_LT(nearest, away - 2) << "the enemy drove towards the player";
  EXPECT_EQ(s.ui->CurrentMenu(), UIController::MenuTypes::RETRY);
}

TEST(EnemyInALevel, AnEnemyMadeByASpawnPointHuntsToo) {
  EnemyScene s(Level(Room(18, 9), {Entity("Player", 3.5f, 4.5f),
                                   Entity("Respawn", 14.5f, 4.5f, 0,
                                          "Enemy;True;0.5;1;False;False;False;False;0")}));
  TankController& player = *s.Player();
  EnemyScene::Shield(player);
  s.Seconds(1);
  ASSERT_NE(s.Enemy(), nullptr) << "the point made its enemy";
  s.Seconds(1.5f);
  EXPECT_EQ(s.Driver().currentTarget.Get(), &player);
  EXPECT_LT(s.Enemy()->Object().Position().x, 14.0f) << "and it drives";
}

TEST(EnemyInALevel, OffTheHostTheEnemyDoesNotThink) {
  // In a network game without this peer hosting, the host's copy drives the enemy.
  EnemyScene s(
      Level(Room(18, 9), {Entity("Player", 3.5f, 4.5f), Entity("Enemy", 8.5f, 4.5f, kFaceLeft)}));
  EnemyScene::Shield(*s.Player());
  GameData::isMultiplayer = true;
  s.Seconds(2);
  EXPECT_EQ(s.Driver().currentTarget.Get(), nullptr);
  EXPECT_TRUE(s.Bullets().empty());
  EXPECT_LT(eng::Distance(s.Enemy()->Object().Position().xy(), eng::Vec2{8.5f, 4.5f}), 0.01f);
}

}  // namespace scene
}  // namespace game::enemy_test
