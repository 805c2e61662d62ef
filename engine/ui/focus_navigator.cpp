/*
 * Process drives everything once per frame: it finds the active scope, repairs the focus, gathers
 * keys and pads into one Keys value and then acts on a single thing from it, trying back first,
 * then a value change, a move and a press. Focusable gives the ordered list that Move, SetScope
 * and the repairs work from. The focus outlives the frame while controls may be hidden or disabled
 * meanwhile, so it is tested with Usable again before keys act on it and before the ring is drawn.
 */
#include "engine/ui/focus_navigator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_context.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace eng::ui {

namespace {

constexpr std::array<SDL_Scancode, 9> kNavigationKeys{
    SDL_SCANCODE_UP,    SDL_SCANCODE_DOWN,     SDL_SCANCODE_LEFT,
    SDL_SCANCODE_RIGHT, SDL_SCANCODE_TAB,      SDL_SCANCODE_RETURN,
    SDL_SCANCODE_SPACE, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_ESCAPE};
constexpr std::array<SDL_GameControllerButton, 6> kNavigationButtons{
    SDL_CONTROLLER_BUTTON_DPAD_UP,   SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
    SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B};

constexpr double kPressGuard = 0.5;

// The stick counts as pushed past this and as let go below the second.
constexpr float kStickPush = 0.6f;
constexpr float kStickRest = 0.3f;

// A ring that reads on dark and light panels alike: a bright band inside a dark edge.
constexpr Color kRingColor{1.0f, 0.82f, 0.2f, 1};
constexpr Color kRingEdge{0.05f, 0.05f, 0.08f, 0.9f};

// Decides what Focusable lists and whether a held focus is still good. The interactable flag is
// read per control class, so a new kind of control is skipped by the keys until it gets a line
// here.
bool Usable(const Element& e) {
  if (!e.HandlesPointer() || !e.ActiveInHierarchy() || e.IsDestroyed()) return false;
  if (auto* b = dynamic_cast<const Button*>(&e)) return b->Interactable();
  if (auto* s = dynamic_cast<const Slider*>(&e)) return s->interactable;
  if (auto* f = dynamic_cast<const InputField*>(&e)) return f->interactable;
  if (auto* t = dynamic_cast<const Toggle*>(&e)) return t->interactable;
  return false;  // pointer-only kinds (touch sticks, list blockers)
}

}  // namespace

void FocusNavigator::SetScope(Element* scope, ScopeOptions options) {
  Element* old = scope_.Get();
  scope_ = scope ? scope->GetRef() : Ref<Element>();
  options_ = std::move(options);
  // The same scope keeps its focus and the start time of its press guard; only the options above
  // were replaced.
  if (scope == old) return;
  focus_ = {};
  scopeSince_ = Now();
  if (scope && options_.focusFirst) {
    const auto items = Focusable();
    if (!items.empty()) {
      focus_ = items.front()->GetRef();
      ringShown_ = true;
    }
  }
}

void FocusNavigator::SetScope(Element* scope) {
  SetScope(scope, ScopeOptions{});
}

Element* FocusNavigator::ActiveScope() const {
  Element& modals = canvas_.ModalLayer();
  // Runs from the last child down to find the front-most dialog. Testing i before the decrement
  // lets the unsigned index end at zero without wrapping, also when the layer is empty.
  for (std::size_t i = modals.ChildCount(); i-- > 0;) {
    Element* e = modals.Child(i);
    if (!e->IsDestroyed() && e->ActiveSelf()) return e;
  }
  Element* scope = scope_.Get();
  return scope && scope->ActiveInHierarchy() ? scope : nullptr;
}

void FocusNavigator::SetFocus(Element* element) {
  focus_ = element ? element->GetRef() : Ref<Element>();
}

