#pragma once
// Helpers shared by the enemy tests: the single-player level scene of the actor tests with the
// enemies' drivers switched on, and short ways to reach an enemy's driver and agent.
#include <string>
#include <vector>

#include "game/actors/enemy_controller.h"
#include "game/navigation/nav_agent_2d.h"
#include "tests/game/actors/tanks/actor_fixture.h"

namespace game::enemy_test {

using testing::ActorScene;
using testing::Entity;
using testing::Level;
using testing::Room;

// An actor scene whose enemies drive from their first frame.
class EnemyScene : public ActorScene {
 public:
  explicit EnemyScene(const std::string& levelText,
                      GameData::GameMode mode = GameData::GameMode::SINGLE)
      : ActorScene(levelText, mode) {
    LetEnemiesDrive();
  }
  EnemyController& Driver(std::size_t i = 0) const {
    return *Enemy(i)->Object().Get<EnemyController>();
  }
  NavAgent2d& Agent(std::size_t i = 0) const { return *Enemy(i)->Object().Get<NavAgent2d>(); }
  // Player tanks in scene order (the order the enemies list them in).
  std::vector<TankController*> Players() const { return Tanks("Player"); }
  // Bullets cannot kill it: the cases watch the enemy, not the duel.
  static void Shield(TankController& tank) {
    tank.invulnerabilityDuration = 1e6f;
    tank.GiveInvulnerability();
  }
  static void Unshield(TankController& tank) {
    tank.mp_invulnerabilityTimer = 0;
    tank.mp_isInvulnerable = false;
  }
};

// Degrees that turn a tank's up direction along +x and -x.
inline constexpr float kFaceRight = -90;
inline constexpr float kFaceLeft = 90;

}  // namespace game::enemy_test
