// A hostile client on the same network, as a process of its own: it joins a host on 127.0.0.1
// as a raw ENet peer and then, for the given seconds, replays one attack against it (a bullet
// flood, writes of its own score and invulnerability, explosion requests at another player's
// tank, bullets steered onto it with hits claimed, refused messages by the thousand, or connects
// that never complete). At the end it prints one line: the attack, the score the host gave it,
// and whether the host disconnected it. The attack starts with the host's game.
//
// It learns the wire places of calls and variables from copies of the game's own templates in
// a level scene of its own that never connects, and object ids and positions from what the host
// sends. Traffic goes to 127.0.0.1 only; it binds to a loopback address (127.0.0.2 by default).
#include <arpa/inet.h>
#include <enet/enet.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_runner.h"
#include "engine/net/networked_object.h"
#include "engine/net/networked_part.h"
#include "engine/net/wire.h"
#include "engine/resources/resources.h"
#include "engine/store/settings_store.h"
#include "game/actors/bullet.h"
#include "game/actors/player_controller.h"
#include "game/actors/tank_controller.h"
#include "game/base/game_data.h"
#include "game/flow/game_manager.h"
#include "game/multiplayer/match_messages.h"
#include "game/scenes/level_scene.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Slot {
  std::uint8_t part = 0;
  std::uint8_t index = 0;
};

Slot CallSlot(const eng::NetworkedObject& o, std::string_view name) {
  const auto parts = o.Parts();
  for (std::size_t p = 0; p < parts.size(); ++p)
    for (const eng::CallBase* c : parts[p]->Calls())
      if (c->Name() == name) return {static_cast<std::uint8_t>(p), c->Index()};
  std::fprintf(stderr, "attack: no call %s\n", std::string(name).c_str());
  std::exit(2);
}

Slot VarSlot(const eng::NetworkedObject& o, const eng::NetVarBase& var) {
  const auto parts = o.Parts();
  for (std::size_t p = 0; p < parts.size(); ++p)
    for (std::size_t v = 0; v < parts[p]->Vars().size(); ++v)
      if (parts[p]->Vars()[v] == &var)
        return {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(v)};
  std::fprintf(stderr, "attack: no such variable\n");
  std::exit(2);
}

// The wire places the attacks use, read off copies of the templates.
struct Places {
  Slot spawnBullet, giveInvulnerability, respawn, hit;
  Slot score, shield;
};

Places LearnPlaces(const std::string& assets) {
  namespace fs = std::filesystem;
  const fs::path data = fs::temp_directory_path() / ("tanks-attack-" + std::to_string(getpid()));
  fs::create_directories(data);
  eng::Resources resources(assets);
  eng::SettingsStore store(data.string());
  eng::Services services;
  services.Set(&resources);
  services.Set(&store);
  game::GameData::Bind(&store, &resources);
  game::GameData::isMultiplayer = true;
  game::GameData::isHost = false;
  Places places;
  {
    eng::SceneRunner runner(services);
    runner.RegisterScene("LevelLoader", [](eng::Scene& scene) {
      game::LevelSceneOptions options;
      options.gameFlow = false;
      options.pools = false;
      game::BuildLevelScene(scene, options);
    });
    runner.LoadScene("LevelLoader");
    runner.Frame(1 / 60.f, false);
    eng::Scene& scene = *runner.Current();
    const eng::ObjectTemplate* tankTemplate = scene.Templates().Find(game::templates::kPlayerTank);
    const eng::ObjectTemplate* bulletTemplate = scene.Templates().Find(game::templates::kBullet);
    if (!tankTemplate || !bulletTemplate) {
      std::fprintf(stderr, "attack: the level scene has no tank or bullet template\n");
      std::exit(2);
    }
    eng::SceneObject& tank = scene.Instantiate(*tankTemplate, {-1000, -1000, 0}, 0);
    eng::SceneObject& bullet = scene.Instantiate(*bulletTemplate, {-1000, -1010, 0}, 0);
    const auto* tankNet = tank.Get<eng::NetworkedObject>();
    const auto* bulletNet = bullet.Get<eng::NetworkedObject>();
    const auto* player = tank.Get<game::PlayerController>();
    const auto* controller = tank.Get<game::TankController>();
    if (!tankNet || !bulletNet || !player || !controller) {
      std::fprintf(stderr, "attack: the templates are not networked\n");
      std::exit(2);
    }
    places.spawnBullet = CallSlot(*tankNet, "SpawnBulletForServer");
    places.giveInvulnerability = CallSlot(*tankNet, "GiveInvulnerabilityOnServer");
    places.respawn = CallSlot(*tankNet, "RespawnOnServer");
    places.hit = CallSlot(*bulletNet, "HitOnServer");
    places.score = VarSlot(*tankNet, player->mp_score);
    places.shield = VarSlot(*tankNet, controller->mp_isInvulnerable);
  }
  std::error_code ec;
  fs::remove_all(data, ec);
  return places;
}

