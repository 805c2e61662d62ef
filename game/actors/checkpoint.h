#pragma once
// Checkpoint: the level's goal. It has no entity record.
//
// Story game: the first player's tank to touch it wins the level: the game ends and freezes
// (time scale 0), the interface opens the end menu on the last level and the level-complete
// menu on any other, and the coin count-up starts on this behaviour. A won level is not won
// again: the count-up adds the run's coins once.
// Co-operative game: the touching player's own peer shows a hint; the host counts the player
// tanks inside and ends the game (GameControl::EndGame) at the entry that makes the count equal
// to the number of connected clients. Deathmatch: nothing.
#include "engine/core/behaviour.h"

namespace game {

class Checkpoint : public eng::Behaviour {
 public:
  // Player tanks inside now; counted on the host of a co-operative game only.
  int coop_playerCounter = 0;

  void OnTriggerBegin(const eng::Contact& contact) override;
  void OnTriggerEnd(const eng::Contact& contact) override;
};

}  // namespace game
