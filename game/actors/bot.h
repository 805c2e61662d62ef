#pragma once
// Bot: a host-side player in a match, on a player tank of the host's own. Its PlayerController
// drives the tank through the same input path as a person's, with the autopilot's decisions
// passed through this bot's limits: it knows of another tank or a bullet only what its own sight
// rays show (nothing through walls, nothing far off), reacts only after its reaction time, dodges
// only some of the bullets it sees, and aims off by up to its aim error. Dead, it comes back
// after a short wait, as a person pressing Retry would.
//
// Lifecycle: the match flow makes the tank, adds the autopilot and this part, names it and
// spawns it; it exists only on the host (clients see a player's tank). `slot` picks its start in
// a co-operative level, as a client's id does.
#include <optional>
#include <unordered_map>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "game/actors/autopilot.h"
#include "game/base/bot_choice.h"

namespace eng {
class Random;
}

namespace game {

class GameControl;
class TankController;

class Bot : public eng::Behaviour, public Awareness {
 public:
  struct Limits {
    float reaction;  // seconds a tank or bullet is in sight before the bot reacts to it
    float aimError;  // degrees each shot may be off, either way
    float dodge;     // the share of the bullets it sees that it tries to dodge
  };
  static Limits LimitsOf(BotSkill skill);

  static constexpr float kSightRange = 12;   // world units: about what a screen shows
  static constexpr float kMemory = 4;        // seconds a tank out of sight is remembered
  static constexpr float kRespawnDelay = 3;  // seconds dead before coming back
  static constexpr float kRoamReach = 1.5f;  // a roaming goal this close counts as reached
  static constexpr float kRoamTimeout = 20;  // seconds before another is picked anyway

  BotSkill skill = BotSkill::Normal;
  int slot = 0;

  // The input for this frame; called by the player driver instead of reading a device.
  DriveCommand Decide(float dt);

  // Awareness
  bool Noticed(const eng::SceneObject& object) const override;
  std::optional<eng::Vec2> LastSeen(const eng::SceneObject& tank) const override;
  std::optional<eng::Vec2> Roam() override;

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  struct Sighting {
    float since = 0;  // when it came into sight
    float last = 0;   // when it was last in sight
    eng::Vec2 at;
    bool dodged = true;  // bullets: whether this one is dodged at all
  };
  void Look();
  bool InSight(eng::Vec2 from, const eng::SceneObject& target, float distance) const;
  float Draw(float low, float high);

  Autopilot* autopilot_ = nullptr;
  TankController* tank_ = nullptr;
  eng::Ref<GameControl> game_;
  std::unordered_map<const eng::SceneObject*, Sighting> tanks_;
  std::unordered_map<const eng::SceneObject*, Sighting> bullets_;
  float now_ = 0;
  float deadTime_ = 0;
  std::optional<eng::Vec2> roam_;
  float roamTime_ = 0;
};

}  // namespace game
