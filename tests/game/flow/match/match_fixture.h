#pragma once
// A match in one process: a host and clients, each a real level scene under its own scene
// runner, over 127.0.0.1 with a shared manual network clock. GameData and the pools are
// process-wide, so only the host's scene builds pools, and GameData.isHost is set before each
// peer's first frame (after its set-up each peer reads its role from its session).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_runner.h"
#include "engine/net/network_session.h"
#include "engine/net/network_system.h"
#include "engine/net/networked_object.h"
#include "engine/resources/resources.h"
#include "engine/store/settings_store.h"
#include "game/actors/player_controller.h"
#include "game/actors/tank_controller.h"
#include "game/base/game_data.h"
#include "game/base/localization.h"
#include "game/flow/game_manager.h"
#include "game/flow/ui_controller.h"
#include "game/generation/level_generator.h"
#include "game/level/level_manager.h"
#include "game/multiplayer/lobby_manager.h"
#include "game/scenes/level_scene.h"
#include "game/support/pool_manager.h"
#include "tests/support/scratch_folder.h"

namespace game::match_test {

using Menu = UIController::MenuTypes;

inline const char* kTexts = R"({"locales":[
  {"key":"iswinner","english":"is the winner!","russian":"победил!"},
  {"key":"draw","english":"Draw!","russian":"Ничья!"}]})";

// A UDP port on 127.0.0.1 that was free a moment ago (the match listens on it), and a socket
// that keeps one taken.
class UdpPort {
 public:
  explicit UdpPort(std::uint16_t port = 0) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      socklen_t n = sizeof a;
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
      port_ = ntohs(a.sin_port);
    }
  }
  ~UdpPort() { Release(); }
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  std::uint16_t Port() const { return port_; }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

inline std::uint16_t FreeUdpPort() {
  return UdpPort().Port();
}

// One phone: a scene runner with the level scene and an empty stand-in for the main menu.
class Peer {
 public:
  Peer(eng::Services& services, bool host, const LevelSceneOptions& options) : runner_(services) {
    runner_.RegisterScene("MainMenu", [](eng::Scene&) {});
    runner_.RegisterScene("LevelLoader",
                          [options](eng::Scene& scene) { BuildLevelScene(scene, options); });
    GameData::isHost = host;
    runner_.LoadScene("LevelLoader");
    Frame();  // the set-up runs before this first frame, with this peer's role
  }
  void Frame() { runner_.Frame(1 / 60.f, false); }

  bool InMainMenu() const { return runner_.Current()->Name() == "MainMenu"; }
  eng::Scene& Scene() const { return *runner_.Current(); }
  GameManager& Game() const { return *Scene().Find<GameManager>(); }
  UIController& Ui() const { return *Scene().Find<UIController>(); }
  LevelManager& Level() const { return *Scene().Find<LevelManager>(); }
  LobbyManager& Lobby() const { return *Scene().Find<LobbyManager>(); }
  eng::NetworkSession& Net() const { return *eng::NetworkSystem::SessionOf(Scene()); }
  Menu CurrentMenu() const { return Ui().CurrentMenu(); }
  std::uint64_t Id() const { return Net().LocalClientId(); }
  // This peer's copy of the player tank driver of `client`, or null.
  PlayerController* PlayerOf(std::uint64_t client) const {
    eng::NetworkedObject* o = Net().PlayerObject(client);
    return o ? o->Object().Get<PlayerController>() : nullptr;
  }
  PlayerController* Me() const { return PlayerOf(Id()); }

  // Match events seen on this peer.
  int gameStarts = 0;
  int lobbyStarts = 0;
  void Count() {
    Game().OnGameStart.Subscribe([this] { ++gameStarts; });
    Game().OnLobbyStart.Subscribe([this] { ++lobbyStarts; });
  }

 private:
  eng::SceneRunner runner_;
};

// The shipped assets and a settings store in a fresh folder, with GameData reset around each test.
class GameFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resources_ = std::make_unique<eng::Resources>(TANKS_SOURCE_DIR "/assets");
    store_ = std::make_unique<eng::SettingsStore>(root_.Path().string());
    services_.Set(resources_.get());
    services_.Set(store_.get());
    GameData::Reset();
  }
  void TearDown() override { GameData::Reset(); }
  eng::Services& services() { return services_; }
  eng::Resources* resources() { return resources_.get(); }
  eng::SettingsStore* store() { return store_.get(); }

 private:
  harness::ScratchFolder root_{"tanks_match"};
  std::unique_ptr<eng::Resources> resources_;
  std::unique_ptr<eng::SettingsStore> store_;
  eng::Services services_;
};

