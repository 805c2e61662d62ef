// Body: motion in world units and degrees, write-back, teleports, turns, on and off.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "physics_fixture.h"

using namespace eng;

TEST(Body, VelocityMovesTheObjectAndIsWrittenBack) {
  PhysicsFixture f;
  SceneObject& ball = f.Ball("ball", {0, 0}, 0.5f, {5, 0});
  f.Steps(50);  // one second at 50 Hz
  EXPECT_NEAR(ball.Position().x, 5.0f, 1e-3f);
  EXPECT_NEAR(ball.Position().y, 0.0f, 1e-5f);
  EXPECT_NEAR(ball.Get<Body>()->Velocity().x, 5.0f, 1e-5f);
}

TEST(Body, AngularVelocityIsInDegreesPerSecond) {
  PhysicsFixture f;
  SceneObject& ball = f.Ball("ball", {0, 0}, 0.5f);
  Body& body = *ball.Get<Body>();
  body.SetAngularVelocity(90);
  EXPECT_FLOAT_EQ(body.AngularVelocity(), 90);
  f.Steps(50);
  // Box2D works in radians, so the angle has been converted both ways. 90 degrees per second over
  // 50 steps of 0.02 s makes a quarter turn.
  EXPECT_NEAR(ball.Rotation(), 90.0f, 0.05f);
  EXPECT_NEAR(body.Rotation(), 90.0f, 0.05f);
}

TEST(Body, SettingsBeforeTheBodyExistsAreKept) {
  PhysicsFixture f;
  f.scene.BeginBuild();  // nothing comes to life until the build ends
  SceneObject& o = f.scene.CreateObject("early");
  auto& body = o.Add<Body>();
  o.Add<CircleCollider>(0.25f);
  // With no Box2D body yet, the component has to hold these settings itself and apply them when
  // EndBuild brings the body to life.
  body.SetVelocity({0, 3});
  body.SetAngularVelocity(-45);
  body.SetContinuous(true);
  body.SetFixedRotation(true);
  body.SetLinearDamping(0.5f);
  EXPECT_EQ(body.Native(), nullptr);
  f.scene.EndBuild();
  ASSERT_NE(body.Native(), nullptr);
  EXPECT_TRUE(body.Native()->IsBullet());
  EXPECT_TRUE(body.Native()->IsFixedRotation());
  EXPECT_FLOAT_EQ(body.Native()->GetLinearDamping(), 0.5f);
  EXPECT_FLOAT_EQ(body.Velocity().y, 3);
  EXPECT_NEAR(body.AngularVelocity(), -45, 1e-4f);
}

TEST(Body, ObjectMovedByGameCodeTeleportsTheBodyKeepingItsVelocity) {
  PhysicsFixture f;
  SceneObject& ball = f.Ball("ball", {0, 0}, 0.5f, {1, 0});
  f.Steps(5);
  ball.SetPosition(Vec2{10, 10});
  ball.SetRotation(30);
  f.Steps(1);
  // The teleport comes first and the step then moves on from it: 10 plus 1 unit/s for 0.02 s is
  // 10.02, which shows that the old velocity survived.
  EXPECT_NEAR(ball.Position().x, 10.02f, 1e-4f);
  EXPECT_NEAR(ball.Position().y, 10.0f, 1e-4f);
  EXPECT_NEAR(ball.Rotation(), 30.0f, 1e-4f);
}

TEST(Body, WriteBackKeepsTheDepth) {
  PhysicsFixture f;
  SceneObject& ball = f.Ball("ball", {0, 0}, 0.5f, {1, 0});
  ball.SetPosition(Vec3{0, 0, 3});
  f.Steps(3);
  // Physics knows only x and y, so the write-back must leave z as the game set it.
  EXPECT_FLOAT_EQ(ball.Position().z, 3);
}

TEST(Body, MoveRotationTurnsTheShorterWayInOneStepAndKeepsAngularVelocity) {
  struct Case {
    float from, to, expected;
  };
  // From 350 to 10 the shorter way is 20 degrees forward, so the result is 370: angles run on past
  // a full turn and are not wrapped. From 10 to -20 it is 30 degrees back.
  for (Case c : {Case{0, 30, 30}, Case{10, -20, -20}, Case{350, 10, 370}, Case{0, 170, 170},
                 Case{0, -100, -100}}) {
    PhysicsFixture f;
    SceneObject& ball = f.Ball("ball", {0, 0}, 0.5f);
    Body& body = *ball.Get<Body>();
    body.SetRotation(c.from);
    // Damping slows a spinning body, so it is switched on to show that the turn still arrives in
    // full.
    body.SetAngularDamping(2);
    body.MoveRotation(c.to);
    f.Steps(1);
    EXPECT_NEAR(body.Rotation(), c.expected, 0.01f) << c.from << " -> " << c.to;
    // Whatever carried out the turn must leave no spin behind, or the three steps below would turn
    // the body further.
    EXPECT_NEAR(body.AngularVelocity(), 0, 1e-4f);
    f.Steps(3);
    EXPECT_NEAR(body.Rotation(), c.expected, 0.01f) << "stays put after the turn";
  }
}

