#pragma once
// Marks a poolable object template. A pooled copy is free while its scene object is inactive and
// in use while it is active; giving it back is only deactivating it. A networked copy that has
// ended here but is still spawned (its unspawn from the host has not arrived) is not free yet:
// the network still refers to it, and a new spawn must not land on it.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"

namespace game {

// The copies of one pool that may be free, smallest index first: every inactive copy is in it
// (with some that have been handed out since, dropped when met).
class PoolFreeList {
 public:
  void Add(std::size_t index);
  bool Empty() const { return heap_.empty(); }
  std::size_t First() const { return heap_.front(); }
  void DropFirst();

 private:
  std::vector<std::size_t> heap_;
  std::vector<bool> listed_;
};

class PoolObject : public eng::Behaviour {
 public:
  // Deactivates its own object; position, parent and all other state stay as they are.
  void ReturnToPool();
  bool IsFree() const;

  void OnDisable() override;

 private:
  friend class ObjectPooling;
  // The pool's list of copies that may be free, which this one joins as it goes inactive.
  std::weak_ptr<PoolFreeList> freeList_;
  std::size_t index_ = 0;
};

}  // namespace game
