/*
 * A release over the toggle goes through SetIsOn, which stores the state and then raises the
 * event; Draw only reads it.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/draw_context.h"

namespace eng::ui {

Toggle::Toggle(std::string name, bool on) : Element(std::move(name)), on_(on) {
  SetRaycastTarget(true);
  rect.sizeDelta = {64, 64};
}

std::unique_ptr<Element> Toggle::CloneSelf() const {
  return std::unique_ptr<Element>(new Toggle(*this));
}

void Toggle::SetIsOn(bool on) {
  // Setting the current value raises nothing, so a listener may set it again without recursing.
  if (on == on_) return;
  on_ = on;
  OnValueChanged.Raise(on_);
}

void Toggle::OnPointerUp(const PointerEvent&, bool over) {
  if (over && interactable) SetIsOn(!on_);
}

void Toggle::Draw(DrawContext& ctx) {
  Rect r = ScreenRect();
  float side = r.height;
  Rect box{r.x, r.y, side, side};
  ctx.FillRoundedRect(box, side * 0.2f, boxColor);
  if (on_) {
    // At height 50 the inset is 11, leaving a centred mark 28 wide.
    float inset = side * 0.22f;
    ctx.FillRoundedRect({box.x + inset, box.y + inset, side - 2 * inset, side - 2 * inset},
                        side * 0.12f, checkColor);
  }
}

}  // namespace eng::ui
