#pragma once
// StickControl: a virtual stick and a fire button. The finger that began on the stick's panel
// drives it: the knob follows the finger up to `radius` from the centre, the deflection (0 to 1)
// is the drive input and its direction the heading the tank turns to. There is no dead zone.
// Lifting that finger stops the drive and keeps the heading. A later finger that begins on the
// panel takes the stick over; a finger that slides onto it never does.
#include "engine/ui/rect.h"
#include "game/controls/touch_scheme.h"

namespace game {

class StickControl : public TouchScheme {
 public:
  int touchId = -1;   // the finger driving the stick; -1 when none
  float radius = 10;  // screen pixels the knob may travel; half the panel's width after set-up
  eng::ui::Image* fireButton = nullptr;
  eng::ui::Image* stickButton = nullptr;  // the knob, a child of the panel
  eng::ui::Image* stickPanel = nullptr;   // the base; its position (pivot) is the centre

  // The element's rectangle in screen pixels: bottom-left corner, width and height.
  static eng::ui::Rect GetScreenCoordinates(const eng::ui::Element& element);

 protected:
  void SetUp() override;
  void ProcessTouch(const eng::Touch& touch) override;
  void AfterTouches() override;
  void Release() override;
};

}  // namespace game
