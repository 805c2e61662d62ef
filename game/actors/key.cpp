#include "game/actors/key.h"

namespace game {

std::string Key::GetData() const {
  switch (keyType) {
    case Gate::KeyType::Red:
      return "Red";
    case Gate::KeyType::Green:
      return "Green";
    case Gate::KeyType::Blue:
      return "Blue";
    case Gate::KeyType::Yellow:
      return "Yellow";
    default:
      return "Zorbane";
  }
}

bool Key::FromData(std::string_view data, std::string* /*error*/) {
  if (data == "Red")
    keyType = Gate::KeyType::Red;
  else if (data == "Green")
    keyType = Gate::KeyType::Green;
  else if (data == "Blue")
    keyType = Gate::KeyType::Blue;
  else if (data == "Yellow")
    keyType = Gate::KeyType::Yellow;
  return true;
}

}  // namespace game
