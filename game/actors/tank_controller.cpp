#include "game/actors/tank_controller.h"

#include "game/level/record_text.h"

namespace game {

void TankController::AddPowerUp(PowerUp type, int /*multiplier*/) {
  const auto i = static_cast<std::size_t>(type);
  if (i < powerUps.size()) powerUps[i] = true;
}

bool TankController::HavePowerUp(PowerUp type) const {
  const auto i = static_cast<std::size_t>(type);
  return i < powerUps.size() && powerUps[i];
}

std::string TankController::GetData() const {
  std::string out;
  for (bool flag : powerUps) {
    out += record::BoolText(flag);
    out += ',';
  }
  return out;
}

bool TankController::FromData(std::string_view data, std::string* error) {
  const auto parts = record::Split(data, ',');
  powerUps.fill(false);
  for (int i = 0; i < kPowerUpCount; ++i) {
    if (static_cast<std::size_t>(i) >= parts.size()) {
      if (error) *error = "tank record has fewer than four power-up flags";
      return false;
    }
    bool flag = false;
    if (!record::ParseBool(parts[static_cast<std::size_t>(i)], flag)) {
      if (error) *error = "tank record flag " + std::to_string(i) + " is not True or False";
      return false;
    }
    if (flag) AddPowerUp(static_cast<PowerUp>(i), 1);
  }
  return true;
}

}  // namespace game
