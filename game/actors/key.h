#pragma once
// Key: a coloured key entity. Taking it (which builds on this class) opens the gates of its
// colour. Its entity record is the colour's name.
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "game/actors/gate.h"

namespace game {

class Key : public eng::Behaviour {
 public:
  Gate::KeyType keyType = Gate::KeyType::Red;

  // "Red", "Green", "Blue", "Yellow"; "Zorbane" for any other colour.
  std::string GetData() const;
  // Exactly one of the four names (letter case matters) sets the colour; any other text keeps
  // the template's colour. Never fails.
  bool FromData(std::string_view data, std::string* error = nullptr);

  void OnFirstFrame() override { UpdateColor(); }

 private:
  // Tints the key's sprite by its colour.
  void UpdateColor();
};

}  // namespace game
