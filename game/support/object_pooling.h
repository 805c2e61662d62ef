#pragma once
// One pool: every copy ever made of one object template, in creation order. Copies are never
// removed; a request that finds no free copy grows the pool by one.
#include <vector>

#include "engine/core/object_template.h"
#include "engine/core/ref.h"
#include "game/support/pool_object.h"

namespace eng {
class Scene;
class SceneObject;
}  // namespace eng

namespace game {

class ObjectPooling {
 public:
  // Makes `count` inactive copies of `sample` under `parent`.
  void Initialize(eng::Scene& scene, int count, const eng::ObjectTemplate& sample,
                  eng::SceneObject* parent);
  // Makes one inactive copy, named exactly as the template.
  void AddObject();
  // Hands out the first free copy (not activated: the manager does that), growing if needed.
  PoolObject* GetObject();
  // The same by looking at every copy in turn (tests compare the two).
  PoolObject* GetObjectLiteral();
  // Deactivates every copy still alive.
  void ReturnAllToPool();

  // True while some pool makes a copy or takes copies back. The enable and disable calls that
  // run then are the pool's bookkeeping, not events of the game: they play no sound and show no
  // effect (a level load warms every pool, and each new explosion copy would go off at once).
  static bool Busy() { return busy_ > 0; }

  PoolObject* lastObject() const { return lastObject_.Get(); }
  const std::vector<eng::Ref<PoolObject>>& objects() const { return objects_; }

 private:
  eng::Scene* scene_ = nullptr;
  const eng::ObjectTemplate* sample_ = nullptr;
  eng::Ref<eng::SceneObject> parent_;
  bool hasParent_ = false;
  eng::Ref<PoolObject> lastObject_;
  std::vector<eng::Ref<PoolObject>> objects_;
  std::shared_ptr<PoolFreeList> free_ = std::make_shared<PoolFreeList>();
  std::vector<std::size_t> waiting_;  // scratch: inactive copies still spawned on the network
  static inline int busy_ = 0;  // main thread only, like the scenes
  struct BusyScope {
    BusyScope() { ++busy_; }
    ~BusyScope() { --busy_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
  };
};

}  // namespace game
