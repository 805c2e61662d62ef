#include "game/support/pool_object.h"

#include "engine/core/scene_object.h"
#include "engine/net/networked_object.h"

namespace game {

void PoolObject::ReturnToPool() {
  Object().SetActive(false);
}

bool PoolObject::IsFree() const {
  if (Object().ActiveInHierarchy()) return false;
  const auto* net = Object().Get<eng::NetworkedObject>();
  return !net || !net->IsSpawned();
}

}  // namespace game
