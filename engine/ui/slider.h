#pragma once
// A horizontal slider: a track, a fill up to the value and a round knob. Pressing or dragging
// anywhere on it sets the value from the pointer's x. OnValueChanged is raised when the value
// actually changes (by a pointer or SetValue); SetValueWithoutNotify stays silent.
#include "engine/core/event.h"
#include "engine/ui/element.h"

namespace eng::ui {

class Slider : public Element {
 public:
  explicit Slider(std::string name = {});

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  Color trackColor{0.15f, 0.16f, 0.19f, 1};
  Color fillColor{0.35f, 0.62f, 0.95f, 1};
  Color knobColor{0.95f, 0.95f, 0.97f, 1};
  Event<float> OnValueChanged;

  float Value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // 0..1 along the range.
  float NormalizedValue() const;

  bool HandlesPointer() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void Draw(DrawContext& ctx) override;

 protected:
  Slider(const Slider&) = default;
  std::unique_ptr<Element> CloneSelf() const override;

 private:
  float Clamp(float v) const;
  void SetFromPointer(Vec2 p);
  float value_ = 0;
};

}  // namespace eng::ui
