#include "game/support/pool_setup.h"

#include "engine/core/scene.h"

namespace game {

void PoolSetup::OnCreate() {
  // Each entry's name is its template's name, as the editor keeps it.
  for (auto& p : pools)
    if (p.templ) p.name = p.templ->name;
  PoolManager::Initialize(GetScene(), pools);
}

void PoolSetup::OnDestroy() {
  // The copies go with this scene; a stale registry must not hand them out.
  PoolManager::Clear();
}

}  // namespace game
