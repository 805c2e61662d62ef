// Named axes and buttons on keyboard and gamepad; "went down this frame".
#include <gtest/gtest.h>

#include "engine/input/input.h"

namespace eng {
namespace {

// One key held alone and the value its axis must then read.
struct AxisCase {
  const char* axis;
  SDL_Scancode key;
  float expected;
};

class KeyAxes : public ::testing::TestWithParam<AxisCase> {};

TEST_P(KeyAxes, KeyDrivesItsAxis) {
  const AxisCase& c = GetParam();
  Input in;
  in.KeyDown(c.key);
  in.BeginFrame();
  EXPECT_FLOAT_EQ(in.GetAxis(c.axis), c.expected);
  in.KeyUp(c.key);
  in.BeginFrame();
  EXPECT_FLOAT_EQ(in.GetAxis(c.axis), 0);
}

// Both key sets drive the same two axes. The last row holds a key that works for another axis, to
// show that an unknown axis name reads 0 and does not fail.
INSTANTIATE_TEST_SUITE_P(ArrowsAndWasd, KeyAxes,
                         ::testing::Values(AxisCase{"Horizontal", SDL_SCANCODE_RIGHT, 1},
                                           AxisCase{"Horizontal", SDL_SCANCODE_D, 1},
                                           AxisCase{"Horizontal", SDL_SCANCODE_LEFT, -1},
                                           AxisCase{"Horizontal", SDL_SCANCODE_A, -1},
                                           AxisCase{"Vertical", SDL_SCANCODE_UP, 1},
                                           AxisCase{"Vertical", SDL_SCANCODE_W, 1},
                                           AxisCase{"Vertical", SDL_SCANCODE_DOWN, -1},
                                           AxisCase{"Vertical", SDL_SCANCODE_S, -1},
                                           AxisCase{"Unknown", SDL_SCANCODE_RIGHT, 0}));

// The keys come from different sets on purpose: arrow left gives -1 and D gives +1, so the sets
// must add up to 0 on one shared axis.
TEST(NamedInput, OppositeKeysCancel) {
  Input in;
  in.KeyDown(SDL_SCANCODE_LEFT);
  in.KeyDown(SDL_SCANCODE_D);
  in.BeginFrame();
  EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 0);
}

TEST(NamedInput, ButtonDownOnlyInTheFrameItWentDown) {
  Input in;
  in.KeyDown(SDL_SCANCODE_SPACE);
  in.BeginFrame();
  EXPECT_TRUE(in.GetButtonDown("Fire"));
  EXPECT_TRUE(in.GetButton("Fire"));
  in.KeyDown(SDL_SCANCODE_SPACE, /*repeat=*/true);  // auto-repeat is no new press
  in.BeginFrame();
  EXPECT_FALSE(in.GetButtonDown("Fire"));
  EXPECT_TRUE(in.GetButton("Fire"));
  in.KeyUp(SDL_SCANCODE_SPACE);
  in.BeginFrame();
  EXPECT_FALSE(in.GetButton("Fire"));
  EXPECT_FALSE(in.GetButtonDown("Fire"));
}

// The press has to be remembered until BeginFrame. Comparing only the held state of one frame with
// the next would lose it, as the key is up both times.
TEST(NamedInput, PressAndReleaseBetweenFramesStillCountsAsDown) {
  Input in;
  in.KeyDown(SDL_SCANCODE_P);
  in.KeyUp(SDL_SCANCODE_P);
  in.BeginFrame();
  EXPECT_TRUE(in.GetButtonDown("Pause"));
  EXPECT_FALSE(in.GetButton("Pause"));
}

TEST(NamedInput, PauseKeys) {
  for (SDL_Scancode k : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_P}) {
    // A new Input for each key, so that the first key, never released, cannot make the second one
    // pass.
    Input in;
    in.KeyDown(k);
    in.BeginFrame();
    EXPECT_TRUE(in.GetButtonDown("Pause")) << k;
    EXPECT_FALSE(in.GetButtonDown("Fire")) << k;
  }
}

