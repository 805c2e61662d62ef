/*
 * Runs a countdown stored on the tank, not on the cell, so that many cells can share it. Begin and
 * End keep a contact count, and Stay spends the time.
 */
#include "game/actors/lava.h"

#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "game/actors/boss_controller.h"
#include "game/actors/tank_controller.h"

namespace game {

TankController* Lava::TankOf(const eng::Contact& contact) const {
  if (!contact.other || !DecidesDeaths(GetScene())) return nullptr;
  // The boss is armour over a tank body: lava does not end it.
  if (contact.other->Get<BossController>()) return nullptr;
  return contact.other->Get<TankController>();
}

void Lava::OnTriggerBegin(const eng::Contact& contact) {
  TankController* tank = TankOf(contact);
  if (!tank) return;
  // Counted even when returning early, since each cell's End takes one off.
  if (tank->lavaContacts++ > 0) return;  // already in lava on another cell
  tank->isInLava = true;
  // With a delay of 2, a tank out for 2.5 restarts at 2, while one out for 1 keeps what was left.
  if (tank->lavaLeaveTimer > tank->lavaDeadDelay) {
    tank->lavaDeadTimer = tank->lavaDeadDelay;
    tank->lavaLeaveTimer = 0;
  }
}

void Lava::OnTriggerStay(const eng::Contact& contact) {
  TankController* tank = TankOf(contact);
  if (!tank) return;
  const auto* world = eng::PhysicsWorld::Of(GetScene());
  const std::uint64_t step = world ? world->StepCount() : 0;
  // Touching three cells in step 500 subtracts one fixedDeltaTime, not three.
  if (world && tank->lavaStep == step) return;  // this step was counted on another cell
  tank->lavaStep = step;
  tank->lavaDeadTimer -= GetScene().GetTime().fixedDeltaTime;
  if (tank->lavaDeadTimer < 0) {
    // Refilled first, so a tank still in contact is not killed again next step.
    tank->lavaDeadTimer = tank->lavaDeadDelay;
    tank->Kill();
  }
}

void Lava::OnTriggerEnd(const eng::Contact& contact) {
  TankController* tank = TankOf(contact);
  if (!tank) return;
  if (tank->lavaContacts > 0) --tank->lavaContacts;
  if (tank->lavaContacts == 0) tank->isInLava = false;
}

}  // namespace game