std::vector<Element*> FocusNavigator::Focusable() const {
  std::vector<Element*> out;
  Element* scope = ActiveScope();
  if (!scope) return out;
  std::vector<Element*> all;
  scope->FindAll(all);
  for (Element* e : all)
    if (Usable(*e)) out.push_back(e);
  // Reading order: top to bottom (screen y grows upwards), then left to right.
  std::stable_sort(out.begin(), out.end(), [](Element* a, Element* b) {
    const Rect ra = a->ScreenRect(), rb = b->ScreenRect();
    const float ya = ra.y + ra.height / 2, yb = rb.y + rb.height / 2;
    // Two centres at most 4 apart compare as one row, so slightly uneven controls still go left to
    // right: 300 and 297 are ordered by x, 300 and 290 by height.
    if (std::abs(ya - yb) > 4) return ya > yb;
    return ra.x < rb.x;
  });
  return out;
}

FocusNavigator::Keys FocusNavigator::Read(Input& input) {
  Keys k;
  const bool shift = input.GetKey(SDL_SCANCODE_LSHIFT) || input.GetKey(SDL_SCANCODE_RSHIFT);
  const bool tab = input.GetKeyDown(SDL_SCANCODE_TAB);
  k.next = input.GetKeyDown(SDL_SCANCODE_DOWN) || (tab && !shift) ||
           input.GetPadButtonDown(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  k.prev = input.GetKeyDown(SDL_SCANCODE_UP) || (tab && shift) ||
           input.GetPadButtonDown(SDL_CONTROLLER_BUTTON_DPAD_UP);
  k.left = input.GetKeyDown(SDL_SCANCODE_LEFT) ||
           input.GetPadButtonDown(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  k.right = input.GetKeyDown(SDL_SCANCODE_RIGHT) ||
            input.GetPadButtonDown(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  k.press = input.GetKeyDown(SDL_SCANCODE_RETURN) || input.GetKeyDown(SDL_SCANCODE_KP_ENTER) ||
            input.GetKeyDown(SDL_SCANCODE_SPACE) || input.GetPadButtonDown(SDL_CONTROLLER_BUTTON_A);
  k.back = input.GetKeyDown(SDL_SCANCODE_ESCAPE) || input.GetKeyDown(SDL_SCANCODE_AC_BACK) ||
           input.GetPadButtonDown(SDL_CONTROLLER_BUTTON_B);

  // The left stick, one step per push (SDL's y points down).
  const float x = input.Pads().Axis(SDL_CONTROLLER_AXIS_LEFTX);
  const float y = input.Pads().Axis(SDL_CONTROLLER_AXIS_LEFTY);
  const float reach = std::max(std::fabs(x), std::fabs(y));
  // One step per push, along the stronger axis. With x 0.7 and y 0.65 the reach is 0.7 and the
  // step goes right; an exact tie goes to the vertical. Falling to 0.5 and rising again gives no
  // second step, because stickHeld_ clears only below 0.3.
  if (!stickHeld_ && reach > kStickPush) {
    stickHeld_ = true;
    if (std::fabs(y) >= std::fabs(x))
      (y > 0 ? k.next : k.prev) = true;
    else
      (x > 0 ? k.right : k.left) = true;
  } else if (stickHeld_ && reach < kStickRest) {
    stickHeld_ = false;
  }
  return k;
}

// Takes its few keys itself, as Process consumes the full set only for scopes not shared with the
// game. Left, right and back stay false, so on a shared screen the keys neither change a slider
// nor run the back option.
FocusNavigator::Keys FocusNavigator::ReadShared(Input& input) {
  Keys k;
  const bool shift = input.GetKey(SDL_SCANCODE_LSHIFT) || input.GetKey(SDL_SCANCODE_RSHIFT);
  const bool tab = input.GetKeyDown(SDL_SCANCODE_TAB);
  k.next = tab && !shift;
  k.prev = tab && shift;
  k.press = input.GetKeyDown(SDL_SCANCODE_RETURN) || input.GetKeyDown(SDL_SCANCODE_KP_ENTER) ||
            input.GetPadButtonDown(SDL_CONTROLLER_BUTTON_Y);
  for (SDL_Scancode key : {SDL_SCANCODE_TAB, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER})
    input.ConsumeKeyDown(key);
  input.ConsumePadButtonDown(SDL_CONTROLLER_BUTTON_Y);
  return k;
}

// Unscaled time lets the press guard run out even while the game's time is stopped.
double FocusNavigator::Now() const {
  return canvas_.Clock() ? canvas_.Clock()->unscaledTime : 0;
}

// Steps through the current list and wraps at both ends. A focus that is no longer listed counts
// as none, and a list of one control moves to itself and still raises Moved.
void FocusNavigator::Move(Element* scope, bool forward) {
  const auto items = Focusable();
  if (items.empty()) return;
  const auto at = std::find(items.begin(), items.end(), focus_.Get());
  Element* to = nullptr;
  if (at == items.end()) {
    // Nothing focused yet: the screen's own starting control, else the first or the last.
    Element* start = scope ? scope->NavigationStart() : nullptr;
    if (start && std::find(items.begin(), items.end(), start) != items.end())
      to = start;
    else
      to = forward ? items.front() : items.back();
  } else if (forward) {
    // With three items, forward from index 2 gives index 0, and back from index 0 gives index 2.
    to = at + 1 == items.end() ? items.front() : *(at + 1);
  } else {
    to = at == items.begin() ? items.back() : *(at - 1);
  }
  focus_ = to->GetRef();
  OnNavigate.Raise(NavigationEvent::Moved);
}

// Returns true for any slider or drop-down, even one already at its limit or without options, so
// that Process does not turn the same key into a focus move.
bool FocusNavigator::Change(Element& element, int step) {
  if (auto* slider = dynamic_cast<Slider*>(&element)) {
    const float range = slider->maxValue - slider->minValue;
    // A slider from 0 to 5 moves by 0.5 a step, one with whole numbers by 1.
    const float by = slider->wholeNumbers ? 1.0f : range / 10;
    slider->SetValue(slider->Value() + by * static_cast<float>(step));
    OnNavigate.Raise(NavigationEvent::Changed);
    return true;
  }
  if (auto* dropdown = dynamic_cast<Dropdown*>(&element)) {
    const int count = static_cast<int>(dropdown->Options().size());
    // Stops at the first and last option, unlike Press, which goes round. The count test matters
    // because std::clamp needs its upper bound not to be below the lower one.
    if (count > 0) dropdown->SetValue(std::clamp(dropdown->Value() + step, 0, count - 1));
    OnNavigate.Raise(NavigationEvent::Changed);
    return true;
  }
  return false;
}

void FocusNavigator::Press(Element& element, Input& input) {
  if (auto* field = dynamic_cast<InputField*>(&element)) {
    // This is the canvas's text focus, separate from focus_; while it is set, Process returns at
    // its first line.
    canvas_.SetFocus(field);
    input.ConsumeKeyDown(SDL_SCANCODE_SPACE);  // no leading space in the field
    OnNavigate.Raise(NavigationEvent::Pressed);
  } else if (auto* dropdown = dynamic_cast<Dropdown*>(&element)) {
    // The open list is for pointers: a press steps to the next option, round.
    const int count = static_cast<int>(dropdown->Options().size());
    // From the last of three options, (2 + 1) % 3 gives 0. The test avoids a division by zero on
    // an empty list.
    if (count > 0) dropdown->SetValue((dropdown->Value() + 1) % count);
    OnNavigate.Raise(NavigationEvent::Pressed);
  } else if (auto* button = dynamic_cast<Button*>(&element)) {
    button->Click();  // raises Pressed itself
  } else if (auto* toggle = dynamic_cast<Toggle*>(&element)) {
    toggle->SetIsOn(!toggle->IsOn());
    OnNavigate.Raise(NavigationEvent::Pressed);
  }
}

void FocusNavigator::Process(Input& input) {
  if (canvas_.Focused()) return;  // a text field is being typed in
  Element& popups = canvas_.PopupLayer();
  // Returns before any key is consumed, so the open popup still finds them.
  for (std::size_t i = 0; i < popups.ChildCount(); ++i)
    if (!popups.Child(i)->IsDestroyed() && popups.Child(i)->ActiveSelf()) return;
  Element* scope = ActiveScope();
  if (scope != lastScope_.Get()) {
    // A dialog opened or closed: a focus outside the scope now in effect goes.
    lastScope_ = scope ? scope->GetRef() : Ref<Element>();
    const auto items = Focusable();
    // A focus that is also in the new scope's list stays, such as one given with SetFocus before
    // this frame.
    if (std::find(items.begin(), items.end(), focus_.Get()) == items.end()) focus_ = {};
  }
  // Only for the owner's scope: an open dialog gets no automatic focus here.
  if (scope && scope == scope_.Get() && options_.focusFirst && !focus_.Get()) {
    // Controls shown after the scope was set (or that came back) get the focus as they appear.
    const auto items = Focusable();
    if (!items.empty()) {
      focus_ = items.front()->GetRef();
      ringShown_ = true;
    }
  }
  if (!scope) return;
  Keys k;
  if (scope == scope_.Get() && options_.sharedWithGame) {
    k = ReadShared(input);
  } else {
    k = Read(input);
    // Taken after Read has looked at them, and whether or not one of them leads to an action.
    for (SDL_Scancode key : kNavigationKeys) input.ConsumeKeyDown(key);
    input.ConsumeKeyDown(SDL_SCANCODE_AC_BACK);
    for (SDL_GameControllerButton b : kNavigationButtons) input.ConsumePadButtonDown(b);
  }
  // A press 0.3 seconds after the scope was set is dropped though already consumed; moving and
  // going back are not held up.
  if (k.press && scope == scope_.Get() && options_.focusFirst && Now() - scopeSince_ < kPressGuard)
    k.press = false;
  if (!(k.next || k.prev || k.left || k.right || k.press || k.back)) return;
  ringShown_ = true;

  Element* focused = focus_.Get();
  // With the stale focus gone, this frame's keys act as if nothing were focused: a move starts
  // afresh and a press does nothing.
  if (focused && !Usable(*focused)) {
    focused = nullptr;
    focus_ = {};
  }
  // Back wins over other keys of the same frame, and its event is raised even if nobody handles
  // it. The scope element is asked first; the owner's option is used only when its own scope is
  // active, not for a dialog on top.
  if (k.back) {
    OnNavigate.Raise(NavigationEvent::Back);
    if (scope->OnNavigateBack()) return;
    if (scope == scope_.Get() && options_.back) {
      // Runs from a copy because SetScope replaces options_, which would destroy the function
      // object while it is still executing.
      const auto back = options_.back;  // it may set another scope
      back();
    }
    return;
  }
  // A focused control without a value falls through, and left and right then move the focus like
  // previous and next.
  if ((k.left || k.right) && focused && Change(*focused, k.right ? 1 : -1)) return;
  if (k.next || k.prev || k.left || k.right) {
    Move(scope, k.next || k.right);
    return;
  }
  if (k.press && focused) Press(*focused, input);
}

// A field being typed in comes before the navigator's own focus and skips both the ringShown_ and
// the Usable test.
void FocusNavigator::DrawRing(DrawContext& ctx) const {
  Element* typing = canvas_.Focused();
  Element* shown = typing ? typing : ringShown_ ? focus_.Get() : nullptr;
  if (!shown || shown->IsDestroyed() || !shown->ActiveInHierarchy()) return;
  if (!typing && !Usable(*shown)) return;
  // Rounded to whole pixels with a minimum, so the ring stays visible on small canvases: scale 1
  // gives band 4 and edge 2, scale 0.5 gives band 3 and edge 2.
  const float band = std::max(3.0f, std::round(4 * ctx.scale));
  const float edge = std::max(1.0f, std::round(band / 2));
  Rect r = shown->ScreenRect();
  // Grown on every side: at scale 1 a control 100 wide gets a band rect of 108 and an edge rect of
  // 112.
  r = {r.x - band, r.y - band, r.width + 2 * band, r.height + 2 * band};
  ctx.Outline({r.x - edge, r.y - edge, r.width + 2 * edge, r.height + 2 * edge}, edge, kRingEdge);
  ctx.Outline(r, band, kRingColor);
}

}  // namespace eng::ui
