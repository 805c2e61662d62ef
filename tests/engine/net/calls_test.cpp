// Host calls and all-peers calls: where they run, who may make them, results, order.
#include "engine/core/log.h"
#include "net_fixture.h"

namespace eng::test {
namespace {

// A host with two clients, where a is client 1 and b is client 2. SetUp waits until each client
// has the other's player, because the tests use the result of PlayerProbe without checking it for
// null.
class CallsTest : public NetTest {
 protected:
  void SetUp() override {
    StartHost();
    Join(a);
    Join(b);
    ASSERT_TRUE(PumpUntil([&] { return a.PlayerProbe(2) && b.PlayerProbe(1); }));
  }
};

// The call only travels while the peers are pumped, so the result is still open right after it is
// made. The host runs it and records 1, the caller's id, as the sender.
TEST_F(CallsTest, HostCallFromTheOwnerRunsOnTheHostWithAResult) {
  auto result = a.PlayerProbe(1)->AddOnServer(2, 3);
  EXPECT_FALSE(result.Done());
  EXPECT_TRUE(a.PlayerProbe(1)->calls.empty());  // not run on the client
  ASSERT_TRUE(PumpUntil([&] { return result.Done(); }));
  EXPECT_TRUE(result.Success());
  EXPECT_EQ(result.Value(), 5);
  EXPECT_EQ(host.PlayerProbe(1)->calls, std::vector<std::string>{"Add"});
  EXPECT_EQ(host.PlayerProbe(1)->senders, std::vector<std::uint64_t>{1});
}

// No pumping is needed, and the recorded sender is 0, the id that stands for the host.
TEST_F(CallsTest, HostCallMadeOnTheHostRunsAtOnce) {
  auto result = host.PlayerProbe(1)->AddOnServer(4, 4);
  EXPECT_TRUE(result.Done());
  EXPECT_TRUE(result.Success());
  EXPECT_EQ(result.Value(), 8);
  EXPECT_EQ(host.PlayerProbe(1)->senders, std::vector<std::uint64_t>{0});
}

// The refused call with a result is still answered, as a failure with value 0, so the caller does
// not wait for ever. SayOnServer gives nothing to wait for, hence the extra pumping before
// checking that neither ran.
TEST_F(CallsTest, HostCallOnAnObjectTheSenderDoesNotOwnIsRefused) {
  LogCapture capture;
  auto result = b.PlayerProbe(1)->AddOnServer(1, 1);
  b.PlayerProbe(1)->SayOnServer("hello");
  ASSERT_TRUE(PumpUntil([&] { return result.Done(); }));
  EXPECT_FALSE(result.Success());
  EXPECT_EQ(result.Value(), 0);
  Pump(5);
  EXPECT_TRUE(host.PlayerProbe(1)->calls.empty());
  EXPECT_TRUE(capture.Contains("does not own"));
}

// The same client and object as in the refusal above, but PokeOnServer does not ask for ownership;
// the sender is still recorded as 2.
TEST_F(CallsTest, OpenHostCallRunsForAnySender) {
  b.PlayerProbe(1)->PokeOnServer();
  ASSERT_TRUE(PumpUntil([&] { return !host.PlayerProbe(1)->calls.empty(); }));
  EXPECT_EQ(host.PlayerProbe(1)->calls, std::vector<std::string>{"Poke"});
  EXPECT_EQ(host.PlayerProbe(1)->senders, std::vector<std::uint64_t>{2});
}

// Both calls come from client 1, which owns the object, so only the id argument differs. The one
// naming client 2 fails before its function runs, which leaves a single Claim in the list.
TEST_F(CallsTest, ClientIdArgumentMustNameTheSender) {
  LogCapture capture;
  auto good = a.PlayerProbe(1)->ClaimForServer({1, 0, 0}, 1);
  auto forged = a.PlayerProbe(1)->ClaimForServer({1, 0, 0}, 2);
  ASSERT_TRUE(PumpUntil([&] { return good.Done() && forged.Done(); }));
  EXPECT_TRUE(good.Success());
  EXPECT_EQ(good.Value(), 10u);
  EXPECT_FALSE(forged.Success());
  EXPECT_EQ(host.PlayerProbe(1)->calls, std::vector<std::string>{"Claim"});
  EXPECT_TRUE(capture.Contains("naming another client"));
}

TEST_F(CallsTest, AllPeersCallsRunEverywhereInTheOrderMade) {
  Probe* onHost = host.PlayerProbe(2);
  onHost->MarkOnClient(1);
  onHost->MarkOnClient(2);
  // The arguments cover many types: 1 << 40 is 1099511627776, too large for 32 bits. The expected
  // text shows one component of each vector and of the quaternion: 2, 3 and 0.25.
  onHost->EveryOnClient(true, -3, 1ull << 40, 0.5f, {1, 2}, {1, 2, 3}, {0, 0.25f, 0, 1}, "s");
  onHost->MarkOnClient(3);
  const std::vector<std::string> expected = {
      "Mark 1", "Mark 2", "Every 1 -3 1099511627776 0.500000 2.000000 3.000000 0.250000 s",
      "Mark 3"};
  EXPECT_EQ(onHost->calls, expected);  // the host's own run, at once
  ASSERT_TRUE(PumpUntil(
      [&] { return b.PlayerProbe(2)->calls.size() == 4 && a.PlayerProbe(2)->calls.size() == 4; }));
  EXPECT_EQ(a.PlayerProbe(2)->calls, expected);
  EXPECT_EQ(b.PlayerProbe(2)->calls, expected);
  EXPECT_EQ(a.PlayerProbe(2)->senders, std::vector<std::uint64_t>(4, 0));
}

// The call is dropped with a log line: it does not run on the client that made it, nor on the host
// after pumping.
TEST_F(CallsTest, ClientsCannotMakeAllPeersCalls) {
  LogCapture capture;
  a.PlayerProbe(1)->MarkOnClient(9);
  Pump(10);
  EXPECT_TRUE(a.PlayerProbe(1)->calls.empty());
  EXPECT_TRUE(host.PlayerProbe(1)->calls.empty());
  EXPECT_TRUE(capture.Contains("cannot make the all-peers call MarkOnClient"));
}

// Nothing is pumped after StopClient, so stopping has to complete the open result itself;
// otherwise its holder would wait for an answer that can no longer come.
TEST_F(CallsTest, PendingResultsFailWhenTheConnectionEnds) {
  auto result = a.PlayerProbe(1)->AddOnServer(2, 3);
  a.net->StopClient();
  EXPECT_TRUE(result.Done());
  EXPECT_FALSE(result.Success());
}

// The client still has its copy when it makes the call, but the host removes the object before
// handling it. The result must end as a failure and not stay open.
TEST_F(CallsTest, HostCallOnAnObjectThatWentFails) {
  NetworkedObject& t = HostTank(1);
  const std::uint64_t id = t.NetworkId();
  ASSERT_TRUE(PumpUntil([&] { return a.net->FindObject(id) != nullptr; }));
  Probe* copy = a.net->FindObject(id)->Object().Get<Probe>();
  auto result = copy->AddOnServer(1, 2);
  host.net->Unspawn(t);  // crosses the call on the way
  ASSERT_TRUE(PumpUntil([&] { return result.Done(); }));
  EXPECT_FALSE(result.Success());
}

// The shot of a client's tank: a host call spawns a bullet owned by the caller and answers with
// its id; the spawn reaches the caller before the answer, so the bullet is there to be found.
class Gun : public NetworkedPart {
 public:
  // clientIdArg counts from 0, so 1 is the second argument, clientId: it has to name the sender,
  // and the bullet is then spawned with that client as its owner. A failed Spawn answers 0 in
  // place of an id.
  HostCall<std::uint64_t(Vec3, std::uint64_t)> SpawnBulletForServer{
      *this,
      "SpawnBulletForServer",
      [this](Vec3 direction, std::uint64_t clientId) -> std::uint64_t {
        SceneObject* bullet = GetScene().Instantiate("Tank", direction);
        auto* no = bullet->Get<NetworkedObject>();
        return no->Spawn(clientId) ? no->NetworkId() : 0;
      },
      {.clientIdArg = 1}};
};

TEST_F(CallsTest, SpawnedResultIsPresentWhenTheAnswerArrives) {
  // The client needs the template as well as the host, and before the spawn reaches it, to build
  // its own copy.
  for (Peer* p : {&host, &a})
    p->scene->Templates().Register("Gunner", [](SceneObject& o) {
      o.Add<NetworkedObject>();
      o.Add<Gun>();
    });
  SceneObject* gunner = host.scene->Instantiate("Gunner");
  ASSERT_TRUE(gunner->Get<NetworkedObject>()->Spawn(1));
  const std::uint64_t gunId = gunner->Get<NetworkedObject>()->NetworkId();
  ASSERT_TRUE(PumpUntil([&] { return a.net->FindObject(gunId) != nullptr; }));
  Gun* gun = a.net->FindObject(gunId)->Object().Get<Gun>();
  auto shot = gun->SpawnBulletForServer({7, 8, 0}, a.net->LocalClientId());
  bool foundAtAnswer = false;
  // Looks for the bullet in the same check that first sees the answer. A lookup after further
  // pumping could also succeed if the spawn came later than the answer, and would prove nothing
  // about the order.
  ASSERT_TRUE(PumpUntil([&] {
    if (shot.Done() && !foundAtAnswer) foundAtAnswer = a.net->FindObject(shot.Value()) != nullptr;
    return shot.Done();
  }));
  ASSERT_TRUE(shot.Success());
  NetworkedObject* bullet = a.net->FindObject(shot.Value());
  ASSERT_NE(bullet, nullptr);
  EXPECT_TRUE(foundAtAnswer);
  EXPECT_TRUE(bullet->IsOwner());
  EXPECT_EQ(bullet->Object().Position(), (Vec3{7, 8, 0}));
}

// With no network started, host calls and all-peers calls both run on the spot, in the order made
// and without pumping; a result is complete as soon as the call returns.
TEST(CallsLocal, OutsideANetworkGameCallsRunDirectly) {
  Peer solo;
  Probe* p = solo.scene->Instantiate("Tank")->Get<Probe>();
  auto r = p->AddOnServer(20, 22);
  EXPECT_TRUE(r.Done());
  EXPECT_TRUE(r.Success());
  EXPECT_EQ(r.Value(), 42);
  p->MarkOnClient(1);
  p->ClaimForServer({}, 0);
  EXPECT_EQ(p->calls, (std::vector<std::string>{"Add", "Mark 1", "Claim"}));
}

}  // namespace
}  // namespace eng::test
