#pragma once
// CandidateChoice: which of the candidate plans of one generation is stamped. Only a plan that
// can be finished counts: it has an end, and every gate the options ask for has both its branch
// and its key. The largest such plan (by area) wins; on equal areas the earlier candidate stays.
// A generation whose candidates hold none has no choice yet and makes more.
#include <memory>

#include "game/generation/difficulty.h"
#include "game/generation/generated_level.h"

namespace game {

class CandidateChoice {
 public:
  // `options` must outlive the choice.
  explicit CandidateChoice(const Difficulty& options) : options_(options) {}

  void Offer(std::shared_ptr<GeneratedLevel> candidate);
  // The largest plan that can be finished; null while no candidate offered so far is one.
  std::shared_ptr<GeneratedLevel> Chosen() const { return best_; }

  // An end, and every gate asked for has both its branch and its key.
  static bool HoldsEveryKey(const GeneratedLevel& plan, const Difficulty& options);

 private:
  const Difficulty& options_;
  std::shared_ptr<GeneratedLevel> best_;
};

}  // namespace game
