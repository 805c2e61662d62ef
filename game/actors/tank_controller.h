#pragma once
// TankController: the behaviour every tank carries. For now it holds what the level document
// saves of a tank (its four power-up flags) and reads and writes the tank's entity record; the
// movement, shooting and death of tanks build on this class.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"

namespace game {

class TankController : public eng::Behaviour {
 public:
  enum class PowerUp : std::int32_t { HEALTH = 0, SPEED = 1, BULLET = 2, BOMBS = 3 };
  static constexpr int kPowerUpCount = 4;

  std::array<bool, kPowerUpCount> powerUps{};  // indexed by PowerUp

  // Grants a power-up; `multiplier` portions at once.
  void AddPowerUp(PowerUp type, int multiplier);
  bool HavePowerUp(PowerUp type) const;

  // Entity record: the four flags as "True"/"False", each followed by ",".
  std::string GetData() const;
  // Clears the flags, then adds each flag that reads true. False for fewer than four parts or a
  // part that is not a bool (flags read before it stay).
  bool FromData(std::string_view data, std::string* error = nullptr);
};

}  // namespace game
