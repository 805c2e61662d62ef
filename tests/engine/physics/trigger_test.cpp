// Triggers: begin, a stay in every step of the overlap, end; for both sides; ends caused by
// disabling or destroying one side reach only the other.
#include <gtest/gtest.h>

#include "physics_fixture.h"

using namespace eng;

namespace {

struct Pass {
  SceneObject* mover;
  SceneObject* zone;
  ContactLog* moverLog;
  ContactLog* zoneLog;
};

// A ball of radius 0.25 at (-3, 0) moving right at 5 units/s (0.1 per step) through a 1x1
// trigger at the origin: it overlaps for 1.5 units, 15 steps.
Pass MakePass(PhysicsFixture& f) {
  Pass p{};
  p.zone = &f.TriggerBox("zone", {0, 0}, {1, 1});
  p.zoneLog = &p.zone->Add<ContactLog>();
  p.mover = &f.Ball("mover", {-3, 0}, 0.25f, {5, 0});
  p.moverLog = &p.mover->Add<ContactLog>();
  return p;
}

}  // namespace

TEST(Trigger, PassThroughCountsBeginStayInEveryStepAndEndOnBothSides) {
  PhysicsFixture f;
  Pass p = MakePass(f);
  std::uint64_t beginStep = 0, endStep = 0;
  p.zoneLog->onTriggerBegin = [&](const Contact&) { beginStep = f.world.StepCount(); };
  p.zoneLog->onEnd = [&](const Contact&) { endStep = f.world.StepCount(); };
  std::vector<std::uint64_t> zoneStays, moverStays;
  p.zoneLog->onStay = [&](const Contact&) { zoneStays.push_back(f.world.StepCount()); };
  p.moverLog->onStay = [&](const Contact&) { moverStays.push_back(f.world.StepCount()); };
  f.Steps(80);

  for (ContactLog* log : {p.zoneLog, p.moverLog}) {
    EXPECT_EQ(log->triggerBegins.size(), 1u);
    EXPECT_EQ(log->ends.size(), 1u);
    EXPECT_TRUE(log->begins.empty()) << "a trigger makes no solid contact";
  }
  ASSERT_GT(endStep, beginStep);
  // One stay per side in every step from the begin step up to the step before the end.
  std::vector<std::uint64_t> expected;
  for (auto s = beginStep; s < endStep; ++s) expected.push_back(s);
  EXPECT_EQ(zoneStays, expected);
  EXPECT_EQ(moverStays, expected);
  EXPECT_NEAR(static_cast<double>(expected.size()), 15.0, 1.0);
  // A trigger does not push.
  EXPECT_NEAR(p.mover->Position().x, -3 + 80 * 0.1f, 1e-3f);
  EXPECT_EQ(p.zoneLog->triggerBegins[0].other, p.mover);
  EXPECT_EQ(p.moverLog->triggerBegins[0].other, p.zone);
}

TEST(Trigger, DeactivatingTheMoverInsideEndsItForTheZoneOnly) {
  PhysicsFixture f;
  Pass p = MakePass(f);
  f.Steps(30);  // inside
  ASSERT_EQ(p.zoneLog->triggerBegins.size(), 1u);
  p.mover->SetActive(false);
  EXPECT_EQ(p.zoneLog->ends.size(), 1u) << "heard at once, while the mover is still there";
  EXPECT_EQ(p.zoneLog->ends[0].other, p.mover);
  EXPECT_TRUE(p.moverLog->ends.empty());
  const auto stays = p.zoneLog->stays.size();
  f.Steps(5);
  EXPECT_EQ(p.zoneLog->stays.size(), stays);
  EXPECT_EQ(p.zoneLog->ends.size(), 1u);

  p.mover->SetActive(true);  // back inside: a new overlap
  f.Steps(2);
  EXPECT_EQ(p.zoneLog->triggerBegins.size(), 2u);
  EXPECT_EQ(p.moverLog->triggerBegins.size(), 2u);
}

TEST(Trigger, DisablingTheZoneColliderEndsItForTheMover) {
  PhysicsFixture f;
  Pass p = MakePass(f);
  f.Steps(30);
  p.zone->Get<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(p.moverLog->ends.size(), 1u);
  EXPECT_TRUE(p.zoneLog->ends.empty());
}

