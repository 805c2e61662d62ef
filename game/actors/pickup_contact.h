#pragma once
// What the level's passive objects (power-ups, keys, gates, the checkpoint) ask of a trigger
// contact: whether a player's tank made it, and whether that tank is this peer's own.
#include "engine/core/contact.h"

namespace eng {
class SceneObject;
}

namespace game {

class TankController;

// The tank of a contact's other side when that side is tagged "Player", else null.
TankController* PlayerTankOf(const eng::Contact& contact);
// Whether `object` is the local player's: always outside a network game, else when it is this
// peer's own player object.
bool IsLocalPlayer(const eng::SceneObject& object);

}  // namespace game
