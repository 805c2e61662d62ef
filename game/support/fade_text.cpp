/*
 * Shows a text that rises from a world point and fades out, drawn as a label on the scene's
 * canvas. The label is no child of this object, so OnEnable, OnDisable and OnDestroy pass
 * visibility and lifetime on to it by hand. OnAfterFrame advances t, Apply derives colour and
 * position from it, and the object then returns to its pool.
 */
#include "game/support/fade_text.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/support/pool_object.h"

namespace game {

void FadeText::OnCreate() {
  eng::ui::Canvas& canvas = eng::ui::Canvas::ForScene(GetScene());
  eng::ui::Text* text = nullptr;
  if (labelTemplate) {
    text = &canvas.Root().AddClone(*labelTemplate);
  } else {
    text = &canvas.Root().Add<eng::ui::Text>("FadeText", "", 44);
    text->bold = true;
    text->shadow = true;
    text->align = eng::ui::HAlign::Center;
    text->verticalAlign = eng::ui::VAlign::Middle;
    text->rect.sizeDelta = {300, 70};
  }
  color_ = text->color;
  text->SetActive(ActiveInHierarchyNow());
  // Held as a reference that can come back empty, so each later use checks it first.
  label_ = text->GetRefAs(text);
}

bool FadeText::ActiveInHierarchyNow() const {
  return Object().ActiveInHierarchy();
}

void FadeText::OnEnable() {
  t = 0;
  // Any alpha from 0 up becomes 1 here; a fainter colour must be set after enabling.
  color_.a = std::min(1.0f, color_.a + 1.0f);
  if (auto* label = label_.Get()) label->SetActive(true);
  Apply();
}

void FadeText::OnDisable() {
  if (auto* label = label_.Get()) label->SetActive(false);
}

void FadeText::OnDestroy() {
  if (auto* label = label_.Get()) label->Destroy();
}

void FadeText::SetText(const std::string& text) {
  if (auto* label = label_.Get()) label->SetText(text);
}

void FadeText::SetColor(eng::Color color) {
  color_ = color;
  Apply();
}

float FadeText::Fade() const {
  if (time <= 0) return 0;
  return std::clamp(1.0f - t / time, 0.0f, 1.0f);
}

eng::Vec3 FadeText::WorldPoint() const {
  // With time 2, t 0.5 and height 1, the text has risen 0.25 and Fade gives 0.75.
  const float k = time > 0 ? std::min(1.0f, t / time) : 1.0f;
  return {startPos.x, startPos.y + height * k, startPos.z};
}

void FadeText::Apply() {
  auto* label = label_.Get();
  if (!label) return;
  label->color = {color_.r, color_.g, color_.b, color_.a * Fade()};
  if (const auto* camera = eng::Camera::Main(GetScene()))
    label->SetPosition(camera->WorldToScreen(WorldPoint()));
}

void FadeText::OnAfterFrame() {
  t += GetScene().GetTime().deltaTime;
  // Placed for this frame even when it is over.
  Apply();
  if (t > time)
    if (auto* p = Get<PoolObject>()) p->ReturnToPool();
}

}  // namespace game
