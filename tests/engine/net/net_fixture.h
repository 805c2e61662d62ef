/*
 * Runs a host and two clients in one thread, each a Peer that owns its scene and borrows the
 * network session living inside it. Tests start the host, join the clients and then pump: a pump
 * runs one frame of each peer in turn, and real loopback sockets carry the traffic between them.
 * Since nothing moves without pumping, tests wait with PumpUntil on a condition. The templates and
 * the Probe part give them objects whose variables and calls can be checked on any peer.
 */
#pragma once
// Several peers in one process, each with its own scene and network session, over 127.0.0.1.
// The host binds 127.0.0.1 on a free port chosen by the system, so parallel runs never collide.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/scene.h"
#include "engine/net/net_call.h"
#include "engine/net/net_var.h"
#include "engine/net/network_system.h"
#include "engine/net/networked_object.h"
#include "engine/net/position_sync.h"

namespace eng::test {

// A networked part with one of each kind of variable and a few calls.
class Probe : public NetworkedPart {
 public:
  NetVar<int> score{*this, 0, NetWrite::Owner};
  NetVar<std::string> nickname{*this, "", NetWrite::Owner};
  NetVar<bool> hostFlag{*this, false, NetWrite::Host};
  NetVar<float> speed{*this, 1.5f, NetWrite::Owner};
  NetVar<Color> tint{*this, Color::White(), NetWrite::Owner};

  std::vector<std::string> calls;
  // Runs parallel to calls only while a session exists: Note adds a call without a sender when
  // there is none.
  std::vector<std::uint64_t> senders;
  HostCall<int(int, int)> AddOnServer{*this, "AddOnServer", [this](int x, int y) {
                                        Note("Add");
                                        return x + y;
                                      }};
  HostCall<void(std::string)> SayOnServer{*this, "SayOnServer",
                                          [this](std::string s) { Note("Say " + s); }};
  HostCall<void()> PokeOnServer{*this, "PokeOnServer", [this] { Note("Poke"); }, {.open = true}};
  // clientIdArg counts from zero, so 1 is the integer id and not the Vec3. The body returns the id
  // times ten, so a reply of 20 shows that it ran with id 2.
  HostCall<std::uint64_t(Vec3, std::uint64_t)> ClaimForServer{*this,
                                                              "ClaimForServer",
                                                              [this](Vec3, std::uint64_t id) {
                                                                Note("Claim");
                                                                return id * 10;
                                                              },
                                                              {.clientIdArg = 1}};
  PeersCall<void(int)> MarkOnClient{*this, "MarkOnClient",
                                    [this](int i) { Note("Mark " + std::to_string(i)); }};
  // One argument of each kind, so that a single call exercises them all. The note holds only y of
  // the Vec2, z of the Vec3 and g of the colour, and std::to_string writes a bool as 0 or 1 and a
  // float with six decimals (1.5 becomes 1.500000).
  PeersCall<void(bool, int, std::uint64_t, float, Vec2, Vec3, Color, std::string)> EveryOnClient{
      *this, "EveryOnClient",
      [this](bool b, int i, std::uint64_t u, float f, Vec2 v2, Vec3 v3, Color c, std::string s) {
        Note("Every " + std::to_string(b) + " " + std::to_string(i) + " " + std::to_string(u) +
             " " + std::to_string(f) + " " + std::to_string(v2.y) + " " + std::to_string(v3.z) +
             " " + std::to_string(c.g) + " " + s);
      }};

