/*
 * Tracks controllers from SDL events and answers queries over all of them together. HandleEvent
 * keeps one entry per joystick instance id, opening and closing handles as devices come and go;
 * Axis and Button then read the stored values without calling SDL.
 */
#include "engine/input/gamepads.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace eng {

Gamepads::~Gamepads() {
  CloseAll();
}

void Gamepads::CloseAll() {
  for (auto& [id, pad] : pads_)
    if (pad.handle) SDL_GameControllerClose(pad.handle);
  // With the map emptied, a second call, such as the destructor's after an explicit one, closes
  // nothing twice.
  pads_.clear();
}

void Gamepads::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is a device index here; the instance id is what later events carry.
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) {
        log::Error(std::string("Can't open game controller: ") + SDL_GetError());
        return;
      }
      SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      // Reuses an entry that earlier axis or button events may have created, keeping its values.
      Pad& pad = pads_[id];
      if (pad.handle && pad.handle != c) SDL_GameControllerClose(pad.handle);
      pad.handle = c;
      const char* name = SDL_GameControllerName(c);
      log::Info(std::string("Game controller added: ") + (name ? name : "unnamed"));
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      // Unlike in the added event, `which` is already the instance id here.
      auto it = pads_.find(e.cdevice.which);
      if (it == pads_.end()) return;
      if (it->second.handle) SDL_GameControllerClose(it->second.handle);
      pads_.erase(it);
      log::Info("Game controller removed");
      break;
    }
    // Indexing the map creates a missing entry, whose handle stays null; the bounds check protects
    // the fixed-size array.
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX)
        pads_[e.caxis.which].axes[e.caxis.axis] = e.caxis.value;
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (e.cbutton.button < SDL_CONTROLLER_BUTTON_MAX)
        pads_[e.cbutton.which].buttons[e.cbutton.button] = e.cbutton.state == SDL_PRESSED;
      break;
    default:
      break;
  }
}

float Gamepads::Axis(SDL_GameControllerAxis axis) const {
  if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return 0;
  float best = 0;
  for (const auto& [id, pad] : pads_) {
    float v = static_cast<float>(pad.axes[axis]) / 32767.0f;
    // The raw range is lopsided: -32768 / 32767 falls slightly below -1.
    if (v < -1) v = -1;
    // Compares magnitude but keeps the sign: 0.3 and -0.8 give -0.8. On a tie the lower instance
    // id wins.
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  return best;
}

bool Gamepads::Button(SDL_GameControllerButton button) const {
  if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return false;
  for (const auto& [id, pad] : pads_)
    if (pad.buttons[button]) return true;
  return false;
}

SDL_GameController* Gamepads::FirstWithRumble() const {
  for (const auto& [id, pad] : pads_)
    if (pad.handle && SDL_GameControllerHasRumble(pad.handle)) return pad.handle;
  return nullptr;
}

}  // namespace eng
