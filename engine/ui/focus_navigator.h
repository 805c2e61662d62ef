#pragma once
// Keyboard and gamepad control of a canvas: one element at a time has the focus, the keys move
// it and press it. Every canvas has one (Canvas::Navigator).
//
// Keys: Up/Down, Tab (Shift+Tab back), the pad's d-pad and left stick move the focus in reading
// order (top to bottom, then left to right); Left/Right move it too, except on a slider or a
// drop-down, whose value they change. Return, keypad Enter, Space and the pad's A press; Escape,
// the Android back key and the pad's B go back. The pad's Start is left to the game (pause).
//
// Scope: what the keys walk is the front-most open dialog (a child of the modal layer) if there
// is one, else the element the screen's owner set with SetScope; with neither (a game being
// played) the navigator does nothing and the keys stay with the game. While a scope is set the
// navigator takes every navigation key of the frame, so nothing behind the menu sees them. An
// open drop-down list or a text field being typed in keeps the keys for itself.
//
// The focused element gets a plain ring once a key or pad was used (a mouse press hides it
// again); a text field being typed in always has it. OnNavigate reports focus moves, presses
// (mouse and touch clicks on buttons too), value changes and going back: menu sounds hook here.
#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/element.h"

namespace eng {
class Input;
}

namespace eng::ui {

class Canvas;
struct DrawContext;

enum class NavigationEvent { Moved, Pressed, Changed, Back };

class FocusNavigator {
 public:
  struct ScopeOptions {
    // What going back does on this screen; empty: nothing (the keys are still taken).
    std::function<void()> back;
    // Focus the first control at once, so a single press answers (results screens). Presses
    // in the first half second are not taken: a player still firing does not answer by it.
    bool focusFirst = false;
    // The game goes on under this screen (a lobby to drive about in): only Tab moves the
    // focus and only Return or the pad's Y press; arrows, Space, Escape and the pad's other
    // buttons stay with the game.
    bool sharedWithGame = false;
  };

  explicit FocusNavigator(Canvas& canvas) : canvas_(canvas) {}
  FocusNavigator(const FocusNavigator&) = delete;
  FocusNavigator& operator=(const FocusNavigator&) = delete;

  // The screen's owner names the panel the keys walk (null: none). Setting another scope drops
  // the focus; setting the same one again only updates the options.
  void SetScope(Element* scope, ScopeOptions options);
  void SetScope(Element* scope);
  // The scope in effect now: the top dialog, else the owner's.
  Element* ActiveScope() const;
  Element* Focused() const { return focus_.Get(); }
  void SetFocus(Element* element);
  bool RingShown() const { return ringShown_; }
  // The controls of the active scope in the order the keys walk them.
  std::vector<Element*> Focusable() const;

  Event<NavigationEvent> OnNavigate;

  // One frame of keys and pads (the canvas calls it after pointers and text fields).
  void Process(Input& input);
  // A pointer pressed something: the ring goes until keys are used again.
  void OnPointerPress() { ringShown_ = false; }
  void DrawRing(DrawContext& ctx) const;

 private:
  struct Keys {
    bool next = false, prev = false, left = false, right = false, press = false, back = false;
  };
  Keys Read(Input& input);
  Keys ReadShared(Input& input);
  double Now() const;
  void Move(Element* scope, bool forward);
  void Press(Element& element, Input& input);
  bool Change(Element& element, int step);

  Canvas& canvas_;
  Ref<Element> scope_;
  Ref<Element> lastScope_;
  ScopeOptions options_;
  Ref<Element> focus_;
  bool ringShown_ = false;
  double scopeSince_ = 0;
  // The stick moves the focus once per push: it must come back near the middle first.
  bool stickHeld_ = false;
};

}  // namespace eng::ui
