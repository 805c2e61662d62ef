/*
 * Shows a coloured barrier that a matching key type opens for good, and hints to the local player
 * which key it wants. wallType drives the colour, the symbol and the hint text; isOpened darkens
 * the colour and silences the hint. Colour changes go through ApplyColor, which keeps the sprite
 * and its mark in step.
 */
#include "game/actors/gate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "game/actors/pickup_contact.h"
#include "game/base/hud.h"
#include "game/base/localization.h"
#include "game/support/event_sounds.h"
#include "game/support/game_art.h"
#include "game/support/sound_controller.h"

namespace game {

void Gate::SetGateType(KeyType type) {
  wallType = type;
  Recolor();
  FitHintArea();
}

// Sizes are in the gate's local units, so the reach is divided by the scale. With a reach of 1 and
// a width of 0.5, the local size is 1 + 2 / 0.5 = 5, which is 2.5 in the world: the gate plus 1 on
// either side. A zero scale would divide by zero, hence the early return.
void Gate::FitHintArea() {
  const eng::Vec3 scale = Object().LossyScale();
  if (scale.x <= 0 || scale.y <= 0) return;
  // The level builder squeezes a gate across its passage; an unsqueezed one hints on all sides.
  const bool thinX = scale.x < scale.y - 1e-4f;
  const bool thinY = scale.y < scale.x - 1e-4f;
  const float acrossX = 1 + 2 * kHintReach / scale.x;
  const float acrossY = 1 + 2 * kHintReach / scale.y;
  const eng::Vec2 size{thinY ? 1 : acrossX, thinX ? 1 : acrossY};
  for (eng::BoxCollider* box : Object().GetAll<eng::BoxCollider>())
    if (box->IsTrigger()) box->SetSize(size);
}

void Gate::Recolor() {
  // Starts from the full colour each time, so repeated recolouring does not darken an open gate
  // further.
  color = GetColorByType(wallType);
  // An open gate keeps its darker look through a later recolouring.
  if (isOpened) color = {color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, color.a};
  ApplyColor();
}

void Gate::ApplyColor() {
  if (auto* sprite = Object().Get<eng::SpriteRenderer>()) sprite->SetColor(color);
  UpdateMark(Object(), wallType);
}

void Gate::UpdateMark(eng::SceneObject& object, KeyType type) {
  // A squeezed gate keeps its symbol square: as wide as its narrow side allows.
  const eng::Vec3 scale = object.LossyScale();
  const bool squeezed = scale.x > 0 && scale.y > 0 && std::fabs(scale.x - scale.y) > 1e-4f;
  for (eng::SpriteRenderer* sprite : object.GetAll<eng::SpriteRenderer>()) {
    if (!Picture::IsMark(sprite->shape)) continue;
    sprite->shape = KeyMark(type);
    if (squeezed) {
      // Dividing by the scale cancels the stretch: at scale 2 by 0.5 the side is 0.45 and the size
      // 0.225 by 0.9, which is 0.45 both ways in the world.
      const float side = 0.9f * std::min(scale.x, scale.y);
      sprite->size = {side / scale.x, side / scale.y};
    }
  }
}

void Gate::Open(KeyType type) {
  // A second opening would halve the colour again and replay the sound.
  if (type != wallType || isOpened) return;
  isOpened = true;
  color = {color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, color.a};
  ApplyColor();
  // Disables the trigger boxes along with the solid ones, so the passage clears and the hint area
  // goes too.
  for (eng::BoxCollider* box : Object().GetAll<eng::BoxCollider>()) box->SetEnabled(false);
  SoundController::PlayNamed(GetScene(), sounds::kGate, Object().Position());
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

std::string Gate::HintText(KeyType type) {
  switch (type) {
    case KeyType::Red:
      return Localization::GetText("redWallHint");
    case KeyType::Green:
      return Localization::GetText("greenWallHint");
    case KeyType::Blue:
      return Localization::GetText("blueWallHint");
    case KeyType::Yellow:
      return Localization::GetText("yellowWallHint");
    default:
      return "Hello, You've found a bug!";
  }
}

void Gate::OnFirstFrame() {
  // Gives a gate that never went through SetGateType its look and hint area as well.
  Recolor();
  FitHintArea();
}

void Gate::OnTriggerBegin(const eng::Contact& contact) {
  if (isOpened || !PlayerTankOf(contact) || !IsLocalPlayer(*contact.other)) return;
  if (auto* ui = GetScene().Find<Hud>()) ui->ShowHint(HintText(wallType));
}

}  // namespace game
