/*
 * Keeps a running best: each offered plan is tested for completeness, then compared by area with
 * the one held.
 */
#include "game/generation/candidate_choice.h"

namespace game {

bool CandidateChoice::HoldsEveryKey(const GeneratedLevel& c, const Difficulty& o) {
  if (!c.endSpawned) return false;
  if (o.spawnRedGate && !(c.redKeySpawned && c.redBranchSpawned)) return false;
  if (o.spawnGreenGate && !(c.greenKeySpawned && c.greenBranchSpawned)) return false;
  if (o.spawnYellowGate && !(c.yellowKeySpawned && c.yellowBranchSpawned)) return false;
  return true;
}

void CandidateChoice::Offer(std::shared_ptr<GeneratedLevel> c) {
  // The null test must come first because the call dereferences c.
  if (!c || !HoldsEveryKey(*c, options_)) return;
  // Offered areas 40, 55, 55 leave the second plan held.
  if (!best_ || c->area() > best_->area()) best_ = c;
}

}  // namespace game