  void Note(std::string s) {
    calls.push_back(std::move(s));
    if (auto* n = Session()) senders.push_back(n->CurrentSender());
  }
};

// Builds the test templates into a scene: "Tank" (networked object, probe, position sync) and
// "Player" (the same, tagged "Player").
inline void RegisterTemplates(Scene& scene) {
  auto build = [](const char* tag) {
    // The builder keeps the tag pointer and not a copy of the text, so the tag must outlive the
    // scene; string literals do.
    return [tag](SceneObject& o) {
      o.SetTag(tag);
      o.Add<NetworkedObject>();
      o.Add<Probe>();
      o.Add<PositionSync>();
    };
  };
  scene.Templates().Register("Tank", build("Tank"));
  scene.Templates().Register("Player", build("Player"));
  scene.Templates().Register("Bare", [](SceneObject& o) { o.Add<NetworkedObject>(); });
}

struct Peer {
  explicit Peer(NetworkSession::Clock clock = {}) {
    scene = std::make_unique<Scene>("Test", time, services);
    net = &scene->AddSystem<NetworkSystem>(*scene, std::move(clock)).Session();
    net->Config().listenAddress = "127.0.0.1";
    net->Config().listenPort = 0;
    RegisterTemplates(*scene);
  }
  void Frame() { scene->Frame(1.0f / 60.0f, false); }
  std::vector<SceneObject*> Tagged(const char* tag) const { return scene->FindAllWithTag(tag); }
  Probe* PlayerProbe(std::uint64_t client) const {
    NetworkedObject* o = net->PlayerObject(client);
    return o ? o->Object().Get<Probe>() : nullptr;
  }

  // The scene is built from time and services, so they are declared before it: members are
  // destroyed in reverse order, and the scene goes first.
  Time time;
  Services services;
  std::unique_ptr<Scene> scene;
  NetworkSession* net = nullptr;
};

class NetTest : public ::testing::Test {
 protected:
  void StartHost(bool playerTemplate = true) {
    // Set before the host starts, so that the host's own client gets a player object too and not
    // just those who join later.
    if (playerTemplate) host.net->SetPlayerTemplate("Player");
    ASSERT_TRUE(host.net->StartHost());
    ASSERT_NE(host.net->ListenPort(), 0);
  }
  // The host must already be running, because its port is read here. The first to join becomes
  // client 1, the next client 2.
  void Join(Peer& p) {
    p.net->Config().connectAddress = "127.0.0.1";
    p.net->Config().connectPort = host.net->ListenPort();
    ASSERT_TRUE(p.net->StartClient());
    ASSERT_TRUE(PumpUntil([&] { return p.net->IsConnected(); }));
    Pump(3);
  }
  void Pump(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      // The clock moves before any peer runs, so all three see the same time within a frame; 60
      // pumps are one second.
      if (fakeNow >= 0) fakeNow += 1.0 / 60.0;
      for (Peer* p : {&host, &a, &b})
        if (p->scene) p->Frame();
    }
  }
  bool PumpUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Pump();
      // The first 51 rounds run flat out; after that each sleeps at least 200 microseconds, which
      // gives the sockets real time. The default 3000 frames thus wait a little over half a second
      // at least.
      if (i > 50) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }
  // A host-made "Tank" spawned with an owner.
  NetworkedObject& HostTank(std::uint64_t owner = 0, Vec3 at = {}) {
    SceneObject* o = host.scene->Instantiate("Tank", at);
    auto* no = o->Get<NetworkedObject>();
    // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and this function
    // must return a reference.
    EXPECT_TRUE(host.net->Spawn(*no, owner));
    return *no;
  }
  static Probe* ProbeOf(const Peer& p, std::uint64_t id) {
    NetworkedObject* o = p.net->FindObject(id);
    return o ? o->Object().Get<Probe>() : nullptr;
  }

  // A clock shared by the three peers: the real one until a test sets fakeNow (before
  // starting), then one that moves 1/60 s per pumped frame.
  NetworkSession::Clock TestClock() {
    return [this] {
      if (fakeNow >= 0) return fakeNow;
      using namespace std::chrono;
      return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
  }
  // Negative means the real clock. Declared before the peers so that it has its value before their
  // constructors receive a clock that reads it.
  double fakeNow = -1;
  Peer host{TestClock()}, a{TestClock()}, b{TestClock()};
};

}  // namespace eng::test
