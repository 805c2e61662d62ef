#pragma once
// ProgressBar: a bar of the in-game interface (the speed power-up timer, the boss's health) whose
// fill eases towards `state` (0..1). Other code writes `state`, or `currentState` to jump.
//
// `progressBar` is the fill: an interface element with a point anchor and a left pivot, whose
// width is `currentState` times the width it had before the first frame. The bar's scene object
// stands for the whole bar: activating it shows `root` (when set), deactivating hides it, so the
// interface shows and hides the bar by (de)activating the object.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace eng::ui {
class Element;
}

namespace game {

class ProgressBar : public eng::Behaviour {
 public:
  // The smoothing time of the easing, seconds.
  static constexpr float kSmoothTime = 0.5f;

  eng::Ref<eng::ui::Element> progressBar;
  eng::Ref<eng::ui::Element> root;  // the bar's frame, shown while the object is active
  float state = 1;
  float currentState = 1;
  float baseWidth = 0;
  float velocity = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace game
