#pragma once
// PowerUp: a pickup that grants one of the tank power-ups to a player's tank that drives over
// it. HEALTH and SPEED are refused by a tank that already holds them (the pickup stays for
// later); BULLET and BOMBS are always taken and add to the counts. A taken power-up re-arms the
// spawn point that produced it and is destroyed.
//
// Roles in a network game: only the host decides the take; a power-up that a spawn point
// produced learns its place, kind and multiplier from SyncOnClients. Outside a network game
// the call is direct.
#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/net/net_call.h"
#include "engine/net/networked_part.h"
#include "game/actors/tank_controller.h"

namespace eng {
class SceneObject;
}

namespace game {

class SpawnPoint;

class PowerUp : public eng::NetworkedPart {
 public:
  TankController::PowerUp powerUp = TankController::PowerUp::HEALTH;
  // One picture per kind (child objects); only the current kind's is shown.
  eng::SceneObject* healthSprite = nullptr;
  eng::SceneObject* speedSprite = nullptr;
  eng::SceneObject* bulletSprite = nullptr;
  eng::SceneObject* bombsSprite = nullptr;
  int multiplier = 1;
  eng::Ref<SpawnPoint> spawner;  // the spawn point that produced it; none for placed ones

  // "HEALTH,", "SPEED,", "BULLET," or "BOMBS," then the multiplier; "" for any other kind.
  std::string GetData() const;
  // Part 0 "HEALTH", or beginning with "SPEED", "BULLET", "BOMBS", sets the kind (anything else
  // keeps the template's); part 1, when present, is the multiplier (else 1). False when part 1
  // is not an integer.
  bool FromData(std::string_view data, std::string* error = nullptr);

  // Made by the spawn point on the host: places the power-up and sets its kind and multiplier
  // everywhere. A kind outside the four is refused with a log line.
  eng::PeersCall<void(eng::Vec3, int, int)> SyncOnClients{
      *this, "SyncOnClients",
      [this](eng::Vec3 p, int type, int m) { SyncOnClientsRun(p, type, m); }};

  // Shows the picture of the current kind.
  void UpdateSprites();
  // Whether it has been taken (it is destroyed at the end of that frame).
  bool Taken() const { return taken_; }

  void OnFirstFrame() override;
  void OnTriggerBegin(const eng::Contact& contact) override;

 private:
  void SyncOnClientsRun(eng::Vec3 position, int type, int multiplier);
  bool taken_ = false;
};

}  // namespace game
