#pragma once
// The touch control layouts of the level scene and the behaviours that read them.
#include <string_view>

namespace eng {
class Scene;
}

namespace game {

class StickControl;
class DPadControl;
class ButtonsControl;

// Panel names the in-game interface gives the three schemes.
inline constexpr std::string_view kStickPanelName = "StickControls";
inline constexpr std::string_view kDpadPanelName = "DpadControls";
inline constexpr std::string_view kButtonsPanelName = "ButtonControls";

struct TouchControls {
  StickControl* stick = nullptr;
  DPadControl* dpad = nullptr;
  ButtonsControl* buttons = nullptr;
};

// Fills the three scheme panels of the scene's canvas with their elements (the left-handed
// layout; each scheme mirrors its own at set-up) and adds one behaviour per scheme on a scene
// object of its own. Call once, after the interface is built. A panel the interface lacks is made
// here, full-screen (under the interface's touch controls holder, else the canvas), shown only
// when GameData::controlType picks it and handed to the Hud's panel field; panels the
// interface made keep the visibility the interface gives them.
TouchControls BuildTouchControls(eng::Scene& scene);

}  // namespace game