TEST(Trigger, DestroyingTheMoverInsideEndsItForTheZoneWithTheMoverStillReadable) {
  for (bool now : {true, false}) {
    PhysicsFixture f;
    Pass p = MakePass(f);
    f.Steps(30);
    int moverCalls = 0;
    p.moverLog->onEnd = [&](const Contact&) { ++moverCalls; };
    std::string heardName;
    p.zoneLog->onEnd = [&](const Contact& c) { heardName = c.other->Name(); };
    if (now)
      f.scene.DestroyNow(*p.mover);
    else
      f.scene.Destroy(*p.mover);
    f.Steps(5);  // the plain destroy happens at the end of the first of these frames
    EXPECT_EQ(heardName, "mover") << "now " << now;
    EXPECT_EQ(moverCalls, 0);
  }
}

TEST(Trigger, DestroyingTheZoneFromItsOwnBeginStopsItsStays) {
  PhysicsFixture f;
  Pass p = MakePass(f);
  int zoneStays = 0;
  p.zoneLog->onStay = [&](const Contact&) { ++zoneStays; };
  p.zoneLog->onTriggerBegin = [&](const Contact&) { f.scene.Destroy(*p.zone); };
  f.Steps(40);
  EXPECT_EQ(zoneStays, 0);
  EXPECT_EQ(p.moverLog->triggerBegins.size(), 1u) << "the mover heard the begin";
  EXPECT_EQ(p.moverLog->ends.size(), 1u) << "and the end when the zone went";
}

TEST(Trigger, MovingToALayerThatDoesNotMeetEndsTheOverlapAfterTheNextStep) {
  PhysicsFixture f;
  ASSERT_TRUE(f.world.DefineLayer(8, "Ghost"));
  f.world.SetLayerCollision(8, LayerTable::kDefault, false);
  Pass p = MakePass(f);
  f.Steps(30);
  ASSERT_TRUE(f.world.SetLayer(*p.mover, "Ghost"));
  f.Steps(1);
  EXPECT_EQ(p.zoneLog->ends.size(), 1u);
  EXPECT_EQ(p.moverLog->ends.size(), 1u);
}

TEST(Trigger, SceneTeardownCallsNobody) {
  int calls = 0;
  {
    PhysicsFixture f;
    Pass p = MakePass(f);
    f.Steps(30);
    p.zoneLog->onEnd = [&](const Contact&) { ++calls; };
    p.moverLog->onEnd = [&](const Contact&) { ++calls; };
  }
  EXPECT_EQ(calls, 0);
}

TEST(Trigger, StaticTriggerAndKinematicBodyNeverMeet) {
  // A Box2D rule: sensors only meet dynamic bodies.
  PhysicsFixture f;
  SceneObject& zone = f.TriggerBox("zone", {0, 0}, {1, 1});
  auto& log = zone.Add<ContactLog>();
  f.Ball("kinematic", {-2, 0}, 0.25f, {5, 0}, Body::Type::Kinematic);
  f.Steps(40);
  EXPECT_EQ(log.Calls(), 0u);
}

TEST(Trigger, AnEndCallbackThatEndsMoreOverlapsIsHeardInTheSamePass) {
  PhysicsFixture f;
  SceneObject& z1 = f.TriggerBox("z1", {0, 0}, {2, 2});
  SceneObject& z2 = f.TriggerBox("z2", {0.5f, 0}, {2, 2});
  auto& z2Log = z2.Add<ContactLog>();
  SceneObject& mover = f.Ball("mover", {0.2f, 0}, 0.25f);
  auto& log = mover.Add<ContactLog>();
  f.Steps(2);
  ASSERT_EQ(log.triggerBegins.size(), 2u);
  log.onEnd = [&](const Contact& c) {
    if (c.other == &z1) z2.SetActive(false);  // leaving one zone switches the other off
  };
  z1.SetActive(false);
  ASSERT_EQ(log.ends.size(), 2u);
  EXPECT_EQ(log.ends[0].other, &z1);
  EXPECT_EQ(log.ends[1].other, &z2);
  EXPECT_TRUE(z2Log.ends.empty());
  f.Steps(3);
  EXPECT_EQ(log.ends.size(), 2u);
}
