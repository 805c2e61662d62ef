// Tanks in a network game: a host and a client in one process over 127.0.0.1, each with its own
// scene built from the actor templates. The host decides deaths and grants; the owning peer
// shoots through the host, which refuses a request naming another client.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/net/network_system.h"
#include "engine/net/networked_object.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "game/actors/bullet.h"
#include "game/actors/player_camera.h"
#include "game/actors/player_controller.h"
#include "game/actors/player_mark.h"
#include "game/actors/spawn_point.h"
#include "game/actors/tank_controller.h"
#include "game/base/game_data.h"
#include "game/flow/game_manager.h"
#include "game/level/level_manager.h"
#include "game/scenes/actor_templates.h"
#include "game/scenes/level_scene.h"
#include "game/support/pool_manager.h"
#include "game/support/pool_setup.h"

namespace game {
namespace tank_network_test {

using PowerUp = TankController::PowerUp;

// The match flow's part that the player tanks hear: the start of a game.
class MatchProbe : public GameManager {
 public:
  void OnFirstFrame() override {}  // no level to load here
  void StartMatch() {
    mp_isGameStarted_ = true;
    OnGameStart.Raise();
  }
};

// One peer's scene. Pools are process-wide, so only the host's scene builds them; the client
// makes its copies of networked bullets from the template.
struct Peer {
  explicit Peer(bool pools) {
    scene = std::make_unique<eng::Scene>("LevelLoader", time, services);
    scene->AddSystem<eng::PhysicsWorld>(*scene);
    net = &scene->AddSystem<eng::NetworkSystem>(*scene).Session();
    net->Config().listenAddress = "127.0.0.1";
    net->Config().listenPort = 0;
    scene->BeginBuild();
    auto& level = scene->CreateObject("LevelManager").Add<LevelManager>();
    ActorTemplateOptions options;
    options.networked = true;
    RegisterActorTemplates(*scene, level, options);
    if (pools) scene->CreateObject("PoolSetup").Add<PoolSetup>().pools = ActorPools(*scene, level);
    match = &scene->CreateObject("GameManager").Add<MatchProbe>();
    scene->EndBuild();
  }
  void Frame() { scene->Frame(1.0f / 60.0f, false); }
  TankController* TankOf(std::uint64_t client) const {
    eng::NetworkedObject* o = net->PlayerObject(client);
    return o ? o->Object().Get<TankController>() : nullptr;
  }
  std::vector<Bullet*> Bullets() const { return scene->FindAll<Bullet>(); }

  eng::Time time;
  eng::Services services;
  std::unique_ptr<eng::Scene> scene;
  eng::NetworkSession* net = nullptr;
  MatchProbe* match = nullptr;
};

class TankNetwork : public ::testing::Test {
 protected:
  void SetUp() override {
    GameData::Reset();
    GameData::isMultiplayer = true;
    GameData::gamemode = GameData::GameMode::DEATHMATCH;
    GameData::nickname = "Tester";
    host = std::make_unique<Peer>(true);
    client = std::make_unique<Peer>(false);
    host->net->SetPlayerTemplate(templates::kPlayerTank);
    ASSERT_TRUE(host->net->StartHost());
    client->net->Config().connectAddress = "127.0.0.1";
    client->net->Config().connectPort = host->net->ListenPort();
    ASSERT_TRUE(client->net->StartClient());
    ASSERT_TRUE(PumpUntil([&] {
      return client->net->IsConnected() && client->TankOf(1) && client->TankOf(0) &&
             host->TankOf(1);
    }));
    Pump(10);
    // The client's one-shot effects would come from the host's process-wide pools.
    for (auto* t : client->scene->FindAll<TankController>()) {
      t->soundTemplate = nullptr;
      t->bulletHitTemplate = nullptr;
      t->deadParticles = nullptr;
    }
  }
  void TearDown() override {
    client.reset();
    host.reset();
    PoolManager::Clear();
    GameData::Reset();
  }
  void Pump(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      host->Frame();
      client->Frame();
    }
  }
  bool PumpUntil(const std::function<bool()>& done, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Pump();
      if (i > 30) std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return done();
  }

