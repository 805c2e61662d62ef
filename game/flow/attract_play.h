#pragma once
// The two halves of the attract mode (see AttractMode). AttractIdle sits in the main menu and
// starts the mode once nothing was pressed, clicked, touched or moved for `idleTime` seconds.
// AttractPlay sits in a level scene while the mode is on: any key, button or touch ends it and
// opens the main menu; a level that ends, won or lost, makes way for the next story level after
// `pause` seconds.
#include "engine/core/behaviour.h"
#include "engine/math/vec.h"

namespace game {

class AttractIdle : public eng::Behaviour {
 public:
  float idleTime = 60;  // seconds of real time

  void OnFrame() override;

 private:
  float idle_ = 0;
  eng::Vec2 lastMouse_;
};

class AttractPlay : public eng::Behaviour {
 public:
  float pause = 3;  // seconds the result stays on screen

  void OnFrame() override;

 private:
  float ended_ = 0;
};

// Starts the mode and sets the game up for the next story level, single-player.
void PrepareAttractPlay();
// The same, then opens the level scene in `scene`'s runner.
void StartAttractPlay(eng::Scene& scene);

}  // namespace game
