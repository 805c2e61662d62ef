/*
 * Grants, ends and shows the four power-ups. A grant starts at the deciding peer and runs on every
 * peer, which sets the flag, updates the indicators and raises the event; the counts go only to
 * the owner, and the host's fire gate gets its own matching account. An ending asked for by the
 * owner goes through the host, which broadcasts the cleared flag. Numbers that arrive by remote
 * call are checked before they index the flags.
 */
#include "game/actors/tank_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/net/network_session.h"
#include "game/base/game_data.h"
#include "game/support/event_sounds.h"
#include "game/support/sound_controller.h"

namespace game {

namespace {

// A power-up grant from the wire never repeats more often than this.
constexpr int kMaxMultiplier = 100;

// The remote calls carry a plain int, and each handler must pass it through here before using it
// as an index or a PowerUp.
bool ValidPowerUp(int p) {
  return p >= 0 && p < TankController::kPowerUpCount;
}

}  // namespace

// --- power-ups -----------------------------------------------------------------------------------

void TankController::RefusePowerUp(int p) {
  const std::string line = "TankController: power-up " + std::to_string(p) + " does not exist";
  // Without an active session there is no sender to hold to account, so the bad number is logged
  // as a local error.
  if (eng::NetworkSession* s = Session(); s && s->IsActive())
    s->RefusePeer(s->CurrentSender(), "power-up", line);
  else
    eng::log::Error(line);
}

bool TankController::HavePowerUp(PowerUp p) const {
  // A negative value turns into a huge unsigned one, so the single upper bound check covers both
  // ends.
  const auto i = static_cast<std::size_t>(p);
  return i < powerUps.size() && powerUps[i];
}

void TankController::AddPowerUp(PowerUp p, int multiplier) {
  // A client waits for the host's grant.
  if (GameData::isMultiplayer && !IsHost()) return;
  AddPowerUpOnClient(static_cast<int>(p), multiplier);
}

void TankController::AddPowerUpOnClientRun(int p, int multiplier) {
  if (!ValidPowerUp(p)) {
    RefusePowerUp(p);
    return;
  }
  // Clamped before the products and the loop below, which bounds both: with the default magazine
  // of 5, a grant adds at most 500 bullets.
  multiplier = std::clamp(multiplier, 0, kMaxMultiplier);
  powerUps[static_cast<std::size_t>(p)] = true;
  const auto type = static_cast<PowerUp>(p);
  // The host does this for every tank, whoever drives it. The amounts must match the owner's loop
  // below: 2 bombs with a multiplier of 3 make 6 in both, or the host would judge shots by a
  // different count.
  if (DecidesDeaths(GetScene())) {
    if (type == PowerUp::BOMBS) fireGate.GrantBombs(powerUpBombsCount * multiplier);
    if (type == PowerUp::BULLET) fireGate.GrantBullets(powerUpBulletMagazine * multiplier);
  }
  if (!GameData::isMultiplayer || IsOwner()) {
    for (int i = 0; i < multiplier; ++i) {
      switch (type) {
        case PowerUp::BOMBS:
          bombsLeft += powerUpBombsCount;
          break;
        case PowerUp::BULLET:
          bulletsLeft += powerUpBulletMagazine;
          break;
        // Refilled, not summed: -1 gives a counter of 1 that never runs down.
        case PowerUp::SPEED:
          speedPowerUpCounter = std::fabs(speedPowerUpTime);
          break;
        case PowerUp::HEALTH:
          break;
      }
    }
  }
  if (Object().CompareTag("Player")) {
    // Each kind has its own sound; the common one plays where those are not to be had.
    static constexpr std::string_view kSounds[] = {sounds::kPickupHealth, sounds::kPickupSpeed,
                                                   sounds::kPickupBullets, sounds::kPickupBombs};
    // The sounds stand in the order of the PowerUp values, so a new kind needs its entry at the
    // same place.
    const auto kind = static_cast<std::size_t>(type);
    if (kind >= std::size(kSounds) ||
        !SoundController::PlayNamed(GetScene(), kSounds[kind], Object().Position()))
      SoundController::PlayOneShot(soundTemplate, powerUpSound, Object().Position(),
                                   Object().Rotation());
  }
  // Flag, counts and indicators are all up to date before the event, so its handlers see the
  // finished grant.
  UpdatePowerUps();
  OnPowerUpTake.Raise(type);
}

void TankController::SetPowerUpOffRun(int p) {
  if (!ValidPowerUp(p)) {
    RefusePowerUp(p);
    return;
  }
  // Only the flag is cleared; the bullet, bomb and speed counts stay as they are. KillOnServer
  // also comes this way when HEALTH absorbs a death.
  powerUps[static_cast<std::size_t>(p)] = false;
  UpdatePowerUps();
  OnPowerUpEnd.Raise(static_cast<PowerUp>(p));
}

void TankController::SetPowerUpOffOnServerRun(int p) {
  if (!ValidPowerUp(p)) {
    RefusePowerUp(p);
    return;
  }
  // The owner repeats its request until the cleared flag comes back: one broadcast is enough.
  if (!HavePowerUp(static_cast<PowerUp>(p))) return;
  SetPowerUpOff(p);
}

// In a network game the flag is not cleared here but by the host's broadcast, so a caller must not
// count on it being off right after the call.
void TankController::EndPowerUp(PowerUp p) {
  if (Networked())
    SetPowerUpOffOnServer(static_cast<int>(p));
  else
    SetPowerUpOffRun(static_cast<int>(p));
}

void TankController::UpdatePowerUps() {
  // The order must match the PowerUp values, since the same index reads the flag. A respawn calls
  // this too, to bring the indicators back in line with the flags after a death hid them.
  eng::SceneObject* indicators[] = {healthPowerUp, speedPowerUp, bulletPowerUp, bombsPowerUp};
  for (int i = 0; i < kPowerUpCount; ++i)
    if (indicators[i]) indicators[i]->SetActive(powerUps[static_cast<std::size_t>(i)]);
}

}  // namespace game
