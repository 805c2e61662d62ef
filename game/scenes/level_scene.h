#pragma once
// The level scene "LevelLoader": what an editor would hold for it. The tile map, the level
// manager with its props and entities parents and its 18 object templates, the game manager
// and the interface controller; in a multiplayer game also the network system (the match's
// session, with the player tank as each client's player object) and the lobby announcer.
#include <functional>
#include <string>

namespace eng {
class Scene;
}

namespace game {

// Names of the level scene's object templates. Copies carry them: pools and ricochet walls are
// recognised by these names.
namespace templates {
inline constexpr const char* kBullet = "Bullet";
inline constexpr const char* kBulletHit = "BulletHit";
inline constexpr const char* kSound = "Sound";
inline constexpr const char* kExplosion = "Explode";
inline constexpr const char* kPlayerTank = "PlayerTank";
inline constexpr const char* kEnemyTank = "EnemyTank";
inline constexpr const char* kCheckpoint = "Checkpoint";
inline constexpr const char* kPowerUp = "PowerUp";
inline constexpr const char* kKey = "Key";
inline constexpr const char* kBossTank = "BossTank";
inline constexpr const char* kNavMesh = "NavMesh";
inline constexpr const char* kSpawnPoint = "SpawnPoint";
inline constexpr const char* kBarrel = "Barrel";
inline constexpr const char* kSpike = "Spike";
inline constexpr const char* kSpikeWall = "SpikeWall";
inline constexpr const char* kLava = "Lava";
inline constexpr const char* kGate = "Gate";
inline constexpr const char* kRicochetWall = "RicochetWall";
}  // namespace templates

struct LevelSceneOptions {
  // A level document file to open instead of story level GameData.currentLevel.
  std::string levelFile;
  // Without the game flow (game manager, interface) the scene holds only the level: tests of
  // the grid and tools that load and draw levels use it so.
  bool gameFlow = true;
  // The player's tank drives itself (--autopilot).
  bool autopilot = false;
  // The pools are process-wide: a second level scene in one process (a test's client) leaves
  // them to the first and makes its copies from the templates.
  bool pools = true;

  // Multiplayer games (GameData.isMultiplayer when the scene is built):
  // The host's match port; 0 draws one.
  int matchPort = 0;
  // When set, the lobby announces only from and to this address and the match listens only on
  // it ("127.0.0.1" keeps a scripted match on loopback).
  std::string lobbyAddress;
  // The host starts each game by itself once this many players are in the lobby (0: never).
  int autoStartPlayers = 0;
  // The network clock in seconds; empty for the steady clock.
  std::function<double()> netClock;
};

// Fills a fresh scene with the level scene's objects and templates. Runs inside the scene's
// build (the runner opens one; tests may call it on a scene made by hand).
void BuildLevelScene(eng::Scene& scene, const LevelSceneOptions& options = {});

}  // namespace game
