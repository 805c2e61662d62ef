/*
 * Turns one finger's offset from the panel's centre into a drive amount and a heading in `ui`, and
 * moves the knob to match. Steering goes through the angle, so horizontalAxis is only ever zeroed
 * here. SetUp measures the radius that ProcessTouch divides by.
 */
#include "game/controls/stick_control.h"

#include <cmath>

#include "engine/ui/image.h"
#include "game/base/game_data.h"
#include "game/base/hud.h"

namespace game {

namespace {
constexpr float kRadToDeg = 57.29578f;
}  // namespace

eng::ui::Rect StickControl::GetScreenCoordinates(const eng::ui::Element& element) {
  return element.ScreenRect();
}

void StickControl::SetUp() {
  if (GameData::isRightHand) {
    InverseRect(fireButton);
    InverseRect(stickPanel);
  }
  if (stickPanel) radius = GetScreenCoordinates(*stickPanel).width / 2;
}

void StickControl::ProcessTouch(const eng::Touch& touch) {
  if (!stickPanel || !stickButton) return;
  const bool began = touch.phase == eng::TouchPhase::Began;
  const bool ended = IsEnded(touch.phase);
  const eng::Vec2 centre = stickPanel->Position();

  // 1. The stick's finger lifted: stop, knob home; the heading stays.
  if (ended && touch.fingerId == touchId) {
    touchId = -1;
    ui->horizontalAxis = 0;
    ui->verticalAxis = 0;
    stickButton->SetPosition(centre);
  }
  // 2. Presses and releases on the panel and the fire button.
  if (began || ended) {
    for (eng::ui::Element* hit : HitTest(touch.position)) {
      if (hit == stickPanel && began) {
        // Taken before step 3, so the same touch already moves the knob and drives.
        touchId = touch.fingerId;
        Vibrate();
      }
      if (hit == fireButton) {
        ui->fireButton = began;
        if (began) Vibrate();
      }
    }
  }
  // 3. The stick's finger drives.
  if ((began || touch.phase == eng::TouchPhase::Moved) && touch.fingerId == touchId && radius > 0) {
    eng::Vec2 d = touch.position - centre;
    const float length = d.Length();
    // Only `d` is shortened; `length` keeps the full distance. With radius 100 and a finger 200
    // away, d is scaled by 0.5 and the knob stops at 100.
    if (length > radius) d *= radius / length;
    stickButton->SetPosition(centre + d);
    // fmin caps the drive at 1 for a finger beyond the radius. For the heading below, atan2 counts
    // from the right, so taking off 90 makes up 0, right -90 and left 90.
    ui->verticalAxis = std::fmin(length, radius) / radius;
    // A finger right on the centre has no direction: the heading stays.
    if (length > 0) ui->angle = std::atan2(d.y, d.x) * kRadToDeg - 90;
  }
}

void StickControl::AfterTouches() {
  ShowPressed(fireButton, ui->fireButton);
}

void StickControl::Release() {
  if (touchId != -1) {
    ui->horizontalAxis = 0;
    ui->verticalAxis = 0;
  }
  touchId = -1;
  ui->fireButton = false;
  if (stickButton && stickPanel) stickButton->SetPosition(stickPanel->Position());
}

}  // namespace game
