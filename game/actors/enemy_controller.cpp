/*
 * Steers an enemy tank and decides when it shoots. OnFirstFrame caches the components and
 * subscribes to the tank's events; from then on OnFrame passes the tank's speed to the navigation
 * agent and calls Move. Move counts the timers down, lets UpdateTarget pick a target and a path,
 * fires or schedules shots through LookAhead, and hands the resulting velocity and heading to the
 * body. The agent only proposes a movement: the body is what gets moved. Death and respawn come in
 * through the tank's events, outside this frame loop.
 */
#include "game/actors/enemy_controller.h"

#include <cmath>
#include <random>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/math/angles.h"
#include "engine/math/smoothing.h"
#include "engine/net/network_session.h"
#include "engine/net/network_system.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "game/actors/player_controller.h"
#include "game/actors/tank_controller.h"
#include "game/actors/tank_registry.h"
#include "game/base/game_control.h"
#include "game/base/game_data.h"
#include "game/base/hud.h"
#include "game/navigation/nav_agent_2d.h"
#include "game/support/fade_text.h"
#include "game/support/pool_manager.h"

namespace game {

namespace {

constexpr float kTwoPi = 6.2831853f;

// Whether this peer runs the AI: always outside a network game, on the host inside one.
bool RunsAi(const eng::Scene& scene) {
  if (!GameData::isMultiplayer) return true;
  const eng::NetworkSession* s = eng::NetworkSystem::SessionOf(scene);
  return s && s->IsHost();
}

}  // namespace

// Without a random service in the scene, one generator seeded from the system is created at the
// first such call and shared by all enemies; those draws do not repeat between runs.
float EnemyController::Draw(float minInclusive, float maxInclusive) const {
  if (auto* random = GetScene().Service<eng::Random>())
    return random->Range(minInclusive, maxInclusive);
  static eng::Random fallback{std::random_device{}()};
  return fallback.Range(minInclusive, maxInclusive);
}

// --- start -------------------------------------------------------------------------------------

void EnemyController::OnFirstFrame() {
  eng::Scene& scene = GetScene();
  level = scene.Find<GameControl>();
  agent = Get<NavAgent2d>();
  body = Get<eng::Body>();
  tank = Get<TankController>();
  players.clear();
  // The registry knows the scene's tanks: no search of every object for each enemy.
  for (TankController* t : TankRegistry::Of(scene).Tanks())
    if (PlayerController* p = t->Object().Get<PlayerController>(); p && p->Enabled())
      players.push_back(p->RefTo(p));
  if (tank) {
    // OnDestroy reaches the tank through this reference, because the plain pointer would dangle if
    // the tank went first.
    tankRef_ = tank->RefTo(tank);
    tank->OnRespawn.Subscribe([this] { HandleRespawn(); }, this);
    tank->OnDead.Subscribe([this] { HandleDead(); }, this);
    // The tank, added to the object before this driver, has already had its first respawn:
    // start the agent from the body's heading as that respawn would have.
    if (tank->isAlive) HandleRespawn();
  }
  lastShootTime = Draw(0, maxReaction);
  started_ = true;
}

void EnemyController::OnDestroy() {
  // The handlers capture this, so they must be gone before the driver is; a tank that no longer
  // exists needs no unsubscribing.
  if (TankController* t = tankRef_.Get()) {
    t->OnRespawn.UnsubscribeAll(this);
    t->OnDead.UnsubscribeAll(this);
  }
}

// --- every frame -------------------------------------------------------------------------------

void EnemyController::OnFrame() {
  if (!started_) return;
  if (!RunsAi(GetScene())) return;
  // Copied every frame, so a change of the tank's moveSpeed reaches the agent at once.
  if (agent) agent->speed = tank ? tank->moveSpeed : 0;
  Move();
}

void EnemyController::Move() {
  const float dt = GetScene().GetTime().deltaTime;
  const bool stopped = level && (level->isPaused || level->isGameEnd);
  // While the tank is dead or the game is paused or ended, only the velocity is cleared. The
  // timers stand still, so a pending shot waits for the rest of its delay.
  if (!tank || !tank->isAlive || stopped) {
    velocity = {};
  } else {
    updateTimer -= dt;
    shootTimer -= dt;
    // The timer starts at 0, so the first active frame already looks for a target.
    if (updateTimer <= 0) {
      updateTimer = kUpdateInterval;
      UpdateTarget();
    }
    // Fires before the look ahead below. As shootTimer is still negative then, the same frame can
    // schedule the next shot.
    if (isShooting && shootTimer < 0) {
      isShooting = false;
      tank->Shoot();
    }
    if (currentTarget.Get()) {
      if (shootTimer < 0) LookAhead();
      // Dropped before the heading is chosen, so the tank does not turn to face a wreck.
      if (!currentTarget->isAlive) currentTarget = nullptr;
    }
    // A target whose object has gone is no target either.
    TankController* target = currentTarget.Get();
    const eng::Vec2 agentVelocity = agent ? agent->velocity : eng::Vec2{};
    const float agentAngle = agent ? agent->angle : angle;
    // A moving agent dictates velocity and heading. Only when it stands still does the target's
    // direction take over, and without a target the agent's own heading stays.
    if (agentVelocity.SqrLength() >= kStillSqrSpeed) {
      velocity = agentVelocity;
      angle = agentAngle;
    } else if (target) {
      // Arrived (or no way there): stand and face the target.
      velocity = {};
      angle = eng::HeadingOf((target->Object().Position() - Object().Position()).xy());
    } else {
      velocity = agentVelocity;
      angle = agentAngle;
    }
  }

  if (!body) return;
  // Reached in the stopped case too: the zero velocity has to be given to the body, or it would
  // keep its last one.
  body->SetVelocity(velocity);
  // A dead tank keeps turning towards its last heading.
  const float smoothTime = tank ? tank->rotateSpeed : 1.0f;
  body->MoveRotation(
      eng::DampedSmoothAngle(body->Rotation(), angle, rotateVelocity, smoothTime, dt));
}

// Sends one ray towards each living player and takes the shortest measured distance, then asks the
// agent for a new path if the target has moved far enough.
void EnemyController::UpdateTarget() {
  const eng::Vec3 me = Object().Position();
  auto* world = eng::PhysicsWorld::Of(GetScene());
  TankController* seen = nullptr;
  float nearest = 0;
  if (world) {
    for (const auto& ref : players) {
      PlayerController* player = ref.Get();
      if (!player) continue;
      auto* playerTank = player->Object().Get<TankController>();
      if (!playerTank || !playerTank->isAlive) continue;
      const eng::Vec2 offset = (player->Object().Position() - me).xy();
      const float length = offset.Length();
      if (!(length > 0)) continue;  // standing on each other gives no direction to look in
      const eng::Vec2 d = offset / length;
      const auto hit =
          world->RayDistanceTo(me.xy() + d * kRayStart, d, viewRadius, player->Object());
      if (!hit) continue;
      // Strictly nearer only: on equal distances the earlier player stays.
      if (!seen || *hit < nearest) {
        seen = playerTank;
        nearest = *hit;
      }
    }
  }
  // Replaced only when somebody was seen; otherwise the old target stays and is still followed.
  if (seen) currentTarget = seen->RefTo(seen);

  TankController* target = currentTarget.Get();
  if (!target || !target->isAlive || !agent) return;
  const eng::Vec3 targetPos = target->Object().Position();
  // Measured from where the last path was asked for, so small moves add up. With radius 3, a
  // target 2 units from that point keeps the path, and one 3.5 units away gets a new one.
  if (eng::Distance(targetPos, lastPlayerPos) <= radius) return;
  const float turn = Draw(0, kTwoPi);
  const float r = Draw(0, radius);
  lastPlayerPos = targetPos;
  // The goal lies at most radius from the target: turn 0 and r 2 give a point 2 units along
  // positive x.
  agent->SetTarget(targetPos.xy() + eng::Vec2{std::cos(turn), std::sin(turn)} * r);
}

void EnemyController::LookAhead() {
  auto* world = eng::PhysicsWorld::Of(GetScene());
  if (!world || !tank) return;
  const eng::Vec2 f = tank->Facing();
  // No length limit: a target beyond viewRadius straight ahead is still shot at.
  const auto hit = world->Raycast(Object().Position().xy() + f * kRayStart, f);
  // The ray must meet an object tagged Player; a hit on anything else schedules nothing.
  if (!hit || !hit->collider || !hit->collider->Object().CompareTag("Player")) return;
  isShooting = true;
  // This shot waits the delay drawn earlier, and the next line draws the one after it. With 0.4
  // stored, Move fires once more than 0.4 seconds have been counted down.
  shootTimer = lastShootTime;
  lastShootTime = Draw(0, maxReaction);
}

// --- tank events -------------------------------------------------------------------------------

void EnemyController::HandleRespawn() {
  if (!agent) return;
  // Move copies the agent's angle while the tank idles, so a stale one would turn the respawned
  // tank back to its old heading.
  agent->angle = body ? body->Rotation() : Object().Rotation();
  agent->stopRadius = 1;
}

void EnemyController::HandleDead() {
  const eng::Vec3 at = Object().Position();
  if (floatingText)
    if (eng::SceneObject* o = PoolManager::GetObject(floatingText->name, at, 0))
      if (auto* text = o->Get<FadeText>()) {
        text->SetText(std::to_string(kKillScore));
        text->startPos = at;
      }
  // The floating text above appears in every mode; the score and the record belong to single
  // games.
  if (GameData::gamemode != GameData::GameMode::SINGLE) return;
  GameData::currentScore += kKillScore;
  // Equalling the record does not count: at a maximum of 1000, a score going from 900 to 1000
  // changes nothing, and the next kill sets 1100.
  if (GameData::currentScore > GameData::maxScore) {
    GameData::maxScore = GameData::currentScore;
    GameData::isNewRecord = true;
  }
  Hud* ui = level ? level->Interface() : nullptr;
  if (!ui) ui = GetScene().Find<Hud>();
  if (ui) ui->UpdateInterface();
}

}  // namespace game
