#include "game/support/pool_object.h"

#include "engine/core/scene_object.h"

namespace game {

void PoolObject::ReturnToPool() {
  Object().SetActive(false);
}

}  // namespace game
