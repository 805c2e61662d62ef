/*
 * Drives a boss that sleeps until a sight ray finds the player, then plays a cutscene, chases,
 * aims and fires. OnFrame is the hub: it refreshes the look and the sight, runs the once-a-second
 * noticing and path requests, starts shots, and hands the wanted velocity and heading to the
 * physics body. rememberPlayerFlag gates chasing, shooting and damage, and a running cutscene
 * holds back shooting, damage and new chase targets. Health above HalfHealth() is the armour
 * phase, the rest the body phase. Volleys, bursts and the cutscene are tasks that span frames, so
 * they read position and health anew as they go.
 */
#include "game/actors/boss_controller.h"

#include <random>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/math/angles.h"
#include "engine/math/smoothing.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "engine/render/particle_system.h"
#include "engine/ui/image.h"
#include "game/actors/bullet.h"
#include "game/actors/player_camera.h"
#include "game/actors/player_controller.h"
#include "game/actors/tank_controller.h"
#include "game/base/game_control.h"
#include "game/base/game_data.h"
#include "game/base/hud.h"
#include "game/navigation/nav_agent_2d.h"
#include "game/support/event_sounds.h"
#include "game/support/fade_text.h"
#include "game/support/particle_controller.h"
#include "game/support/pool_manager.h"
#include "game/support/progress_bar.h"
#include "game/support/sound_controller.h"

