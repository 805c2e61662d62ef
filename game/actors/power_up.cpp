/*
 * Reads and writes a pickup's record, shows the picture of its kind and hands the power-up to a
 * player's tank on contact. Kind and multiplier can come from the record or from SyncOnClients,
 * and a take passes both to the tank. The take also arms the spawn point behind the pickup, whose
 * timer then runs towards the next one.
 */
#include "game/actors/power_up.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "game/actors/pickup_contact.h"
#include "game/actors/spawn_point.h"
#include "game/level/record_text.h"

namespace game {

using PowerUpKind = TankController::PowerUp;

std::string PowerUp::GetData() const {
  const char* name = nullptr;
  switch (powerUp) {
    case PowerUpKind::HEALTH:
      name = "HEALTH,";
      break;
    case PowerUpKind::SPEED:
      name = "SPEED,";
      break;
    case PowerUpKind::BULLET:
      name = "BULLET,";
      break;
    case PowerUpKind::BOMBS:
      name = "BOMBS,";
      break;
    default:
      return "";
  }
  // The comma is already part of the name, so SPEED with multiplier 2 gives "SPEED,2", which
  // FromData splits back into the same two parts.
  return name + std::to_string(multiplier);
}

bool PowerUp::FromData(std::string_view data, std::string* error) {
  const auto parts = record::Split(data, ',');
  const std::string_view kind = parts[0];
  // HEALTH has to match whole while the others match by prefix: "SPEEDX" still means SPEED, but
  // "HEALTHX" leaves the kind as it was.
  if (kind == "HEALTH")
    powerUp = PowerUpKind::HEALTH;
  else if (kind.starts_with("SPEED"))
    powerUp = PowerUpKind::SPEED;
  else if (kind.starts_with("BULLET"))
    powerUp = PowerUpKind::BULLET;
  else if (kind.starts_with("BOMBS"))
    powerUp = PowerUpKind::BOMBS;
  if (parts.size() < 2) {
    multiplier = 1;
    return true;
  }
  std::int32_t m = 0;
  if (!record::ParseInt(parts[1], m)) {
    if (error)
      *error = "power-up record multiplier \"" + std::string(parts[1]) + "\" is not an integer";
    // The kind read above is already stored by now; only the multiplier keeps its old value.
    return false;
  }
  multiplier = m;
  return true;
}

void PowerUp::UpdateSprites() {
  auto show = [](eng::SceneObject* sprite, bool shown) {
    if (sprite) sprite->SetActive(shown);
  };
  show(healthSprite, powerUp == PowerUpKind::HEALTH);
  show(speedSprite, powerUp == PowerUpKind::SPEED);
  show(bulletSprite, powerUp == PowerUpKind::BULLET);
  show(bombsSprite, powerUp == PowerUpKind::BOMBS);
}

void PowerUp::OnFirstFrame() {
  // A networked copy gets its kind, and so its picture, from SyncOnClients.
  if (!IsNetworked()) UpdateSprites();
}

void PowerUp::SyncOnClientsRun(eng::Vec3 position, int type, int m) {
  // The range is checked before the cast and before any write, so a refused call leaves place,
  // kind and multiplier untouched.
  if (type < 0 || type >= TankController::kPowerUpCount) {
    eng::log::Error("PowerUp: power-up " + std::to_string(type) + " does not exist; kept " +
                    GetData());
    return;
  }
  Object().SetPosition(position);
  powerUp = static_cast<PowerUpKind>(type);
  multiplier = m;
  UpdateSprites();
}

void PowerUp::OnTriggerBegin(const eng::Contact& contact) {
  // Two tanks reaching it in one step take it once.
  if (taken_ || !DecidesDeaths(GetScene())) return;
  TankController* tank = PlayerTankOf(contact);
  if (!tank) return;
  // Returning before taken_ is set keeps the pickup open to a later contact.
  if ((powerUp == PowerUpKind::HEALTH || powerUp == PowerUpKind::SPEED) &&
      tank->HavePowerUp(powerUp))
    return;
  taken_ = true;
  tank->AddPowerUp(powerUp, multiplier);
  // Null for a pickup without a spawn point, which then has nothing to re-arm.
  if (SpawnPoint* point = spawner.Get()) point->canSpawn = true;
  GetScene().Destroy(Object());
}

}  // namespace game
