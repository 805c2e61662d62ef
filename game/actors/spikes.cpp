#include "game/actors/spikes.h"

#include "engine/core/scene.h"
#include "game/actors/boss_controller.h"
#include "game/actors/tank_controller.h"

namespace game {

void Spikes::OnContactBegin(const eng::Contact& contact) {
  if (!contact.other || !DecidesDeaths(GetScene())) return;
  // The boss is armour over a tank body: spikes do not end it.
  if (contact.other->Get<BossController>()) return;
  if (auto* tank = contact.other->Get<TankController>()) tank->Kill();
}

}  // namespace game
