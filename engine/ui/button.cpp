/*
 * Tracks the set of pointers that went down on the button and derives its pressed state, events
 * and tint from it. The canvas calls OnPointerDown and OnPointerUp; a click needs a pointer from
 * that set, released over a button that is still interactable.
 */
#include "engine/ui/button.h"

#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace eng::ui {

Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

Button::Button(std::string name, Color c) : Image(std::move(name), c) {
  cornerRadius = 12;
}

// The held pointers are not copied, so a clone made during a press starts released.
Button::Button(const Button& o)
    : Image(o),
      tint(o.tint),
      OnClick(o.OnClick),
      OnPressChanged(o.OnPressChanged),
      interactable_(o.interactable_) {}

std::unique_ptr<Element> Button::CloneSelf() const {
  return std::unique_ptr<Element>(new Button(*this));
}

void Button::SetInteractable(bool on) {
  if (on == interactable_) return;
  interactable_ = on;
  if (!on && !pointers_.empty()) {
    // Emptied before the event, so listeners see the button released and the later pointer up is
    // ignored.
    pointers_.clear();
    OnPressChanged.Raise(false);
  }
}

bool Button::IsHovered() const {
  Canvas* c = GetCanvas();
  return c && c->Hovered() == this;
}

Text& Button::Label() {
  for (std::size_t i = 0; i < ChildCount(); ++i)
    if (auto* t = dynamic_cast<Text*>(Child(i)); t && !t->IsDestroyed()) return *t;
  Text& t = Add<Text>("Label");
  t.rect = RectTransform::Stretch(8);
  t.align = HAlign::Center;
  t.verticalAlign = VAlign::Middle;
  return t;
}

void Button::Click() {
  if (!interactable_ || !ActiveInHierarchy()) return;
  if (Canvas* c = GetCanvas()) c->Navigator().OnNavigate.Raise(NavigationEvent::Pressed);
  OnClick.Raise();
}

void Button::OnPointerDown(const PointerEvent& e) {
  if (!interactable_) return;
  bool first = pointers_.empty();
  pointers_.insert(e.pointerId);
  if (first) OnPressChanged.Raise(true);
}

void Button::OnPointerUp(const PointerEvent& e, bool over) {
  // Skips pointers that went down elsewhere or were dropped by SetInteractable.
  if (pointers_.erase(e.pointerId) == 0) return;
  if (pointers_.empty()) OnPressChanged.Raise(false);
  // Checked after OnPressChanged, whose listeners may have switched the button off.
  if (!over || !interactable_) return;
  if (Canvas* c = GetCanvas()) c->Navigator().OnNavigate.Raise(NavigationEvent::Pressed);
  OnClick.Raise();
}

Color Button::DrawColor() const {
  // Disabled wins over pressed, and pressed over hovered. A pressed red of 0.22 draws as 0.22 *
  // 0.75 = 0.165.
  if (!interactable_) return Multiply(color, tint.disabled);
  if (IsPressed()) return Multiply(color, tint.pressed);
  if (IsHovered()) return Multiply(color, tint.highlighted);
  return Multiply(color, tint.normal);
}

}  // namespace eng::ui
