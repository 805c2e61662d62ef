#pragma once
// TouchScheme: what the three on-screen control schemes share.
//
// Each scheme is a behaviour on a scene object of its own that watches one interface panel
// (the interface shows exactly one of the three, by GameData::controlType) and writes the
// control state of the Hud that the player's driver reads.
// Lifecycle, on the main thread: nothing runs while the panel is hidden in the hierarchy. While
// it shows, the scheme's elements show only in mobile mode, and only then are touches read.
// The first frame it runs it finds the Hud and calls SetUp once (mirroring for the
// right hand is applied then and never undone); that frame and every later one, each touch of
// the frame's list goes to ProcessTouch, in list order.
// When it stops running (panel hidden by a menu, mobile mode off) a scheme lets go of what it
// held: fingers that lift meanwhile are never seen, and their ids are given to new fingers.
// A Canceled touch counts as an Ended one: a finger the system took away releases what it held
// (a held stick or turn would otherwise drive the tank until the next touch).
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/input/touch.h"
#include "engine/math/vec.h"

namespace eng {
class Input;
class Platform;
}  // namespace eng

namespace eng::ui {
class Element;
class Image;
}  // namespace eng::ui

namespace game {

class Hud;

class TouchScheme : public eng::Behaviour {
 public:
  Hud* ui = nullptr;  // found at set-up

  // The panel the interface shows or hides, and the scheme's own elements inside it, which
  // show only in mobile mode. Both belong to the scene's canvas.
  void SetPanel(eng::ui::Element& panel, eng::ui::Element& layout);
  eng::ui::Element* Panel() const { return panel_.Get(); }
  bool IsSetUp() const { return setUp_; }

  // Mirrors one interface rectangle left to right within its parent (pivot, anchors and
  // position); exact for point-anchored elements, and for stretched ones too.
  static void InverseRect(eng::ui::Element* element);

  void OnFrame() override;

 protected:
  virtual void SetUp() = 0;
  virtual void ProcessTouch(const eng::Touch& touch) = 0;
  // After the touches of a frame (pressed looks).
  virtual void AfterTouches() {}
  // The scheme stops running: forget held fingers, drop the input it wrote.
  virtual void Release() = 0;

  // The interface elements under a screen point, front-most first.
  std::vector<eng::ui::Element*> HitTest(eng::Vec2 point) const;
  // A 50 ms vibration, if the player wants one.
  void Vibrate() const;
  static bool IsEnded(eng::TouchPhase phase) {
    return phase == eng::TouchPhase::Ended || phase == eng::TouchPhase::Canceled;
  }
  // Brighter while held.
  static void ShowPressed(eng::ui::Image* image, bool pressed);

 private:
  eng::Ref<eng::ui::Element> panel_;
  eng::Ref<eng::ui::Element> layout_;
  eng::Input* input_ = nullptr;
  eng::Platform* platform_ = nullptr;
  bool setUp_ = false;
  bool running_ = false;
};

}  // namespace game
