#pragma once
// Spikes: a spike plate or spike wall that kills a tank on touch. Single-player or host only.
#include "engine/core/behaviour.h"

namespace game {

class Spikes : public eng::Behaviour {
 public:
  void OnContactBegin(const eng::Contact& contact) override;
};

}  // namespace game
