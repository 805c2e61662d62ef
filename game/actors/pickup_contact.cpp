/*
 * Sorts trigger contacts by tag and ownership for the pickups.
 */
#include "game/actors/pickup_contact.h"

#include "engine/core/scene_object.h"
#include "engine/net/networked_object.h"
#include "game/actors/tank_controller.h"
#include "game/base/game_data.h"

namespace game {

TankController* PlayerTankOf(const eng::Contact& contact) {
  if (!contact.other || !contact.other->CompareTag("Player")) return nullptr;
  // Still null when the tagged object carries no tank.
  return contact.other->Get<TankController>();
}

bool IsLocalPlayer(const eng::SceneObject& object) {
  if (!GameData::isMultiplayer) return true;
  const auto* net = object.Get<eng::NetworkedObject>();
  // In a network game, an object without a NetworkedObject is nobody's local player.
  return net && net->IsLocalPlayer();
}

}  // namespace game
