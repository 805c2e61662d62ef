#pragma once
// SpawnPoint: a marker that gives player tanks their respawn places and produces enemies,
// checkpoints, power-ups or keys. For now it holds the fields of its entity record; producing
// things builds on this class.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"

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

  SpawnType spawnType = SpawnType::Player;
  bool spawnOnce = false;
  float spawnDelay = 10;
  std::int32_t spawnPlayerId = 0;
  std::int32_t powerUpMultiplier = 1;
  bool powerUpHealth = true;
  bool powerUpSpeed = true;
  bool powerUpBullet = true;
  bool powerUpBombs = true;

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
};

}  // namespace game
