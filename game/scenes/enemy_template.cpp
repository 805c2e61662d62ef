#include "engine/core/scene.h"
#include "game/actors/enemy_controller.h"
#include "game/actors/tank_controller.h"
#include "game/navigation/nav_agent_2d.h"
#include "game/scenes/template_kit.h"

namespace game::recipes {

namespace {

TankSkin EnemySkin() {
  TankSkin s;
  s.baseColor = {0.86f, 0.24f, 0.2f, 1};
  s.powerUpColor = {1, 0.85f, 0.25f, 1};
  s.haveParticles = true;
  s.particlesColor = Fade({0.75f, 0.7f, 0.62f, 0.55f}, {0.55f, 0.5f, 0.45f, 0});
  s.haveTail = true;
  s.tailColor = {0.12f, 0.1f, 0.09f, 0.35f};
  return s;
}

}  // namespace

void EnemyTank(eng::SceneObject& o, const Kit& kit) {
  o.SetTag("Enemy");
  auto& tank = TankBody(o, kit, EnemySkin(), 1.0f);
  tank.shootDelay = 1.5f;
  tank.baseSpeed = 3.5f;
  tank.moveSpeed = 3.5f;
  // The enemy driver turns by damped smoothing: these are smoothing times in seconds (smaller
  // turns faster), not the degrees per second the player's keys turn at. Slower than the boss
  // (1 s): an ordinary enemy takes a moment to bring its gun round, which gives a player who
  // meets one at close quarters the time to answer.
  tank.baseRotateSpeed = 2.0f;
  tank.rotateSpeed = 2.0f;
  tank.powerUpRotateSpeed = 1.0f;

  // The agent comes before the driver: each frame it steers first, and the driver reads it.
  // It searches the tile grid, which every level has; a navigation graph is optional.
  auto& agent = o.Add<NavAgent2d>();
  agent.useNavMesh = false;
  auto& driver = o.Add<EnemyController>();
  driver.radius = 3;
  driver.viewRadius = 10;
  driver.maxReaction = 1;
  // The floating-text template is registered with the scene's templates before any tank is made.
  driver.floatingText = o.GetScene().Templates().Find(templates::kFloatingText);
}

}  // namespace game::recipes
