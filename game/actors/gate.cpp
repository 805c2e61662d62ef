#include "game/actors/gate.h"

namespace game {

void Gate::SetGateType(KeyType type) {
  wallType = type;
  color = GetColorByType(type);
}

eng::Color Gate::GetColorByType(KeyType type) {
  switch (type) {
    case KeyType::Red:
      return {1, 0, 0, 1};
    case KeyType::Green:
      return {0, 1, 0, 1};
    case KeyType::Blue:
      return {0, 0, 1, 1};
    case KeyType::Yellow:
      return {1, 0.9215686f, 0.01568628f, 1};
    default:
      return eng::Color::White();
  }
}

void Gate::OnFirstFrame() {
  color = GetColorByType(wallType);
}

}  // namespace game
