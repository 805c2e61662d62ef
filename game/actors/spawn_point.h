#pragma once
// SpawnPoint: a marker that gives player tanks their respawn places and produces enemies,
// checkpoints, power-ups or keys.
//
// Every frame, in a single-player game or on the host: while armed (canSpawn) and not spent
// (hasSpawned), the timer runs; at spawnDelay it produces by spawnType and disarms. Only the
// pickup of a power-up it produced re-arms it, so enemy, checkpoint and key points produce once,
// spawnDelay after the level starts, and power-up points again spawnDelay after each pickup
// (unless spawnOnce). In a network game what it makes is registered as a networked object, and
// power-ups and keys get their kind through their SyncOnClients. A Player point produces
// nothing; a type outside the enumeration produces nothing either and is logged once per point.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/object_template.h"
#include "engine/math/vec.h"
#include "game/actors/gate.h"
#include "game/actors/tank_controller.h"

namespace eng {
class Scene;
}

namespace game {

class SpawnPoint : public eng::Behaviour {
 public:
  enum class SpawnType : std::int32_t {
    Player = 0,
    Enemy = 1,
    Checkpoint = 2,
    PowerUp = 3,
    KeyRed = 4,
    KeyGreen = 5,
    KeyBlue = 6,
    KeyYellow = 7,
  };

  // A place and heading to put a tank at.
  struct Placement {
    eng::Vec3 position;
    float rotation = 0;
  };

  // Templates (the level scene sets them); a missing one produces nothing, with a log line.
  const eng::ObjectTemplate* enemyTemplate = nullptr;
  const eng::ObjectTemplate* powerUp = nullptr;
  const eng::ObjectTemplate* keyTemplate = nullptr;
  const eng::ObjectTemplate* checkpointTemplate = nullptr;
  SpawnType spawnType = SpawnType::Player;
  bool spawnOnce = false;
  float spawnDelay = 10;
  std::int32_t spawnPlayerId = 0;
  std::int32_t powerUpMultiplier = 1;
  bool powerUpHealth = true;
  bool powerUpSpeed = true;
  bool powerUpBullet = true;
  bool powerUpBombs = true;
  bool canSpawn = true;     // armed: the timer runs
  float spawnTimer = 0;     // seconds since arming
  bool hasSpawned = false;  // the one production of a spawnOnce point is done

  // The name of a spawn type; a value outside the enumeration is written as its number.
  static std::string SpawnTypeName(SpawnType type);
  // A name (letter case matters) or a decimal value.
  static std::optional<SpawnType> ParseSpawnType(std::string_view text);

  // "{type};{once};{delay};{multiplier};{health};{speed};{bullet};{bombs};{playerId}".
  std::string GetData() const;
  // At least eight ";"-separated fields; the ninth (player id) is optional and keeps the
  // template's value when absent. False for fewer fields or a field of the wrong form (fields
  // read before it stay).
  bool FromData(std::string_view data, std::string* error = nullptr);

  // A spawn point of `respawnType` drawn uniformly from the scene's, or none.
  static std::optional<Placement> GetRandomRespawnByType(const eng::Scene& scene,
                                                         SpawnType respawnType);
  // A Player spawn point serving `playerId` drawn uniformly, or none; points of other types are
  // never chosen.
  static std::optional<Placement> GetRespawnByPlayerId(const eng::Scene& scene,
                                                       std::int32_t playerId);

  void OnFrame() override;

 private:
  void Produce();
  eng::SceneObject* Copy(const eng::ObjectTemplate* templ, const char* what, float rotation);
  void SpawnEnemy();
  void SpawnCheckpoint();
  void SpawnPowerUp(TankController::PowerUp powerUpType);
  void SpawnKey(Gate::KeyType keyType);
  bool unknownTypeLogged_ = false;
};

}  // namespace game
