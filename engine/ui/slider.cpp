/*
 * Converts a pointer's x into a value and the value back into a knob position. Both directions
 * leave half the height free at each end, so without rounding the knob's centre lands under a
 * pointer within that travel. Pointer input goes through SetValue and so raises OnValueChanged
 * only when the clamped value differs.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/draw_context.h"

namespace eng::ui {

Slider::Slider(std::string name) : Element(std::move(name)) {
  SetRaycastTarget(true);
  rect.sizeDelta = {400, 48};
}

std::unique_ptr<Element> Slider::CloneSelf() const {
  return std::unique_ptr<Element>(new Slider(*this));
}

float Slider::Clamp(float v) const {
  // Sorted because std::clamp needs lo <= hi and minValue may be above maxValue. NaN and
  // infinities become the lower end.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clamp(v);
}

void Slider::SetValue(float v) {
  float nv = Clamp(v);
  if (nv == value_) return;
  value_ = nv;
  OnValueChanged.Raise(value_);
}

float Slider::NormalizedValue() const {
  if (maxValue == minValue) return 0;
  // Clamped again since the public limits can change after value_ was set.
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetFromPointer(Vec2 p) {
  if (!interactable) return;
  Rect r = ScreenRect();
  // The knob's centre travels between the ends inset by its radius.
  float inset = r.height / 2;
  float span = r.width - 2 * inset;
  // With a rect at x 0, 400 wide and 48 high, inset is 24 and span 352, so a press at x 200 gives
  // 176 / 352 = 0.5.
  float t = span > 0 ? std::clamp((p.x - r.x - inset) / span, 0.0f, 1.0f) : 0;
  SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnPointerDown(const PointerEvent& e) {
  SetFromPointer(e.position);
}
void Slider::OnPointerDrag(const PointerEvent& e) {
  SetFromPointer(e.position);
}

void Slider::Draw(DrawContext& ctx) {
  Rect r = ScreenRect();
  float knob = r.height / 2;
  float trackH = std::max(2.0f, r.height / 4);
  Rect track{r.x + knob, r.y + (r.height - trackH) / 2, r.width - 2 * knob, trackH};
  ctx.FillRoundedRect(track, trackH / 2, trackColor);
  float x = track.x + track.width * NormalizedValue();
  ctx.FillRoundedRect({track.x, track.y, x - track.x, trackH}, trackH / 2, fillColor);
  Color k = knobColor;
  if (!interactable) k.a *= 0.5f;
  ctx.FillCircle({x, r.y + r.height / 2}, knob * 0.9f, k);
}

}  // namespace eng::ui