TEST(NamedInput, TextInputSilencesTheKeyboard) {
  Input in;
  in.StartTextInput();
  in.KeyDown(SDL_SCANCODE_W);
  in.KeyDown(SDL_SCANCODE_SPACE);
  in.BeginFrame();
  EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 0);
  EXPECT_FALSE(in.GetButtonDown("Fire"));
  EXPECT_TRUE(in.GetKeyDown(SDL_SCANCODE_W));  // raw keys still readable for editing
  // No BeginFrame follows: W is still held, and the axis reads 1 at once. Text input therefore
  // hides keys when they are read and does not drop their events.
  in.StopTextInput();
  EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 1);
}

// Builds the motion event SDL would send for a stick; pad is the joystick instance id, which tells
// one pad's state from another's.
SDL_Event PadAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = value;
  return e;
}

// SDL gives the direction of a button twice, in the event type and in state, so both are set to
// agree.
SDL_Event PadButton(SDL_JoystickID pad, SDL_GameControllerButton b, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = pad;
  e.cbutton.button = static_cast<Uint8>(b);
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

// A raw SDL axis value, from -32768 to 32767, and the axis reading expected once the dead zone is
// applied.
struct StickCase {
  Sint16 raw;
  float expected;
};

class StickDeadZone : public ::testing::TestWithParam<StickCase> {};

TEST_P(StickDeadZone, LeftStickXWithDeadZone) {
  Input in;  // dead zone 0.2
  in.HandleEvent(PadAxis(3, SDL_CONTROLLER_AXIS_LEFTX, GetParam().raw));
  in.BeginFrame();
  EXPECT_NEAR(in.GetAxis("Horizontal"), GetParam().expected, 1e-3);
}

// Values past the dead zone are rescaled to start from 0: 19660 / 32767 is about 0.6, and (0.6 -
// 0.2) / (1 - 0.2) = 0.5. 6000 is about 0.18, inside the zone, so it reads 0. Both raw extremes
// must give exactly full deflection, though the negative side is one step longer.
INSTANTIATE_TEST_SUITE_P(Values, StickDeadZone,
                         ::testing::Values(StickCase{0, 0}, StickCase{6000, 0}, StickCase{-6000, 0},
                                           StickCase{32767, 1}, StickCase{-32768, -1},
                                           StickCase{19660, 0.5f}));

// SDL reports a stick pushed up as negative Y, so the sign has to be turned to match the up keys.
TEST(NamedInput, StickUpIsPositiveVertical) {
  Input in;
  in.HandleEvent(PadAxis(1, SDL_CONTROLLER_AXIS_LEFTY, -32768));
  in.BeginFrame();
  EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 1);
}

TEST(NamedInput, PadButtonsAndDpad) {
  Input in;
  in.HandleEvent(PadButton(1, SDL_CONTROLLER_BUTTON_A, true));
  in.HandleEvent(PadButton(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true));
  in.BeginFrame();
  EXPECT_TRUE(in.GetButtonDown("Fire"));
  EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), -1);
  // A frame without new events ends the "went down" state but keeps the button held.
  in.BeginFrame();
  EXPECT_FALSE(in.GetButtonDown("Fire"));
  EXPECT_TRUE(in.GetButton("Fire"));
  in.HandleEvent(PadButton(1, SDL_CONTROLLER_BUTTON_START, true));
  in.BeginFrame();
  EXPECT_TRUE(in.GetButtonDown("Pause"));
}

TEST(NamedInput, RemovedPadForgetsItsState) {
  Input in;
  in.HandleEvent(PadButton(4, SDL_CONTROLLER_BUTTON_A, true));
  in.BeginFrame();
  // No device-added event was sent: the button event alone is enough for the pad to be counted.
  EXPECT_EQ(in.Pads().Count(), 1);
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  // For a removal SDL puts the instance id here, the same id the button event carried. No
  // button-up follows an unplugged pad, so removal itself must release Fire.
  removed.cdevice.which = 4;
  in.HandleEvent(removed);
  in.BeginFrame();
  EXPECT_EQ(in.Pads().Count(), 0);
  EXPECT_FALSE(in.GetButton("Fire"));
  EXPECT_EQ(in.Pads().FirstWithRumble(), nullptr);
}

}  // namespace
}  // namespace eng
