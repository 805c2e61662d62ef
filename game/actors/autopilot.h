#pragma once
// Autopilot: a simple driver for the player's tank in headless runs and soak tests
// (`--autopilot`). Put it on the player's tank object; the player driver then asks it for the
// drive and fire input instead of reading the keyboard.
//
// It plans a path over the level's tile grid (cheapest first, four neighbours, only through cells
// a tank can cross: empty floor and opened gates; cells beside lava, spikes and barrels cost
// much more, and so do cells near an enemy, so that the way goes round enemies rather than past
// their guns) to the nearest key still lying in the level, then to the checkpoint, and follows
// it by turning towards the next cell and driving when roughly facing it. A bullet about to hit
// the tank comes first: of every drive and turn input, it takes the one that keeps the hull
// clearest of the bullet (its flight followed off ricochet walls, where a bullet of an enemy turns
// to a tank near its new way; walls, hazards and barrels allowed for; an explosive bullet's blast
// where it will meet a wall too), or shoots the bullet down when a shot fired now would meet
// it; one that a shot of ours will meet is left to it. When no dodge gains enough, whatever the
// tank does next still keeps out of that bullet's line (on story levels). Then
// the enemy in sight within `fireRange` that is cheapest to hit (one facing us, close, first):
// the tank turns to where the enemy will be when a bullet gets there and fires when a bullet
// along its barrel would meet nothing else on the way (a far barrel may be blown out of the
// way) and none of the shot's bullets would come back off ricochet walls to the tank, aiming
// closer for far enemies. While the gun reloads, a close enemy that sees us and turns its gun to
// us is hidden from in the nearest cell out of its sight, if one is a few steps away. An enemy out
// of sight that comes our way is waited for with the gun turned to it, and one in sight close by is
// faced, backing off, rather than driven past; while a long turn to a close one whose barrel points
// at us goes on (or our gun reloads while its forward ray touches us), the tank drives out of
// that barrel's line; too close for a clear shot (or for a
// bomb's blast), the tank drives whichever way gains distance. An enemy that gives no clear shot
// for a while is left alone for a while (unless it comes close), and the tank aims on the move
// rather than stand beside lava or spikes, or beside a wall while a corner hides the enemy;
// turning on the move, it stops before its hull meets lava or spikes. When it makes no headway it
// backs off and plans again.
//
// The boss: while its armour holds, the tank fetches bombs (their blasts always count; a far
// plain enemy gets none of them) and fires them from a distance, or shoots at the weak spot on
// the boss's back along a clear line to it. It watches the boss's gun: while it reloads, the
// tank closes in behind the boss (or anywhere near, once hits anywhere count); while it is
// loaded, the tank keeps further off on open floor, out of the gun's line, and does not stand
// close by to trade shots. Close in front of the loaded boss, where its shells burst at the
// muzzle, it drives out of the gun's cone, round the boss's flank rather than away from it, and
// tries another way when one makes no headway. Within a few units of the boss as its gun loads,
// it keeps the way planned only while the boss's slow turn (simulated ahead) leaves its gun well
// off the tank; else it drives whatever keeps the gun furthest off, turning its own gun to the
// weak spot where that costs little: the boss fires only when it faces the tank.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"

namespace game {

class BossController;
class Bullet;
class LevelManager;
class TankController;

// What a driver knows of the other tanks and the bullets in flight. Without one the autopilot
// knows everything; a bot knows only what its own sight has shown it, and only after a while.
class Awareness {
 public:
  virtual ~Awareness() = default;
  // Whether the driver has noticed this tank or bullet, so that it may react to it now.
  virtual bool Noticed(const eng::SceneObject& object) const = 0;
  // Where the driver last saw this tank, while it remembers it.
  virtual std::optional<eng::Vec2> LastSeen(const eng::SceneObject& tank) const = 0;
  // Somewhere to go when no other goal is known (a deathmatch with nobody in sight).
  virtual std::optional<eng::Vec2> Roam() = 0;
};

struct DriveCommand {
  float vertical = 0;    // -1..1, forward positive
  float horizontal = 0;  // -1..1, positive turns clockwise
  bool fire = false;     // a press of the fire button this frame
};

class Autopilot : public eng::Behaviour {
 public:
  float fireRange = 14;
  float aimTolerance = 6;          // degrees; closer aim still for far targets (see Decide)
  float dodgeHorizon = 1.2f;       // seconds ahead a bullet's course is watched
  float dodgeMiss = 0.8f;          // a bullet passing closer than this (world units) is a threat
  float replanInterval = 1.0f;     // seconds
  float stuckTime = 1.5f;          // seconds without headway before backing off
  Awareness* awareness = nullptr;  // null: everything is known
  float aimOffset = 0;             // degrees the aim is off (a bot's aim error)

