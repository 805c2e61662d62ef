// Position sync: the owner's motion reaches the other peers, relayed by the host, drawn a fixed
// delay in the past. The peers share a clock that advances 1/60 s per frame, so the expectation
// is exact up to quantisation.
#include <utility>
#include <vector>

#include "net_fixture.h"

namespace eng::test {
namespace {

class PositionSyncTest : public NetTest {
 protected:
  void SetUp() override {
    fakeNow = 50;
    StartHost();
    Join(a);
    Join(b);
    ASSERT_TRUE(PumpUntil([&] { return a.PlayerProbe(2) && b.PlayerProbe(1); }));
  }
  // Drives an object along +x at `speed` for `frames` frames, from x0 at the current time.
  void Drive(SceneObject& o, float x0, float speed, int frames) {
    const double t0 = fakeNow;
    for (int i = 0; i < frames; ++i) {
      o.SetPosition(Vec2{x0 + speed * static_cast<float>(fakeNow - t0), 1});
      Pump();
    }
  }
};

TEST_F(PositionSyncTest, ClientOwnedObjectIsRelayedAndInterpolated) {
  SceneObject& mine = a.net->PlayerObject(1)->Object();
  Vec2 sunk;
  b.net->PlayerObject(1)->Object().Get<PositionSync>()->velocitySink = [&](Vec2 v) { sunk = v; };
  const double t0 = fakeNow;
  Drive(mine, 0, 3, 60);
  // Drawn 0.1 s in the past of the shared clock (minus the frame the relay costs at most).
  const auto shown = [&](const Peer& p) { return p.net->PlayerObject(1)->Object().Position(); };
  const float expected = 3 * static_cast<float>(fakeNow - t0 - 1.0 / 60.0 - 0.1);
  EXPECT_NEAR(shown(host).x, expected, 0.06f);
  EXPECT_NEAR(shown(b).x, expected, 0.06f);
  EXPECT_NEAR(shown(b).y, 1, 0.01f);
  EXPECT_NEAR(sunk.x, 3, 0.1f);
}

TEST_F(PositionSyncTest, HostOwnedObjectReachesEveryClient) {
  SceneObject& tank = HostTank(0).Object();
  Pump(2);
  Drive(tank, 10, -2, 45);
  const float now = tank.Position().x;
  for (Peer* p : {&a, &b}) {
    NetworkedObject* copy = p->net->FindObject(tank.Get<NetworkedObject>()->NetworkId());
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(copy->Object().Position().x, now + 2 * 0.1f, 0.08f);
  }
}

TEST_F(PositionSyncTest, RotationTakesTheShortWayRound) {
  SceneObject& mine = a.net->PlayerObject(1)->Object();
  mine.SetRotation(350);
  Pump(20);
  // Turning 350 → 370 (10) in steps; the copy must never swing through 180.
  float worst = 0;
  for (int i = 0; i < 30; ++i) {
    mine.SetRotation(350 + static_cast<float>(i) * 20.0f / 30.0f);
    Pump();
    float r = std::fmod(b.net->PlayerObject(1)->Object().Rotation() + 360.0f, 360.0f);
    const float off = std::min(std::fabs(r - 0), std::fabs(r - 360));
    worst = std::max(worst, off);
  }
  EXPECT_LT(worst, 15.0f);
}

TEST_F(PositionSyncTest, DisabledSyncSendsNothing) {
  SceneObject& mine = a.net->PlayerObject(1)->Object();
  mine.Get<PositionSync>()->SetEnabled(false);
  const Vec3 before = b.net->PlayerObject(1)->Object().Position();
  Drive(mine, 0, 5, 30);
  EXPECT_EQ(b.net->PlayerObject(1)->Object().Position(), before);
}

TEST_F(PositionSyncTest, ExtrapolatesBrieflyThenHolds) {
  SceneObject& mine = a.net->PlayerObject(1)->Object();
  Drive(mine, 0, 4, 30);
  // The owner stops sending (sync off): the copy runs on along its velocity for at most
  // maxExtrapolation, then holds still.
  mine.Get<PositionSync>()->SetEnabled(false);
  Pump(60);
  const float held = b.net->PlayerObject(1)->Object().Position().x;
  Pump(30);
  EXPECT_EQ(b.net->PlayerObject(1)->Object().Position().x, held);
  EXPECT_GT(held, 1.0f);
  EXPECT_LE(held, mine.Position().x + 4 * 0.25f + 0.05f);
}

// A teleport (a respawn) and the owner stands still; then everything after the first word of
// the new place is lost. The copies stay where it stands: the jump is no speed to run on with.
TEST_F(PositionSyncTest, ATeleportIsNoSpeedToExtrapolate) {
  SceneObject& mine = a.net->PlayerObject(1)->Object();
  mine.SetPosition(Vec2{1, 1});
  Pump(30);
  mine.SetPosition(Vec2{15, 5});
  PositionSync* sync = mine.Get<PositionSync>();
  for (int i = 0; i < 10 && !(sync->hasSent && sync->lastSent.position.x > 14); ++i) Pump();
  ASSERT_GT(sync->lastSent.position.x, 14) << "the new place never went out";
  sync->SetEnabled(false);
  Pump(60);
  for (const Peer* p : {&host, &b})
    EXPECT_LT(Distance(p->net->PlayerObject(1)->Object().Position().xy(), Vec2{15, 5}), 0.05f)
        << (p == &host ? "host" : "other client");
}

// The word that the owner stopped goes out on more than one tick: one lost packet must not
// leave the copies extrapolating past the stop for a second.
TEST_F(PositionSyncTest, AStopIsSaidMoreThanOnce) {
  SceneObject& mine = a.net->PlayerObject(1)->Object();
  Drive(mine, 0, 4, 30);
  PositionSync* sync = mine.Get<PositionSync>();
  int stopWords = 0;
  double last = sync->lastSentTime;
  for (int i = 0; i < 30; ++i) {
    Pump();
    if (sync->lastSentTime != last && sync->lastSent.velocity == Vec2{}) ++stopWords;
    last = sync->lastSentTime;
  }
  EXPECT_GE(stopWords, 2);
  EXPECT_LE(stopWords, 5) << "a resting object is repeated only now and then";
}

}  // namespace
}  // namespace eng::test

