#pragma once
// A button: an image that darkens while pressed and raises OnClick when a pointer (mouse or
// finger) that went down on it comes up over it. A release elsewhere is no click. While not
// interactable it looks dimmed and ignores pointers. OnPressChanged reports held / released
// (hold-to-zoom style buttons): true at the first pointer down, false when the last one lifts.
#include <set>

#include "engine/core/event.h"
#include "engine/ui/image.h"

namespace eng::ui {

class Text;

// Multipliers of the button's colour by state.
struct ColorTint {
  Color normal{1, 1, 1, 1};
  Color highlighted{1.08f, 1.08f, 1.08f, 1};  // mouse over it
  Color pressed{0.75f, 0.75f, 0.75f, 1};
  Color disabled{0.7f, 0.7f, 0.7f, 0.5f};
};

class Button : public Image {
 public:
  explicit Button(std::string name = {}, Color color = {0.22f, 0.24f, 0.28f, 1});

  ColorTint tint;
  Event<> OnClick;
  Event<bool> OnPressChanged;

  bool Interactable() const { return interactable_; }
  // Turning it off while held releases it (OnPressChanged(false), no click).
  void SetInteractable(bool on);
  bool IsPressed() const { return !pointers_.empty(); }
  bool IsHovered() const;
  // The label: the first Text child, made (centred, filling the button) when there is none.
  Text& Label();
  // Presses and releases as if a pointer did (for keyboard shortcuts and tests).
  void Click();

  bool HandlesPointer() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e, bool over) override;

 protected:
  Button(const Button& other);
  std::unique_ptr<Element> CloneSelf() const override;
  Color DrawColor() const override;

 private:
  bool interactable_ = true;
  std::set<int> pointers_;
};

Color Multiply(Color a, Color b);

}  // namespace eng::ui
