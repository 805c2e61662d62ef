#pragma once
// A check box: a click flips IsOn and raises OnValueChanged. The box sits at the left of the
// rect; a label, if wanted, is a Text child.
#include "engine/core/event.h"
#include "engine/ui/element.h"

namespace eng::ui {

class Toggle : public Element {
 public:
  explicit Toggle(std::string name = {}, bool on = false);

  bool interactable = true;
  Color boxColor{0.15f, 0.16f, 0.19f, 1};
  Color checkColor{0.35f, 0.62f, 0.95f, 1};
  Event<bool> OnValueChanged;

  bool IsOn() const { return on_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on) { on_ = on; }

  bool HandlesPointer() const override { return true; }
  void OnPointerUp(const PointerEvent& e, bool over) override;
  void Draw(DrawContext& ctx) override;

 protected:
  Toggle(const Toggle&) = default;
  std::unique_ptr<Element> CloneSelf() const override;

 private:
  bool on_ = false;
};

}  // namespace eng::ui
