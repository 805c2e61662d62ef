/*
 * Decides each frame whether a touch scheme may run, then passes it the frame's touches. SetPanel
 * has to come first, because OnFrame treats a missing panel or layout as a reason to stop. The
 * flag running_ carries last frame's decision over, so that Release answers the change from
 * running to stopped and is not repeated on idle frames.
 */
#include "game/controls/touch_scheme.h"

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/base/game_data.h"
#include "game/base/hud.h"

namespace game {

namespace {
constexpr int kVibrateMilliseconds = 50;
constexpr float kIdleAlpha = 0.3f;
constexpr float kPressedAlpha = 0.7f;
}  // namespace

void TouchScheme::SetPanel(eng::ui::Element& panel, eng::ui::Element& layout) {
  panel_ = panel.GetRef();
  layout_ = layout.GetRef();
}

void TouchScheme::InverseRect(eng::ui::Element* element) {
  if (element) element->rect.MirrorX();
}

void TouchScheme::OnFrame() {
  eng::ui::Element* panel = panel_.Get();
  eng::ui::Element* layout = layout_.Get();
  bool run = panel && layout && panel->ActiveInHierarchy();
  if (run) {
    if (!input_) input_ = GetScene().Service<eng::Input>();
    if (!platform_) platform_ = GetScene().Service<eng::Platform>();
    const bool mobile = input_ && input_->IsMobile();
    layout->SetActive(mobile);
    run = mobile;
  }
  if (!run) {
    if (running_ && ui) Release();
    running_ = false;
    return;
  }
  if (!setUp_) {
    ui = GetScene().Find<Hud>();
    SetUp();
    setUp_ = true;
  }
  if (!ui) return;
  running_ = true;
  // input_ needs no null test here, since mobile is true only when the service was found.
  for (const eng::Touch& touch : input_->Touches()) ProcessTouch(touch);
  // Called even when the touch list is empty, so pressed looks can fade once the last finger is
  // gone.
  AfterTouches();
}

std::vector<eng::ui::Element*> TouchScheme::HitTest(eng::Vec2 point) const {
  eng::ui::Element* panel = panel_.Get();
  if (!panel || !panel->GetCanvas()) return {};
  return panel->GetCanvas()->HitTest(point);
}

void TouchScheme::Vibrate() const {
  if (GameData::vibrateOnTouch && platform_) platform_->Vibrate(kVibrateMilliseconds);
}

void TouchScheme::ShowPressed(eng::ui::Image* image, bool pressed) {
  if (image) image->color.a = pressed ? kPressedAlpha : kIdleAlpha;
}

}  // namespace game
