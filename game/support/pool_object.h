#pragma once
// Marks a poolable object template. A pooled copy is free while its scene object is inactive and
// in use while it is active; giving it back is only deactivating it. A networked copy that has
// ended here but is still spawned (its unspawn from the host has not arrived) is not free yet:
// the network still refers to it, and a new spawn must not land on it.
#include "engine/core/behaviour.h"

namespace game {

class PoolObject : public eng::Behaviour {
 public:
  // Deactivates its own object; position, parent and all other state stay as they are.
  void ReturnToPool();
  bool IsFree() const;
};

}  // namespace game
