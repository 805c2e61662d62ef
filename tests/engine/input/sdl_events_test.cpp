// SDL events into the input service: pixel conversion with the origin bottom-left, real touches
// switching on mobile mode, touches synthesised by SDL from the mouse being ignored.
#include <gtest/gtest.h>

#include "engine/input/input.h"

namespace eng {
namespace {

// SDL gives a finger's x and y as fractions of the window, 0 to 1 from the top-left corner. Device
// id 1 differs from SDL_MOUSE_TOUCHID, so the event counts as a real touch.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Mouse x and y are in window units from the top-left corner. The zeroed which field differs from
// SDL_TOUCH_MOUSEID, so the event counts as coming from a real mouse.
SDL_Event MouseButtonAt(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// On the 800x600 screen x 0.25 becomes 0.25 * 800 = 200 and y 0 becomes (1 - 0) * 600 = 600; the
// later y 0.75 becomes (1 - 0.75) * 600 = 150.
TEST(SdlEvents, FingerPositionIsPixelsFromBottomLeft) {
  Input in;
  in.SetScreenSize(800, 600);
  EXPECT_FALSE(in.IsMobile());
  in.HandleEvent(Finger(SDL_FINGERDOWN, 42, 0.25f, 0.0f));  // top edge in SDL's terms
  in.BeginFrame();
  EXPECT_TRUE(in.IsMobile());
  EXPECT_TRUE(in.TouchDeviceSeen());
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_FLOAT_EQ(in.Touches()[0].position.x, 200);
  EXPECT_FLOAT_EQ(in.Touches()[0].position.y, 600);
  in.HandleEvent(Finger(SDL_FINGERMOTION, 42, 0.5f, 0.75f));
  in.BeginFrame();
  EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(in.Touches()[0].position.y, 150);
  in.HandleEvent(Finger(SDL_FINGERUP, 42, 0.5f, 0.75f));
  in.BeginFrame();
  EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Ended);
}

TEST(SdlEvents, TouchesMadeFromTheMouseAreIgnored) {
  Input in;
  SDL_Event e = Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
  e.tfinger.touchId = SDL_MOUSE_TOUCHID;
  in.HandleEvent(e);
  in.BeginFrame();
  EXPECT_EQ(in.TouchCount(), 0);
  EXPECT_FALSE(in.IsMobile());
}

TEST(SdlEvents, MouseOnHighDpiWindowIsScaledToPixels) {
  Input in;
  in.SetScreenSize(1600, 1200, 0.5f);  // a 800x600-point window drawn at 2x
  in.HandleEvent(MouseButtonAt(SDL_MOUSEBUTTONDOWN, 100, 50));
  in.BeginFrame();
  // 100 / 0.5 = 200 across; 50 / 0.5 = 100 down from the top, which is 1200 - 100 = 1100 up from
  // the bottom.
  EXPECT_EQ(in.MousePosition(), Vec2(200, 1100));
  EXPECT_TRUE(in.GetMouseButton(MouseButton::Left));
}

TEST(SdlEvents, MouseEventsMadeFromTouchesAreIgnored) {
  Input in;
  SDL_Event e = MouseButtonAt(SDL_MOUSEBUTTONDOWN, 1, 1);
  e.button.which = SDL_TOUCH_MOUSEID;
  in.HandleEvent(e);
  in.BeginFrame();
  EXPECT_FALSE(in.GetMouseButton(MouseButton::Left));
}

// The same event goes in twice, so the switch alone makes the difference. Typed text lasts one
// frame: the next BeginFrame empties it.
TEST(SdlEvents, TextArrivesOnlyWhileTextInputIsOn) {
  Input in;
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, "Ж", sizeof(e.text.text));
  in.HandleEvent(e);
  in.BeginFrame();
  EXPECT_EQ(in.TextTyped(), "");
  in.StartTextInput();
  in.HandleEvent(e);
  in.BeginFrame();
  EXPECT_EQ(in.TextTyped(), "Ж");
  in.BeginFrame();
  EXPECT_EQ(in.TextTyped(), "");
}

TEST(SdlEvents, FocusLossReleasesHeldKeys) {
  Input in;
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.keysym.scancode = SDL_SCANCODE_W;
  in.HandleEvent(down);
  in.BeginFrame();
  EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 1);
  // No key-up is sent for W, so the focus event alone has to bring the axis back to 0.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  in.HandleEvent(focus);
  in.BeginFrame();
  EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 0);
}

}  // namespace
}  // namespace eng
