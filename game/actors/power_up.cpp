#include "game/actors/power_up.h"

#include "game/level/record_text.h"

namespace game {

std::string PowerUp::GetData() const {
  const char* name = nullptr;
  switch (powerUp) {
    case TankController::PowerUp::HEALTH:
      name = "HEALTH,";
      break;
    case TankController::PowerUp::SPEED:
      name = "SPEED,";
      break;
    case TankController::PowerUp::BULLET:
      name = "BULLET,";
      break;
    case TankController::PowerUp::BOMBS:
      name = "BOMBS,";
      break;
    default:
      return "";
  }
  return name + std::to_string(multiplier);
}

bool PowerUp::FromData(std::string_view data, std::string* error) {
  const auto parts = record::Split(data, ',');
  const std::string_view kind = parts[0];
  if (kind == "HEALTH")
    powerUp = TankController::PowerUp::HEALTH;
  else if (kind.starts_with("SPEED"))
    powerUp = TankController::PowerUp::SPEED;
  else if (kind.starts_with("BULLET"))
    powerUp = TankController::PowerUp::BULLET;
  else if (kind.starts_with("BOMBS"))
    powerUp = TankController::PowerUp::BOMBS;
  if (parts.size() < 2) {
    multiplier = 1;
    return true;
  }
  std::int32_t m = 0;
  if (!record::ParseInt(parts[1], m)) {
    if (error)
      *error = "power-up record multiplier \"" + std::string(parts[1]) + "\" is not an integer";
    return false;
  }
  multiplier = m;
  return true;
}

}  // namespace game