namespace eng::test {
namespace {

// The host flies a client's straight-flying object itself: the owner's word moves it along its
// line on the host's schedule, and a turn is believed only where the game says it may turn (here
// a wall at x = 10, the flight along +x at 10 units a second from the origin at time 0).
TEST(StraightFlight, TheOwnersWordMovesItOnlyAlongItsLineOnTheHostsSchedule) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, PositionSync::Sample>> samples;  // host time, sample
    Vec2 at;                                                       // where the host has it
    Vec2 velocity;
  };
  const Vec2 east{10, 0};
  const std::vector<Case> cases = {
      {"on its line, on time", {{0.5, {0.5, {5, 0}, 0, east}}}, {5, 0}, east},
      {"steered off its line", {{0.5, {0.5, {4, 3}, 0, {6, 8}}}}, {4, 0}, east},
      {"far ahead of the schedule", {{0.5, {0.5, {40, 0}, 0, east}}}, {10, 0}, east},
      {"lagging far behind it", {{1.0, {1.0, {1, 0}, 0, east}}}, {7, 0}, east},
      {"back along its way",
       {{0.5, {0.5, {5, 0}, 0, east}}, {0.6, {0.6, {2, 0}, 0, east}}},
       {5, 0},
       east},
      {"turned off the wall",
       {{0.9, {0.9, {9.8f, 0}, 0, east}}, {1.0, {1.0, {9.8f, 0.2f}, 0, {0, 10}}}},
       {9.8f, 0.2f},
       {0, 10}},
      {"turned where nothing turns it",
       {{0.5, {0.5, {5, 0}, 0, east}}, {0.6, {0.6, {5, 1}, 0, {0, 10}}}},
       {5, 0},
       east},
      {"launched a little aside (the tank's own motion)",
       {{0.5, {0.5, {4.9f, 0.7f}, 0, {9.9f, 1.4f}}}},
       {4.9f, 0.69f},
       {9.9f, 1.4f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PositionSync sync;
    sync.maxSpeed = 20;
    sync.maxTurns = 2;
    sync.mayTurn = [](Vec2 at, Vec2, Vec2) { return at.x > 9.5f && at.x < 10.5f; };
    sync.StartFlight({0, 0}, east, 0);
    PositionSync::Sample out;
    for (const auto& [hostTime, sample] : c.samples) out = sync.Bounded(sample, hostTime);
    EXPECT_NEAR(out.position.x, c.at.x, 0.01f);
    EXPECT_NEAR(out.position.y, c.at.y, 0.01f);
    EXPECT_NEAR(out.velocity.x, c.velocity.x, 0.01f);
    EXPECT_NEAR(out.velocity.y, c.velocity.y, 0.01f);
  }
}

}  // namespace
}  // namespace eng::test
