#pragma once
// The process-wide registry of the level scene's pools, addressed by pool name (the name of the
// template a caller holds). Rebuilt by each PoolSetup when its scene starts.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "game/support/object_pooling.h"

namespace game {

struct PoolPart {
  std::string name;
  bool doesRequireCanvas = false;
  const eng::ObjectTemplate* templ = nullptr;  // what the pool copies; none builds no pool
  int count = 0;
  std::shared_ptr<ObjectPooling> ferula;  // the pool built for this entry
};

class PoolManager {
 public:
  // Builds every pool in `scene` under a fresh "Pool" object (or the canvas object when an entry
  // asks for it) and replaces the previous registry.
  static void Initialize(eng::Scene& scene, std::vector<PoolPart> newPools,
                         eng::SceneObject* canvas = nullptr);
  // A free copy of the named pool, placed, turned and activated; null when no pool matches.
  static eng::SceneObject* GetObject(std::string_view poolName, eng::Vec3 position,
                                     float rotation = 0);
  // The copy that pool handed out last, without handing anything out.
  static eng::SceneObject* GetLastObject(std::string_view poolName);
  static void ReturnAllToPool();
  // Forgets every pool (tests, and the scene that owned them closing).
  static void Clear();

  static std::vector<PoolPart>& pools();
  static eng::SceneObject* parent();

 private:
  static PoolPart* Find(std::string_view poolName);
};

}  // namespace game
