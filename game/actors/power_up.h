#pragma once
// PowerUp: a pickup that grants one of the tank power-ups. For now it holds the kind and the
// multiplier that the level document saves; the pickup itself builds on this class.
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "game/actors/tank_controller.h"

namespace game {

class SpawnPoint;

class PowerUp : public eng::Behaviour {
 public:
  TankController::PowerUp powerUp = TankController::PowerUp::HEALTH;
  int multiplier = 1;
  eng::Ref<SpawnPoint> spawner;  // the spawn point that produced it; none for placed ones

  // "HEALTH,", "SPEED,", "BULLET," or "BOMBS," then the multiplier; "" for any other kind.
  std::string GetData() const;
  // Part 0 "HEALTH", or beginning with "SPEED", "BULLET", "BOMBS", sets the kind (anything else
  // keeps the template's); part 1, when present, is the multiplier (else 1). False when part 1
  // is not an integer.
  bool FromData(std::string_view data, std::string* error = nullptr);
};

}  // namespace game
