// Connections that never complete, and more joiners than places: the host keeps its places for
// players who finish their handshake, and tells a joiner it has no place for that it is full.
#include <enet/enet.h>

#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "net_fixture.h"

namespace eng::test {
namespace {

// Sends ENet's connect command and never answers again: the host sees a handshake that does
// not complete.
class HalfOpen {
 public:
  explicit HalfOpen(std::uint16_t port) {
    host_ = enet_host_create(nullptr, 1, 2, 0, 0);
    ENetAddress addr{};
    enet_address_set_host_ip(&addr, "127.0.0.1");
    addr.port = port;
    enet_host_connect(host_, &addr, 2, wire::kProtocolVersion);
    enet_host_flush(host_);
  }
  ~HalfOpen() { enet_host_destroy(host_); }
  HalfOpen(const HalfOpen&) = delete;
  HalfOpen& operator=(const HalfOpen&) = delete;

 private:
  ENetHost* host_ = nullptr;
};

using ConnectionLimits = NetTest;

TEST_F(ConnectionLimits, HandshakesThatNeverCompleteDoNotKeepPlayersOut) {
  host.net->Config().maxRemoteClients = 2;
  StartHost();
  LogCapture capture;
  std::vector<std::unique_ptr<HalfOpen>> flood;
  // Far more than every slot the host has, from the joiners' own address.
  for (int i = 0; i < 3 * static_cast<int>(Transport::kPendingSlots); ++i) {
    flood.push_back(std::make_unique<HalfOpen>(host.net->ListenPort()));
    if (i % 8 == 0) Pump();
  }
  Pump(5);
  Join(a);
  // More keep coming while the second player joins.
  for (int i = 0; i < 10; ++i) flood.push_back(std::make_unique<HalfOpen>(host.net->ListenPort()));
  Join(b);
  EXPECT_EQ(host.net->ConnectedClients(), (std::vector<std::uint64_t>{0, 1, 2}));
}

TEST_F(ConnectionLimits, AFullHostTellsTheJoinerSo) {
  host.net->Config().maxRemoteClients = 0;  // room for the one the match flow turns away
  StartHost();
  Join(a);
  LogCapture capture;
  b.net->Config().connectAddress = "127.0.0.1";
  b.net->Config().connectPort = host.net->ListenPort();
  ASSERT_TRUE(b.net->StartClient());
  ASSERT_TRUE(PumpUntil([&] { return !b.net->IsActive(); }));
  EXPECT_EQ(b.net->EndReason(), wire::kReasonFull);
  EXPECT_TRUE(capture.Contains("Network: the host is full"));
  EXPECT_EQ(host.net->ConnectedClients(), (std::vector<std::uint64_t>{0, 1}));
}

}  // namespace
}  // namespace eng::test
