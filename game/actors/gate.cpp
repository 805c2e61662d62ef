#include "game/actors/gate.h"

#include "engine/core/scene_object.h"
#if TANKS_HAS_TILEMAP_RENDERER
#include "engine/render/sprite_renderer.h"
#endif

namespace game {

void Gate::SetGateType(KeyType type) {
  wallType = type;
  Recolor();
}

void Gate::Recolor() {
  color = GetColorByType(wallType);
#if TANKS_HAS_TILEMAP_RENDERER
  if (auto* sprite = Object().Get<eng::SpriteRenderer>()) sprite->SetColor(color);
#endif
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
  Recolor();
}

}  // namespace game
