// The boss fight of the autopilot: where the tank waits, closes in and escapes while the boss
// lives (see autopilot.h).
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/scene.h"
#include "engine/math/angles.h"
#include "engine/math/smoothing.h"
#include "game/actors/autopilot.h"
#include "game/actors/autopilot_tuning.h"
#include "game/actors/boss_controller.h"
#include "game/actors/bullet.h"
#include "game/actors/power_up.h"
#include "game/actors/tank_controller.h"
#include "game/level/level_manager.h"

namespace game {

namespace {

using namespace autopilot_tuning;

// The boss is fought from this far (world units), and while its armour holds from behind it:
// within this cosine of straight behind.
constexpr float kBossNear = 3.5f;
constexpr float kBossFar = 7;
constexpr float kBehindCos = 0.6f;
// Its shells burst at once this close in front of it: within kBossCone world units and
// kBossConeAngle degrees of its gun, or beside its hull (kBossHull) whatever it faces. Escapes
// from there are tried this many seconds ahead.
constexpr float kBossCone = 4.5f;
constexpr float kBossConeAngle = 45;
constexpr float kBossHull = 2.0f;
constexpr float kEvadeHorizon = 0.6f;
constexpr float kRoundBonus = 0.5f;  // per degree off its gun at the end of an escape
constexpr float kBossBlock = 1.8f;   // cells this close to the boss's centre are in its way
constexpr float kBossReplan = 0.4f;  // seconds between plans while the boss is awake
// While the boss's gun reloads, the weak spot is shot at from this close behind it; while it is
// loaded, the tank waits this far off (short of where the boss charges), out of its gun's line
// (beyond this cosine of straight ahead).
constexpr float kBossBackNear = 2.2f;
constexpr float kBossBackFar = 4.5f;
constexpr float kBossWaitNear = 5.5f;
constexpr float kBossWaitFar = 9;
constexpr float kOutOfLineCos = 0.85f;
constexpr int kBossRoom = 1;  // goal cells have this many free cells on every side
// Seconds after the boss's last shell before its volley counts as over, and seconds before the
// gun is loaded again when the tank gets clear.
constexpr float kVolleyGap = 0.7f;
constexpr float kReloadMargin = 1.5f;
constexpr float kBossBody = 1.3f;        // the two hulls' centres come no closer (0.77 and 0.45)
constexpr float kEvadeStuckTime = 0.5f;  // seconds an escape may make no headway
constexpr float kNoHeadway = 0.3f;       // world units moved in that time that count as none
// Close to the boss as its gun loads, the tank keeps moving so that the boss's slow turn does not
// bring its gun within kDanceSafe degrees of the tank (it fires within 15): two drive and turn
// inputs, kDanceStep seconds each, are tried against the boss's turn as it follows the tank.
constexpr float kDanceRange = 7;
constexpr float kDanceStep = 0.4f;
constexpr float kDanceSafe = 40;
constexpr float kDanceAimWeight = 0.2f;  // degrees of safety worth one degree of aim at its spot
constexpr float kWayDriveCone = 35;      // the path's drive and turn, as the autopilot steers
constexpr float kWayFullDrive = 10;
constexpr float kWayTurnSpan = 25;
constexpr float kJustFired = 1.6f;  // a boss shell this close to it has just left the barrel
}  // namespace

BossController* Autopilot::LivingBoss() const {
  for (BossController* b : GetScene().FindAll<BossController>())
    if (b->health > 0 && b->Object().ActiveInHierarchy()) return b;
  return nullptr;
}

bool Autopilot::MarkBossGoals(std::vector<char>& goal) const {
  BossController* boss = LivingBoss();
  if (!boss) return false;
  const int w = level_->size.x, h = level_->size.y;
  auto mark = [&](eng::Vec2 p) {
    const Vector3Int t = level_->GetTileByPosition(eng::Vec3(p, 0));
    if (t.x < 0 || t.y < 0 || t.x >= w || t.y >= h || !Walkable(t.x, t.y)) return false;
    goal[static_cast<std::size_t>(t.y * w + t.x)] = 1;
    return true;
  };
  auto pickups = [&](TankController::PowerUp kind) {
    bool found = false;
    for (PowerUp* p : GetScene().FindAll<PowerUp>())
      if (p->powerUp == kind && p->Object().ActiveInHierarchy())
        found = mark(p->Object().Position().xy()) || found;
    return found;
  };
  // Bullets only scratch the armour; explosions always count. Bombs first, while any lie about,
  // and a shield, which takes one of its shells, whenever its gun is not about to fire.
  const bool window = BossReloading(*boss);
  bool any = false;
  // Out of bombs against the armour, a shield lying about is taken even by a shielded tank: its
  // place makes the next pickup only once this one is gone, and that may be bombs.
  const bool needBombs = boss->IsArmored() && tank_->bombsLeft <= 0;
  if (needBombs) any = pickups(TankController::PowerUp::BOMBS);
  if ((!boss->rememberPlayerFlag || window || needBombs) &&
      (needBombs || !tank_->HavePowerUp(TankController::PowerUp::HEALTH)))
    any = pickups(TankController::PowerUp::HEALTH) || any;
  if (any) return true;
  // Else, while its gun reloads, a place close behind the boss, from where a shot meets the weak
  // spot at its back (or, with bombs or the armour gone, anywhere near), and while it is loaded
  // a place further off and out of its gun's line, where a shell can be seen coming. Only open
  // floor: in a corridor or a corner there is no room to dodge and no way round the boss.
  const eng::Vec2 at = boss->Object().Position().xy();
  const eng::Vec2 ahead = eng::HeadingDirection(boss->Object().Rotation());
  const bool back = boss->IsArmored() && tank_->bombsLeft <= 0;
  const float nearest = !window ? kBossWaitNear : back ? kBossBackNear : kBossNear;
  const float furthest = !window ? kBossWaitFar : back ? kBossBackFar : kBossFar;
  auto open = [&](int x, int y) {
    for (int dy = -kBossRoom; dy <= kBossRoom; ++dy)
      for (int dx = -kBossRoom; dx <= kBossRoom; ++dx) {
        const int cx = x + dx, cy = y + dy;
        if (cx < 0 || cy < 0 || cx >= w || cy >= h) return false;
        if (level_->GetTile(cx, cy) != LevelManager::TileType::EMPTY) return false;
      }
    return true;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const eng::Vec3 c = level_->GetPositionByTile({x, y, 0});
      const eng::Vec2 p{c.x + 0.5f, c.y + 0.5f};
      const float distance = eng::Distance(p, at);
      if (distance < nearest || distance > furthest || !open(x, y)) continue;
      const float along = eng::Dot(p - at, ahead);
      if (window && back && -along < kBehindCos * distance) continue;
      if (!window && along > kOutOfLineCos * distance) continue;
      any = mark(p) || any;
    }
  return any || mark(at);
}

bool Autopilot::BossReloading(const BossController& boss) const {
  // A volley's shells follow each other closely; after the last, the gun needs shootRate.
  return bossQuiet_ > kVolleyGap && boss.shootTimer < boss.shootRate - kReloadMargin;
}

bool Autopilot::WorthShooting(const BossController& boss) const {
  if (boss.health <= 0) return false;
  const eng::Vec2 me = tank_->Object().Position().xy();
  // Asleep, it is woken from close by, out in the open, not from afar where it would come at
  // the tank in a narrow place.
  if (!boss.rememberPlayerFlag && eng::Distance(me, boss.Object().Position().xy()) > kBossFar)
    return false;
  // The armour takes bombs; bullets only at the weak spot, along a clear line to it.
  if (!boss.IsArmored() || tank_->bombsLeft > 0) return true;
  if (!boss.hitBox) return false;
  const eng::Vec2 spot = boss.hitBox->Position().xy();
  return ClearLine(me, spot - me, eng::Distance(me, spot), boss.hitBox);
}

bool Autopilot::DanceBoss(DriveCommand& command) const {
  const BossController* boss = LivingBoss();
  if (!boss || !boss->rememberPlayerFlag) return false;
  const eng::Vec2 me = tank_->Object().Position().xy();
  const eng::Vec2 at = boss->Object().Position().xy();
  if (eng::Distance(me, at) > kDanceRange) return false;
  const float horizon = 2 * kDanceStep;
  // Loaded now or before the inputs tried run out.
  const float loadedIn = boss->shootRate - boss->shootTimer;
  if (loadedIn > horizon) return false;
  const eng::SceneObject* target =
      boss->IsArmored() && tank_->bombsLeft <= 0 && boss->hitBox ? boss->hitBox : &boss->Object();
  const eng::Vec2 spot = target->Position().xy();
  const eng::Vec2 bossVelocity = boss->velocity.xy();
  // A way of driving's outcome: the least angle between the boss's gun and the tank while the gun
  // is loaded, and how close our gun comes to the target in the first step.
  struct Outcome {
    float safety = kDanceSafe;
    float aimError = 180;
  };
  auto simulate = [&](auto&& input) {
    Outcome o;
    eng::Vec2 p = me;
    float heading = tank_->Object().Rotation();
    float bossHeading = boss->Object().Rotation();
    float bossTurn = boss->rotationVelocity;
    for (float t = kDodgeStep; t <= horizon + 1e-4f; t += kDodgeStep) {
      const DriveCommand in = input(t, p, heading);
      heading -= in.horizontal * tank_->rotateSpeed * kDodgeStep;
      const eng::Vec2 b = at + bossVelocity * t;
      const eng::Vec2 next =
          p + eng::HeadingDirection(heading) * (tank_->moveSpeed * in.vertical * kDodgeStep);
      if (Floor(next, kSlideRoom) && eng::Distance(next, b) >= kBossBody) p = next;
      // The boss turns its gun after the tank, smoothed as its driver does.
      bossHeading = eng::DampedSmoothAngle(bossHeading, eng::HeadingOf(p - b), bossTurn,
                                           boss->rotateSpeed, kDodgeStep);
      if (t >= loadedIn)
        o.safety = std::min(o.safety, eng::AngleBetween(eng::HeadingDirection(bossHeading), p - b));
      if (t <= kDanceStep)
        o.aimError = std::min(
            o.aimError,
            std::fabs(eng::AngleDelta(heading, eng::HeadingOf(spot + bossVelocity * t - p))));
    }
    return o;
  };
  // The way planned is kept while it stays clear of the gun: the pickups lie along it.
  if (!path_.empty()) {
    const eng::Vec2 way = path_.front();
    const Outcome o = simulate([&](float, eng::Vec2 p, float heading) {
      DriveCommand c;
      const eng::Vec2 d = way - p;
      if (d.SqrLength() < 1e-6f) return c;
      const float delta = eng::AngleDelta(heading, eng::HeadingOf(d));
      c.horizontal = std::clamp(-delta / kWayTurnSpan, -1.0f, 1.0f);
      if (std::fabs(delta) < kWayDriveCone)
        c.vertical = std::fabs(delta) < kWayFullDrive ? 1.0f : 0.5f;
      return c;
    });
    if (o.safety >= kDanceSafe) return false;
  }
  float best = -std::numeric_limits<float>::max();
  constexpr float kInputs[][2] = {{1, 0},  {1, 1},   {1, -1}, {-1, 0},
                                  {-1, 1}, {-1, -1}, {0, 1},  {0, -1}};
  for (const auto& first : kInputs)
    for (const auto& second : kInputs) {
      const Outcome o = simulate([&](float t, eng::Vec2, float) {
        const auto& in = t <= kDanceStep ? first : second;
        DriveCommand c;
        c.vertical = in[0];
        c.horizontal = in[1];
        return c;
      });
      const float score = o.safety - kDanceAimWeight * o.aimError;
      if (score > best) {
        best = score;
        command = {};
        command.vertical = first[0];
        command.horizontal = first[1];
      }
    }
  return true;
}

bool Autopilot::EvadeBoss(DriveCommand& command) {
  const BossController* boss = LivingBoss();
  if (!boss || !boss->rememberPlayerFlag || BossReloading(*boss)) return false;
  const eng::Vec2 me = tank_->Object().Position().xy();
  const eng::Vec2 at = boss->Object().Position().xy();
  auto exposure = [&](eng::Vec2 p) {
    // How far inside the boss's cone the place lies, in degrees (0 outside it), or beside the
    // hull, where the shell bursts whatever the boss faces.
    const float distance = eng::Distance(p, at);
    if (distance > kBossCone) return 0.0f;
    const float off = eng::AngleBetween(boss->Object().Up(), p - at);
    return std::max(0.0f, kBossConeAngle - off) + (distance < kBossHull ? kBossConeAngle : 0.0f);
  };
  if (exposure(me) <= 0) return false;
  // Every drive and turn input for a short while, the hull stopped by anything but floor: the
  // one that leaves the cone soonest wins.
  float best = std::numeric_limits<float>::max();
  for (const float vertical : {1.0f, -1.0f})
    for (const float horizontal : {0.0f, 1.0f, -1.0f}) {
      // An escape that made no headway lately (pressed against a gate or the boss) is not tried.
      if (evadeBlockedTimer_ > 0 && vertical == evadeBlocked_.vertical &&
          horizontal == evadeBlocked_.horizontal)
        continue;
      eng::Vec2 p = me;
      float heading = tank_->Object().Rotation();
      float total = 0;
      for (float t = kDodgeStep; t <= kEvadeHorizon; t += kDodgeStep) {
        heading -= horizontal * tank_->rotateSpeed * kDodgeStep;
        const eng::Vec2 next =
            p + eng::HeadingDirection(heading) * (tank_->moveSpeed * vertical * kDodgeStep);
        // Its hull stops ours too: a way through the boss is no way out.
        if (Floor(next, kSlideRoom) && eng::Distance(next, at) >= kBossBody) p = next;
        total += exposure(p);
      }
      // Round its flank towards its back rather than away down a corridor it follows along.
      total -= kRoundBonus * eng::AngleBetween(boss->Object().Up(), p - at);
      if (total < best) {
        best = total;
        command = {};
        command.vertical = vertical;
        command.horizontal = horizontal;
      }
    }
  return true;
}

void Autopilot::MarkBossCells() {
  // The boss's wide hull blocks the cells around it: the way goes round it, not into it.
  const BossController* boss = LivingBoss();
  if (!boss) return;
  const int w = level_->size.x, h = level_->size.y;
  const eng::Vec2 at = boss->Object().Position().xy();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const eng::Vec3 c = level_->GetPositionByTile({x, y, 0});
      if (eng::Distance({c.x + 0.5f, c.y + 0.5f}, at) < kBossBlock)
        blockedGates_[static_cast<std::size_t>(y * w + x)] = 2;
    }
}

