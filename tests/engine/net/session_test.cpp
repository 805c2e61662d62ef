// Starting, stopping, client ids, the client list, connection callbacks and the roles.
#include "engine/core/log.h"
#include "net_fixture.h"

namespace eng::test {
namespace {

TEST_F(NetTest, HostIsClientZeroAndListsItself) {
  std::vector<std::uint64_t> connected;
  host.net->OnClientConnected.Subscribe([&](std::uint64_t id) { connected.push_back(id); });
  // The subscription has to exist before StartHost, because the host announces itself as id 0
  // while starting and a handler added later would miss it.
  StartHost(false);
  EXPECT_TRUE(host.net->IsHost());
  EXPECT_FALSE(host.net->IsClient());
  EXPECT_EQ(host.net->LocalClientId(), 0u);
  EXPECT_EQ(host.net->ConnectedClients(), std::vector<std::uint64_t>{0});
  EXPECT_EQ(connected, std::vector<std::uint64_t>{0});
}

TEST_F(NetTest, RemoteClientsNumberedInConnectionOrder) {
  std::vector<std::uint64_t> onHost, onA, onB;
  host.net->OnClientConnected.Subscribe([&](std::uint64_t id) { onHost.push_back(id); });
  a.net->OnClientConnected.Subscribe([&](std::uint64_t id) { onA.push_back(id); });
  b.net->OnClientConnected.Subscribe([&](std::uint64_t id) { onB.push_back(id); });
  StartHost(false);
  Join(a);
  Join(b);
  EXPECT_EQ(a.net->LocalClientId(), 1u);
  EXPECT_EQ(b.net->LocalClientId(), 2u);
  EXPECT_EQ(host.net->ConnectedClients(), (std::vector<std::uint64_t>{0, 1, 2}));
  EXPECT_EQ(onHost, (std::vector<std::uint64_t>{0, 1, 2}));
  // A client hears of its own connection only: a is joined before b, yet its list holds just 1 and
  // never gains 2. The host hears all three ids.
  EXPECT_EQ(onA, std::vector<std::uint64_t>{1});
  EXPECT_EQ(onB, std::vector<std::uint64_t>{2});
  // The host's list is complete as soon as Join returns, but a client's copy of it may still be on
  // its way, so this check waits for the third entry before comparing contents.
  EXPECT_TRUE(PumpUntil([&] { return a.net->ConnectedClients().size() == 3; }));
  EXPECT_EQ(a.net->ConnectedClients(), host.net->ConnectedClients());
}

TEST_F(NetTest, ClientCountsAsClientWhileConnecting) {
  StartHost(false);
  a.net->Config().connectPort = host.net->ListenPort();
  ASSERT_TRUE(a.net->StartClient());
  // No frame runs between StartClient and these checks, so the role is taken on by the call itself
  // while the connection is still being made.
  EXPECT_TRUE(a.net->IsClient());
  EXPECT_FALSE(a.net->IsConnected());
}

TEST_F(NetTest, DisconnectedClientLeavesTheListAndItsObjectsGo) {
  StartHost();
  Join(a);
  Join(b);
  NetworkedObject& owned = HostTank(1);
  const std::uint64_t ownedId = owned.NetworkId();
  // b must have its copy of the tank first. Otherwise the later wait for FindObject to return null
  // could pass without any removal having happened.
  ASSERT_TRUE(PumpUntil([&] { return b.net->FindObject(ownedId) != nullptr; }));
  std::vector<std::uint64_t> gone;
  host.net->OnClientDisconnected.Subscribe([&](std::uint64_t id) { gone.push_back(id); });

  a.net->StopClient();
  ASSERT_TRUE(PumpUntil([&] { return !gone.empty(); }));
  EXPECT_EQ(gone, std::vector<std::uint64_t>{1});
  // Ids are not closed up after a departure: with 1 gone, the client numbered 2 stays 2.
  EXPECT_EQ(host.net->ConnectedClients(), (std::vector<std::uint64_t>{0, 2}));
  EXPECT_EQ(host.net->PlayerObject(1), nullptr);
  EXPECT_EQ(host.net->FindObject(ownedId), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return b.net->FindObject(ownedId) == nullptr; }));
  EXPECT_EQ(b.net->PlayerObject(1), nullptr);
  // The lookups by network id are already empty here. Two more frames run before the tagged scene
  // objects are counted, so the counts do not depend on both happening in the same frame.
  Pump(2);
  EXPECT_EQ(host.Tagged("Player").size(), 2u);  // 0 and 2
  EXPECT_EQ(b.Tagged("Player").size(), 2u);
  EXPECT_FALSE(a.net->IsActive());
  EXPECT_TRUE(a.Tagged("Player").empty());
}

TEST_F(NetTest, HostDisconnectsOneClient) {
  StartHost(false);
  Join(a);
  Join(b);
  std::vector<std::uint64_t> gone;
  host.net->OnClientDisconnected.Subscribe([&](std::uint64_t id) { gone.push_back(id); });
  ASSERT_TRUE(host.net->DisconnectClient(2));
  // Listed until its disconnection is seen.
  EXPECT_TRUE(host.net->IsClientConnected(2));
  ASSERT_TRUE(PumpUntil([&] { return !b.net->IsActive(); }));
  ASSERT_TRUE(PumpUntil([&] { return !gone.empty(); }));
  EXPECT_EQ(gone, std::vector<std::uint64_t>{2});
  EXPECT_TRUE(a.net->IsConnected());
  // Both calls are refused through the return value: 7 is an id nobody holds, and a is a client,
  // which cannot disconnect anyone, not even the host's id 0.
  EXPECT_FALSE(host.net->DisconnectClient(7));
  EXPECT_FALSE(a.net->DisconnectClient(0));
}

