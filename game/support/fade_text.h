#pragma once
// FadeText: a pooled floating text ("100" over a destroyed tank). Whoever takes it from the pool
// sets its text and `startPos`; it then rises by `height` world units over `time` seconds of game
// time while fading out, stays over the same world point as the camera moves, and gives itself
// back to its pool once `time` has passed.
//
// The label is an interface text made under the scene's canvas when the copy is created; it is
// shown while the copy is in use and hidden while it waits in the pool. Headless nothing is
// drawn, but the timing and the world point behave the same.
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"

namespace eng::ui {
class Text;
}

namespace game {

class FadeText : public eng::Behaviour {
 public:
  eng::Vec3 startPos;
  float height = 1.5f;
  float time = 1.0f;
  float t = 0;
  // What the label is copied from (size, boldness, colour); a plain white text when empty.
  std::shared_ptr<const eng::ui::Text> labelTemplate;

  void SetText(const std::string& text);
  // The label's colour; its alpha is raised by 1 at every activation, then faded.
  void SetColor(eng::Color color);
  eng::Color GetColor() const { return color_; }
  // Where the text is drawn over the world now.
  eng::Vec3 WorldPoint() const;
  // The opacity factor of the fade, 1 at activation and 0 after `time`.
  float Fade() const;
  eng::ui::Text* Label() const { return label_.Get(); }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnAfterFrame() override;
  void OnDestroy() override;

 private:
  void Apply();
  bool ActiveInHierarchyNow() const;
  eng::Ref<eng::ui::Text> label_;
  eng::Color color_ = eng::Color::White();
};

}  // namespace game
