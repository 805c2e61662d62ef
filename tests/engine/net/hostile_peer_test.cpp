// A raw ENet peer that sends the host hundreds of random, truncated, forged and oversized
// packets: each is dropped, the log says so a few times per kind and counts the rest, the peer
// is disconnected once it has been refused too often, and the host keeps serving its other
// clients.
#include <enet/enet.h>

#include <random>

#include "engine/core/log.h"
#include "net_fixture.h"

namespace eng::test {
namespace {

// A bare ENet client on loopback that speaks no protocol of ours.
class RawPeer {
 public:
  RawPeer(std::uint16_t port, std::uint32_t version) {
    host_ = enet_host_create(nullptr, 1, 2, 0, 0);
    ENetAddress addr{};
    enet_address_set_host_ip(&addr, "127.0.0.1");
    addr.port = port;
    peer_ = enet_host_connect(host_, &addr, 2, version);
  }
  ~RawPeer() {
    if (peer_ && connected_) enet_peer_disconnect_now(peer_, 0);
    enet_host_destroy(host_);
  }
  void Service() {
    ENetEvent ev;
    while (enet_host_service(host_, &ev, 0) > 0) {
      if (ev.type == ENET_EVENT_TYPE_CONNECT) connected_ = true;
      if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
        connected_ = false;
        disconnected_ = true;
      }
      if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
    }
  }
  void Send(const std::vector<std::uint8_t>& bytes, std::uint8_t channel, bool reliable) {
    ENetPacket* p =
        enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (enet_peer_send(peer_, channel, p) < 0) enet_packet_destroy(p);
    enet_host_flush(host_);
  }
  bool connected_ = false;
  bool disconnected_ = false;

