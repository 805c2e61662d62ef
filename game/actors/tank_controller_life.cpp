#include "game/actors/tank_controller.h"

#include "engine/core/scene_object.h"
#include "engine/net/networked_object.h"
#include "engine/physics/body.h"
#include "engine/physics/circle_collider.h"
#include "game/base/game_data.h"
#include "game/support/sound_controller.h"

namespace game {

// --- death and respawn ---------------------------------------------------------------------------

void TankController::Kill() {
  if (!isAlive) return;
  if (GameData::isMultiplayer && !IsHost()) return;
  KillOnServer();
}

void TankController::KillOnServer() {
  if (mp_isInvulnerable) return;
  const bool h = HavePowerUp(PowerUp::HEALTH);
  KillOnClient(h);
  if (HavePowerUp(PowerUp::HEALTH)) {
    SetPowerUpOff(static_cast<int>(PowerUp::HEALTH));
    return;
  }
  if (body) {
    body->SetVelocity({0, 0});
    body->SetAngularVelocity(0);
  }
  isAlive = false;
  if (collider_) collider_->SetEnabled(false);
}

void TankController::KillOnClientRun(bool haveMoreHealth) {
  SoundController::PlayOneShot(soundTemplate, deadSound, Object().Position(), Object().Rotation());
  if (haveMoreHealth) {
    ShowDeathBurst(skin.powerUpColor);
    return;
  }
  bulletsLeft = 0;
  bombsLeft = 0;
  speedPowerUpCounter = 0;
  fireGate.Clear();
  // The next respawn is invulnerable again.
  if (DecidesDeaths(GetScene())) AllowInvulnerability();
  // Cleared without OnPowerUpEnd: a death ends everything at once.
  powerUps.fill(false);
  isAlive = false;
  ShowDeathBurst(skin.baseColor);
  if (sprite) sprite->SetActive(false);
  for (eng::SceneObject* o : {healthPowerUp, speedPowerUp, bulletPowerUp, bombsPowerUp})
    if (o) o->SetActive(false);
  if (collider_) collider_->SetEnabled(false);
  OnDead.Raise();
}

void TankController::Respawn() {
  if (!Networked()) {
    RespawnOnServerRun();
    RespawnOnClientRun();
  } else if (IsOwner()) {
    RespawnOnServer();
  }
  OnRespawn.Raise();
}

void TankController::RespawnOnServerRun() {
  if (Networked()) RespawnOnClient();
}

void TankController::RespawnOnClientRun() {
  if (sprite) sprite->SetActive(true);
  if (collider_) collider_->SetEnabled(true);
  UpdatePowerUps();
  isAlive = true;
  // The tank's own driver (the local player, or the host for its bots) raised OnRespawn
  // already, before the host's broadcast came.
  const auto* net = NetObject();
  const bool ownDriver = Networked() && net && net->IsOwner() && net->IsPlayerObject();
  if (!ownDriver) OnRespawn.Raise();
}

// --- invulnerability -----------------------------------------------------------------------------

void TankController::GiveInvulnerability() {
  if (Networked() && !IsHost())
    GiveInvulnerabilityOnServer();
  else
    GiveInvulnerabilityRun();
}

void TankController::GiveInvulnerabilityRun() {
  // A client may ask at any time; only a respawn after a death or a game start earns it.
  if (Networked() && !invulnerabilityAllowed_) return;
  invulnerabilityAllowed_ = false;
  mp_invulnerabilityTimer = invulnerabilityDuration;
  mp_isInvulnerable = true;
}

void TankController::EndInvulnerability() {
  if (Networked() && !IsHost()) {
    if (mp_isInvulnerable) EndInvulnerabilityOnServer();
  } else {
    EndInvulnerabilityRun();
  }
}

void TankController::EndInvulnerabilityRun() {
  mp_invulnerabilityTimer = 0;
  if (mp_isInvulnerable) mp_isInvulnerable = false;
}

bool TankController::WouldDie() const {
  return isAlive && !mp_isInvulnerable && !HavePowerUp(PowerUp::HEALTH);
}

}  // namespace game
