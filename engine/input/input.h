#pragma once
// The input service: the per-frame touch list, named axes and buttons, keyboard, mouse, pads.
//
// Use: the window loop passes every SDL event to HandleEvent, then calls BeginFrame once before
// the scene's frame; everything read during the frame (touches, "went down this frame") is what
// BeginFrame published. The app owns the service and registers it in Services. No SDL call is
// needed for the test hooks (Key*, Touch*, Mouse*, SetTouches), so tests run without a window.
//
// Screen points are pixels of the renderer's output with the origin bottom-left, y up.
// Named axes: "Horizontal" (right/D +1, left/A -1) and "Vertical" (up/W +1, down/S -1), with the
// gamepad's left stick (outside a dead zone) and d-pad; the source with the larger magnitude wins.
// Named buttons: "Fire" (Space, pad A) and "Pause" (Escape, P, pad Start). While text input is
// active (a text field has focus) the keyboard feeds no axis or button.
// Mobile mode (`--mobile`, or the first real touch seen): the left mouse button acts as a finger.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/gamepads.h"
#include "engine/input/touch.h"
#include "engine/input/touch_tracker.h"
#include "engine/math/vec.h"

namespace eng {

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

// A key press as it arrived this frame, auto-repeats included (for text editing).
struct KeyPress {
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  SDL_Keycode key = SDLK_UNKNOWN;
  std::uint16_t mod = 0;  // SDL_Keymod bits
  bool repeat = false;
};

class Input {
 public:
  Input() = default;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Sets the SDL hints that keep SDL from turning touches into mouse events and back (one tap
  // would act twice). Call before SDL_Init.
  static void ConfigureSdlHints();
  // Follows this window's size for the pixel conversion and stops SDL's text input (it starts
  // only while a text field has focus).
  void AttachWindow(SDL_Window* window);
  // Without a window (tests, headless): the screen size in pixels, and window points per pixel.
  void SetScreenSize(int pixelWidth, int pixelHeight, float pointsPerPixel = 1);
  Vec2 ScreenSize() const {
    return {static_cast<float>(pixelWidth_), static_cast<float>(pixelHeight_)};
  }

  // --- the frame ---------------------------------------------------------------------------
  void HandleEvent(const SDL_Event& e);
  void BeginFrame();

  // Whether anything was pressed this frame: a key, a mouse or pad button, or a finger put
  // down. Moves of the mouse or a stick do not count.
  bool AnyPress() const;

  // --- touches -----------------------------------------------------------------------------
  const std::vector<Touch>& Touches() const;
  int TouchCount() const { return static_cast<int>(Touches().size()); }
  bool IsMobile() const { return mobile_; }
  void SetMobile(bool mobile) { mobile_ = mobile; }
  // True once a real touch screen reported a finger.
  bool TouchDeviceSeen() const { return touchDeviceSeen_; }

  // --- named axes and buttons ----------------------------------------------------------------
  // -1..1; 0 for an unknown name.
  float GetAxis(std::string_view name) const;
  // Held now / went down since the previous frame. False for an unknown name.
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  float StickDeadZone() const { return deadZone_; }
  void SetStickDeadZone(float d) { deadZone_ = d; }

  // --- keyboard ----------------------------------------------------------------------------
  bool GetKey(SDL_Scancode key) const;
  bool GetKeyDown(SDL_Scancode key) const;
  // Takes this frame's press of `key` away from everyone else (a text field used it).
  void ConsumeKeyDown(SDL_Scancode key);
  // Key presses of this frame with repeats, and the text typed (UTF-8).
  const std::vector<KeyPress>& KeyPresses() const { return keyPresses_; }
  const std::string& TextTyped() const { return textTyped_; }
  // SDL text input (the on-screen keyboard on phones); the canvas turns it on for a focused field.
  void StartTextInput();
  void StopTextInput();
  bool IsTextInputActive() const { return textInput_; }
  // Where the text being typed is on screen (pixels, origin bottom-left), for the IME.
  void SetTextInputRect(float x, float y, float w, float h);
  // The clipboard's text, empty without a video subsystem.
  std::string ClipboardText() const;

  // --- mouse ---------------------------------------------------------------------------------
  Vec2 MousePosition() const { return mousePosition_; }
  bool GetMouseButton(MouseButton b) const { return mouseHeld_[Index(b)]; }
  bool GetMouseButtonDown(MouseButton b) const { return mouseDown_[Index(b)]; }
  bool GetMouseButtonUp(MouseButton b) const { return mouseUp_[Index(b)]; }
  // Wheel steps this frame, positive away from the user.
  float MouseWheel() const { return wheel_; }

  // --- gamepads ------------------------------------------------------------------------------
  Gamepads& Pads() { return pads_; }
  const Gamepads& Pads() const { return pads_; }
  // A pad button that went down since the previous frame, and taking that press away.
  bool GetPadButtonDown(SDL_GameControllerButton b) const;
  void ConsumePadButtonDown(SDL_GameControllerButton b);

  // --- test hooks: the same paths SDL events take (pixels, origin bottom-left) -------------------
  void KeyDown(SDL_Scancode key, bool repeat = false);
  void KeyUp(SDL_Scancode key);
  void TypeText(std::string_view utf8) { textPending_ += utf8; }
  void TouchDown(int finger, Vec2 position);
  void TouchMove(int finger, Vec2 position);
  void TouchUp(int finger, Vec2 position);
  void TouchCancel(int finger);
  void MouseMove(Vec2 position);
  void MouseButtonEvent(MouseButton b, bool down, Vec2 position);
  // Replaces this frame's touch list verbatim (until the next BeginFrame).
  void SetTouches(std::vector<Touch> touches);

  // Forgets held keys, buttons and fingers (focus lost: the ups will never come).
  void ReleaseAll();

 private:
  static int Index(MouseButton b) { return static_cast<int>(b); }
  Vec2 FromWindowPoint(float x, float y) const;
  void RefreshWindowSize();
  float KeyAxis(SDL_Scancode plus1, SDL_Scancode plus2, SDL_Scancode minus1,
                SDL_Scancode minus2) const;
  float StickAxis(SDL_GameControllerAxis axis, bool invert) const;

  static constexpr std::int64_t kMouseFingerKey = -1;

  SDL_Window* window_ = nullptr;
  int pixelWidth_ = 1920, pixelHeight_ = 1080;
  float pointsPerPixel_ = 1;

  // Keys: what is held now, and what went down since the last BeginFrame (published / pending).
  std::array<bool, SDL_NUM_SCANCODES> held_{};
  std::array<bool, SDL_NUM_SCANCODES> downPending_{};
  std::array<bool, SDL_NUM_SCANCODES> downNow_{};
  std::vector<KeyPress> keyPressesPending_, keyPresses_;
  std::string textPending_, textTyped_;
  bool textInput_ = false;

  // Pad buttons that went down since the last frame.
  std::array<bool, SDL_CONTROLLER_BUTTON_MAX> padDownPending_{};
  std::array<bool, SDL_CONTROLLER_BUTTON_MAX> padDownNow_{};

  Vec2 mousePosition_;
  std::array<bool, 3> mouseHeld_{}, mouseDownPending_{}, mouseUpPending_{}, mouseDown_{},
      mouseUp_{};
  float wheelPending_ = 0, wheel_ = 0;

  TouchTracker tracker_;
  std::vector<Touch> overrideTouches_;
  bool overridden_ = false;
  bool mobile_ = false;
  bool touchDeviceSeen_ = false;
  float deadZone_ = 0.2f;
  Gamepads pads_;
};

}  // namespace eng
