#pragma once
// ExplodeBarrel: an explosive barrel prop. The first bullet that touches it makes an explosion at
// the barrel (with no creator to spare) and destroys the barrel. It acts on every peer that sees
// the contact; on a network client the owner of the bullet sends the explosion request to the
// host, which explodes its own barrel when a bullet of that client is near (or ended there a
// moment ago), and the other clients only take their barrel away. The bullet handles
// the same contact itself (a bomb explodes too; otherwise it ends with a hit effect).
#include "engine/core/behaviour.h"

namespace game {

class ExplodeBarrel : public eng::Behaviour {
 public:
  bool exploded = false;
  void OnEnable() override { exploded = false; }
  void OnContactBegin(const eng::Contact& contact) override;
  // Explodes the barrel now (once): the host does so for a client's bullet that its own copy
  // of the bullet did not bring to the barrel.
  void Explode();
  // Takes the barrel away with no explosion of its own: a client's, when the host's explosion
  // for it comes or another peer's bullet reaches it.
  void TakeAway();
};

}  // namespace game