  // The input for this frame (`dt` scaled seconds); called by the player driver.
  DriveCommand Decide(float dt);

  // The planned way points (cell centres), next first; for tests.
  const std::vector<eng::Vec2>& Path() const { return path_; }
  // Whether a goal was found at the last plan.
  bool HasGoal() const { return hasGoal_; }

 private:
  // This frame's input before KeepClear.
  DriveCommand Choose(float dt);
  void Plan();
  bool Walkable(int x, int y) const;
  BossController* LivingBoss() const;
  // Marks where the boss fight wants the tank: a bomb pickup while the armour holds and the tank
  // has no bombs, else cells behind the boss. False when there is no boss or nowhere to go.
  bool MarkBossGoals(std::vector<char>& goal) const;
  // The drive out of the awake boss's gun cone when the tank is close in front of it.
  bool EvadeBoss(DriveCommand& command);
  // Close to the boss as its gun loads: the drive and turn that keep its gun furthest off the
  // tank while the boss turns after it, the gun brought to the weak spot where that costs little.
  bool DanceBoss(DriveCommand& command) const;
  // Whether the boss's gun is reloading, far enough from the next shell to close in.
  bool BossReloading(const BossController& boss) const;
  // Whether a shot at the boss now could hurt it.
  bool WorthShooting(const BossController& boss) const;
  // Marks the cells the boss's hull stands in (2 in blockedGates_), for the way round it.
  void MarkBossCells();
  // Counts the time since the boss's last shell left its barrel (bossQuiet_).
  void WatchBossGun(float dt);
  // The boss fight's say in this frame's input, after the dodge and the aim are known: true with
  // `evade` set when the tank must get out of the boss's gun cone first. Clears `engaged` when
  // standing to trade shots with the loaded boss would lose.
  bool FightBoss(float dt, bool dodging, const DriveCommand& aim, bool& engaged,
                 DriveCommand& evade);
  // Seconds until the next plan: shorter while the boss is awake, as its goals move with it.
  float PlanInterval() const;
  eng::SceneObject* VisibleEnemy() const;
  // Whether the hull centred at `p` stands on floor only (no wall, gate, hazard or edge).
  // `room` is kept past the hull's edge (a little, as the hull turns and slides).
  bool Floor(eng::Vec2 p, float room = 0.1f) const;
  // The drive to cover from close enemies that see us while the gun reloads; false when there
  // is none to hide from or no cover near.
  bool TakeCover(DriveCommand& command) const;
  // Whether the tank may stand at `p` to aim: off lava and spikes (and in matches on open floor).
  bool StandsToAim(eng::Vec2 p) const;
  // Whether driving at `vertical` takes the hull onto lava or spikes in a moment.
  bool IntoHazard(float vertical) const;
  // One straight stretch of a bullet's flight: from `from` at `start` seconds, until `end`.
  struct Leg {
    eng::Vec2 from, velocity;
    float start = 0, end = 0;
    eng::Vec2 At(float t) const { return from + velocity * (t - start); }
  };
  struct Flight {
    std::vector<Leg> legs;
    bool wall = false;  // it ends at something other than a tank, where the last leg ends
  };
  // A bullet's flight for `horizon` seconds: off ricochet walls (at most `bounces` times; after
  // one it turns to us when `homing` and we lie near its way), up to the next other thing.
  Flight FlightOf(eng::Vec2 from, eng::Vec2 velocity, int bounces, bool homing,
                  float horizon) const;
  // The drive out of the line of the most urgent bullet, if one is coming and driving helps.
  bool Dodge(DriveCommand& command);
  // `c`, or when it would take the hull into the line of a bullet that no dodge was chosen for,
  // whichever drive and turn passes it furthest off.
  DriveCommand KeepClear(DriveCommand c) const;
  // The drive out of the forward ray of a close, loaded enemy that touches the hull (its shot is
  // on the way within a second), when our own shot at it needs longer; it turns as `aim` does
  // where that serves as well.
  bool LeaveRay(const DriveCommand& aim, DriveCommand& command) const;
  // Turns to (and fires at) a visible enemy; false when the way to it is not clear for a
  // bullet, so that the tank need not stand still for it.
  bool Engage(const eng::SceneObject& enemy, DriveCommand& command) const;
  // Whether a bullet fired now flies `length` along the barrel touching nothing but `target`.
  bool ClearShot(float length, const eng::SceneObject* target) const;
  // Whether no bullet of a shot fired now comes back off a ricochet wall to the tank.
  bool NoRebound() const;
  // `fat`: a bullet's width to either side must be clear too; else one ray, as sight is.
  bool ClearLine(eng::Vec2 from, eng::Vec2 direction, float length, const eng::SceneObject* target,
                 bool fat = true) const;
  // The turn eases off within `ease` degrees of the heading to `towards`.
  DriveCommand Steer(eng::Vec2 towards, bool drive, float ease = 25) const;
  // Adds a drive away from an enemy too close to finish the turn to it first.
  void Retreat(eng::Vec2 enemy, DriveCommand& command) const;
  // The nearest enemy out of sight that comes our way, near enough to meet gun first.
  eng::SceneObject* Lurking() const;
  // Where the driver believes `tank` is (see Awareness); nothing when it does not know.
  std::optional<eng::Vec2> Known(const TankController& tank) const;
  bool Notices(const eng::SceneObject& object) const {
    return !awareness || awareness->Noticed(object);
  }

