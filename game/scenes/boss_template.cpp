#include "game/actors/boss_controller.h"
#include "game/actors/tank_controller.h"
#include "game/scenes/template_kit.h"

namespace game::recipes {

namespace {

TankSkin BossSkin() {
  TankSkin s;
  s.baseColor = {0.55f, 0.3f, 0.75f, 1};
  s.powerUpColor = {1, 0.5f, 0.2f, 1};
  s.haveParticles = true;
  s.particlesColor = Fade({0.7f, 0.65f, 0.6f, 0.6f}, {0.5f, 0.45f, 0.4f, 0});
  s.haveTail = true;
  s.tailColor = {0.1f, 0.08f, 0.08f, 0.4f};
  return s;
}

}  // namespace

void BossTank(eng::SceneObject& o, const Kit& kit) {
  o.SetTag("Boss");
  auto& tank = TankBody(o, kit, BossSkin(), 1.7f);
  tank.shootDelay = 0.8f;
  tank.baseSpeed = 2.5f;
  tank.moveSpeed = 2.5f;
  o.Add<BossController>();
}

}  // namespace game::recipes
