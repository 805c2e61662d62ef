/*
 * Runs a tank's lifecycle and frame timers, and holds its power-up record and angle helpers. The
 * first frame gathers the parts, loads the skin and respawns the tank. After that, each frame
 * advances the host-side timers and the movement effects, and only the owner goes on to the shot
 * timer and the speed power-up. A loaded record goes through AddPowerUp, so restored flags bring
 * their counts and events as a pickup does.
 */
#include "game/actors/tank_controller.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/math/angles.h"
#include "engine/net/network_session.h"
#include "engine/net/network_system.h"
#include "engine/net/position_sync.h"
#include "engine/physics/body.h"
#include "engine/physics/circle_collider.h"
#include "engine/render/sprite_renderer.h"
#include "game/actors/tank_registry.h"
#include "game/base/game_control.h"
#include "game/base/game_data.h"
#include "game/level/record_text.h"

namespace game {

// A multiplayer flag with no session, or with an inactive one, still counts as deciding, so spikes
// and lava timers keep working without a running network.
bool DecidesDeaths(const eng::Scene& scene) {
  if (!GameData::isMultiplayer) return true;
  const eng::NetworkSession* s = eng::NetworkSystem::SessionOf(scene);
  return !s || !s->IsActive() || s->IsHost();
}

// --- lifecycle -----------------------------------------------------------------------------------

void TankController::OnCreate() {
  FindParts();
}

void TankController::OnEnable() {
  TankRegistry::Of(GetScene()).Add(*this);
}

void TankController::OnDisable() {
  // Looks the registry up instead of calling Of, and does nothing when the scene has none.
  if (auto* registry = GetScene().System<TankRegistry>()) registry->Remove(*this);
}

void TankController::FindParts() {
  body = Get<eng::Body>();
  collider_ = Get<eng::CircleCollider>();
  spriteRenderer_ = sprite ? sprite->Get<eng::SpriteRenderer>() : nullptr;
}

bool TankController::Networked() const {
  return GameData::isMultiplayer && IsNetworked();
}

void TankController::OnFirstFrame() {
  FindParts();
  // Facing and the bullet fan read the body's rotation before the object's, so the body must start
  // at the object's angle.
  if (body) body->SetRotation(Object().Rotation());
  level = GetScene().Find<GameControl>();
  networkManager = eng::NetworkSystem::SessionOf(GetScene());
  // Starts with the full delay already counted, as for a tank that has long been out of lava.
  lavaLeaveTimer = lavaDeadDelay;
  if (auto* sync = Get<eng::PositionSync>()) sync->SetEnabled(GameData::isMultiplayer);
  if (GameData::isMultiplayer && !invulnerabilityHooked_) {
    mp_isInvulnerable.OnChanged.Subscribe(
        [this](const bool&, const bool& now) { OnInvulnerabilityChanged(now); }, this);
    invulnerabilityHooked_ = true;
  }
  // The first effects sample measures from here; measured from a zero position, the spawn point
  // could pass for a jump.
  lastPos = Object().Position();
  LoadSkin();
  Respawn();
}

void TankController::OnFrame() {
  const float dt = GetScene().GetTime().deltaTime;
  const bool owner = !GameData::isMultiplayer || IsOwner();
  if (DecidesDeaths(GetScene())) {
    fireGate.Advance(dt, shootDelay);
    // The flag falls one frame after the timer runs out: 0.01 left with a dt of 0.02 gives -0.01,
    // and the next frame clears the flag.
    if (mp_invulnerabilityTimer > 0)
      mp_invulnerabilityTimer -= dt;
    else if (mp_isInvulnerable)
      mp_isInvulnerable = false;
  }
  SampleEffects(dt);
  // Lava deaths are decided on the host, so the time out of lava is counted there, for the
  // other players' tanks too.
  if (!isInLava && DecidesDeaths(GetScene())) lavaLeaveTimer += dt;
  if (!owner) return;

  shootTimer -= dt;
  if (HavePowerUp(PowerUp::SPEED) && speedPowerUpCounter > 0) {
    if (speedPowerUpTime != -1) speedPowerUpCounter -= dt;
    moveSpeed = powerUpSpeed;
    rotateSpeed = powerUpRotateSpeed;
  } else {
    // In a network game the request repeats every frame until the cleared flag comes back.
    if (HavePowerUp(PowerUp::SPEED)) EndPowerUp(PowerUp::SPEED);
    moveSpeed = baseSpeed;
    rotateSpeed = baseRotateSpeed;
  }
}

eng::Vec2 TankController::Facing() const {
  return eng::HeadingDirection(body ? body->Rotation() : Object().Rotation());
}

// --- entity record -------------------------------------------------------------------------------

std::string TankController::GetData() const {
  std::string out;
  for (bool flag : powerUps) {
    out += record::BoolText(flag);
    out += ',';
  }
  return out;
}

bool TankController::FromData(std::string_view data, std::string* error) {
  const auto parts = record::Split(data, ',');
  powerUps.fill(false);
  for (int i = 0; i < kPowerUpCount; ++i) {
    if (static_cast<std::size_t>(i) >= parts.size()) {
      if (error) *error = "tank record has fewer than four power-up flags";
      return false;
    }
    bool flag = false;
    if (!record::ParseBool(parts[static_cast<std::size_t>(i)], flag)) {
      if (error) *error = "tank record flag " + std::to_string(i) + " is not True or False";
      return false;
    }
    // The record holds no counts, so a flag brings one full load: with the defaults, BULLET gives
    // 5 bullets however many were left. On a network client AddPowerUp returns at once and the
    // flag stays cleared until the host grants it.
    if (flag) AddPowerUp(static_cast<PowerUp>(i), 1);
  }
  return true;
}

// --- angle utilities -----------------------------------------------------------------------------

float TankController::RightAngle(float angle) {
  // 725 loses 360 * 2 and gives 5; -30 gains 360 * (0 + 1) and gives 330. A whole negative turn
  // comes out as 360, not 0: -360 gains 360 * 2.
  const auto t = static_cast<long long>(angle);  // truncated toward zero
  if (angle >= 360) return angle - static_cast<float>(360 * (t / 360));
  if (angle < 0) return angle + static_cast<float>(360 * ((-t) / 360 + 1));
  return angle;
}

// Signed turn from angle1 to angle2, both already within one turn. From 350 to 10 the direct way
// is -340 and the wrapped way 20, so 20 wins. A half turn is a tie and goes the wrapped way: 0 to
// 180 gives -180.
float TankController::ShortAngleWay(float angle1, float angle2) {
  const float direct = angle2 - angle1;
  const float wrapped = angle1 < angle2 ? -(360 - angle2 + angle1) : 360 - angle1 + angle2;
  return std::fabs(direct) < std::fabs(wrapped) ? direct : wrapped;
}

// Takes one step the shorter way: 350 towards 10 at speed 100 for 0.02 seconds gives 352. The
// result is not wrapped again, so 359 with the same step gives 361.
float TankController::MoveAngleTo(float angle1, float angle2, float speed, float deltaTime) {
  const float a = RightAngle(angle1);
  const float b = RightAngle(angle2);
  const float w = ShortAngleWay(a, b);
  const float step = deltaTime * speed;
  return w > 0 ? a + step : a - step;
}

}  // namespace game
