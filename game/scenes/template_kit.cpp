/*
 * Builds the shared pieces that object recipes are assembled from: sound pointers looked up by
 * name, and thin helpers that add a sprite, a child object, a shadow or a colour fade. The helpers
 * keep no state of their own, and Shadow goes through Sprite, so it is an ordinary sprite renderer
 * with an offset.
 */
#include "game/scenes/template_kit.h"

#include "engine/audio/audio.h"
#include "engine/core/scene.h"
#include "engine/render/sprite_renderer.h"

namespace game::recipes {

Clips FindClips(const eng::Scene& scene) {
  Clips c;
  if (const auto* audio = scene.Service<eng::Audio>()) {
    c.shot = audio->Clip("shot");
    c.hit = audio->Clip("hit");
    c.ricochet = audio->Clip("ricochet");
    c.explosion = audio->Clip("explosion");
    c.death = audio->Clip("death");
    c.pickup = audio->Clip("pickup");
  }
  return c;
}

eng::SpriteRenderer& Sprite(eng::SceneObject& o, eng::SpriteShape shape, eng::Vec2 size,
                            eng::Color color, int sortingOrder) {
  return o.Add<eng::SpriteRenderer>(shape, size, color, sortingOrder);
}

eng::SceneObject& Child(eng::SceneObject& parent, const char* name, eng::Vec3 local) {
  // The parent is given at creation, so the position set next is relative to it.
  eng::SceneObject& c = parent.GetScene().CreateObject(name, &parent);
  c.SetLocalPosition(local);
  return c;
}

void Shadow(eng::SceneObject& o, float size, int sortingOrder) {
  auto& sr = Sprite(o, eng::SpriteShape::Shadow, {size, size}, {0, 0, 0, 0.5f}, sortingOrder);
  sr.followRotation = false;  // the light does not turn with the tank
  sr.offset = {0.07f, -0.09f};
}

eng::Gradient Fade(eng::Color from, eng::Color to) {
  return eng::Gradient::Blend(from, to);
}

}  // namespace game::recipes
