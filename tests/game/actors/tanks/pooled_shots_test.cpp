// Shots come from the pools: once they are warm no scene object is made or destroyed per shot,
// and a pool that runs dry grows by one copy that the shooting task still finds.
#include <gtest/gtest.h>

#include "actor_fixture.h"

namespace game {
namespace pooled_shots_test {

using testing::ActorScene;
using testing::Entity;
using testing::Level;
using testing::Room;

TEST(PooledShots, NoObjectIsMadeOrDestroyedPerShotOncePoolsAreWarm) {
  // Four tanks firing at walls and ricochet walls, with hits, sounds and bursts.
  ActorScene s(Level({"WWWWWWWWWWWW", "WEEEEEEEEEEW", "WEEEEEEEEEEW", "WEEEEEEEEEEW",
                      "WEEEEEEEEEEW", "WRRRRRRRRRRW", "WWWWWWWWWWWW"},
                     {Entity("Enemy", 2.5f, 1.5f), Entity("Enemy", 5.5f, 1.5f, 180),
                      Entity("Enemy", 8.5f, 2.5f, 90), Entity("Enemy", 10.5f, 3.5f, 270)}));
  auto tanks = s.Tanks("Enemy");
  // At four shots a second each tank can fire about 32 times in the 8 measured seconds, some 128
  // in all, so the floor of 50 ended shots below leaves a wide margin.
  for (auto* t : tanks) t->shootDelay = 0.25f;
  auto shootAll = [&](float seconds) {
    // Shoot is called in every frame and shootDelay decides which calls fire; 4 seconds are 240
    // frames.
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      for (auto* t : tanks) t->Shoot();
      s.Frame();
    }
  };
  shootAll(4);  // warm-up
  const auto objects = s.scene->ObjectCount();
  // endedCount is a running total shared by all bullets, so only the difference from here on
  // counts for the measured part.
  const auto ended = Bullet::endedCount;
  shootAll(8);
  EXPECT_GT(Bullet::endedCount - ended, 50u) << "many shots ended in between";
  EXPECT_EQ(s.scene->ObjectCount(), objects);
}

TEST(PooledShots, AFullBulletPoolGrowsAndTheShotTakesTheNewCopy) {
  ActorScene s(Level(Room(40, 40), {Entity("Enemy", 20.5f, 20.5f)}));
  TankController& tank = *s.Enemy();
  tank.shootDelay = 0;
  // Relies on the bullets' pool being the first in the list; a new order of the pools would make
  // this count another one.
  const auto copies = PoolManager::pools()[0].ferula->objects().size();
  // No frame runs in this loop, so no bullet can end and go back. The first shots use up the
  // pool's copies and the last three each have to add one.
  for (std::size_t i = 0; i < copies + 3; ++i) {
    tank.Shoot();
    eng::SceneObject* last = PoolManager::GetLastObject("Bullet");
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->ActiveSelf());
    // The creator is set by the shot, so this shows that the tank found and set up the very copy
    // the pool handed out, new ones included.
    EXPECT_EQ(last->Get<Bullet>()->creator.Get(), &tank.Object());
    tank.Object().SetRotation(static_cast<float>(i) * 7.0f);
    // Time stands still without frames, so the timer is cleared by hand to let the next shot
    // through.
    tank.shootTimer = 0;
  }
  EXPECT_EQ(PoolManager::pools()[0].ferula->objects().size(), copies + 3);
  EXPECT_EQ(s.Bullets().size(), copies + 3);
}

}  // namespace pooled_shots_test
}  // namespace game

namespace game {
namespace pooled_shots_test {

TEST(PooledShots, ReloadingTheLevelMidFightGivesEverythingBackAndStartsAfresh) {
  using testing::ActorScene;
  ActorScene s(testing::Level(testing::Room(14, 8), {testing::Entity("Player", 3.5f, 3.5f),
                                                     testing::Entity("Enemy", 10.5f, 3.5f)}));
  TankController* first = s.Player();
  first->AddPowerUp(TankController::PowerUp::BULLET, 1);
  first->Shoot();
  // An explosion beside the bullet gives the reload copies from more than one pool to take back.
  s.game->MakeExplosion({7, 5}, nullptr);
  s.Frame(5);
  EXPECT_FALSE(s.Bullets().empty());
  ASSERT_TRUE(s.level->LoadFile((s.root / "level.json").string()));
  EXPECT_TRUE(s.Bullets().empty()) << "every pooled copy went back";
  EXPECT_EQ(s.ActiveCopies("Explode"), 0);
  s.Frame(3);
  // The reload makes the tanks anew, so the pointer in first must not be used from here on; the
  // player and the enemy are looked up again.
  TankController* again = s.Player();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isAlive);
  EXPECT_FALSE(again->HavePowerUp(TankController::PowerUp::BULLET));
  ActorScene::Place(*again, {3.5f, 3.5f}, -90);  // facing the enemy
  again->Shoot();
  EXPECT_EQ(s.Bullets().size(), 1u);
  // The enemy stands 7 units away along x, which the bullet covers well within 1.5 seconds.
  s.Seconds(1.5f);
  EXPECT_FALSE(s.Enemy()->isAlive) << "the new tank's bullet works as before";
}

}  // namespace pooled_shots_test
}  // namespace game
