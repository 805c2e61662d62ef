#pragma once
// Game controllers by SDL instance id, with hot-plug.
//
// Controllers already present when the game starts arrive as device-added events like any
// other, so one path opens them all. Axis and button values come from events, not polling;
// a controller whose events arrive without an added event (tests) still gets a state entry,
// just without an SDL handle. Removing a controller closes its handle and forgets its state.
#include <SDL.h>

#include <cstdint>
#include <map>

namespace eng {

class Gamepads {
 public:
  Gamepads() = default;
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;
  ~Gamepads();

  // Device added / removed, axis and button events; other events are ignored.
  void HandleEvent(const SDL_Event& e);
  // Closes every controller (before SDL_Quit).
  void CloseAll();

  int Count() const { return static_cast<int>(pads_.size()); }
  // Largest value of this axis over all pads, -1..1 (SDL's y axes point down).
  float Axis(SDL_GameControllerAxis axis) const;
  bool Button(SDL_GameControllerButton button) const;
  // First open controller that can rumble, or null.
  SDL_GameController* FirstWithRumble() const;

 private:
  struct Pad {
    SDL_GameController* handle = nullptr;
    std::int16_t axes[SDL_CONTROLLER_AXIS_MAX] = {};
    bool buttons[SDL_CONTROLLER_BUTTON_MAX] = {};
  };
  std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace eng
