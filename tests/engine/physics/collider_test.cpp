// Colliders: which body they ride on, their own static body, scale, offsets, on and off.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "physics_fixture.h"

using namespace eng;

namespace {

float HitDistance(PhysicsFixture& f, Vec2 from, Vec2 dir) {
  auto hit = f.world.Raycast(from, dir);
  return hit ? hit->distance : -1;
}

}  // namespace

TEST(Collider, ChildColliderRidesOnTheParentBody) {
  PhysicsFixture f;
  SceneObject& tank = f.scene.CreateObject("tank");
  Body& body = tank.Add<Body>();
  SceneObject& turret = f.scene.CreateObject("turret", &tank);
  turret.SetLocalPosition({2, 0, 0});
  auto& c = turret.Add<CircleCollider>(0.5f);
  EXPECT_EQ(c.AttachedBody(), &body);
  EXPECT_EQ(&c.ContactObject(), &tank);
  EXPECT_NEAR(body.Mass(), 3.14159f * 0.25f, 1e-3f);
  auto hit = f.world.Raycast({2, 5}, {0, -1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &tank);
  EXPECT_EQ(hit->collider, &c);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
  // The child moves with the body.
  body.SetVelocity({0, 1});
  f.Steps(50);
  EXPECT_NEAR(turret.Position().y, 1.0f, 1e-3f);
  EXPECT_NEAR(HitDistance(f, {2, 5}, {0, -1}), 3.5f, 1e-3f);
}

TEST(Collider, ChildMovedRelativeToItsBodyIsRebuilt) {
  PhysicsFixture f;
  SceneObject& tank = f.scene.CreateObject("tank");
  tank.Add<Body>(Body::Type::Kinematic);
  SceneObject& part = f.scene.CreateObject("part", &tank);
  part.Add<BoxCollider>(Vec2{1, 1});
  part.SetLocalPosition({0, 2, 0});
  EXPECT_NEAR(HitDistance(f, {0, 10}, {0, -1}), 7.5f, 1e-4f);
}

TEST(Collider, WithoutABodyItIsStaticAndFollowsItsObject) {
  PhysicsFixture f;
  SceneObject& wall = f.Wall("wall", {3, 0}, {1, 1});
  auto* c = wall.Get<BoxCollider>();
  EXPECT_EQ(c->AttachedBody(), nullptr);
  EXPECT_TRUE(c->IsAttached());
  EXPECT_NEAR(HitDistance(f, {0, 0}, {1, 0}), 2.5f, 1e-4f);
  wall.SetPosition(Vec2{6, 0});
  EXPECT_NEAR(HitDistance(f, {0, 0}, {1, 0}), 5.5f, 1e-4f);
  wall.SetRotation(45);  // a diamond: its corner points at the ray
  EXPECT_NEAR(HitDistance(f, {0, 0}, {1, 0}), 6 - std::sqrt(0.5f), 1e-3f);
}

TEST(Collider, ABodyAddedLaterTakesOverTheCollider) {
  PhysicsFixture f;
  SceneObject& o = f.Wall("crate", {0, 0}, {1, 1});
  Body& body = o.Add<Body>();
  EXPECT_EQ(o.Get<BoxCollider>()->AttachedBody(), &body);
  body.SetVelocity({2, 0});
  f.Steps(50);
  EXPECT_NEAR(o.Position().x, 2.0f, 1e-3f);
}

TEST(Collider, DestroyingOnlyTheBodyLeavesAStaticCollider) {
  PhysicsFixture f;
  SceneObject& ball = f.Ball("ball", {0, 0}, 0.5f, {1, 0});
  f.Steps(10);
  f.scene.Destroy(*ball.Get<Body>());
  f.Frames(1);
  auto* c = ball.Get<CircleCollider>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->AttachedBody(), nullptr);
  EXPECT_TRUE(c->IsAttached());
  const float x = ball.Position().x;
  f.Steps(10);
  EXPECT_FLOAT_EQ(ball.Position().x, x);
  EXPECT_NEAR(HitDistance(f, {x - 3, 0}, {1, 0}), 2.5f, 1e-4f);
}

TEST(Collider, ScaleAndOffsetShapeIt) {
  struct Case {
    Vec3 scale;
    Vec2 offset;
    float expected;  // distance from (-5, 0) along +x
  };
  for (Case c :
       {Case{{1, 1, 1}, {0, 0}, 4.5f}, Case{{2, 2, 1}, {0, 0}, 4.0f}, Case{{1, 3, 1}, {0, 0}, 3.5f},
        Case{{1, 1, 1}, {1, 0}, 5.5f}, Case{{2, 1, 1}, {1, 0}, 6.0f}}) {
    PhysicsFixture f;
    SceneObject& o = f.scene.CreateObject("o");
    o.Add<CircleCollider>(0.5f, c.offset);
    o.SetLocalScale(c.scale);  // after creation: picked up before the next query
    EXPECT_NEAR(HitDistance(f, {-5, 0}, {1, 0}), c.expected, 1e-4f)
        << c.scale.x << "," << c.scale.y << " offset " << c.offset.x;
  }
}