void Autopilot::WatchBossGun(float dt) {
  // The time since the boss last fired, seen as a shell just out of its barrel.
  bossQuiet_ += dt;
  if (const BossController* boss = LivingBoss()) {
    const eng::Vec2 at = boss->Object().Position().xy();
    for (const Bullet* b : GetScene().FindAll<Bullet>())
      if (b->creator == &boss->Object() &&
          eng::Distance(b->Object().Position().xy(), at) < kJustFired)
        bossQuiet_ = 0;
  }
}

bool Autopilot::FightBoss(float dt, bool dodging, const DriveCommand& aim, bool& engaged,
                          DriveCommand& evade) {
  // Out of the boss's gun cone when close: its shells burst at the muzzle.
  const eng::Vec2 me = tank_->Object().Position().xy();
  evadeBlockedTimer_ -= dt;
  // Close to the boss while its gun is loaded, standing to trade shots loses: the tank gets clear
  // first and shoots on the way. Bombs are the exception: they are fired from afar already, and
  // a bomb fired while turning away goes astray.
  const BossController* boss = LivingBoss();
  const bool loaded =
      boss && boss->rememberPlayerFlag && !BossReloading(*boss) && tank_->bombsLeft <= 0;
  if (loaded && eng::Distance(me, boss->Object().Position().xy()) < kBossWaitNear) engaged = false;
  if (!dodging && DanceBoss(evade)) {
    evade.fire = aim.fire;
    return true;
  }
  if (!dodging && (!aim.fire || loaded) && EvadeBoss(evade)) {
    evade.fire = aim.fire;
    // The same escape without headway for a while: try another.
    const bool same =
        evade.vertical == lastEvade_.vertical && evade.horizontal == lastEvade_.horizontal;
    evadeStuck_ = same && eng::Distance(me, evadePosition_) < kNoHeadway ? evadeStuck_ + dt : 0;
    if (!same || evadeStuck_ == 0) evadePosition_ = me;
    lastEvade_ = evade;
    if (evadeStuck_ > kEvadeStuckTime) {
      evadeBlocked_ = evade;
      evadeBlockedTimer_ = kEvadeStuckTime;
      evadeStuck_ = 0;
    }
    return true;
  }
  return false;
}

float Autopilot::PlanInterval() const {
  // The boss moves the goals with it.
  const BossController* boss = LivingBoss();
  return boss && boss->rememberPlayerFlag ? kBossReplan : replanInterval;
}

}  // namespace game