bool Loopback(const std::string& address) {
  in_addr a{};
  return inet_pton(AF_INET, address.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

ENetHost* LoopbackHost(const std::string& bind, std::size_t peers) {
  ENetAddress local{};
  enet_address_set_host_ip(&local, bind.c_str());
  local.port = 0;
  return enet_host_create(&local, peers, eng::wire::kChannelCount, 0, 0);
}

ENetAddress HostAddress(std::uint16_t port) {
  ENetAddress a{};
  enet_address_set_host_ip(&a, "127.0.0.1");
  a.port = port;
  return a;
}

class Attacker {
 public:
  Attacker(std::uint16_t port, const std::string& bind, Places places)
      : places_(places), started_(Clock::now()) {
    host_ = LoopbackHost(bind, 1);
    const ENetAddress addr = HostAddress(port);
    if (host_)
      peer_ =
          enet_host_connect(host_, &addr, eng::wire::kChannelCount, eng::wire::kProtocolVersion);
  }
  ~Attacker() {
    if (host_) enet_host_destroy(host_);
  }
  Attacker(const Attacker&) = delete;
  Attacker& operator=(const Attacker&) = delete;
  bool Ok() const { return host_ && peer_; }

  void Service() {
    ENetEvent ev;
    while (host_ && enet_host_service(host_, &ev, 0) > 0) {
      if (ev.type == ENET_EVENT_TYPE_DISCONNECT) disconnected = true;
      if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
      eng::wire::Message m;
      std::string error;
      if (eng::wire::Decode({ev.packet->data, ev.packet->dataLength}, m, error)) Take(m);
      enet_packet_destroy(ev.packet);
    }
  }

  template <class M>
  void Send(const M& message, bool reliable = true) {
    SendBytes(eng::wire::Encode(message), reliable);
  }
  void SendBytes(const std::vector<std::uint8_t>& bytes, bool reliable = true) {
    if (!peer_ || disconnected) return;
    const std::uint8_t channel = reliable ? eng::wire::kChannelReliable : eng::wire::kChannelSync;
    ENetPacket* p =
        enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (enet_peer_send(peer_, channel, p) < 0) enet_packet_destroy(p);
    enet_host_flush(host_);
  }
  eng::wire::HostCall Call(std::uint64_t objectId, Slot s, std::vector<eng::NetValue> args,
                           std::uint32_t request = 0) {
    eng::wire::HostCall call;
    call.id = objectId;
    call.part = s.part;
    call.index = s.index;
    call.request = request;
    call.args = std::move(args);
    return call;
  }
  // The host's clock, as well as the welcome told it.
  std::uint32_t HostMs() const {
    const double elapsed = std::chrono::duration<double>(Clock::now() - welcomedAt_).count();
    return static_cast<std::uint32_t>((hostTime_ + elapsed) * 1000);
  }

  std::uint64_t id = 0;
  std::uint64_t myTank = 0;
  std::uint64_t otherTank = 0;  // a client's tank that is not ours: the honest player's
  std::uint64_t lastBullet = 0;
  eng::Vec2 lastBulletAt;
  std::map<std::uint64_t, eng::Vec2> positions;
  int score = 0;
  bool disconnected = false;
  bool gameStarted = false;  // the host's game start came: the attack begins
  int bullets = 0;           // bullets of ours the host spawned
  int claims = 0;            // hits claimed
  const Places& places() const { return places_; }

 private:
  void Take(const eng::wire::Message& m) {
    if (const auto* w = std::get_if<eng::wire::Welcome>(&m)) {
      id = w->clientId;
      hostTime_ = w->hostTime;
      welcomedAt_ = Clock::now();
    } else if (const auto* s = std::get_if<eng::wire::Spawn>(&m)) {
      positions[s->id] = s->position.xy();
      if (s->playerObject && s->owner == id && id != 0) {
        myTank = s->id;
        ReadScore(s->parts);
      } else if (s->playerObject && s->owner != 0 && s->owner != id) {
        otherTank = s->id;
      } else if (s->templateName == game::templates::kBullet && s->owner == id && id != 0) {
        lastBullet = s->id;
        lastBulletAt = s->position.xy();
        ++bullets;
      }
    } else if (const auto* u = std::get_if<eng::wire::Unspawn>(&m)) {
      positions.erase(u->id);
      if (u->id == lastBullet) lastBullet = 0;
    } else if (const auto* v = std::get_if<eng::wire::Vars>(&m)) {
      if (v->id == myTank)
        for (const auto& e : v->entries)
          if (e.part == places_.score.part && e.index == places_.score.index)
            if (const auto* value = std::get_if<std::int32_t>(&e.value)) score = *value;
    } else if (const auto* n = std::get_if<eng::wire::Named>(&m)) {
      if (n->name == game::GameManager::GameStartMessageName) gameStarted = true;
    } else if (const auto* sync = std::get_if<eng::wire::Sync>(&m)) {
      for (const auto& e : sync->entries) positions[e.id] = e.position;
    }
  }
  void ReadScore(const std::vector<std::vector<eng::NetValue>>& parts) {
    if (places_.score.part < parts.size() && places_.score.index < parts[places_.score.part].size())
      if (const auto* value =
              std::get_if<std::int32_t>(&parts[places_.score.part][places_.score.index]))
        score = *value;
  }

  Places places_;
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  Clock::time_point started_;
  Clock::time_point welcomedAt_ = Clock::now();
  double hostTime_ = 0;
};

void Step(Attacker& a, const std::string& attack, int frame) {
  const Places& p = a.places();
  if (a.myTank == 0) return;
  if (attack == "flood") {
    for (int k = 0; k < 2; ++k)
      a.Send(a.Call(a.myTank, p.spawnBullet,
                    {eng::NetValue(eng::Vec3{0, 1, 0}), eng::NetValue(a.id)},
                    static_cast<std::uint32_t>(frame * 2 + k + 1)));
  } else if (attack == "score") {
    a.Send(eng::wire::Vars{a.myTank, {{p.score.part, p.score.index, eng::NetValue(1000000)}}});
    a.Send(eng::wire::Vars{a.myTank, {{p.shield.part, p.shield.index, eng::NetValue(true)}}});
    a.Send(a.Call(a.myTank, p.giveInvulnerability, {}));
  } else if (attack == "explode") {
    if (!a.otherTank || !a.positions.count(a.otherTank)) return;
    const eng::Vec2 at = a.positions[a.otherTank];
    const auto payload = game::match::BuildMakeExplodePayload({at.x, at.y, game::match::kNoObject});
    const eng::wire::Named m{game::GameManager::MakeExplodeMessageName, payload};
    a.Send(m);
    a.Send(m);
  } else if (attack == "steer") {
    // A bullet every three seconds, each steered until the next; its tank brought back first
    // should the honest player have shot it.
    if (frame % 180 == 0) a.Send(a.Call(a.myTank, p.respawn, {}));
    if (frame % 180 == 1 && a.otherTank && a.positions.count(a.otherTank)) {
      // Fired square to the line to the target: only steering could bring it there.
      const eng::Vec2 to = a.positions[a.otherTank] - a.positions[a.myTank];
      const eng::Vec2 side = eng::Vec2{-to.y, to.x}.Normalized();
      a.Send(a.Call(a.myTank, p.spawnBullet,
                    {eng::NetValue(eng::Vec3(side, 0)), eng::NetValue(a.id)},
                    static_cast<std::uint32_t>(frame + 1)));
    }
    if (!a.lastBullet || !a.otherTank || !a.positions.count(a.otherTank)) return;
    // One frame at a bullet's speed towards the target, from where it last said the bullet was.
    constexpr float kSpeed = 8;
    const eng::Vec2 target = a.positions[a.otherTank];
    const eng::Vec2 heading = (target - a.lastBulletAt).Normalized();
    a.lastBulletAt = a.lastBulletAt + heading * (kSpeed / 60);
    a.Send(eng::wire::Sync{a.HostMs(), {{a.lastBullet, 0, a.lastBulletAt, 0, heading * kSpeed}}},
           false);
    // The claim once it is there: a claim a frame would only get it disconnected sooner.
    if (eng::Distance(a.lastBulletAt, target) < 0.6f) {
      a.Send(a.Call(a.lastBullet, p.hit, {eng::NetValue(a.otherTank)}));
      ++a.claims;
    }
  } else if (attack == "refused") {
    if (!a.otherTank) return;
    for (int i = 0; i < 20; ++i) {
      a.Send(a.Call(a.otherTank, p.respawn, {}));
      a.SendBytes({0xff, 1, 2, 3});
    }
  }
}

// Connects that never complete: `rate` a second, each from a fresh port, each kept a while and
// never serviced again, so the host's acknowledgement is never answered.
int HalfOpen(std::uint16_t port, const std::string& bind, double seconds, double rate) {
  const ENetAddress addr = HostAddress(port);
  struct Pending {
    ENetHost* host;
    Clock::time_point made;
  };
  std::vector<Pending> pending;
  int made = 0;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    if (ENetHost* h = LoopbackHost(bind, 1)) {
      enet_host_connect(h, &addr, eng::wire::kChannelCount, eng::wire::kProtocolVersion);
      enet_host_flush(h);
      pending.push_back({h, Clock::now()});
      ++made;
    }
    for (auto it = pending.begin(); it != pending.end();) {
      if (Clock::now() - it->made > std::chrono::seconds(5)) {
        enet_host_destroy(it->host);
        it = pending.erase(it);
      } else {
        ++it;
      }
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(1.0 / rate));
  }
  for (const Pending& p : pending) enet_host_destroy(p.host);
  std::printf("attack=halfopen connects=%d score=0\n", made);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string attack, bind = "127.0.0.2", assets = TANKS_SOURCE_DIR "/assets";
  int port = 0;
  double seconds = 60;
  double rate = 5;  // half-open connects a second
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--attack")
      attack = v;
    else if (a == "--port")
      port = std::atoi(v.c_str());
    else if (a == "--seconds")
      seconds = std::atof(v.c_str());
    else if (a == "--bind")
      bind = v;
    else if (a == "--assets")
      assets = v;
    else if (a == "--rate")
      rate = std::atof(v.c_str());
  }
  static const char* kAttacks[] = {"flood", "score", "explode", "steer", "refused", "halfopen"};
  bool known = false;
  for (const char* k : kAttacks) known = known || attack == k;
  if (!known || port <= 0 || port > 65535 || !Loopback(bind) || !(rate > 0 && rate <= 1000)) {
    std::fprintf(stderr,
                 "usage: tanks-attack --attack flood|score|explode|steer|refused|halfopen "
                 "--port P [--seconds S] [--bind 127.x.y.z] [--assets DIR] [--rate N]\n"
                 "(the host is always 127.0.0.1; the bind address must be loopback)\n");
    return 2;
  }
  if (enet_initialize() != 0) return 2;
  const auto port16 = static_cast<std::uint16_t>(port);
  if (attack == "halfopen") {
    const int status = HalfOpen(port16, bind, seconds, rate);
    enet_deinitialize();
    return status;
  }
  const Places places = LearnPlaces(assets);
  int status = 0;
  {
    Attacker a(port16, bind, places);
    if (!a.Ok()) {
      std::fprintf(stderr, "attack: could not open a loopback ENet host\n");
      status = 2;
    } else {
      // Joined and in the lobby until the host starts the game (two minutes at most).
      const auto joinBy = Clock::now() + std::chrono::minutes(2);
      while (!a.gameStarted && !a.disconnected && Clock::now() < joinBy) {
        a.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      const auto start = Clock::now();
      const auto frame = std::chrono::microseconds(1000000 / 60);
      auto next = start;
      for (int f = 0; Clock::now() - start < std::chrono::duration<double>(seconds); ++f) {
        a.Service();
        if (!a.disconnected) Step(a, attack, f);
        next += frame;
        std::this_thread::sleep_until(next);
      }
      a.Service();
      std::printf("attack=%s score=%d disconnected=%d started=%d bullets=%d claims=%d\n",
                  attack.c_str(), a.score, a.disconnected ? 1 : 0, a.gameStarted ? 1 : 0, a.bullets,
                  a.claims);
    }
  }
  enet_deinitialize();
  return status;
}