TEST(Collider, BoxOnAChildTurnsWithIt) {
  PhysicsFixture f;
  SceneObject& root = f.scene.CreateObject("root");
  root.Add<Body>(Body::Type::Static);
  SceneObject& child = f.scene.CreateObject("child", &root);
  child.Add<BoxCollider>(Vec2{4, 0.2f});
  EXPECT_NEAR(HitDistance(f, {0, 5}, {0, -1}), 4.9f, 1e-4f);
  child.SetLocalRotation(90);  // now 4 tall
  EXPECT_NEAR(HitDistance(f, {0, 5}, {0, -1}), 3.0f, 1e-4f);
}

TEST(Collider, EnabledFlagAddsAndRemovesItsShapes) {
  PhysicsFixture f;
  SceneObject& wall = f.Wall("wall", {3, 0}, {1, 1});
  auto* c = wall.Get<BoxCollider>();
  c->SetEnabled(false);
  EXPECT_FALSE(c->IsAttached());
  EXPECT_LT(HitDistance(f, {0, 0}, {1, 0}), 0);
  c->SetEnabled(true);
  EXPECT_NEAR(HitDistance(f, {0, 0}, {1, 0}), 2.5f, 1e-4f);
}

TEST(Collider, SizeChangesApplyAtOnce) {
  PhysicsFixture f;
  SceneObject& ball = f.Ball("ball", {0, 0}, 0.5f);
  ball.Get<CircleCollider>()->SetRadius(1.5f);
  EXPECT_NEAR(HitDistance(f, {-5, 0}, {1, 0}), 3.5f, 1e-4f);
  SceneObject& wall = f.Wall("wall", {0, 10}, {1, 1});
  wall.Get<BoxCollider>()->SetSize({1, 4});
  EXPECT_NEAR(HitDistance(f, {0, 20}, {0, -1}), 8.0f, 1e-4f);
}

TEST(Collider, TriggerFlagChangesTheKindOfContact) {
  PhysicsFixture f;
  SceneObject& wall = f.Wall("wall", {0, 0}, {1, 4});
  auto& log = wall.Add<ContactLog>();
  wall.Get<BoxCollider>()->SetTrigger(true);
  SceneObject& ball = f.Ball("ball", {-3, 0}, 0.4f, {5, 0});
  f.Steps(50);
  EXPECT_EQ(log.triggerBegins.size(), 1u);
  EXPECT_EQ(log.begins.size(), 0u);
  EXPECT_GT(ball.Position().x, 1.0f);
}

// Own static bodies are built at the next sync, where their objects stand by then; one removed
// before that never reaches Box2D, and a query or a step sees every one of them.
TEST(Collider, OwnStaticBodiesAreBuiltAtTheNextSync) {
  PhysicsFixture f;
  const int before = f.world.Native().GetBodyCount();
  SceneObject& gone = f.Wall("gone", {3, 0}, {1, 1});
  SceneObject& moved = f.Wall("moved", {3, 0}, {1, 1});
  moved.SetPosition(Vec2{5, 0});
  moved.SetLocalScale({2, 2, 1});
  EXPECT_EQ(f.world.Native().GetBodyCount(), before);
  f.scene.DestroyNow(gone);
  EXPECT_TRUE(moved.Get<BoxCollider>()->IsAttached());
  // The ray cast syncs first: the moved, scaled wall is there, the removed one never was.
  EXPECT_NEAR(HitDistance(f, {0, 0}, {1, 0}), 4.0f, 1e-4f);
  EXPECT_EQ(f.world.Native().GetBodyCount(), before + 1);

  // A ball rolling into a wall made in the same frame stops at it in the step.
  SceneObject& ball = f.Ball("ball", {-3, 0}, 0.5f, {6, 0});
  auto& log = ball.Add<ContactLog>();
  f.Wall("stop", {-1, 0}, {1, 1});
  f.Steps(30);
  EXPECT_EQ(log.begins.size(), 1u);
  EXPECT_LT(ball.Position().x, -1.9f);

  // Switched off before it was built, then on again: built once, where it is.
  SceneObject& flick = f.Wall("flick", {0, 3}, {1, 1});
  flick.Get<BoxCollider>()->SetEnabled(false);
  flick.Get<BoxCollider>()->SetEnabled(true);
  EXPECT_NEAR(HitDistance(f, {0, 6}, {0, -1}), 2.5f, 1e-4f);
  EXPECT_EQ(f.world.Native().GetBodyCount(), before + 3 + 1);  // walls and the ball
}

// A removed static wall that touches nothing leaves Box2D at the next sync (with the next
// level's new walls); no query or step can meet it before. Walls that touch something go at
// once, so that trigger ends are heard as before (the trigger tests cover those).
TEST(Collider, RemovedStaticBodiesLeaveAtTheNextSync) {
  PhysicsFixture f;
  const int before = f.world.Native().GetBodyCount();
  SceneObject& wall = f.Wall("wall", {3, 0}, {1, 1});
  EXPECT_NEAR(HitDistance(f, {0, 0}, {1, 0}), 2.5f, 1e-4f);
  f.scene.DestroyNow(wall);
  EXPECT_EQ(HitDistance(f, {0, 0}, {1, 0}), -1) << "the ray cast syncs first";
  EXPECT_EQ(f.world.Native().GetBodyCount(), before);
}
