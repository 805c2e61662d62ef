#include "game/actors/explode_barrel.h"

#include "engine/core/scene.h"
#include "game/actors/bullet.h"
#include "game/base/game_control.h"
#include "game/base/game_data.h"

namespace game {

void ExplodeBarrel::OnContactBegin(const eng::Contact& contact) {
  // Two bullets in one step make one explosion.
  const Bullet* bullet = contact.other ? contact.other->Get<Bullet>() : nullptr;
  if (exploded || !bullet) return;
  // A client's copy of another peer's bullet takes the barrel away here, but only the bullet's
  // owner asks the host for the explosion: the others' requests would all be refused.
  if (GameData::isMultiplayer && bullet->IsNetworked() && !bullet->IsOwner() && !bullet->IsHost()) {
    TakeAway();
    return;
  }
  Explode();
}

void ExplodeBarrel::TakeAway() {
  if (exploded) return;
  exploded = true;
  GetScene().Destroy(Object());
}

void ExplodeBarrel::Explode() {
  if (exploded) return;
  exploded = true;
  if (auto* gm = GetScene().Find<GameControl>())
    gm->MakeExplosion(Object().Position().xy(), nullptr);
  GetScene().Destroy(Object());
}

}  // namespace game
