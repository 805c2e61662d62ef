#pragma once
// DPadControl: an eight-way pad and a fire button. It keeps no finger of its own: every touch
// that begins, moves or ends writes both axes from the zone under it (none: both 0), so within a
// frame the last such touch decides, and a finger resting on a zone keeps what it last wrote.
#include <array>

#include "game/controls/touch_scheme.h"

namespace game {

class DPadControl : public TouchScheme {
 public:
  eng::ui::Image* fireButton = nullptr;
  eng::ui::Element* dpad = nullptr;  // the pad's whole rectangle, parent of the zones
  eng::ui::Image* leftUp = nullptr;
  eng::ui::Image* up = nullptr;
  eng::ui::Image* rightUp = nullptr;
  eng::ui::Image* left = nullptr;
  eng::ui::Image* right = nullptr;
  eng::ui::Image* leftDown = nullptr;
  eng::ui::Image* down = nullptr;
  eng::ui::Image* rightDown = nullptr;

 protected:
  void SetUp() override;
  void ProcessTouch(const eng::Touch& touch) override;
  void AfterTouches() override;
  void Release() override;

 private:
  struct Zone {
    eng::ui::Image* element;
    float horizontal, vertical;
  };
  std::array<Zone, 8> Zones() const;
};

}  // namespace game
