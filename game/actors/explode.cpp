#include "game/actors/explode.h"

#include <algorithm>
#include <vector>

#include "engine/core/scene.h"
#include "engine/net/network_session.h"
#include "engine/net/network_system.h"
#include "engine/net/networked_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/actors/boss_controller.h"
#include "game/actors/explode_barrel.h"
#include "game/actors/player_controller.h"
#include "game/actors/tank_controller.h"
#include "game/base/game_data.h"
#include "game/support/object_pooling.h"
#include "game/support/sound_controller.h"

namespace game {

void Explode::OnEnable() {
  damagedBosses_.clear();
  // A copy the pool is making goes off later, when it is handed out.
  if (ObjectPooling::Busy()) {
    timer = 0;
    return;
  }
  timer = explodeTime;
  SoundController::PlayOneShot(soundTemplate, explosionSound, Object().Position(),
                               Object().Rotation());
  // A client's barrel goes with the host's explosion at it, whoever's bullet set it off: a copy
  // of another player's bullet may be gone before it reaches the barrel here.
  if (GameData::isMultiplayer && !DecidesDeaths(GetScene())) {
    if (auto* world = eng::PhysicsWorld::Of(GetScene())) {
      std::vector<eng::Collider*> near;
      world->OverlapCircle(Object().Position().xy(), 0.5f, near);
      for (eng::Collider* c : near)
        if (auto* barrel = c ? c->Object().Get<ExplodeBarrel>() : nullptr) barrel->TakeAway();
    }
  }
}

void Explode::OnDisable() {
  auto* net = Get<eng::NetworkedObject>();
  if (!net || !net->IsSpawned()) return;
  const eng::NetworkSession* s = net->Session();
  if (s && s->IsHost()) net->Unspawn();
}

void Explode::OnFrame() {
  timer -= GetScene().GetTime().deltaTime;
}

void Explode::OnTriggerBegin(const eng::Contact& contact) {
  if (timer <= 0 || !DecidesDeaths(GetScene())) return;
  eng::SceneObject* o = contact.other;
  if (!o || o == ignoreObject.Get()) return;
  if (o->CompareTag("Boss")) {
    if (std::find(damagedBosses_.begin(), damagedBosses_.end(), o) != damagedBosses_.end()) return;
    damagedBosses_.push_back(o);
    if (auto* boss = o->Get<BossController>()) boss->TryToDamage(2, nullptr);
    return;
  }
  auto* tank = o->Get<TankController>();
  if (!tank) return;
  eng::SceneObject* creator = ignoreObject.Get();
  // Only a kill scores: an invulnerable, shielded or dead tank gives nothing.
  if (creator && creator->CompareTag("Player") && GameData::isMultiplayer && tank->WouldDie())
    if (auto* player = creator->Get<PlayerController>())
      player->mp_score = player->mp_score.Value() + 100;
  tank->Kill();
}

}  // namespace game
