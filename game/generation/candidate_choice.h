#pragma once
// CandidateChoice: which of the candidate plans of one generation is stamped. The largest plan
// (by area) holding every requested branch and key, and an end behind the red gate, wins; when
// none holds them, the largest of all. On equal areas the earlier candidate stays. Without red
// gates no plan ever holds "every key", so the largest is taken.
#include <memory>

#include "game/generation/difficulty.h"
#include "game/generation/generated_level.h"

namespace game {

class CandidateChoice {
 public:
  // `options` must outlive the choice.
  explicit CandidateChoice(const Difficulty& options) : options_(options) {}

  void Offer(std::shared_ptr<GeneratedLevel> candidate);
  // The key plan if there is one, else the best plan; null before the first offer.
  std::shared_ptr<GeneratedLevel> Chosen() const { return keyPlan_ ? keyPlan_ : best_; }
  bool HasKeyPlan() const { return keyPlan_ != nullptr; }

  // Red gates on, an end, and every gate asked for has both its branch and its key.
  static bool HoldsEveryKey(const GeneratedLevel& plan, const Difficulty& options);

 private:
  const Difficulty& options_;
  std::shared_ptr<GeneratedLevel> best_;
  std::shared_ptr<GeneratedLevel> keyPlan_;
};

}  // namespace game
