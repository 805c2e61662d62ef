/*
 * Maps the zone under a touch to a pair of axis values in `ui`, using one table of zones both to
 * read touches and to light the pressed zone. The table is rebuilt from the element fields on each
 * call, so it follows their current values.
 */
#include "game/controls/dpad_control.h"

#include "engine/ui/image.h"
#include "game/base/game_data.h"
#include "game/base/hud.h"

namespace game {

std::array<DPadControl::Zone, 8> DPadControl::Zones() const {
  return {{{leftUp, -1, 1},
           {up, 0, 1},
           {rightUp, 1, 1},
           {left, -1, 0},
           {right, 1, 0},
           {leftDown, -1, -1},
           {down, 0, -1},
           {rightDown, 1, -1}}};
}

void DPadControl::SetUp() {
  if (GameData::isRightHand) {
    InverseRect(fireButton);
    InverseRect(dpad);
  }
}

void DPadControl::ProcessTouch(const eng::Touch& touch) {
  const bool began = touch.phase == eng::TouchPhase::Began;
  const bool moved = touch.phase == eng::TouchPhase::Moved;
  if (!began && !moved && !IsEnded(touch.phase)) return;

  const Zone* zone = nullptr;
  // Kept in a local because `zone` points into it until the axes are written below.
  const auto zones = Zones();
  bool vibrate = false;
  for (eng::ui::Element* hit : HitTest(touch.position)) {
    if (began || moved) {
      for (const Zone& z : zones)
        if (z.element && hit == z.element) zone = &z;  // a later hit overrides
      vibrate = vibrate || began;
    }
    if (fireButton && hit == fireButton) {
      ui->fireButton = began;
      vibrate = vibrate || began;
    }
  }
  // One buzz per touch, however many elements lie under it.
  if (vibrate) Vibrate();
  // An ended touch never sets `zone`, so it writes 0 to both axes; one on rightUp writes 1 and 1.
  ui->horizontalAxis = zone ? zone->horizontal : 0;
  ui->verticalAxis = zone ? zone->vertical : 0;
}

void DPadControl::AfterTouches() {
  ShowPressed(fireButton, ui->fireButton);
  // Exact float comparison works for axes copied from this same table. Both must match, so (-1, 1)
  // lights leftUp but neither left nor up.
  for (const Zone& z : Zones())
    ShowPressed(z.element, ui->horizontalAxis == z.horizontal && ui->verticalAxis == z.vertical);
}

void DPadControl::Release() {
  ui->horizontalAxis = 0;
  ui->verticalAxis = 0;
  ui->fireButton = false;
}

}  // namespace game