namespace game {

namespace {

// Below this squared speed the agent stands still.
constexpr float kRestSqrSpeed = 1e-10f;
// The bursts stand in front of everything else of the boss.
constexpr float kBurstDepth = 4.5f;
// A wait follows every burst, the last one too, so a full run takes about 3 * 0.5 = 1.5 seconds.
constexpr int kBurstCount = 3;
constexpr double kBurstInterval = 0.5;
constexpr int kVolleyShots = 3;

// Accepts null, and calls SetActive only on a change, so UpdateLook can call it every frame.
void Show(eng::SceneObject* o, bool shown) {
  if (o && o->ActiveSelf() != shown) o->SetActive(shown);
}

float RandomOffset(eng::Scene& scene) {
  if (auto* random = scene.Service<eng::Random>()) return random->Range(-1.0f, 1.0f);
  static eng::Random fallback{std::random_device{}()};
  return fallback.Range(-1.0f, 1.0f);
}

}  // namespace

// --- lifecycle -----------------------------------------------------------------------------------

void BossController::OnFirstFrame() {
  eng::Scene& scene = GetScene();
  health = maxHealth;
  level = scene.Find<GameControl>();
  ui = scene.Find<Hud>();
  if (auto* driver = scene.Find<PlayerController>()) {
    // Kept as a reference and looked up through PlayerTank() at each use; callers must handle null
    // there.
    if (auto* tank = driver->Object().Get<TankController>()) player = tank->RefTo(tank);
    playerCamera = driver->playerCamera;
    if (!playerCamera) playerCamera = driver->Object().GetInChildren<PlayerCamera>(true);
  }
  if (!playerCamera) playerCamera = scene.Find<PlayerCamera>();

  // Shown now; the first frame hides it again until the player is noticed.
  if (ui && ui->healthBar) {
    ui->healthBar->state = 0;
    ui->healthBar->currentState = 0;
    Show(&ui->healthBar->Object(), true);
  }

  // The tank's respawn has just shown its plain hull; the boss starts in its armour.
  ShowParts(IsArmored());

  // rotation is the heading wanted, not the one held. Starting both equal keeps the boss from
  // swinging round on its first frame.
  rotation = Object().Rotation();
  body = Get<eng::Body>();
  if (body) body->SetRotation(rotation);

  agent = Get<NavAgent2d>();
  if (agent) {
    agent->speed = speed;
    agent->angle = rotation;
  }
  rotateSpeed = baseRotateSpeed;
}

TankController* BossController::PlayerTank() const {
  return player.Get();
}

bool BossController::PlayerAlive() const {
  const TankController* p = PlayerTank();
  return p && p->isAlive;
}

bool BossController::IsPlayingCutscene() const {
  return playerCamera && playerCamera->isPlayingAnim;
}

// --- every frame ---------------------------------------------------------------------------------

void BossController::OnFrame() {
  if (level && (level->isPaused || level->isGameEnd)) return;
  // After death the object stays active while its bursts play; this stops it from steering or
  // starting new volleys meanwhile.
  if (health <= 0) return;

  UpdateLook();

  const float dt = GetScene().GetTime().deltaTime;
  updateTimer += dt;
  // Runs while the boss is still asleep too, so the gun may already be loaded when the cutscene
  // ends.
  shootTimer += dt;

  const bool alive = PlayerAlive();
  if (alive) UpdateSight();

  // Noticing and path requests: once a second, and only while the player lives.
  const eng::Vec3 position = Object().Position();
  const TankController* target = PlayerTank();
  // Without a player tank the distance becomes zero, which keeps the boss at its normal speed
  // below.
  const eng::Vec3 playerPos = target ? target->Object().Position() : position;
  // The timer is reset only inside this branch, so after a spell with the player dead the check
  // runs at once.
  if (updateTimer > 1 && alive) {
    if (rememberPlayerFlag) {
      // A new path is requested only once the player has moved more than chaseRadius from the last
      // target. Requests wait during the cutscene, which gives the agent a target of its own.
      if (!IsPlayingCutscene() && Distance(playerPos, lastPlayerPos) > chaseRadius && agent) {
        agent->SetTarget(playerPos.xy());
        lastPlayerPos = playerPos;
      }
    } else if (canSeePlayer) {
      rememberPlayerFlag = true;
      StartTask(PlayCutscene());
    }
    updateTimer = 0;
  }

  const eng::Vec2 toPlayer = (playerPos - position).xy();
  const bool cutscene = IsPlayingCutscene();

  if (shootTimer > shootRate && alive && rememberPlayerFlag && !cutscene &&
      eng::AngleBetween(Object().Up(), toPlayer) < kShootAngle && canSeePlayer) {
    StartTask(Shoot());
    // Reset at once, or the next frame would start another volley. A volley lasts three times
    // fastShootRate, so shootRate has to be longer than that to keep volleys apart.
    shootTimer = 0;
  }

  if (rememberPlayerFlag) {
    const bool far = Distance(playerPos, position) > viewPlayerRadius && !cutscene;
    if (agent) agent->speed = far ? fastMoveSpeed : speed;
    rotateSpeed = far ? fastRotateSpeed : baseRotateSpeed;

    const eng::Vec2 pathVelocity = agent ? agent->velocity : eng::Vec2{};
    // A cutscene takes this branch even at rest, so the hull then follows the path's heading and
    // not the player.
    if (pathVelocity.SqrLength() >= kRestSqrSpeed || cutscene) {
      velocity = eng::Vec3(pathVelocity, 0);
      // Aims at the player while driving roughly towards it.
      if (eng::AngleBetween(toPlayer, pathVelocity) <= kAimWhileDrivingAngle && canSeePlayer &&
          !cutscene)
        rotation = eng::HeadingOf(toPlayer);
      else if (agent)
        rotation = agent->angle;
    } else if (canSeePlayer) {
      velocity = {};
      rotation = eng::HeadingOf(toPlayer);
    }
  }

  if (body) {
    // The hull turns gradually towards rotation, and rotationVelocity carries the smoothing from
    // frame to frame. Autopilot::DanceBoss predicts the boss's turn with the same function and
    // fields, so a change here needs one there.
    body->SetVelocity(velocity.xy());
    body->MoveRotation(
        eng::DampedSmoothAngle(body->Rotation(), rotation, rotationVelocity, rotateSpeed, dt));
  }
}

void BossController::UpdateLook() {
  ProgressBar* bar = ui ? ui->healthBar : nullptr;
  if (!rememberPlayerFlag) {
    if (bar) Show(&bar->Object(), false);
    return;
  }
  if (bar && !GameData::hideInterface) Show(&bar->Object(), true);
  const int h = HalfHealth();
  // With maxHealth 1 there is no half to measure against: the bar stays full.
  auto share = [h](int part) { return h > 0 ? static_cast<float>(part) / h : 1.0f; };
  // Each phase uses the whole bar: if HalfHealth() is 5, health 8 shows 3/5 = 0.6 in the armour
  // colour, and health 2 shows 0.4 in the body colour.
  if (health > h) {
    if (ui && ui->healthBarImage) ui->healthBarImage->color = kArmorColor;
    if (bar) bar->state = share(health - h);
    ShowParts(true);
  } else if (health > 0) {
    if (ui && ui->healthBarImage) ui->healthBarImage->color = kBodyColor;
    if (bar) bar->state = share(health);
    ShowParts(false);
  }
}

void BossController::ShowParts(bool armored) {
  Show(bodySprite, !armored);
  Show(armorSprite, armored);
  Show(muzzleSprite, armored);
  Show(holesSprite, armored);
}

void BossController::UpdateSight() {
  const TankController* target = PlayerTank();
  auto* world = eng::PhysicsWorld::Of(GetScene());
  if (!target || !world) {
    canSeePlayer = false;
    return;
  }
  const eng::Vec3 position = Object().Position();
  const eng::Vec3 offset = target->Object().Position() - position;
  const float length = offset.Length();
  // With the two centres on one spot the direction stays zero, which avoids a division by zero.
  const eng::Vec3 d = length > 1e-5f ? offset / length : eng::Vec3{};
  // The ray starts a unit out, past the boss's own hull.
  const auto hit = world->Raycast((position + d).xy(), d.xy());
  // The first thing the ray meets decides: anything without the Player tag in between hides the
  // player.
  canSeePlayer = hit && hit->object && hit->object->CompareTag("Player");
}

// --- damage --------------------------------------------------------------------------------------

void BossController::TryToDamage(int scale, eng::SceneObject* hitPart) {
  // Refusing hits at zero health also keeps Die() from running twice, which would pay the reward
  // and score again.
  if (!rememberPlayerFlag || IsPlayingCutscene() || health <= 0) return;
  const int h = HalfHealth();
  // The armour takes bullets anywhere but the weak spot; explosions always count.
  if (health > h && hitPart && hitPart != hitBox) return;
  const eng::Vec3 at = Object().Position();
  if (hitPart && hitPart == hitBox) SoundController::PlayNamed(GetScene(), sounds::kWeakSpot, at);
  // True only for the hit that crosses the half: with a half of 5, health 7 and scale 3 give 4,
  // and later hits start below it. The surplus damage carries over into the body phase.
  if (health > h && health - scale <= h) {
    SoundController::PlayNamed(GetScene(), sounds::kBossPhase, at);
    if (ui && ui->healthBar) {
      ui->healthBar->currentState = 1;
      ui->healthBar->state = 1;
    }
    StartTask(SpawnParticles(kArmorColor, false));
  }
  health -= scale;
  if (health <= 0) Die();
}

void BossController::Die() {
  // This task switches the object off after its last burst, so until then others must check health
  // to know that the boss is dead.
  StartTask(SpawnParticles(kBodyColor, true));
  const eng::Vec3 position = Object().Position();
  if (rewardTemplate)
    GetScene().Instantiate(*rewardTemplate, position, 0, level ? &level->Object() : nullptr);
  if (floatingTextTemplate) {
    if (eng::SceneObject* o = PoolManager::GetObject(floatingTextTemplate->name, position, 0)) {
      if (auto* text = o->Get<FadeText>()) {
        text->SetText(std::to_string(kKillScore));
        text->startPos = position;
      }
    }
  }
  // Scored as an enemy kill is, in every game mode.
  GameData::currentScore += kKillScore;
  if (GameData::currentScore > GameData::maxScore) {
    GameData::maxScore = GameData::currentScore;
    GameData::isNewRecord = true;
  }
  if (ui) {
    // Comes after the score and record are updated, so that the interface shows the new totals.
    ui->UpdateInterface();
    if (ui->healthBar) Show(&ui->healthBar->Object(), false);
  }
  Show(bodySprite, false);
}

// --- stepped tasks -------------------------------------------------------------------------------

eng::Task BossController::Shoot() {
  // Armoured, the boss fires a single shell, and the reset in OnFrame already times the next one.
  if (IsArmored()) {
    SpawnBullet(eng::Vec3(Object().Up(), 0));
    co_return;
  }
  for (int shot = 0; shot < kVolleyShots; ++shot) {
    // The boss may die during the wait between shells; the rest of the volley is then dropped.
    if (health <= 0) {
      shootTimer = 0;
      co_return;
    }
    // The direction is read again for each shell, so a volley follows the hull as it turns.
    SpawnBullet(eng::Vec3(Object().Up(), 0));
    co_await eng::WaitSeconds{fastShootRate};
  }
  // The wait for the next volley starts when this one has finished.
  shootTimer = 0;
}

// The direction serves as both the offset from the centre and the factor for the speed, so it
// should have length one.
void BossController::SpawnBullet(eng::Vec3 direction) {
  const eng::Vec3 position = Object().Position();
  if (bulletTemplate) {
    if (eng::SceneObject* o =
            PoolManager::GetObject(bulletTemplate->name, position + direction, 0)) {
      if (auto* bullet = o->Get<Bullet>()) {
        bullet->SetColor(kArmorColor);
        bullet->isExplode = true;
        // Autopilot::WatchBossGun recognises the boss's shells by this creator.
        bullet->creator = Object().GetRef();
        eng::Vec2 v = direction.xy() * bullet->speed;
        if (body) v += body->Velocity() * TankController::kBulletInheritedVelocity;
        bullet->Launch(v);
      }
    }
  }
  SoundController::PlayOneShot(soundTemplate, shootSound, position, Object().Rotation());
}

eng::Task BossController::SpawnParticles(eng::Color color, bool destroyInEnd) {
  for (int i = 0; i < kBurstCount; ++i) {
    // Read anew for each burst, so the bursts follow a boss that is still moving.
    const eng::Vec3 position = Object().Position();
    if (deadParticles) {
      if (eng::SceneObject* burst = PoolManager::GetObject(deadParticles->name, position, 0)) {
        if (auto* pc = burst->Get<ParticleController>(); pc && pc->particle)
          pc->particle->startColor = color;
        else if (auto* ps = burst->GetInChildren<eng::ParticleSystem>())
          ps->startColor = color;
        eng::Scene& scene = GetScene();
        const float dx = RandomOffset(scene);
        const float dy = RandomOffset(scene);
        burst->SetPosition(eng::Vec3(position.x + dx, position.y + dy, kBurstDepth));
      }
    }
    SoundController::PlayOneShot(soundTemplate, deadSound, position, Object().Rotation());
    co_await eng::WaitSeconds{kBurstInterval};
  }
  if (destroyInEnd) Object().SetActive(false);
}

eng::Task BossController::PlayCutscene() {
  const eng::Vec3 position = Object().Position();
  if (playerCamera) {
    eng::Vec3 towards;
    if (const TankController* target = PlayerTank()) {
      const eng::Vec3 offset = target->Object().Position() - position;
      const float length = offset.Length();
      if (length > 1e-5f) towards = offset / length;
    }
    playerCamera->target = position.xy() + towards.xy() * kCutsceneLookAhead;
    // From here IsPlayingCutscene() holds, which blocks shots and damage until the camera clears
    // the flag. Without a camera the boss is not held back.
    playerCamera->isPlayingAnim = true;
  }
  co_await eng::WaitSeconds{0.5};

  if (agent) agent->SetTarget((Object().Position() + moveOutDelta).xy());
  // Gives the agent a frame to start moving; otherwise its resting velocity could end the wait
  // below at once.
  co_await eng::NextFrame{};
  while (agent && agent->velocity.SqrLength() >= kRestSqrSpeed) co_await eng::NextFrame{};
  co_await eng::WaitSeconds{1};

  // The camera glides back and ends the move itself when it is over the player.
  if (playerCamera) playerCamera->isMovingToPlayer = true;
}

}  // namespace game