class MatchTest : public GameFilesTest {
 protected:
  void SetUp() override {
    GameFilesTest::SetUp();
    ASSERT_TRUE(GameData::Bind(store(), resources()));
    ASSERT_FALSE(GameData::dm_levelNames.empty());
    Localization::Reset();
    Localization::SetLanguageOverride(SystemLanguage::English);
    Localization::LoadFromText(kTexts);
    GameData::isMultiplayer = true;
    GameData::gamemode = GameData::GameMode::DEATHMATCH;
    GameData::nickname = "Tester";
    GameData::mp_currentLevel = "arena";
    GameData::dm_gameTime = 180;
  }
  void TearDown() override {
    clients.clear();
    host.reset();
    PoolManager::Clear();
    Localization::Reset();
    GameFilesTest::TearDown();
  }

  LevelSceneOptions Options() {
    LevelSceneOptions o;
    o.lobbyAddress = "127.0.0.1";
    o.netClock = [this] { return clock; };
    return o;
  }
  Peer& StartHost(int autoStartPlayers = 0) {
    LevelSceneOptions o = Options();
    o.matchPort = FreeUdpPort();
    o.autoStartPlayers = autoStartPlayers;
    port = o.matchPort;
    host = std::make_unique<Peer>(services(), true, o);
    host->Count();
    if (!generateLevels) {
      // Co-operative tests that lay their own level take the generator away, so that a start
      // waits on the loading screen until they call the generation-complete handler.
      if (auto* generator = host->Scene().Find<LevelGenerator>())
        host->Scene().DestroyNow(generator->Object());
    }
    return *host;
  }
  // A client that joins the host; connected (in the lobby) unless `wait` is false.
  Peer& Join(bool wait = true) {
    GameData::ipAddress = "127.0.0.1";
    GameData::port = port;
    LevelSceneOptions o = Options();
    o.pools = false;
    clients.push_back(std::make_unique<Peer>(services(), false, o));
    Peer& c = *clients.back();
    c.Count();
    if (wait) {
      EXPECT_TRUE(PumpUntil([&] { return c.Net().IsConnected() && c.Me(); }));
      Pump(5);
    }
    return c;
  }

  void Pump(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      clock += 1 / 60.0;
      if (host && !host->InMainMenu()) host->Frame();
      for (auto& c : clients)
        if (!c->InMainMenu()) c->Frame();
    }
  }
  bool PumpUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Pump();
      if (i > 30) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }
  // The host, then the clients.
  std::vector<const Peer*> AllPeers() const {
    std::vector<const Peer*> peers{host.get()};
    for (auto& c : clients) peers.push_back(c.get());
    return peers;
  }
  // Every peer's copy of every player carries the score its owner set.
  bool ScoresAgree() const {
    const std::vector<const Peer*> peers = AllPeers();
    for (const Peer* p : peers)
      for (const Peer* owner : peers) {
        const PlayerController* mine = owner->Me();
        const PlayerController* copy = p->PlayerOf(owner->Id());
        if (!mine || !copy || copy->mp_score.Value() != mine->mp_score.Value()) return false;
      }
    return true;
  }

  // Every peer's copy of every player's tank stands where its owner put it. Poses travel
  // unreliably, and a loaded machine drops some: a test that shoots from a pose it set waits
  // for this first.
  bool PosesAgree() const {
    const std::vector<const Peer*> peers = AllPeers();
    for (const Peer* p : peers)
      for (const Peer* owner : peers) {
        const PlayerController* mine = owner->Me();
        const PlayerController* copy = p->PlayerOf(owner->Id());
        if (!mine || !copy || !mine->tank || !copy->tank) return false;
        const eng::SceneObject& a = mine->tank->Object();
        const eng::SceneObject& b = copy->tank->Object();
        if (eng::Distance(a.Position().xy(), b.Position().xy()) > 0.05f ||
            std::abs(std::remainder(a.Rotation() - b.Rotation(), 360.0f)) > 1.0f)
          return false;
      }
    return true;
  }

  // The host's level generator stays and makes each co-operative level (set before StartHost).
  bool generateLevels = false;
  double clock = 1000;
  std::uint16_t port = 0;
  std::unique_ptr<Peer> host;
  std::vector<std::unique_ptr<Peer>> clients;
};

// A co-operative match at level 0, whose level the test lays or generates.
class CooperativeMatchTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    GameData::gamemode = GameData::GameMode::COOPERATIVE;
    GameData::mp_currentLevel = "cooperative";
    GameData::currentLevel = 0;
  }
};

}  // namespace game::match_test
