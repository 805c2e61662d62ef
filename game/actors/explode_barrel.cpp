#include "game/actors/explode_barrel.h"

#include "engine/core/scene.h"
#include "game/actors/bullet.h"
#include "game/base/game_control.h"

namespace game {

void ExplodeBarrel::OnContactBegin(const eng::Contact& contact) {
  // Two bullets in one step make one explosion.
  if (exploded || !contact.other || !contact.other->Get<Bullet>()) return;
  Explode();
}

void ExplodeBarrel::Explode() {
  if (exploded) return;
  exploded = true;
  if (auto* gm = GetScene().Find<GameControl>())
    gm->MakeExplosion(Object().Position().xy(), nullptr);
  GetScene().Destroy(Object());
}

}  // namespace game
