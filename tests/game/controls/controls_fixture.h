#pragma once
// A level-scene stand-in for the touch schemes: a canvas at its 1920x1080 reference (one canvas
// unit is one pixel), the interface controller, the three schemes, and an input service whose
// touch list each test sets frame by frame. Vibration requests are recorded.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/base/game_data.h"
#include "game/controls/buttons_control.h"
#include "game/controls/dpad_control.h"
#include "game/controls/stick_control.h"
#include "game/controls/touch_controls.h"
#include "game/flow/ui_controller.h"

namespace game::testing {

using eng::TouchPhase;
using eng::Vec2;

inline eng::Touch Finger(int id, Vec2 position, TouchPhase phase) {
  eng::Touch t;
  t.fingerId = id;
  t.position = position;
  t.phase = phase;
  return t;
}
inline eng::Touch Began(int id, Vec2 p) {
  return Finger(id, p, TouchPhase::Began);
}
inline eng::Touch Moved(int id, Vec2 p) {
  return Finger(id, p, TouchPhase::Moved);
}
inline eng::Touch Resting(int id, Vec2 p) {
  return Finger(id, p, TouchPhase::Stationary);
}
inline eng::Touch Ended(int id, Vec2 p) {
  return Finger(id, p, TouchPhase::Ended);
}
inline eng::Touch Canceled(int id, Vec2 p) {
  return Finger(id, p, TouchPhase::Canceled);
}

inline Vec2 CentreOf(const eng::ui::Element* e) {
  return e->ScreenRect().Center();
}

// Nowhere near any control: the middle of the screen.
inline constexpr Vec2 kEmptySpot{960, 600};

class ControlsFixture : public ::testing::Test {
 protected:
  ControlsFixture() {
    platform.OnVibrate.Subscribe([this](int ms) { vibrations.push_back(ms); });
  }
  ~ControlsFixture() override {
    scene.reset();
    GameData::Reset();
  }

  // Builds the scene with these settings and runs one frame without touches (the set-up).
  void Build(int controlType, bool rightHand, bool vibrate = true, bool mobile = true) {
    GameData::controlType = controlType;
    GameData::isRightHand = rightHand;
    GameData::vibrateOnTouch = vibrate;
    input.SetMobile(mobile);
    services.Set(&input);
    services.Set(&platform);
    scene = std::make_unique<eng::Scene>("LevelLoader", time, services);
    canvas = &eng::ui::Canvas::ForScene(*scene);
    canvas->SetScreenSize(1920, 1080);
    scene->BeginBuild();
    ui = &scene->CreateObject("UIController").Add<UIController>();
    controls = BuildTouchControls(*scene);
    scene->EndBuild();
    Frame({});
  }

  // One frame whose touch list is exactly `touches`, in this order.
  void Frame(std::vector<eng::Touch> touches) {
    input.SetTouches(std::move(touches));
    scene->Frame(1.0f / 60, false);
  }

  eng::Time time;
  eng::Services services;
  eng::Input input;
  eng::Platform platform{&input};
  std::unique_ptr<eng::Scene> scene;
  eng::ui::Canvas* canvas = nullptr;
  UIController* ui = nullptr;
  TouchControls controls;
  std::vector<int> vibrations;
};

}  // namespace game::testing
