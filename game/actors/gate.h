#pragma once
// Gate: a coloured wall prop that a key of its colour opens. The level builder colours it with
// SetGateType; opening and the touch hint build on this class.
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/math/vec.h"

namespace game {

class Gate : public eng::Behaviour {
 public:
  enum class KeyType : std::int32_t { Red = 0, Green = 1, Blue = 2, Yellow = 3, None = 4 };

  KeyType wallType = KeyType::Red;
  bool isOpened = false;
  eng::Color color = eng::Color::White();  // the tint of the gate's sprite

  // Sets the colour of the gate and tints it.
  void SetGateType(KeyType type);
  // Red, green, blue, a warm yellow; white for any other value.
  static eng::Color GetColorByType(KeyType type);

  void OnFirstFrame() override;

 private:
  void Recolor();
};

}  // namespace game
