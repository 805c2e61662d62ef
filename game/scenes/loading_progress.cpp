/*
 * Shows the level generator's progress on the loading screen's bar, and switches the bar off
 * whenever no generation runs.
 */
#include "game/scenes/loading_progress.h"

#include "engine/core/scene.h"
#include "game/generation/level_generator.h"
#include "game/support/progress_bar.h"

namespace game {

void LoadingProgress::OnFrame() {
  if (!bar) return;
  // Looked up once, hit or miss, so a generator created later goes unnoticed.
  if (!looked_) {
    looked_ = true;
    if (auto* g = GetScene().Find<LevelGenerator>()) generator_ = g->RefTo(g);
  }
  LevelGenerator* g = generator_.Get();
  const bool show = g && g->IsGenerating();
  if (show) bar->state = g->Progress();
  if (bar->Object().ActiveSelf() != show) {
    if (show) bar->currentState = bar->state = g->Progress();  // no easing in from a full bar
    bar->Object().SetActive(show);
  }
}

}  // namespace game
