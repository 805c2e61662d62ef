#pragma once
// Gate: a coloured wall prop that a key of its colour opens. The level builder colours it with
// SetGateType. Closed, its solid box blocks tanks and a larger trigger box around it shows the
// touching player a hint about the missing key; opening darkens it and disables every box
// collider on its object, so it neither blocks nor hints again. A gate never closes within a
// level. Opening runs on every peer (the key's take reaches them all); the hint shows only on the
// touching player's own peer.
#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/math/vec.h"
#include "game/base/key_type.h"

namespace game {

class Gate : public eng::Behaviour {
 public:
  using KeyType = game::KeyType;

  // How far the hint trigger reaches past the bars on each face (world units).
  static constexpr float kHintReach = 0.2f;

  KeyType wallType = KeyType::Red;
  bool isOpened = false;
  eng::Color color = eng::Color::White();  // the tint of the gate's sprite

  // Sets the colour of the gate and tints it.
  void SetGateType(KeyType type);
  // Opens the gate when `type` is its colour and it is still closed; otherwise nothing.
  void Open(KeyType type);
  // Red, green, blue, a warm yellow; white for any other value.
  static eng::Color GetColorByType(KeyType type);
  // Sets the colour's symbol on the object's mark sprite (the one drawing a mark shape), if any.
  static void UpdateMark(eng::SceneObject& object, KeyType type);
  // The localised hint for a closed gate of `type`; a gate of no real colour (which no key
  // opens) gets a fixed, untranslated line.
  static std::string HintText(KeyType type);

  void OnFirstFrame() override;
  void OnTriggerBegin(const eng::Contact& contact) override;

 private:
  void Recolor();
  void ApplyColor();
  // Sizes the trigger box to reach kHintReach past the bars across the passage only, so that a
  // tank beside a neighbouring gate of a stack does not hear this one.
  void FitHintArea();
};

}  // namespace game
