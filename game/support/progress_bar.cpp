/*
 * Eases the shown value towards its target each frame and scales the fill's width by it.
 */
#include "game/support/progress_bar.h"

#include "engine/core/scene.h"
#include "engine/math/smoothing.h"
#include "engine/ui/element.h"

namespace game {

void ProgressBar::OnEnable() {
  if (auto* r = root.Get()) r->SetActive(true);
}

void ProgressBar::OnDisable() {
  if (auto* r = root.Get()) r->SetActive(false);
}

void ProgressBar::OnFirstFrame() {
  // Measured before OnFrame first overwrites the width: from 200, a currentState of 0.25 gives 50.
  if (auto* fill = progressBar.Get()) baseWidth = fill->rect.sizeDelta.x;
}

void ProgressBar::OnFrame() {
  currentState =
      eng::DampedSmooth(currentState, state, velocity, kSmoothTime, GetScene().GetTime().deltaTime);
  if (auto* fill = progressBar.Get()) fill->rect.sizeDelta.x = currentState * baseWidth;
}

}  // namespace game
