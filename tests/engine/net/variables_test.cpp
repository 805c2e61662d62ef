// Networked variables: change callbacks on every peer, the owner's too; write permissions;
// the spawn message carries the current values.
#include "engine/core/log.h"
#include "net_fixture.h"

namespace eng::test {
namespace {

class VariablesTest : public NetTest {
 protected:
  void SetUp() override {
    StartHost();
    Join(a);
    Join(b);
    // Each client must see the other's player object before a test starts, since the tests reach
    // straight through PlayerProbe without checking for null.
    ASSERT_TRUE(PumpUntil([&] { return a.PlayerProbe(2) && b.PlayerProbe(1); }));
  }
  // Records every score change seen on each peer for client 1's player object.
  void WatchScores() {
    for (Peer* p : {&host, &a, &b}) {
      Probe* probe = p->PlayerProbe(1);
      // The peer pointer is captured by value because the loop variable changes with each pass,
      // and it is the key that keeps the three peers' records apart.
      probe->score.OnChanged.Subscribe([this, p](const int& old, const int& now) {
        seen[p].push_back({old, now});
      });
    }
  }
  std::map<Peer*, std::vector<std::pair<int, int>>> seen;
};

TEST_F(VariablesTest, OwnerWriteReachesEveryPeerWithCallbacks) {
  WatchScores();
  EXPECT_TRUE(a.PlayerProbe(1)->score.Set(5));
  EXPECT_EQ(seen[&a], (std::vector<std::pair<int, int>>{{0, 5}}));  // the owner's own, at once
  ASSERT_TRUE(PumpUntil([&] { return b.PlayerProbe(1)->score == 5; }));
  // Only b is waited for. The host is checked straight afterwards, so it must hold the value by
  // the time the other client does.
  EXPECT_EQ(host.PlayerProbe(1)->score, 5);
  for (Peer* p : {&host, &a, &b}) EXPECT_EQ(seen[p], (std::vector<std::pair<int, int>>{{0, 5}}));
}

TEST_F(VariablesTest, OnlyTheLastValueOfAFrameTravels) {
  WatchScores();
  Probe* mine = a.PlayerProbe(1);
  mine->score = 1;
  mine->score = 2;
  mine->score = 3;
  ASSERT_TRUE(PumpUntil([&] { return b.PlayerProbe(1)->score == 3; }));
  // b goes from 0 to 3 in one callback and never sees 1 or 2, while the writer below gets a
  // callback for each assignment: 0 to 1, 1 to 2 and 2 to 3.
  EXPECT_EQ(seen[&b], (std::vector<std::pair<int, int>>{{0, 3}}));
  EXPECT_EQ(seen[&a].size(), 3u);
}

TEST_F(VariablesTest, EveryTypeTravels) {
  Probe* mine = b.PlayerProbe(2);
  mine->nickname = std::string("Ann");
  mine->speed = 2.5f;
  mine->tint = Color{0.1f, 0.2f, 0.3f, 0.4f};
  host.PlayerProbe(2)->hostFlag = true;
  ASSERT_TRUE(PumpUntil([&] {
    Probe* seenOnA = a.PlayerProbe(2);
    return seenOnA->nickname.Value() == "Ann" && seenOnA->speed == 2.5f && seenOnA->hostFlag;
  }));
  // The tint is not part of the wait above, so it has to arrive no later than the values that are.
  EXPECT_EQ(a.PlayerProbe(2)->tint.Value(), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_TRUE(b.PlayerProbe(2)->hostFlag);
}

TEST_F(VariablesTest, WritesWithoutPermissionAreRefused) {
  LogCapture capture;
  // Another client's owner-only variable.
  EXPECT_FALSE(b.PlayerProbe(1)->score.Set(9));
  EXPECT_EQ(b.PlayerProbe(1)->score, 0);
  // A host-only variable, even on the client's own object.
  EXPECT_FALSE(a.PlayerProbe(1)->hostFlag.Set(true));
  EXPECT_FALSE(a.PlayerProbe(1)->hostFlag);
  EXPECT_TRUE(capture.Contains("only the owner"));
  EXPECT_TRUE(capture.Contains("only the host"));
  // These frames give a refused write time to reach the host, in case it had been sent in spite of
  // the false result.
  Pump(20);
  EXPECT_EQ(host.PlayerProbe(1)->score, 0);
  EXPECT_FALSE(host.PlayerProbe(1)->hostFlag);
}

TEST_F(VariablesTest, TheHostMayWriteAnOwnersVariableAsTheAuthority) {
  // Scores of client players are kept by the host (kills are decided there).
  WatchScores();
  EXPECT_TRUE(host.PlayerProbe(1)->score.Set(100));
  ASSERT_TRUE(
      PumpUntil([&] { return a.PlayerProbe(1)->score == 100 && b.PlayerProbe(1)->score == 100; }));
  // The owner hears of the host's write once, as a change from 0 to 100, just as it would for a
  // write of its own.
  EXPECT_EQ(seen[&a], (std::vector<std::pair<int, int>>{{0, 100}}));
}

TEST_F(VariablesTest, SpawnCarriesCurrentValuesWithoutCallbacks) {
  host.PlayerProbe(0)->nickname = std::string("Host");
  host.PlayerProbe(0)->score = 7;
  Pump(5);
  Peer late;
  late.net->Config().connectPort = host.net->ListenPort();
  ASSERT_TRUE(late.net->StartClient());
  // The late peer is local to this test, so the predicate has to run its frames.
  ASSERT_TRUE(PumpUntil([&] {
    late.Frame();
    return late.PlayerProbe(0) != nullptr;
  }));
  // The values are read as soon as the object exists, with no further wait, so they must have come
  // with the spawn.
  EXPECT_EQ(late.PlayerProbe(0)->nickname.Value(), "Host");
  EXPECT_EQ(late.PlayerProbe(0)->score, 7);
  ASSERT_TRUE(PumpUntil([&] {
    late.Frame();
    // Ids 1 and 2 went to a and b in SetUp, which makes the late peer client 3.
    return late.PlayerProbe(3) != nullptr;
  }));
  EXPECT_TRUE(late.net->PlayerObject(3)->IsLocalPlayer());
}

TEST(NetVarLocal, OutsideANetworkGameAVariableIsAPlainValueWithCallbacks) {
  Peer solo;
  SceneObject* o = solo.scene->Instantiate("Tank");
  Probe* p = o->Get<Probe>();
  int calls = 0;
  p->hostFlag.OnChanged.Subscribe([&](const bool&, const bool&) { ++calls; });
  // No session was ever started on this peer, so the host-only rule does not apply and the write
  // is accepted. Setting the same value again still returns true.
  EXPECT_TRUE(p->hostFlag.Set(true));
  EXPECT_TRUE(p->hostFlag.Set(true));  // unchanged: no callback
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace eng::test