 private:
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
};

class HostilePeerTest : public NetTest {
 protected:
  void SetUp() override {
    StartHost();
    Join(a);
    Join(b);
    ASSERT_TRUE(PumpUntil([&] { return a.PlayerProbe(2) && b.PlayerProbe(1); }));
  }
  std::vector<std::vector<std::uint8_t>> Forged() {
    const std::uint64_t hostPlayer = host.net->PlayerObject(0)->NetworkId();
    const std::uint64_t aPlayer = host.net->PlayerObject(1)->NetworkId();
    wire::HostCall call;
    call.id = aPlayer;
    call.request = 1;
    call.args = {NetValue(1), NetValue(2)};
    wire::HostCall wrongArgs = call;
    wrongArgs.args = {NetValue(std::string("x"))};
    wire::PeersCall peers;
    peers.id = hostPlayer;
    return {
        wire::Encode(wire::Spawn{77, 3, true, "Player", {}, 0, {}}),
        wire::Encode(wire::Unspawn{hostPlayer}),
        wire::Encode(wire::Vars{aPlayer, {{0, 0, NetValue(999)}}}),
        wire::Encode(wire::Vars{hostPlayer, {{0, 0, NetValue(999)}}}),
        wire::Encode(wire::Vars{aPlayer, {{0, 0, NetValue(1.0f)}}}),
        wire::Encode(wire::Vars{aPlayer, {{9, 9, NetValue(1)}}}),
        wire::Encode(call),
        wire::Encode(wrongArgs),
        wire::Encode(peers),
        wire::Encode(wire::Welcome{5, 0}),
        wire::Encode(wire::Clients{{0, 9}}),
        wire::Encode(wire::CallReply{1, true, std::nullopt}),
        wire::Encode(wire::Sync{0, {{aPlayer, 0, {500, 500}, 0, {}}}}),
        wire::Encode(wire::TimePong{0, 0}),
    };
  }
};

TEST_F(HostilePeerTest, GarbageIsDroppedAndOtherClientsAreStillServed) {
  RawPeer raw(host.net->ListenPort(), wire::kProtocolVersion);
  ASSERT_TRUE(PumpUntil([&] {
    raw.Service();
    return raw.connected_ && host.net->ConnectedClients().size() == 4;
  }));
  const Vec3 aWhere = host.net->PlayerObject(1)->Object().Position();
  LogCapture capture;
  std::mt19937 rng(1234);
  int sent = 0;
  auto send = [&](const std::vector<std::uint8_t>& bytes) {
    const auto channel = static_cast<std::uint8_t>(rng() % 2);
    raw.Send(bytes, channel, rng() % 2 == 0);
    ++sent;
    if (sent % 20 == 0) {
      raw.Service();
      Pump();
    }
  };
  // Random bytes, often starting with a real kind so the decoder goes deep.
  for (int i = 0; i < 250; ++i) {
    std::vector<std::uint8_t> bytes(rng() % 200);
    for (auto& x : bytes) x = static_cast<std::uint8_t>(rng());
    if (!bytes.empty() && i % 2 == 0) bytes[0] = static_cast<std::uint8_t>(1 + rng() % 12);
    send(bytes);
  }
  // Every cut of every forged message, and the whole forged messages.
  for (const auto& m : Forged()) {
    for (std::size_t n = 0; n < m.size(); n += 1 + m.size() / 6)
      send(std::vector<std::uint8_t>(m.begin(), m.begin() + static_cast<long>(n)));
    raw.Send(m, wire::kChannelReliable, true);
    raw.Send(m, wire::kChannelSync, false);
    sent += 2;
  }
  // Larger than the host accepts.
  send(std::vector<std::uint8_t>(wire::kMaxPacketSize + 100, 9));
  EXPECT_GT(sent, 300);
  for (int i = 0; i < 30; ++i) {
    raw.Service();
    Pump();
  }
  EXPECT_GT(capture.ErrorCount(), 0);
  EXPECT_LT(capture.Lines().size(), 100u) << "a few lines per kind, then counts";
  EXPECT_TRUE(capture.Contains("Network: dropped a message from client 3"));
  EXPECT_TRUE(capture.Contains("Network: disconnected client 3 after more than"));

  // Nothing forged took hold.
  EXPECT_EQ(host.PlayerProbe(1)->score, 0);
  EXPECT_EQ(host.PlayerProbe(0)->score, 0);
  EXPECT_TRUE(host.PlayerProbe(1)->calls.empty());
  EXPECT_EQ(host.net->PlayerObject(1)->Object().Position(), aWhere);
  EXPECT_NE(host.net->PlayerObject(0), nullptr);
  EXPECT_EQ(host.net->FindObject(77), nullptr);

  // The attacker is gone; the other clients are still served.
  EXPECT_TRUE(PumpUntil([&] {
    raw.Service();
    return host.net->ConnectedClients() == std::vector<std::uint64_t>{0, 1, 2};
  }));
  auto result = a.PlayerProbe(1)->AddOnServer(1, 2);
  int heard = 0;
  b.net->RegisterNamedMessage("Ping", [&](std::uint64_t, ByteReader&) { ++heard; });
  host.net->SendNamedMessage(2, "Ping", {});
  ASSERT_TRUE(PumpUntil([&] {
    raw.Service();
    return result.Done() && heard == 1;
  }));
  EXPECT_EQ(result.Value(), 3);
}

TEST_F(HostilePeerTest, VanishedPeerIsDroppedAfterTheTimeout) {
  // The game's timeouts drop a silent peer in a few seconds; shorter ones keep the test quick.
  host.net->Stop();
  host.net->Config().timeouts = {4, 100, 300, 50};
  StartHost(false);
  std::vector<std::uint64_t> gone;
  host.net->OnClientDisconnected.Subscribe([&](std::uint64_t id) { gone.push_back(id); });
  auto raw = std::make_unique<RawPeer>(host.net->ListenPort(), wire::kProtocolVersion);
  ASSERT_TRUE(PumpUntil([&] {
    raw->Service();
    return host.net->ConnectedClients().size() == 2;
  }));
  // The peer stops answering: it never services its socket again.
  ASSERT_TRUE(PumpUntil([&] { return !gone.empty(); }, 20000));
  EXPECT_EQ(host.net->ConnectedClients(), std::vector<std::uint64_t>{0});
}

TEST_F(HostilePeerTest, PeerWithAnotherProtocolVersionIsRefused) {
  LogCapture capture;
  RawPeer raw(host.net->ListenPort(), wire::kProtocolVersion + 1);
  ASSERT_TRUE(PumpUntil([&] {
    raw.Service();
    return raw.disconnected_;
  }));
  EXPECT_EQ(host.net->ConnectedClients().size(), 3u);
  EXPECT_TRUE(capture.Contains("refused a peer with protocol version"));
}

}  // namespace
}  // namespace eng::test
