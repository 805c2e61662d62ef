// Fast small bodies do not pass through walls or thin moving bodies.
#include <gtest/gtest.h>

#include "physics_fixture.h"

using namespace eng;

namespace {

// Fires a bullet-like circle (radius 0.1) from x = -5 along +x at `speed`, one frame of 1/60 s
// at a time, and reports the largest x its centre reached.
struct Shot {
  float maxX = -1e9f;
  int begins = 0;
};

Shot Fire(PhysicsFixture& f, float speed, bool bulletFlag, int frames = 120) {
  SceneObject& bullet = f.Ball("bullet", {-5, 0.3f}, 0.1f, {speed, 0});
  bullet.Get<Body>()->SetContinuous(bulletFlag);
  auto& log = bullet.Add<ContactLog>();
  Shot shot;
  for (int i = 0; i < frames; ++i) {
    f.scene.Frame(1.0f / 60.0f, false);
    shot.maxX = std::max(shot.maxX, bullet.Position().x);
  }
  shot.begins = static_cast<int>(log.begins.size());
  return shot;
}

}  // namespace

TEST(Bullet, DoesNotTunnelThroughAOneTileWall) {
  PhysicsFixture f;
  f.Wall("wall", {0.5f, 0}, {1, 3});  // the tile from x = 0 to 1
  Shot shot = Fire(f, 40, true);
  EXPECT_EQ(shot.begins, 1);
  EXPECT_LT(shot.maxX, 0.0f) << "never got inside the wall";
}

TEST(Bullet, DoesNotTunnelThroughAThinWallNearTheStepLimit) {
  // 90 units/s is 1.8 units per 50 Hz step, just under Box2D's 2-unit cap per step.
  PhysicsFixture f;
  f.Wall("thin", {0.025f, 0}, {0.05f, 3});
  Shot shot = Fire(f, 90, true);
  EXPECT_EQ(shot.begins, 1);
  EXPECT_LT(shot.maxX, 0.0f);
}

TEST(Bullet, FlagStopsTunnellingThroughAThinMovingBody) {
  // Against a dynamic body only the bullet flag gives continuous collision.
  for (bool flag : {true, false}) {
    PhysicsFixture f;
    SceneObject& plate = f.scene.CreateObject("plate");
    plate.SetPosition(Vec2{0, 0.3f});
    plate.Add<Body>().SetVelocity({-1, 0});
    plate.Add<BoxCollider>(Vec2{0.05f, 3});
    Shot shot = Fire(f, 90, flag, 20);
    if (flag) {
      EXPECT_EQ(shot.begins, 1);
      EXPECT_LT(shot.maxX, plate.Position().x);
    } else {
      EXPECT_GT(shot.maxX, 1.0f) << "without the flag it passes (why bullets need it)";
    }
  }
}
