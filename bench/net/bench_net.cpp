// Networking benchmarks on loopback (127.0.0.1 only):
// - a host call with a result, client to host and back, against a bare ENet reliable echo of a
//   packet of the same size (goal: at most 2x);
// - position sync traffic per client in a four-player deathmatch (host and three clients, each
//   owning one synced tank, all moving, and the bullets they fire in flight: each player fires
//   as often as a tank can (once a second), the host spawns each bullet and unspawns it after
//   two seconds of flight) at 30 Hz,
//   run in real time so that ENet's own pings and acknowledgements count, with the UDP and IP
//   headers of every datagram (goal: at most 8 KB/s); and the same four players with two of them
//   bots, player objects the host owns and moves beside its own, and one client.
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/net/net_call.h"
#include "engine/net/network_system.h"
#include "engine/net/networked_object.h"
#include "engine/net/position_sync.h"

namespace {

using namespace eng;

class Adder : public NetworkedPart {
 public:
  HostCall<int(int, int)> AddOnServer{*this, "AddOnServer", [](int x, int y) { return x + y; }};
};

struct Peer {
  Peer() {
    scene = std::make_unique<Scene>("Bench", time, services);
    net = &scene->AddSystem<NetworkSystem>(*scene).Session();
    net->Config().listenAddress = "127.0.0.1";
    net->Config().listenPort = 0;
    auto build = [](SceneObject& o) {
      o.Add<NetworkedObject>();
      o.Add<Adder>();
      o.Add<PositionSync>();
    };
    scene->Templates().Register("Player", build);
    scene->Templates().Register("Bullet", build);
  }
  Time time;
  Services services;
  std::unique_ptr<Scene> scene;
  NetworkSession* net = nullptr;
};

bool Connect(Peer& host, std::vector<Peer*> clients) {
  host.net->SetPlayerTemplate("Player");
  if (!host.net->StartHost()) return false;
  for (Peer* c : clients) {
    c->net->Config().connectPort = host.net->ListenPort();
    if (!c->net->StartClient()) return false;
    for (int i = 0; i < 100000 && !c->net->IsConnected(); ++i) {
      host.scene->Frame(1 / 60.f, false);
      for (Peer* p : clients) p->scene->Frame(1 / 60.f, false);
    }
    if (!c->net->IsConnected()) return false;
  }
  for (int i = 0; i < 20; ++i) {
    host.scene->Frame(1 / 60.f, false);
    for (Peer* p : clients) p->scene->Frame(1 / 60.f, false);
  }
  return true;
}

// The encoded size of the host call below, so the bare echo moves as many bytes.
std::size_t HostCallSize() {
  wire::HostCall m;
  m.id = 1;
  m.index = 0;
  m.request = 1;
  m.args = {NetValue(1), NetValue(2)};
  return wire::Encode(m).size();
}

void BM_HostCallRoundTrip_Ours(benchmark::State& state) {
  log::SetQuiet(true);
  Peer host, client;
  if (!Connect(host, {&client})) {
    state.SkipWithError("no loopback connection");
    return;
  }
  Adder* adder = client.net->PlayerObject(1)->Object().Get<Adder>();
  for (auto _ : state) {
    auto r = adder->AddOnServer(1, 2);
    while (!r.Done()) {
      client.net->Send();
      host.net->Receive();
      host.net->Send();
      client.net->Receive();
    }
    benchmark::DoNotOptimize(r.Value());
  }
  state.counters["goal_ratio"] = 2.0;
}
BENCHMARK(BM_HostCallRoundTrip_Ours)->Name("HostCallRoundTrip/ours");

void BM_HostCallRoundTrip_Reference(benchmark::State& state) {
  enet_initialize();
  ENetAddress addr{};
  enet_address_set_host_ip(&addr, "127.0.0.1");
  addr.port = 0;
  ENetHost* server = enet_host_create(&addr, 2, 2, 0, 0);
  ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
  if (!server || !client) {
    state.SkipWithError("no loopback socket");
    return;
  }
  addr.port = server->address.port;
  ENetPeer* toServer = enet_host_connect(client, &addr, 2, 0);
  ENetEvent ev;
  bool connected = false;
  for (int i = 0; i < 100000 && !connected; ++i) {
    while (enet_host_service(server, &ev, 0) > 0) {
    }
    while (enet_host_service(client, &ev, 0) > 0)
      if (ev.type == ENET_EVENT_TYPE_CONNECT) connected = true;
  }
  const std::vector<std::uint8_t> payload(HostCallSize(), 7);
  for (auto _ : state) {
    ENetPacket* p = enet_packet_create(payload.data(), payload.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(toServer, 0, p) < 0) enet_packet_destroy(p);
    bool back = false;
    while (!back) {
      enet_host_flush(client);
      while (enet_host_service(server, &ev, 0) > 0) {
        if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
        ENetPacket* echo =
            enet_packet_create(ev.packet->data, ev.packet->dataLength, ENET_PACKET_FLAG_RELIABLE);
        if (enet_peer_send(ev.peer, 0, echo) < 0) enet_packet_destroy(echo);
        enet_packet_destroy(ev.packet);
      }
      enet_host_flush(server);
      while (enet_host_service(client, &ev, 0) > 0) {
        if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
        back = true;
        enet_packet_destroy(ev.packet);
      }
    }
  }
  enet_peer_disconnect_now(toServer, 0);
  enet_host_destroy(client);
  enet_host_destroy(server);
}
BENCHMARK(BM_HostCallRoundTrip_Reference)->Name("HostCallRoundTrip/reference");

// Moves an owned object on a circle of its own.
void Move(SceneObject& o, int index, double t) {
  const double a = t * 1.5 + index;
  o.SetPosition(
      Vec2{static_cast<float>(index * 3 + 4 * std::cos(a)), static_cast<float>(4 * std::sin(a))});
  o.SetRotation(static_cast<float>(std::fmod(a * 57.29578, 360.0)));
}

// `bots`: how many of the three places beside the host are bots (at most two: one client stays).
void SyncBandwidth(benchmark::State& state, std::size_t bots) {
  log::SetQuiet(true);
  constexpr double kSeconds = 3.0;
  double perClient = 0, perClientWithUdp = 0;
  std::size_t bulletsInFlight = 0;
  for (auto _ : state) {
    Peer host, c1, c2, c3;
    std::vector<Peer*> clients = {&c1, &c2, &c3};
    clients.resize(3 - std::min<std::size_t>(bots, 2));
    if (!Connect(host, clients)) {
      state.SkipWithError("no loopback connection");
      return;
    }
    std::vector<SceneObject*> botTanks;
    for (std::size_t b = 0; b < 3 - clients.size(); ++b) {
      SceneObject* o = host.scene->Instantiate("Player");
      host.net->SpawnAsPlayerObject(*o->Get<NetworkedObject>(), 0);
      botTanks.push_back(o);
    }
    struct Shot {
      SceneObject* object;
      Vec2 from, velocity;
      double fired;
    };
    std::vector<Shot> shots;
    double nextShot = 0;
    int shooter = 0;
    std::vector<std::uint64_t> bytes0, grams0;
    for (Peer* c : clients) {
      bytes0.push_back(c->net->BytesSent() + c->net->BytesReceived());
      grams0.push_back(c->net->DatagramsSent() + c->net->DatagramsReceived());
    }
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    for (;;) {
      const double t =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (t >= kSeconds) break;
      Move(host.net->PlayerObject(0)->Object(), 0, t);
      for (std::size_t i = 0; i < clients.size(); ++i)
        Move(clients[i]->net->PlayerObject(i + 1)->Object(), static_cast<int>(i + 1), t);
      for (std::size_t b = 0; b < botTanks.size(); ++b)
        Move(*botTanks[b], static_cast<int>(clients.size() + 1 + b), t);
      // A shot a second from each player in turn, flying 12 units a second.
      for (; nextShot <= t; nextShot += 1.0 / 4, shooter = (shooter + 1) % 4) {
        SceneObject* o = host.scene->Instantiate("Bullet");
        const double a = nextShot * 2.3 + shooter;
        const Vec2 from{static_cast<float>(shooter * 3), 0};
        const Vec2 v{static_cast<float>(12 * std::cos(a)), static_cast<float>(12 * std::sin(a))};
        o->SetPosition(from);
        o->Get<NetworkedObject>()->Spawn();  // the host owns every bullet
        shots.push_back({o, from, v, nextShot});
      }
      for (std::size_t i = 0; i < shots.size();) {
        const double age = t - shots[i].fired;
        if (age > 2) {
          host.scene->Destroy(*shots[i].object);  // unspawns it
          shots.erase(shots.begin() + static_cast<std::ptrdiff_t>(i));
          continue;
        }
        shots[i].object->SetPosition(shots[i].from + shots[i].velocity * static_cast<float>(age));
        ++i;
      }
      bulletsInFlight = std::max(bulletsInFlight, shots.size());
      host.scene->Frame(1 / 60.f, false);
      for (Peer* c : clients) c->scene->Frame(1 / 60.f, false);
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }
    double bytes = 0, grams = 0;
    for (std::size_t i = 0; i < clients.size(); ++i) {
      bytes += static_cast<double>(clients[i]->net->BytesSent() + clients[i]->net->BytesReceived() -
                                   bytes0[i]);
      grams += static_cast<double>(clients[i]->net->DatagramsSent() +
                                   clients[i]->net->DatagramsReceived() - grams0[i]);
    }
    perClient = bytes / clients.size() / kSeconds;
    perClientWithUdp = (bytes + grams * 28) / clients.size() / kSeconds;
  }
  state.counters["payload_bytes_per_client_per_s"] = perClient;
  state.counters["bytes_per_client_per_s"] = perClientWithUdp;  // with UDP and IP headers
  state.counters["goal_bytes_per_s"] = 8000;
  state.counters["bullets_in_flight"] = static_cast<double>(bulletsInFlight);
}
void BM_SyncBandwidth(benchmark::State& state) {
  SyncBandwidth(state, 0);
}
BENCHMARK(BM_SyncBandwidth)
    ->Name("SyncBytesPerClient30Hz")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
void BM_SyncBandwidthWithBots(benchmark::State& state) {
  SyncBandwidth(state, 2);
}
BENCHMARK(BM_SyncBandwidthWithBots)
    ->Name("SyncBytesPerClient30HzTwoBots")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
