#pragma once
// BossController: the driver of the boss tank. Its entity record is empty: the boss is written
// with "" and anything read is ignored.
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"

namespace eng {
class SceneObject;
}

namespace game {

class BossController : public eng::Behaviour {
 public:
  std::string GetData() const { return ""; }
  bool FromData(std::string_view /*data*/, std::string* /*error*/ = nullptr) { return true; }
  // Damage from a bullet (scale 1, the boss part touched) or an explosion (scale 2, no part).
  // The boss's phases build on this; until then a hit does nothing.
  virtual void TryToDamage(float /*scale*/, eng::SceneObject* /*hitPart*/) {}
};

}  // namespace game
