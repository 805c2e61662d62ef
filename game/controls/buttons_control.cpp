/*
 * Turns touches on separate buttons into the drive, turn and fire inputs held in `ui`. SetUp
 * settles which pair of turn buttons is live, so it has to run before touches are handled.
 * ProcessTouch then writes the inputs, and AfterTouches draws the buttons from those inputs rather
 * than from the fingers.
 */
#include "game/controls/buttons_control.h"

#include "engine/ui/image.h"
#include "game/base/game_data.h"
#include "game/base/hud.h"

namespace game {

void ButtonsControl::SetUp() {
  if (GameData::isRightHand) {
    InverseRect(fireButton);
    InverseRect(moveUp);
    InverseRect(moveDown);
    if (moveLeft) moveLeft->SetActive(false);
    if (moveRight) moveRight->SetActive(false);
    // From here on moveLeft and moveRight point at the second pair, so the touch and drawing code
    // needs no test for the layout.
    moveLeft = moveLeftForRightHand;
    moveRight = moveRightForRightHand;
  } else {
    if (moveLeftForRightHand) moveLeftForRightHand->SetActive(false);
    if (moveRightForRightHand) moveRightForRightHand->SetActive(false);
  }
}

void ButtonsControl::ProcessTouch(const eng::Touch& touch) {
  const bool began = touch.phase == eng::TouchPhase::Began;
  const bool ended = IsEnded(touch.phase);
  if (!began && !ended) return;

  // A hold ends only with its own finger, wherever it lifts.
  if (ended && touch.fingerId == horizontalTouchId) {
    ui->horizontalAxis = 0;
    horizontalTouchId = -1;
    // Returning here skips the hit test, so a turning finger that lifts over the fire button does
    // not stop the fire. A finger whose hold was taken over no longer matches the id, and its lift
    // leaves the axis alone.
    return;
  }
  if (ended && touch.fingerId == verticalTouchId) {
    ui->verticalAxis = 0;
    verticalTouchId = -1;
    return;
  }
  for (eng::ui::Element* hit : HitTest(touch.position)) {
    if (moveRight && hit == moveRight) {
      if (began) {
        ui->horizontalAxis = 1;
        horizontalTouchId = touch.fingerId;
        Vibrate();
      }
    } else if (moveLeft && hit == moveLeft && began) {
      ui->horizontalAxis = -1;
      horizontalTouchId = touch.fingerId;
      Vibrate();
    }
    if (moveUp && hit == moveUp) {
      if (began) {
        ui->verticalAxis = 1;
        verticalTouchId = touch.fingerId;
        Vibrate();
      }
    } else if (moveDown && hit == moveDown && began) {
      ui->verticalAxis = -1;
      verticalTouchId = touch.fingerId;
      Vibrate();
    }
    if (fireButton && hit == fireButton) {
      ui->fireButton = began;
      if (began) Vibrate();
    }
  }
}

void ButtonsControl::AfterTouches() {
  ShowPressed(fireButton, ui->fireButton);
  ShowPressed(moveLeft, ui->horizontalAxis < 0);
  ShowPressed(moveRight, ui->horizontalAxis > 0);
  ShowPressed(moveUp, ui->verticalAxis > 0);
  ShowPressed(moveDown, ui->verticalAxis < 0);
}

void ButtonsControl::Release() {
  // An axis is zeroed only while a finger holds it; without one, its value is left as it stands.
  if (horizontalTouchId != -1) ui->horizontalAxis = 0;
  if (verticalTouchId != -1) ui->verticalAxis = 0;
  horizontalTouchId = -1;
  verticalTouchId = -1;
  ui->fireButton = false;
}

}  // namespace game
