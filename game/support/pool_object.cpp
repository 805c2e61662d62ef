/*
 * Returning a copy only deactivates it; OnDisable then puts its index in the pool's free list, a
 * heap that gives the smallest index first.
 */
#include "game/support/pool_object.h"

#include <algorithm>
#include <functional>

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

void PoolObject::OnDisable() {
  if (auto list = freeList_.lock()) list->Add(index_);
}

void PoolFreeList::Add(std::size_t index) {
  if (index >= listed_.size()) listed_.resize(index + 1, false);
  // One flag per index keeps duplicates out: adding 3 twice leaves a single 3 in the heap.
  if (listed_[index]) return;
  listed_[index] = true;
  heap_.push_back(index);
  std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
}

void PoolFreeList::DropFirst() {
  // Needs a non-empty list; pop_heap moves the smallest index to the back.
  std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
  listed_[heap_.back()] = false;
  heap_.pop_back();
}

}  // namespace game
