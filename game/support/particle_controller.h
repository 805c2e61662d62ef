#pragma once
// ParticleController: gives a pooled particle burst (hit sparks, death bursts, explosions) back
// to its pool once its particle system is no longer alive. A networked burst is removed from the
// network by the host first, so it disappears on every peer; clients give their copy back too.
// A burst made of several systems (a flash, sparks, smoke) lasts until the last of them dies.
// While one is alive the controller leaves the frame pass and a system that dies wakes it (a
// switched-off system dies too), so it asks again exactly on the frames where the answer may
// have changed.
#include <vector>

#include "engine/core/behaviour.h"

namespace eng {
class NetworkedObject;
class ParticleSystem;
}  // namespace eng

namespace game {

class ParticleController : public eng::Behaviour {
 public:
  eng::ParticleSystem* particle = nullptr;
  eng::NetworkedObject* networkedObject = nullptr;

  bool IsAlive() const;

  void OnCreate() override;
  void OnFrame() override;

 private:
  std::vector<eng::ParticleSystem*> systems_;  // `particle` and any others in the children
};

}  // namespace game
