#pragma once
// LoadingProgress: while the co-operative level is being generated, the loading screen shows how
// far the generator's candidate search has got on an easing bar.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace game {

class LevelGenerator;
class ProgressBar;

class LoadingProgress : public eng::Behaviour {
 public:
  ProgressBar* bar = nullptr;  // its object is switched on only while a generation runs

  void OnFrame() override;

 private:
  eng::Ref<LevelGenerator> generator_;
  bool looked_ = false;
};

}  // namespace game