TEST_F(NetTest, StoppedHostLeavesClientsInNeitherState) {
  StartHost();
  Join(a);
  Join(b);
  std::vector<std::uint64_t> lostA;
  a.net->OnClientDisconnected.Subscribe([&](std::uint64_t id) { lostA.push_back(id); });
  host.net->StopHost();
  EXPECT_EQ(host.net->Role(), NetRole::None);
  ASSERT_TRUE(PumpUntil([&] { return !a.net->IsActive() && !b.net->IsActive(); }));
  EXPECT_FALSE(a.net->IsHost());
  EXPECT_FALSE(a.net->IsClient());
  // On losing the host, a client reports its own id, 1, and not the host's 0.
  EXPECT_EQ(lostA, std::vector<std::uint64_t>{1});
  Pump(2);
  // The clients' copies went; the host keeps its own objects, unspawned.
  EXPECT_TRUE(a.Tagged("Player").empty());
  ASSERT_EQ(host.Tagged("Player").size(), 3u);
  EXPECT_FALSE(host.Tagged("Player")[0]->Get<NetworkedObject>()->IsSpawned());
}

TEST_F(NetTest, FailedConnectEndsInNeitherState) {
  // Nobody listens on this port; short timeouts keep the test quick.
  StartHost(false);
  // Hosting and then stopping yields a port number that was free a moment ago. It is read before
  // Stop, while the host is still listening.
  const std::uint16_t port = host.net->ListenPort();
  host.net->Stop();
  a.net->Config().connectPort = port;
  a.net->Config().timeouts = {4, 100, 300, 100};
  LogCapture capture;
  ASSERT_TRUE(a.net->StartClient());
  // StartClient succeeds even with nobody listening, so the failure shows only later, when the
  // session goes inactive. The larger limit leaves room for the timeouts set above to run out.
  ASSERT_TRUE(PumpUntil([&] { return !a.net->IsActive(); }, 20000));
  EXPECT_TRUE(capture.Contains("could not connect"));
}

TEST_F(NetTest, StartFailsOnAPortInUse) {
  StartHost(false);
  // The first host stays up for the whole test, which is what keeps this port occupied.
  b.net->Config().listenPort = host.net->ListenPort();
  LogCapture capture;
  EXPECT_FALSE(b.net->StartHost());
  EXPECT_EQ(b.net->Role(), NetRole::None);
  EXPECT_TRUE(capture.Contains("cannot listen"));
}

TEST_F(NetTest, ExtraPeerSlotLetsOneTooManyConnectToBeRefused) {
  host.net->Config().maxRemoteClients = 1;
  StartHost(false);
  // The match flow refuses the extra one from the connect callback.
  host.net->OnClientConnected.Subscribe([&](std::uint64_t id) {
    // The list includes the host, so host plus one client makes 2 and is accepted, while b makes
    // it 3 and is dropped. The extra client therefore does get connected before it is turned away.
    if (host.net->ConnectedClients().size() > 2) host.net->DisconnectClient(id);
  });
  Join(a);
  b.net->Config().connectPort = host.net->ListenPort();
  ASSERT_TRUE(b.net->StartClient());
  ASSERT_TRUE(PumpUntil([&] { return !b.net->IsActive(); }));
  ASSERT_TRUE(PumpUntil([&] { return host.net->ConnectedClients().size() == 2; }));
  EXPECT_TRUE(a.net->IsConnected());
}

TEST_F(NetTest, ClosingAClientSceneDisconnectsIt) {
  StartHost();
  Join(a);
  Join(b);
  std::vector<std::uint64_t> gone;
  host.net->OnClientDisconnected.Subscribe([&](std::uint64_t id) { gone.push_back(id); });
  int heardOnA = 0;
  a.net->OnClientDisconnected.Subscribe([&](std::uint64_t) { ++heardOnA; });
  a.scene.reset();  // the scene closes: the session shuts down without callbacks
  EXPECT_EQ(heardOnA, 0);
  // The predicate runs frames for host and b itself, the two peers whose scenes still exist.
  ASSERT_TRUE(PumpUntil([&] {
    host.Frame();
    b.Frame();
    return !gone.empty();
  }));
  EXPECT_EQ(gone, std::vector<std::uint64_t>{1});
}

TEST_F(NetTest, HandlerMayStopTheSessionWhileMessagesAreBeingDelivered) {
  StartHost(false);
  Join(a);
  int heard = 0;
  a.net->RegisterNamedMessage("OnGameEnd", [&](std::uint64_t, ByteReader&) {
    ++heard;
    a.net->StopClient();
  });
  // All five messages are sent without a frame in between, so later ones can already be waiting
  // when the handler for the first one stops the session.
  for (int i = 0; i < 5; ++i) host.net->SendNamedMessage(1, "OnGameEnd", {});
  ASSERT_TRUE(PumpUntil([&] { return !a.net->IsActive(); }));
  Pump(5);
  // The first message ends the session, and the other four must not reach the handler. The five
  // frames before this give a stray delivery the chance to show up.
  EXPECT_EQ(heard, 1);
  ASSERT_TRUE(PumpUntil([&] { return host.net->ConnectedClients().size() == 1; }));
}

TEST_F(NetTest, NetworkTimeOfClientsFollowsTheHost) {
  StartHost(false);
  Join(a);
  // A few clock pings go out in the first frames.
  for (int i = 0; i < 20; ++i) {
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const double h = host.net->NetworkTime();
  const double c = a.net->NetworkTime();
  // The two clocks are read one after the other, so the time between the readings also counts
  // against this tolerance.
  EXPECT_NEAR(c, h, 0.005);
}

}  // namespace
}  // namespace eng::test
