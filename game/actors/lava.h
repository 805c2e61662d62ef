#pragma once
// Lava: a lava cell that kills a tank staying in it for `lavaDeadDelay` (a field of the tank)
// of continuous contact. A tank that was out of lava for longer than that gets the full grace when
// it enters; one that comes back sooner continues its countdown where it stopped (the tank's
// lavaLeaveTimer grows while it is out, on the peer that decides deaths). Single-player or host
// only. The boss is not harmed.
//
// Every lava tile is a trigger shape of its own (a level's tiles share one object), so a tank
// may touch several at once: it counts as in lava from its first cell to leaving its last, and
// its timer runs once per physics step.
#include "engine/core/behaviour.h"

namespace game {

class TankController;

class Lava : public eng::Behaviour {
 public:
  void OnTriggerBegin(const eng::Contact& contact) override;
  void OnTriggerStay(const eng::Contact& contact) override;
  void OnTriggerEnd(const eng::Contact& contact) override;

 private:
  TankController* TankOf(const eng::Contact& contact) const;
};

}  // namespace game
