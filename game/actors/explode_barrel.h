#pragma once
// ExplodeBarrel: an explosive barrel prop. The first bullet that touches it makes an explosion at
// the barrel (with no creator to spare) and destroys the barrel. It acts on every peer that sees
// the contact; on a network client the explosion request goes to the host. The bullet handles
// the same contact itself (a bomb explodes too; otherwise it ends with a hit effect).
#include "engine/core/behaviour.h"

namespace game {

class ExplodeBarrel : public eng::Behaviour {
 public:
  bool exploded = false;
  void OnEnable() override { exploded = false; }
  void OnContactBegin(const eng::Contact& contact) override;
};

}  // namespace game
