// Solid contacts: one begin per touch for each side, normals from the other side towards the
// receiver whichever fixture Box2D calls A, and callbacks that cancel later ones.
#include <gtest/gtest.h>

#include "physics_fixture.h"

using namespace eng;

namespace {

struct Pair {
  SceneObject* mover;
  SceneObject* target;
  ContactLog* moverLog;
  ContactLog* targetLog;
};

// A ball moving along `dir` at a ball or wall two units away, made in either order.
Pair MakePair(PhysicsFixture& f, Vec2 dir, bool moverFirst, bool staticTarget) {
  Pair p{};
  auto makeMover = [&] {
    p.mover = &f.Ball("mover", dir * -2.0f, 0.5f, dir * 10.0f);
    p.moverLog = &p.mover->Add<ContactLog>();
  };
  auto makeTarget = [&] {
    p.target = staticTarget ? &f.Wall("target", {0, 0}, {1, 1}) : &f.Ball("target", {0, 0}, 0.5f);
    p.targetLog = &p.target->Add<ContactLog>();
  };
  if (moverFirst) {
    makeMover();
    makeTarget();
  } else {
    makeTarget();
    makeMover();
  }
  return p;
}

}  // namespace

TEST(Contact, NormalPointsFromTheOtherColliderTowardsTheReceiverOnBothSides) {
  const Vec2 dirs[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (Vec2 dir : dirs)
    for (bool moverFirst : {true, false})
      for (bool staticTarget : {true, false}) {
        PhysicsFixture f;
        Pair p = MakePair(f, dir, moverFirst, staticTarget);
        f.Steps(20);
        SCOPED_TRACE(testing::Message() << "dir " << dir.x << "," << dir.y << " moverFirst "
                                        << moverFirst << " static " << staticTarget);
        ASSERT_EQ(p.moverLog->begins.size(), 1u);
        ASSERT_EQ(p.targetLog->begins.size(), 1u);
        const Contact& m = p.moverLog->begins[0];
        const Contact& t = p.targetLog->begins[0];
        // The mover comes along `dir`: its normal points back against it, the target's along it.
        EXPECT_NEAR(Dot(m.normal, dir), -1.0f, 1e-4f);
        EXPECT_NEAR(Dot(t.normal, dir), 1.0f, 1e-4f);
        EXPECT_EQ(m.other, p.target);
        EXPECT_EQ(t.other, p.mover);
        EXPECT_EQ(m.ownCollider, p.mover->Get<CircleCollider>());
        EXPECT_EQ(t.otherCollider, p.mover->Get<CircleCollider>());
        EXPECT_EQ(m.otherCollider, t.ownCollider);
        // The first contact point lies between the two, on the target's near face.
        EXPECT_NEAR(Dot(m.point, dir), -0.5f, 0.15f);
        EXPECT_NEAR(m.point.x, t.point.x, 1e-6f);
        // Relative velocity: the other's minus the receiver's, before the step's solve.
        EXPECT_NEAR(Dot(m.relativeVelocity, dir), -10.0f, 1e-3f);
        EXPECT_NEAR(Dot(t.relativeVelocity, dir), 10.0f, 1e-3f);
      }
}

TEST(Contact, ARestingContactBeginsOnce) {
  PhysicsFixture f;
  Pair p = MakePair(f, {1, 0}, true, true);
  f.Steps(100);  // pushed against the wall the whole time, at rest after the hit
  p.mover->Get<Body>()->SetVelocity({10, 0});
  f.Steps(50);
  EXPECT_EQ(p.moverLog->begins.size(), 1u);
  EXPECT_EQ(p.targetLog->begins.size(), 1u);
}

TEST(Contact, DestroyingTheOtherSideInACallbackDeliversNothingToIt) {
  for (bool now : {true, false})
    for (bool moverFirst : {true, false}) {
      PhysicsFixture f;
      Pair p = MakePair(f, {1, 0}, moverFirst, false);
      int moverHeard = 0, targetHeard = 0;
      // Whoever hears the contact first destroys the other one.
      p.moverLog->onBegin = [&](const Contact&) {
        ++moverHeard;
        if (targetHeard == 0) now ? f.scene.DestroyNow(*p.target) : f.scene.Destroy(*p.target);
      };
      p.targetLog->onBegin = [&](const Contact&) {
        ++targetHeard;
        if (moverHeard == 0) now ? f.scene.DestroyNow(*p.mover) : f.scene.Destroy(*p.mover);
      };
      f.Steps(20);
      EXPECT_EQ(moverHeard + targetHeard, 1) << "now " << now << " moverFirst " << moverFirst;
    }
}

TEST(Contact, DeactivatingTheOtherSideInACallbackDeliversNothingToIt) {
  PhysicsFixture f;
  Pair p = MakePair(f, {0, 1}, true, false);
  int heard = 0;
  p.moverLog->onBegin = [&](const Contact&) {
    if (++heard == 1) p.target->SetActive(false);
  };
  p.targetLog->onBegin = [&](const Contact&) {
    if (++heard == 1) p.mover->SetActive(false);
  };
  f.Steps(20);
  EXPECT_EQ(heard, 1);
}

TEST(Contact, AReceiverThatDestroysItselfDoesNotSilenceTheOtherSide) {
  // A barrel that blows up on a bullet's touch: the bullet still hears the touch.
  for (bool moverFirst : {true, false}) {
    PhysicsFixture f;
    Pair p = MakePair(f, {-1, 0}, moverFirst, true);
    int moverHeard = 0;
    p.moverLog->onBegin = [&](const Contact&) { ++moverHeard; };
    p.targetLog->onBegin = [&](const Contact&) { f.scene.Destroy(*p.target); };
    f.Steps(20);
    EXPECT_EQ(moverHeard, 1);
  }
}

TEST(Contact, ObjectDestroyedBeforeTheStepTakesNoPartInIt) {
  PhysicsFixture f;
  Pair p = MakePair(f, {1, 0}, true, false);
  f.Steps(2);
  f.scene.Destroy(*p.target);  // gone at the end of this frame, but the step comes first
  int moverHeard = 0;
  p.moverLog->onBegin = [&](const Contact&) { ++moverHeard; };
  f.Steps(20);
  EXPECT_EQ(moverHeard, 0);
  EXPECT_GT(p.mover->Position().x, 1.0f) << "passed where the target was";
}

TEST(Contact, BehavioursOnTheBodyObjectHearContactsOfChildColliders) {
  PhysicsFixture f;
  SceneObject& tank = f.scene.CreateObject("tank");
  tank.Add<Body>();
  auto& tankLog = tank.Add<ContactLog>();
  SceneObject& part = f.scene.CreateObject("part", &tank);
  part.SetLocalPosition({0, 1, 0});
  part.Add<CircleCollider>(0.5f);
  auto& partLog = part.Add<ContactLog>();
  SceneObject& ball = f.Ball("ball", {0, 4}, 0.3f, {0, -10});
  auto& ballLog = ball.Add<ContactLog>();
  f.Steps(20);
  ASSERT_EQ(tankLog.begins.size(), 1u);
  ASSERT_EQ(partLog.begins.size(), 1u);
  ASSERT_EQ(ballLog.begins.size(), 1u);
  EXPECT_EQ(ballLog.begins[0].other, &tank) << "the other side is the body's object";
  EXPECT_EQ(ballLog.begins[0].otherCollider, part.Get<CircleCollider>());
  EXPECT_EQ(tankLog.begins[0].ownCollider, part.Get<CircleCollider>());
  EXPECT_NEAR(tankLog.begins[0].normal.y, -1.0f, 1e-4f);
}

TEST(Contact, DisabledBehaviourHearsNothing) {
  PhysicsFixture f;
  Pair p = MakePair(f, {1, 0}, true, true);
  p.targetLog->SetEnabled(false);
  f.Steps(20);
  EXPECT_EQ(p.targetLog->begins.size(), 0u);
  EXPECT_EQ(p.moverLog->begins.size(), 1u);
}
