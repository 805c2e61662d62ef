#pragma once
// A hostile client for match tests: a raw ENet peer that joins as a player and then speaks the
// protocol as it likes, and a fixture with a host, an honest client and the attacker in a
// started deathmatch.
#include <enet/enet.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/net/networked_object.h"
#include "engine/net/networked_part.h"
#include "engine/net/wire.h"
#include "game/actors/bullet.h"
#include "game/actors/explode.h"
#include "game/actors/player_controller.h"
#include "game/actors/tank_controller.h"
#include "game/multiplayer/match_messages.h"
#include "match_fixture.h"

namespace game::match_test {

// A client that completes the handshake and then sends whatever it is told to.
class RawAttacker {
 public:
  explicit RawAttacker(std::uint16_t port) {
    host_ = enet_host_create(nullptr, 1, eng::wire::kChannelCount, 0, 0);
    ENetAddress addr{};
    enet_address_set_host_ip(&addr, "127.0.0.1");
    addr.port = port;
    peer_ = enet_host_connect(host_, &addr, eng::wire::kChannelCount, eng::wire::kProtocolVersion);
  }
  ~RawAttacker() { enet_host_destroy(host_); }
  RawAttacker(const RawAttacker&) = delete;
  RawAttacker& operator=(const RawAttacker&) = delete;

  void Service() {
    ENetEvent ev;
    while (enet_host_service(host_, &ev, 0) > 0) {
      if (ev.type == ENET_EVENT_TYPE_DISCONNECT) disconnected = true;
      if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
      eng::wire::Message m;
      std::string error;
      if (eng::wire::Decode({ev.packet->data, ev.packet->dataLength}, m, error)) {
        if (auto* w = std::get_if<eng::wire::Welcome>(&m)) id = w->clientId;
        if (auto* r = std::get_if<eng::wire::CallReply>(&m))
          if (r->value)
            if (auto* v = std::get_if<std::uint64_t>(&*r->value)) lastReply = *v;
      }
      enet_packet_destroy(ev.packet);
    }
  }
  template <class M>
  void Send(const M& message, bool reliable = true) {
    SendBytes(eng::wire::Encode(message), reliable);
  }
  void SendBytes(const std::vector<std::uint8_t>& bytes, bool reliable = true) {
    const std::uint8_t channel = reliable ? eng::wire::kChannelReliable : eng::wire::kChannelSync;
    ENetPacket* p =
        enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (enet_peer_send(peer_, channel, p) < 0) enet_packet_destroy(p);
    enet_host_flush(host_);
  }

  std::uint64_t id = 0;
  std::uint64_t lastReply = 0;
  bool disconnected = false;

 private:
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
};

// Where a call or a variable of a part sits on the wire.
struct Slot {
  std::uint8_t part = 0;
  std::uint8_t index = 0;
};
inline Slot CallSlot(const eng::NetworkedObject& o, std::string_view name) {
  const auto parts = o.Parts();
  for (std::size_t p = 0; p < parts.size(); ++p)
    for (const eng::CallBase* c : parts[p]->Calls())
      if (c->Name() == name) return {static_cast<std::uint8_t>(p), c->Index()};
  ADD_FAILURE() << "no call " << name;
  return {};
}
inline Slot VarSlot(const eng::NetworkedObject& o, const eng::NetVarBase& var) {
  const auto parts = o.Parts();
  for (std::size_t p = 0; p < parts.size(); ++p)
    for (std::size_t v = 0; v < parts[p]->Vars().size(); ++v)
      if (parts[p]->Vars()[v] == &var)
        return {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(v)};
  ADD_FAILURE() << "no such variable";
  return {};
}

class MatchAttack : public MatchTest {
 public:
  // A host, an honest client and the attacker, in a started deathmatch.
  void SetUp() override {
    MatchTest::SetUp();
    StartHost();
    Join();
    attacker = std::make_unique<RawAttacker>(port);
    ASSERT_TRUE(PumpUntil([&] {
      attacker->Service();
      return attacker->id != 0 && host->PlayerOf(attacker->id);
    }));
    if (gameSeconds > 0) GameData::dm_gameTime = gameSeconds;
    host->Game().StartGame();
    ASSERT_TRUE(PumpUntil([&] { return honest().Game().mp_isGameStarted(); }));
    Pump(10);
    hostSide = host->PlayerOf(attacker->id);
    hostSideAlive = hostSide->Object().GetRef();
    tank = hostSide->tank;
    tankNet = tank->NetObject();
  }
  Peer& honest() { return *clients[0]; }
  Peer& Host() { return *host; }
  TankController& HonestOnHost() { return *host->PlayerOf(honest().Id())->tank; }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      attacker->Service();
      Pump();
    }
  }
  eng::wire::HostCall Call(const eng::NetworkedObject& o, std::string_view name,
                           std::vector<eng::NetValue> args, std::uint32_t request = 0) {
    eng::wire::HostCall call;
    const Slot s = CallSlot(o, name);
    call.id = o.NetworkId();
    call.part = s.part;
    call.index = s.index;
    call.request = request;
    call.args = std::move(args);
    return call;
  }
  eng::wire::HostCall SpawnBullet(std::uint32_t request = 0, eng::Vec3 direction = {0, 1, 0}) {
    return Call(*tankNet, "SpawnBulletForServer",
                {eng::NetValue(direction), eng::NetValue(attacker->id)}, request);
  }
  // The honest player still plays: its shot leaves on the host.
  void HonestStillPlays() {
    EXPECT_TRUE(honest().Net().IsConnected());
    TankController& mine = *honest().Me()->tank;
    mine.shootTimer = 0;
    const int before = HonestOnHost().BulletsAlive();
    mine.Shoot();
    EXPECT_TRUE(PumpUntil([&] {
      attacker->Service();
      return HonestOnHost().BulletsAlive() > before;
    })) << "the honest player's shot reached the host";
  }

  int gameSeconds = 0;  // the length of the game when set, else the fixture's
  std::unique_ptr<RawAttacker> attacker;
  PlayerController* hostSide = nullptr;
  // Turns null when a disconnect takes the attacker's player away on the host.
  eng::Ref<eng::SceneObject> hostSideAlive;
  TankController* tank = nullptr;
  eng::NetworkedObject* tankNet = nullptr;
};

}  // namespace game::match_test
