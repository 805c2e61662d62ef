#include "game/support/particle_controller.h"

#include <utility>

#include "engine/core/scene_object.h"
#include "engine/net/network_session.h"
#include "engine/net/networked_object.h"
#include "engine/render/particle_system.h"
#include "game/base/game_data.h"
#include "game/support/pool_object.h"

namespace game {

void ParticleController::OnCreate() {
  // Found once, when the pooled copy is made: the components never change afterwards.
  systems_.clear();
  Object().GetAllInChildren<eng::ParticleSystem>(systems_, true);
  particle = systems_.empty() ? nullptr : systems_.front();
  networkedObject = Get<eng::NetworkedObject>();
  for (auto* s : systems_)  // a nested burst's own controller may listen too
    s->onDeath = [self = RefTo(this), before = std::move(s->onDeath)] {
      if (before) before();
      if (self) self->WakeFrame();
    };
}

bool ParticleController::IsAlive() const {
  for (const auto* s : systems_)
    if (s->IsAlive()) return true;
  return false;
}

void ParticleController::OnFrame() {
  if (IsAlive()) {
    SleepFrame();  // until a system dies or it is enabled again
    return;
  }
  if (GameData::isMultiplayer && networkedObject && networkedObject->IsSpawned()) {
    const eng::NetworkSession* session = networkedObject->Session();
    if (session && session->IsHost()) networkedObject->Unspawn();
  }
  if (auto* p = Get<PoolObject>()) p->ReturnToPool();
}

}  // namespace game
