#pragma once
// ButtonsControl: separate turn, drive and fire buttons. Turn and drive are two holds, each
// taken by the finger that begins on one of its buttons (a later finger takes it over) and
// released only when that finger lifts, wherever it lifts.
// In the right-handed layout the fire and drive buttons are mirrored and a second pair of turn
// buttons, placed on their own, replaces the first (mirroring a side-by-side pair would swap it).
#include "game/controls/touch_scheme.h"

namespace game {

class ButtonsControl : public TouchScheme {
 public:
  eng::ui::Image* fireButton = nullptr;
  eng::ui::Image* moveUp = nullptr;
  eng::ui::Image* moveDown = nullptr;
  eng::ui::Image* moveLeft = nullptr;
  eng::ui::Image* moveRight = nullptr;
  eng::ui::Image* moveLeftForRightHand = nullptr;
  eng::ui::Image* moveRightForRightHand = nullptr;
  int horizontalTouchId = -1;  // the finger holding a turn button; -1 when none
  int verticalTouchId = -1;    // the finger holding a drive button; -1 when none

 protected:
  void SetUp() override;
  void ProcessTouch(const eng::Touch& touch) override;
  void AfterTouches() override;
  void Release() override;
};

}  // namespace game
