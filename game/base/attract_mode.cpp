/*
 * Brackets the self-played runs: starting sets aside the current level and lose counter, stopping
 * puts them back and reloads progress from the store.
 */
#include "game/base/attract_mode.h"

#include "engine/core/log.h"
#include "game/base/game_data.h"

namespace game {

void AttractMode::Start() {
  if (active_) return;
  playerLevel_ = GameData::currentLevel;
  playerLoseCounter_ = GameData::loseCounter;
  active_ = true;
  eng::log::Info("Attract mode: the autopilot plays until a key, button or touch");
}

void AttractMode::Stop() {
  if (!active_) return;
  active_ = false;
  // Put back before LoadProgress, which picks the high score by currentLevel.
  GameData::currentLevel = playerLevel_;
  GameData::loseCounter = playerLoseCounter_;
  GameData::currentScore = 0;
  GameData::isNewRecord = false;
  // Nothing was saved meanwhile: the store still holds the player's own progress.
  GameData::LoadProgress();
}

int AttractMode::NextLevel() {
  const int last = GameData::maxLevel > 0 ? GameData::maxLevel : 1;
  // With last at 30, level 30 leaves next_ at 31, so the following call starts again at 1.
  if (next_ < 1 || next_ > last) next_ = 1;
  return next_++;
}

}  // namespace game
