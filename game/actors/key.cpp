#include "game/actors/key.h"

#include "engine/core/scene_object.h"
#if TANKS_HAS_TILEMAP_RENDERER
#include "engine/render/sprite_renderer.h"
#endif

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

void Key::UpdateColor() {
#if TANKS_HAS_TILEMAP_RENDERER
  if (auto* sprite = Object().Get<eng::SpriteRenderer>())
    sprite->SetColor(Gate::GetColorByType(keyType));
#endif
}

}  // namespace game
