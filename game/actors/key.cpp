/*
 * Turns contact with a player's tank into a single take on the deciding peer, then destroys the
 * key. The colour in keyType drives tint, mark, gates and inventory alike. FromData only stores it
 * for OnFirstFrame to paint, while SyncOnClientsRun repaints at once.
 */
#include "game/actors/key.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"
#include "game/actors/pickup_contact.h"
#include "game/actors/tank_controller.h"
#include "game/base/hud.h"
#include "game/support/event_sounds.h"
#include "game/support/sound_controller.h"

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
      // FromData does not know this name, so reading it back leaves the colour unchanged.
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
  if (auto* sprite = Object().Get<eng::SpriteRenderer>())
    sprite->SetColor(Gate::GetColorByType(keyType));
  Gate::UpdateMark(Object(), keyType);
}

void Key::SyncOnClientsRun(eng::Vec3 position, int type) {
  // Checked before any change, so a rejected colour leaves the position alone too.
  if (type < 0 || type > static_cast<int>(Gate::KeyType::None)) {
    eng::log::Error("Key: key type " + std::to_string(type) + " does not exist; kept " + GetData());
    return;
  }
  Object().SetPosition(position);
  keyType = static_cast<Gate::KeyType>(type);
  UpdateColor();
}

void Key::OnTriggerBegin(const eng::Contact& contact) {
  // Two tanks reaching it in one step take it once.
  if (taken_ || !DecidesDeaths(GetScene()) || !PlayerTankOf(contact)) return;
  taken_ = true;
  OnTake();
  // Comes last because OnTakeRun reads this key's colour, position and rotation.
  GetScene().Destroy(Object());
}

void Key::OnTakeRun() {
  // Every gate is offered the colour; Open ignores those that don't match.
  for (Gate* gate : GetScene().FindAll<Gate>()) gate->Open(keyType);
  if (auto* ui = GetScene().Find<Hud>()) ui->AddKeyInInventory(keyType);
  // The template's clip plays only when the named sound could not.
  if (!SoundController::PlayNamed(GetScene(), sounds::kKey, Object().Position()))
    SoundController::PlayOneShot(soundTemplate, powerUpSound, Object().Position(),
                                 Object().Rotation());
}

}  // namespace game
