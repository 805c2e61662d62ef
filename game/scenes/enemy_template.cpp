#include "game/actors/tank_controller.h"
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
  tank.baseRotateSpeed = 90;
  tank.rotateSpeed = 90;
}

}  // namespace game::recipes
