#pragma once
// The level scene "LevelLoader": what an editor would hold for it. The tile map, the level
// manager with its props and entities parents and its 18 object templates, the game manager
// and the interface controller.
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
};

// Fills a fresh scene with the level scene's objects and templates. Runs inside the scene's
// build (the runner opens one; tests may call it on a scene made by hand).
void BuildLevelScene(eng::Scene& scene, const LevelSceneOptions& options = {});

}  // namespace game
