/*
 * Turns SDL events and test-hook calls into input state that stays steady for a frame. Events
 * write held flags at once and collect presses, releases, text, wheel steps and finger reports in
 * pending members; BeginFrame then publishes those and empties the pending side. Getters for "went
 * down" read the published half, while held keys and buttons are read live. Finger reports, real,
 * hooked or made by the mouse, share one tracker, told apart by key ranges. So all events of a
 * frame must be handled before BeginFrame, and BeginFrame must run once before the frame reads
 * anything.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace eng {

namespace {

// Test-hook fingers get keys far from any hashed SDL finger and from the mouse.
constexpr std::int64_t kHookFingerBase = 0x4000000000000000LL;

// The mask clears the top two bits, so a result is at most 2^62 - 1, just below kHookFingerBase
// (2^62), and cannot equal the mouse's key of -1.
std::int64_t SdlFingerKey(SDL_TouchID touch, SDL_FingerID finger) {
  // Fingers are unique per touch device; mix the two and keep the result non-negative so it
  // never meets the mouse's key.
  std::uint64_t k = static_cast<std::uint64_t>(touch) * 0x9E3779B97F4A7C15ULL ^
                    static_cast<std::uint64_t>(finger);
  return static_cast<std::int64_t>(k & 0x3FFFFFFFFFFFFFFFULL);
}

// SDL numbers the middle button before the right one, while MouseButton puts Right at 1 and Middle
// at 2, so a cast would swap them. Other buttons give -1, which makes HandleEvent drop the event
// before it can index the three-element arrays.
int MouseIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

void Input::ConfigureSdlHints() {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // With labels on, SDL names a face button by what is printed on it, so "Fire" follows the button
  // marked A even on pads that place it elsewhere.
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "1");
}

void Input::AttachWindow(SDL_Window* window) {
  window_ = window;
  ConfigureSdlHints();
  RefreshWindowSize();
  // Text input is on by default in SDL2; it must run only while a field has focus.
  SDL_StopTextInput();
  // Set by hand because StopTextInput returns early when the flag is already false and would then
  // never reach SDL.
  textInput_ = false;
}

void Input::SetScreenSize(int pixelWidth, int pixelHeight, float pointsPerPixel) {
  // Values of zero or below become 1, which keeps pointsPerPixel_ usable as the divisor in
  // FromWindowPoint.
  pixelWidth_ = pixelWidth > 0 ? pixelWidth : 1;
  pixelHeight_ = pixelHeight > 0 ? pixelHeight : 1;
  pointsPerPixel_ = pointsPerPixel > 0 ? pointsPerPixel : 1;
}

void Input::RefreshWindowSize() {
  if (!window_) return;
  int pw = 0, ph = 0, w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window_, &pw, &ph);
  SDL_GetWindowSize(window_, &w, &h);
  // An empty size keeps the last good one. The scale comes from the width alone and serves both
  // axes: 800 points over 1600 pixels gives 0.5 points per pixel.
  if (pw <= 0 || ph <= 0 || w <= 0) return;
  SetScreenSize(pw, ph, static_cast<float>(w) / static_cast<float>(pw));
}

Vec2 Input::FromWindowPoint(float x, float y) const {
  float px = x / pointsPerPixel_;
  float py = y / pointsPerPixel_;
  return {px, static_cast<float>(pixelHeight_) - py};
}

void Input::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      KeyDown(e.key.keysym.scancode, e.key.repeat != 0);
      // KeyDown derives the keycode from the scancode and leaves mod at 0; a real event carries
      // both, so its values are written over those.
      if (!keyPressesPending_.empty()) {
        keyPressesPending_.back().key = e.key.keysym.sym;
        keyPressesPending_.back().mod = e.key.keysym.mod;
      }
      break;
    case SDL_KEYUP:
      KeyUp(e.key.keysym.scancode);
      break;
    case SDL_TEXTINPUT:
      if (textInput_) textPending_ += e.text.text;
      break;
    case SDL_MOUSEMOTION:
      // Mouse events that SDL makes out of touches are dropped here as well as by the hints,
      // because the finger event already reports the same tap.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      MouseMove(FromWindowPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int i = MouseIndex(e.button.button);
      if (i < 0) break;
      MouseButtonEvent(
          static_cast<MouseButton>(i), e.type == SDL_MOUSEBUTTONDOWN,
          FromWindowPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // Steps add up until BeginFrame, so 0.5 and 0.25 in one frame read as 0.75. Flipped reports
      // are negated to keep positive meaning away from the user.
      wheelPending_ +=
          e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY;
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      // Any finger event switches mobile mode on again, even after SetMobile(false). The touch
      // hooks go straight to the tracker and change neither flag.
      touchDeviceSeen_ = true;
      mobile_ = true;
      // Finger coordinates are 0..1 across the window, y down.
      Vec2 p{e.tfinger.x * static_cast<float>(pixelWidth_),
             (1.0f - e.tfinger.y) * static_cast<float>(pixelHeight_)};
      std::int64_t key = SdlFingerKey(e.tfinger.touchId, e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN)
        tracker_.Down(key, p);
      else if (e.type == SDL_FINGERMOTION)
        tracker_.Move(key, p);
      else
        tracker_.Up(key, p);
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESIZED)
        RefreshWindowSize();
      else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        ReleaseAll();
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      // The press is stored per button, not per pad, so the same button on two pads sets one flag.
      // The range check protects the array index.
      if (e.cbutton.button < SDL_CONTROLLER_BUTTON_MAX) padDownPending_[e.cbutton.button] = true;
      pads_.HandleEvent(e);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONUP:
      pads_.HandleEvent(e);
      break;
    default:
      break;
  }
}

void Input::BeginFrame() {
  RefreshWindowSize();
  // Copying and then clearing makes each press visible for exactly one frame; a second call with
  // no events between would wipe it.
  downNow_ = downPending_;
  downPending_.fill(false);
  padDownNow_ = padDownPending_;
  padDownPending_.fill(false);
  // Swapping reuses both buffers, but leaves last frame's entries on the pending side, so they
  // must be cleared or they would be published again.
  keyPresses_.swap(keyPressesPending_);
  keyPressesPending_.clear();
  textTyped_.swap(textPending_);
  textPending_.clear();
  mouseDown_ = mouseDownPending_;
  mouseUp_ = mouseUpPending_;
  mouseDownPending_.fill(false);
  mouseUpPending_.fill(false);
  wheel_ = wheelPending_;
  wheelPending_ = 0;
  tracker_.Commit();
  overridden_ = false;
  overrideTouches_.clear();
}

// AnyPress and TouchCount read through here too, so a list given to SetTouches replaces the
// tracker's for them as well. The tracker keeps collecting reports meanwhile.
const std::vector<Touch>& Input::Touches() const {
  return overridden_ ? overrideTouches_ : tracker_.Touches();
}

void Input::SetTouches(std::vector<Touch> touches) {
  overrideTouches_ = std::move(touches);
  overridden_ = true;
}

// --- keyboard ------------------------------------------------------------------------------

void Input::KeyDown(SDL_Scancode key, bool repeat) {
  if (key <= SDL_SCANCODE_UNKNOWN || key >= SDL_NUM_SCANCODES) return;
  // Only a change from up to down counts as a press, while repeats still reach keyPressesPending_
  // below. A tap that starts and ends between frames gives GetKeyDown true and GetKey false, since
  // KeyUp leaves the pending press alone.
  if (!repeat && !held_[key]) downPending_[key] = true;
  held_[key] = true;
  KeyPress p;
  p.scancode = key;
  p.key = SDL_GetKeyFromScancode(key);
  p.repeat = repeat;
  keyPressesPending_.push_back(p);
}

void Input::KeyUp(SDL_Scancode key) {
  if (key <= SDL_SCANCODE_UNKNOWN || key >= SDL_NUM_SCANCODES) return;
  held_[key] = false;
}

bool Input::GetKey(SDL_Scancode key) const {
  return key > SDL_SCANCODE_UNKNOWN && key < SDL_NUM_SCANCODES && held_[key];
}

bool Input::GetKeyDown(SDL_Scancode key) const {
  return key > SDL_SCANCODE_UNKNOWN && key < SDL_NUM_SCANCODES && downNow_[key];
}

// Clears only the published press. GetButtonDown and AnyPress no longer see it, but GetKey, the
// axes and KeyPresses still do.
void Input::ConsumeKeyDown(SDL_Scancode key) {
  if (key > SDL_SCANCODE_UNKNOWN && key < SDL_NUM_SCANCODES) downNow_[key] = false;
}

bool Input::GetPadButtonDown(SDL_GameControllerButton b) const {
  return b > SDL_CONTROLLER_BUTTON_INVALID && b < SDL_CONTROLLER_BUTTON_MAX && padDownNow_[b];
}

void Input::ConsumePadButtonDown(SDL_GameControllerButton b) {
  if (b > SDL_CONTROLLER_BUTTON_INVALID && b < SDL_CONTROLLER_BUTTON_MAX) padDownNow_[b] = false;
}

void Input::StartTextInput() {
  if (textInput_) return;
  textInput_ = true;
  // Without a window only the flag changes, which is enough to silence the keyboard's axes and
  // buttons in tests.
  if (window_) SDL_StartTextInput();
}

void Input::StopTextInput() {
  if (!textInput_) return;
  textInput_ = false;
  // Text not yet published is dropped so it cannot land in the next field; TextTyped keeps what
  // this frame already shows.
  textPending_.clear();
  if (window_) SDL_StopTextInput();
}

void Input::SetTextInputRect(float x, float y, float w, float h) {
  if (!window_) return;
  SDL_Rect r;
  r.x = static_cast<int>(x * pointsPerPixel_);
  // SDL wants the top edge measured from the top, and that edge lies at y + h from the bottom.
  // With height 1080, y 100, h 40 and scale 1 the result is 940.
  r.y = static_cast<int>((static_cast<float>(pixelHeight_) - y - h) * pointsPerPixel_);
  r.w = static_cast<int>(w * pointsPerPixel_);
  r.h = static_cast<int>(h * pointsPerPixel_);
  SDL_SetTextInputRect(&r);
}

std::string Input::ClipboardText() const {
  if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return {};
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  // SDL hands over an allocated buffer, so it is copied into the string first and then released
  // with SDL's own free.
  SDL_free(text);
  return out;
}

// --- mouse and fingers -----------------------------------------------------------------------

void Input::MouseMove(Vec2 position) {
  mousePosition_ = position;
  // Hovering with no button held creates no touch; the position only drags a finger that a left
  // press put down.
  if (mobile_ && tracker_.IsDown(kMouseFingerKey)) tracker_.Move(kMouseFingerKey, position);
}

void Input::MouseButtonEvent(MouseButton b, bool down, Vec2 position) {
  int i = Index(b);
  mousePosition_ = position;
  if (down) {
    // Edges need a real change of state, so a repeated down or a stray up adds nothing. A click
    // within one frame sets both edges, and both are published together.
    if (!mouseHeld_[i]) mouseDownPending_[i] = true;
    mouseHeld_[i] = true;
  } else {
    if (mouseHeld_[i]) mouseUpPending_[i] = true;
    mouseHeld_[i] = false;
  }
  if (b != MouseButton::Left) return;
  // The down needs mobile mode but the up does not, so a finger started by the mouse still ends if
  // the mode is switched off while the button is held.
  if (down && mobile_)
    tracker_.Down(kMouseFingerKey, position);
  else if (!down)
    tracker_.Up(kMouseFingerKey, position);  // no-op unless the finger is down
}

void Input::TouchDown(int finger, Vec2 position) {
  tracker_.Down(kHookFingerBase + finger, position);
}
void Input::TouchMove(int finger, Vec2 position) {
  tracker_.Move(kHookFingerBase + finger, position);
}
void Input::TouchUp(int finger, Vec2 position) {
  tracker_.Up(kHookFingerBase + finger, position);
}
void Input::TouchCancel(int finger) {
  tracker_.Cancel(kHookFingerBase + finger);
}

void Input::ReleaseAll() {
  held_.fill(false);
  for (int i = 0; i < 3; ++i) {
    // Held mouse buttons get a release edge, which GetMouseButtonUp shows after the next
    // BeginFrame; keys have no such edge and simply stop being held.
    if (mouseHeld_[i]) mouseUpPending_[i] = true;
    mouseHeld_[i] = false;
  }
  tracker_.CancelAll();
}

// --- named axes and buttons ---------------------------------------------------------------

float Input::KeyAxis(SDL_Scancode plus1, SDL_Scancode plus2, SDL_Scancode minus1,
                     SDL_Scancode minus2) const {
  // While a field has focus, typing W, A, S or D must not steer. Otherwise two keys for one
  // direction still give 1, and opposite directions cancel to 0.
  if (textInput_) return 0;
  float v = 0;
  if (held_[plus1] || held_[plus2]) v += 1;
  if (held_[minus1] || held_[minus2]) v -= 1;
  return v;
}

// With the default dead zone of 0.2, a reading of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. The sign is
// put back last, so both directions scale alike.
float Input::StickAxis(SDL_GameControllerAxis axis, bool invert) const {
  float v = pads_.Axis(axis);
  if (invert) v = -v;
  float a = std::fabs(v);
  if (a <= deadZone_) return 0;
  // Rescale so the stick starts from 0 just past the dead zone and still reaches 1.
  float scaled = (a - deadZone_) / (1 - deadZone_);
  if (scaled > 1) scaled = 1;
  return v < 0 ? -scaled : scaled;
}

float Input::GetAxis(std::string_view name) const {
  float keys = 0, stick = 0, dpad = 0;
  if (name == "Horizontal") {
    keys = KeyAxis(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D, SDL_SCANCODE_LEFT, SDL_SCANCODE_A);
    stick = StickAxis(SDL_CONTROLLER_AXIS_LEFTX, false);
    dpad = (pads_.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ? 1.0f : 0.0f) -
           (pads_.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT) ? 1.0f : 0.0f);
  } else if (name == "Vertical") {
    keys = KeyAxis(SDL_SCANCODE_UP, SDL_SCANCODE_W, SDL_SCANCODE_DOWN, SDL_SCANCODE_S);
    stick = StickAxis(SDL_CONTROLLER_AXIS_LEFTY, true);  // SDL's stick y points down
    dpad = (pads_.Button(SDL_CONTROLLER_BUTTON_DPAD_UP) ? 1.0f : 0.0f) -
           (pads_.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN) ? 1.0f : 0.0f);
  } else {
    return 0;
  }
  float best = keys;
  // The comparisons are strict, so a tie keeps the earlier source: keys at 1 beat a d-pad at -1.
  // Opposite keys sum to 0 and let a stick at 0.5 through.
  if (std::fabs(stick) > std::fabs(best)) best = stick;
  if (std::fabs(dpad) > std::fabs(best)) best = dpad;
  return best;
}

bool Input::GetButton(std::string_view name) const {
  bool keys = !textInput_;
  if (name == "Fire")
    return (keys && held_[SDL_SCANCODE_SPACE]) || pads_.Button(SDL_CONTROLLER_BUTTON_A);
  if (name == "Pause")
    return (keys && (held_[SDL_SCANCODE_ESCAPE] || held_[SDL_SCANCODE_P])) ||
           pads_.Button(SDL_CONTROLLER_BUTTON_START);
  return false;
}

// Uses the published presses where GetButton uses live state, so a very short tap can be true here
// and false there. Text input mutes only the keyboard half.
bool Input::GetButtonDown(std::string_view name) const {
  bool keys = !textInput_;
  if (name == "Fire")
    return (keys && downNow_[SDL_SCANCODE_SPACE]) || padDownNow_[SDL_CONTROLLER_BUTTON_A];
  if (name == "Pause")
    return (keys && (downNow_[SDL_SCANCODE_ESCAPE] || downNow_[SDL_SCANCODE_P])) ||
           padDownNow_[SDL_CONTROLLER_BUTTON_START];
  return false;
}

// Consumed presses no longer count, but keys do count during text input, because textInput_ is not
// checked here.
bool Input::AnyPress() const {
  auto any = [](const auto& pressed) {
    return std::any_of(std::begin(pressed), std::end(pressed), [](bool b) { return b; });
  };
  if (any(downNow_) || any(padDownNow_) || any(mouseDown_)) return true;
  const std::vector<Touch>& touches = Touches();
  return std::any_of(touches.begin(), touches.end(),
                     [](const Touch& t) { return t.phase == TouchPhase::Began; });
}

}  // namespace eng