  TankController* tank_ = nullptr;
  LevelManager* level_ = nullptr;
  std::vector<eng::Vec2> path_;
  std::vector<char> blockedGates_;  // per tile: 1 a closed gate, 2 beside the boss; at each plan
  std::vector<char> nearEnemy_;     // per tile: the extra cost of a cell near an enemy
  std::vector<eng::Ref<eng::SceneObject>> visited_;  // keys driven over that stayed
  bool hasGoal_ = false;
  float replanTimer_ = 0;
  float stuckTimer_ = 0;
  float backOffTimer_ = 0;
  bool underFire_ = false;              // a bullet is on its way to the tank
  const Bullet* lastThreat_ = nullptr;  // the bullet dodged last frame (compared, never read)
  DriveCommand lastDodge_;              // the dodge under way (vertical 0: none)
  // How far off the coming bullet passes the hull under a drive and turn input, when no dodge
  // was chosen for it this frame (else empty).
  std::function<float(float, float)> threatMiss_;
  float aimTimer_ = 0;                  // aiming at a visible enemy without a clear shot
  eng::Ref<eng::SceneObject> aimed_;    // the enemy aimed at lately
  eng::Ref<eng::SceneObject> ignored_;  // an enemy left alone for now (no clear shot at it)
  float ignoreTimer_ = 0;
  float wallAimTimer_ = 0;             // seconds more the tank may stand beside a wall to aim
  eng::Ref<eng::SceneObject> lurked_;  // the enemy out of sight waited for
  float lurkTimer_ = 0;
  eng::Vec2 lastPosition_;
  float bossQuiet_ = 100;
  DriveCommand lastEvade_;  // the escape from the boss's gun under way
  eng::Vec2 evadePosition_;
  float evadeStuck_ = 0;
  DriveCommand evadeBlocked_;    // an escape that made no headway, not tried for a while
  float evadeBlockedTimer_ = 0;  // seconds since the boss's last shell left its barrel
};

}  // namespace game