  std::unique_ptr<Peer> host, client;
};

TEST_F(TankNetwork, TheClientsShotIsABulletTheHostSpawnsForIt) {
  TankController& mine = *client->TankOf(1);
  ASSERT_TRUE(mine.IsOwner());
  mine.Shoot();
  ASSERT_TRUE(PumpUntil([&] { return !client->Bullets().empty(); }));
  Pump(2);
  Bullet& copy = *client->Bullets().front();
  const auto* net = copy.NetObject();
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(net->OwnerClientId(), 1u);
  EXPECT_TRUE(copy.IsOwner());
  EXPECT_EQ(copy.creator.Get(), &mine.Object());
  EXPECT_NEAR(copy.body->Velocity().Length(), 8, 0.5f);
  EXPECT_EQ(copy.color(), mine.skin.baseColor);
  // The host holds its own copy, registered under the same id.
  eng::NetworkedObject* hostCopy = host->net->FindObject(net->NetworkId());
  ASSERT_NE(hostCopy, nullptr);
  EXPECT_EQ(hostCopy->Object().Get<Bullet>()->creator.Get(), &host->TankOf(1)->Object());
}

TEST_F(TankNetwork, ARequestNamingAnotherClientIsRefused) {
  TankController& mine = *client->TankOf(1);
  const auto before = host->Bullets().size();
  auto refused = mine.SpawnBulletForServer({0, 1, 0}, 0);
  ASSERT_TRUE(PumpUntil([&] { return refused.Done(); }));
  EXPECT_FALSE(refused.Success());
  EXPECT_EQ(host->Bullets().size(), before);
  auto granted = mine.SpawnBulletForServer({0, 1, 0}, 1);
  ASSERT_TRUE(PumpUntil([&] { return granted.Done(); }));
  EXPECT_TRUE(granted.Success());
  EXPECT_NE(granted.Value(), 0u);
  EXPECT_EQ(host->Bullets().size(), before + 1);
}

TEST_F(TankNetwork, OnlyTheHostKillsAndEveryPeerSeesTheDeath) {
  TankController& onClient = *client->TankOf(1);
  int deaths = 0;
  onClient.OnDead.Subscribe([&] { ++deaths; });
  onClient.Kill();
  Pump(5);
  EXPECT_TRUE(onClient.isAlive) << "a client never decides a death";
  host->TankOf(1)->Kill();
  ASSERT_TRUE(PumpUntil([&] { return !onClient.isAlive; }));
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(host->TankOf(1)->isAlive);
  // The owner respawns it through the host.
  onClient.Respawn();
  ASSERT_TRUE(PumpUntil([&] { return host->TankOf(1)->isAlive; }));
  EXPECT_TRUE(onClient.isAlive);
}

TEST_F(TankNetwork, AHostGrantReachesEveryPeerAndOnlyTheOwnerCounts) {
  TankController& onHost = *host->TankOf(1);
  TankController& onClient = *client->TankOf(1);
  onClient.AddPowerUp(PowerUp::BOMBS, 1);  // a client grants nothing
  Pump(5);
  EXPECT_FALSE(onHost.HavePowerUp(PowerUp::BOMBS));
  onHost.AddPowerUp(PowerUp::BOMBS, 1);
  ASSERT_TRUE(PumpUntil([&] { return onClient.HavePowerUp(PowerUp::BOMBS); }));
  EXPECT_TRUE(onHost.HavePowerUp(PowerUp::BOMBS));
  EXPECT_EQ(onClient.bombsLeft, 2);
  EXPECT_EQ(onHost.bombsLeft, 0);
  // The owner's last bomb ends the power-up through the host, for everyone.
  onClient.bombsLeft = 1;
  onClient.Shoot();
  ASSERT_TRUE(PumpUntil([&] { return !onHost.HavePowerUp(PowerUp::BOMBS); }));
  ASSERT_TRUE(PumpUntil([&] { return !onClient.HavePowerUp(PowerUp::BOMBS); }));
}

TEST_F(TankNetwork, AnInvulnerableTankChangesLayerEverywhereAndCannotBeKilled) {
  TankController& onClient = *client->TankOf(1);
  TankController& onHost = *host->TankOf(1);
  // Asked for without a death or a game start, it is not granted; the client cannot write it.
  onClient.GiveInvulnerability();
  onClient.mp_isInvulnerable = true;
  Pump(10);
  EXPECT_FALSE(onHost.mp_isInvulnerable.Value());
  EXPECT_FALSE(onClient.mp_isInvulnerable.Value());
  onHost.AllowInvulnerability();
  onClient.GiveInvulnerability();
  const int layer = eng::PhysicsWorld::Of(*host->scene)->NameToLayer(layers::kInvulnerableName);
  ASSERT_TRUE(PumpUntil([&] { return onHost.Object().Layer() == layer; }));
  ASSERT_TRUE(PumpUntil([&] { return onClient.Object().Layer() == layer; }));
  onHost.Kill();
  Pump(5);
  EXPECT_TRUE(onHost.isAlive);
  // Granted once: asking again changes nothing once it has ended.
  onClient.EndInvulnerability();
  ASSERT_TRUE(PumpUntil([&] { return onHost.Object().Layer() == 0; }));
  onClient.GiveInvulnerability();
  Pump(10);
  EXPECT_FALSE(onHost.mp_isInvulnerable.Value());
  onHost.Kill();
  EXPECT_FALSE(onHost.isAlive);
}

// The host hands out the places in the row, the first to the first to arrive.
TEST_F(TankNetwork, ThePlayersStandInTheLobbyRowInThePlacesTheHostGives) {
  const float spacing = 2.2f;  // the lobby's spacing when no game manager says otherwise
  ASSERT_TRUE(PumpUntil([&] {
    return std::abs(host->TankOf(1)->Object().Position().x - LobbySlotX(1, 4, spacing)) < 0.05f;
  }));
  EXPECT_NEAR(host->TankOf(0)->Object().Position().x, LobbySlotX(0, 4, spacing), 1e-3f);
  EXPECT_NEAR(LobbySlotX(0, 4, spacing), -3.3f, 1e-3f);
  EXPECT_EQ(host->TankOf(1)->Get<PlayerController>()->mp_lobbySlot.Value(), 1);
  EXPECT_EQ(client->TankOf(0)->Get<PlayerController>()->mp_lobbySlot.Value(), 0);
}

TEST_F(TankNetwork, AtTheGameStartThePlayerRespawnsAtASpawnPointInvulnerable) {
  eng::SceneObject& point = client->scene->CreateObject("SpawnPoint");
  point.SetTag("Respawn");
  point.SetPosition(eng::Vec3{5, 6, 0});
  point.SetRotation(90);
  point.Add<SpawnPoint>().spawnType = SpawnPoint::SpawnType::Player;
  TankController& mine = *client->TankOf(1);
  auto* rig = mine.Object().GetInChildren<PlayerCamera>();
  ASSERT_NE(rig, nullptr);
  EXPECT_TRUE(rig->isPlayingAnim) << "waiting in the lobby";
  mine.AddPowerUp(PowerUp::SPEED, 1);  // nothing: a client grants nothing
  host->TankOf(1)->AddPowerUp(PowerUp::BULLET, 1);
  ASSERT_TRUE(PumpUntil([&] { return mine.HavePowerUp(PowerUp::BULLET); }));
  host->match->StartMatch();
  client->match->StartMatch();
  EXPECT_FALSE(mine.HavePowerUp(PowerUp::BULLET)) << "a deathmatch starts bare";
  EXPECT_EQ(mine.bulletsLeft, 0);
  EXPECT_NEAR(mine.Object().Position().x, 5, 1e-3f);
  EXPECT_NEAR(mine.Object().Position().y, 6, 1e-3f);
  EXPECT_NEAR(mine.Object().Rotation(), 90, 1e-3f);
  // The host grants it: the respawn follows a game start.
  ASSERT_TRUE(PumpUntil([&] { return mine.mp_isInvulnerable.Value(); }));
  EXPECT_FALSE(rig->isPlayingAnim);
  const int layer = eng::PhysicsWorld::Of(*host->scene)->NameToLayer(layers::kInvulnerableName);
  ASSERT_TRUE(PumpUntil([&] { return host->TankOf(1)->Object().Layer() == layer; }));
  // The host sees it arrive at the spawn point through the position sync.
  ASSERT_TRUE(PumpUntil([&] {
    return (host->TankOf(1)->Object().Position().xy() - eng::Vec2{5, 6}).Length() < 0.1f;
  }));
}

}  // namespace tank_network_test
}  // namespace game