TEST(Body, DeactivatedObjectLeavesTheSimulationAndComesBack) {
  PhysicsFixture f;
  SceneObject& ball = f.Ball("ball", {0, 0}, 0.5f, {0, 0});
  SceneObject& mover = f.Ball("mover", {-3, 0}, 0.5f, {10, 0});
  ball.SetActive(false);
  // At 10 units/s, 40 steps cover 8 units, taking the mover from -3 to 5 if nothing is in its way.
  f.Steps(40);  // passes where the ball was
  EXPECT_GT(mover.Position().x, 3.0f);
  EXPECT_NEAR(ball.Position().x, 0, 1e-6f);

  ball.SetActive(true);
  mover.SetPosition(Vec2{-3, 0});
  // The surfaces start 2 units apart, so contact comes after about 10 steps and the remaining 15
  // push the ball along.
  f.Steps(25);
  EXPECT_GT(ball.Position().x, 0.5f) << "pushed by the mover";
  EXPECT_LT(mover.Position().x, ball.Position().x - 0.9f) << "which did not pass through";
}

TEST(Body, DisabledBodyStandsStill) {
  PhysicsFixture f;
  SceneObject& ball = f.Ball("ball", {0, 0}, 0.5f, {4, 0});
  ball.Get<Body>()->SetEnabled(false);
  f.Steps(10);
  EXPECT_FLOAT_EQ(ball.Position().x, 0);
  ball.Get<Body>()->SetEnabled(true);
  f.Steps(10);
  // The velocity set before disabling is still there afterwards: 4 units/s over 10 steps of 0.02 s
  // gives 0.8.
  EXPECT_NEAR(ball.Position().x, 0.8f, 1e-3f);
}

TEST(Body, FixedRotationIsNotTurnedByContacts) {
  for (bool fixed : {false, true}) {
    PhysicsFixture f;
    // A box hit off its centre spins unless its rotation is fixed.
    SceneObject& box = f.scene.CreateObject("box");
    box.SetPosition(Vec2{0, 0});
    box.Add<Body>().SetFixedRotation(fixed);
    box.Add<BoxCollider>(Vec2{2, 0.5f});
    // The box reaches 1 unit to either side, so a hit at x = 0.9 lands close to its end and has a
    // long lever to turn it.
    f.Ball("hammer", {0.9f, -2}, 0.2f, {0, 20});
    f.Steps(20);
    if (fixed)
      EXPECT_NEAR(box.Rotation(), 0, 1e-4f);
    else
      EXPECT_GT(std::fabs(box.Rotation()), 1.0f);
  }
}

TEST(Body, MassFromDensityOrSet) {
  PhysicsFixture f;
  SceneObject& ball = f.Ball("ball", {0, 0}, 1.0f);
  Body& body = *ball.Get<Body>();
  EXPECT_NEAR(body.Mass(), 3.14159f, 1e-3f);  // density 1, area pi
  body.SetMass(10);
  EXPECT_NEAR(body.Mass(), 10, 1e-4f);
  ball.Get<CircleCollider>()->SetRadius(2);  // shapes rebuilt: the set mass holds
  EXPECT_NEAR(body.Mass(), 10, 1e-4f);
  body.SetMass(0);
  // A mass of 0 gives the choice back to density. The radius is now 2, so the area is 4 pi and the
  // mass about 12.57, not the 3.14 from the start.
  EXPECT_NEAR(body.Mass(), 4 * 3.14159f, 1e-3f);
}

TEST(Body, KinematicBodyPushesButIsNotPushed) {
  PhysicsFixture f;
  SceneObject& pusher = f.Ball("pusher", {-2, 0}, 0.5f, {5, 0}, Body::Type::Kinematic);
  SceneObject& ball = f.Ball("ball", {0, 0}, 0.5f);
  f.Steps(25);
  // Half a second at 5 units/s leads from -2 to exactly 0.5, so the contact has not slowed the
  // pusher.
  EXPECT_NEAR(pusher.Position().x, 0.5f, 1e-3f);
  EXPECT_GT(ball.Position().x, pusher.Position().x + 0.9f);
}

TEST(Body, InterpolatedPoseLiesBetweenTheLastTwoSteps) {
  PhysicsFixture f;
  SceneObject& ball = f.Ball("ball", {0, 0}, 0.5f, {5, 0});
  Body& body = *ball.Get<Body>();
  body.SetAngularVelocity(100);
  f.Steps(3);
  const float x = ball.Position().x;
  EXPECT_NEAR(body.InterpolatedPosition(1).x, x, 1e-5f);
  // Factor 0 is the pose one step earlier and 1 the latest. A step covers 5 * 0.02 = 0.1 units,
  // and the rotation below lags by 100 * 0.02 = 2 degrees.
  EXPECT_NEAR(body.InterpolatedPosition(0).x, x - 0.1f, 1e-4f);
  EXPECT_NEAR(body.InterpolatedPosition(0.5f).x, x - 0.05f, 1e-4f);
  EXPECT_NEAR(body.InterpolatedRotation(0), ball.Rotation() - 2, 1e-3f);
  body.SetPosition({20, 0});  // a teleport is not drawn as motion
  EXPECT_NEAR(body.InterpolatedPosition(0.5f).x, 20, 1e-5f);
}
