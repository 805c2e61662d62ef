/*
 * Keeps the game playing by itself: one behaviour starts a story level after an idle spell, the
 * other follows each result with a further level or returns to the menu on a press. The choice of
 * level travels through GameData, so it is written before the runner is asked to load a scene.
 */
#include "game/flow/attract_play.h"

#include "engine/core/scene.h"
#include "engine/core/scene_runner.h"
#include "engine/input/input.h"
#include "game/base/attract_mode.h"
#include "game/base/game_data.h"
#include "game/base/game_outcome.h"

namespace game {

void PrepareAttractPlay() {
  AttractMode::Start();
  GameData::gamemode = GameData::GameMode::SINGLE;
  GameData::isMultiplayer = false;
  GameData::isHost = false;
  GameData::currentLevel = AttractMode::NextLevel();
  GameData::currentScore = 0;
}

void StartAttractPlay(eng::Scene& scene) {
  PrepareAttractPlay();
  if (auto* runner = scene.Runner()) runner->LoadScene("LevelLoader");
}

void AttractIdle::OnFrame() {
  const auto* input = GetScene().Service<eng::Input>();
  if (!input) return;
  const eng::Vec2 mouse = input->MousePosition();
  // The smallest mouse movement counts as activity and restarts the wait.
  if (input->AnyPress() || eng::Distance(mouse, lastMouse_) > 0) {
    idle_ = 0;
    lastMouse_ = mouse;
    return;
  }
  idle_ += GetScene().GetTime().unscaledDeltaTime;
  if (idle_ < idleTime) return;
  idle_ = 0;
  StartAttractPlay(GetScene());
}

void AttractPlay::OnFrame() {
  if (!AttractMode::Active()) return;
  eng::SceneRunner* runner = GetScene().Runner();
  const auto* input = GetScene().Service<eng::Input>();
  if (input && input->AnyPress()) {
    AttractMode::Stop();
    if (runner) runner->LoadScene("MainMenu");
    return;
  }
  if (GameOutcome::Get() == GameOutcome::None) {
    // Cleared while no result exists, so the pause is measured from the moment the level ends.
    ended_ = 0;
    return;
  }
  ended_ += GetScene().GetTime().unscaledDeltaTime;
  if (ended_ < pause) return;
  // Restarted so that the load is not requested again on the next frame.
  ended_ = 0;
  GameData::currentLevel = AttractMode::NextLevel();
  GameData::currentScore = 0;
  if (runner) runner->LoadScene("LevelLoader");
}

}  // namespace game
