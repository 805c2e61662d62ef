#pragma once
// Bullet: a pooled projectile fired by a tank or the boss. It ricochets off ricochet walls (any
// object named after the `ricochetWall` template) up to `maxRicochets` times, reflecting the
// velocity it had at the last frame, and one frame after each ricochet may turn towards a
// visible tank. Its first other contact ends it: it kills the tank it hits (its own tank only
// after a ricochet), damages the boss, explodes as a bomb, and otherwise leaves a hit effect.
//
// Lifecycle: in the pool (inactive) -> flying (active) -> back in the pool at its first
// non-ricochet contact. Taking it from the pool resets the ricochet count and hides the bomb
// tail; the shooter then sets creator, colour, bomb flag, position and velocity.
// Network games: the bullet is a networked object owned by the shooter's peer, which alone
// decides its contacts; kills, scores and bombs go to the host (HitOnServer, ExplodeOnServer),
// which checks the claim
// against its own copies of bullet and tank: the host flies its copy itself, straight from the
// muzzle on its own clock, and believes a change of direction only off a ricochet wall. The
// host's copy follows the owner's back to the pool (DestroyOnServer, or the host unspawning at
// deactivation).
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/object_template.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/net/net_call.h"
#include "engine/net/net_var.h"
#include "engine/net/networked_part.h"

namespace eng {
class AudioClip;
class Body;
class Collider;
class SceneObject;
class SpriteRenderer;
}  // namespace eng

namespace game {

class GameControl;

class Bullet : public eng::NetworkedPart {
 public:
  // How far a ricochet moves the bullet off the wall, world units.
  static constexpr float kRicochetPushOff = 0.1f;
  // The aim rays start this far ahead of the bullet along its flight.
  static constexpr float kAimRayStart = 0.2f;
  // A host checks that a claimed hit is plausible: the tank must be this close to its copy.
  static constexpr float kHitPlausibleDistance = 6.0f;
  // The host flies its copy of a client's bullet itself (straight, turning only off a ricochet
  // wall): a claimed hit needs the tank's centre this close to that flight, ...
  static constexpr float kHitReach = 2.0f;
  // ... on the stretch of it the bullet may have flown in the last this many seconds (and this
  // far ahead: the owner flies it a little behind the host).
  static constexpr float kHitWindowBack = 0.4f;
  static constexpr float kHitWindowAhead = 0.1f;
  // A turn is believed where a ricochet wall is this close to the point where the two lines
  // of flight meet, and within this many degrees past the aim's own limit of a reflection.
  static constexpr float kTurnReach = 0.75f;
  static constexpr float kTurnSlackDegrees = 5.0f;

  // Decided by the host when it spawns the bullet (the shooter's bombs as the host counts them).
  eng::NetVar<bool> isExplode{*this, false, eng::NetWrite::Host};
  // Host side: the bullet has already scored a hit or made its explosion; it claims no more.
  bool hostSpent = false;
  // Host side: its hit effect has been shown everywhere.
  bool hostEffectShown = false;
  eng::Ref<eng::SceneObject> creator;
  eng::NetVar<eng::Color> _color{*this, eng::Color::White(), eng::NetWrite::Owner};
  eng::Vec2 speedVector;
  eng::Body* body = nullptr;
  GameControl* level = nullptr;
  eng::SpriteRenderer* sprite = nullptr;
  int ricochetCounter = 0;
  float speed = 8;
  int maxRicochets = 4;
  float ricochetAimAngle = 15;
  const eng::ObjectTemplate* soundTemplate = nullptr;
  const eng::ObjectTemplate* ricochetWall = nullptr;
  eng::SceneObject* bombTail = nullptr;
  const eng::AudioClip* hitSound = nullptr;

  eng::Color color() const { return _color.Value(); }
  void SetColor(eng::Color c);
  // Sets the flight velocity and the remembered one together: a contact in the first physics
  // step after a launch must reflect the launch velocity, not the last flight's.
  void Launch(eng::Vec2 velocity);

  // One frame later, turns towards the visible living tank needing the smallest turn, if that
  // turn is under `aimAngle` degrees.
  eng::Task AimToEnemy(float aimAngle);

  // A tank the aim may turn to: its offset from the bullet, and its object.
  struct AimCandidate {
    eng::Vec2 offset;
    eng::SceneObject* object = nullptr;
  };
  // The offset to turn to, or zero for none: the visible candidate needing the smallest turn
  // from `flight` (the first in list order on a tie), if that turn is under `aimAngle`.
  // `askEveryCandidate` asks every candidate's visibility as the rule is written; otherwise only
  // those under the limit are asked, smallest turn first, until one is visible: the same answer
  // with far fewer ray casts (tests compare the two).
  // Host side: whether the bullet may have turned at `at` from `before` to `after`: off a
  // ricochet wall there, by a reflection off a face (or two, in a corner) and the aim after it.
  bool MayTurnAt(eng::Vec2 at, eng::Vec2 before, eng::Vec2 after);
  // Host side: whether a tank at `target` can be where the host's copy has flown lately.
  bool HitPlausible(eng::Vec2 target);

  static eng::Vec2 ChooseAim(const std::vector<AimCandidate>& tanks, eng::Vec2 flight,
                             float aimAngle, const std::function<bool(std::size_t)>& visible,
                             bool askEveryCandidate = false);

  // Counters for tests and the benchmark: bullets ended and ricochets made, in this process.
  static inline std::uint64_t endedCount = 0;
  static inline std::uint64_t ricochetCount = 0;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnContactBegin(const eng::Contact& contact) override;

 private:
  void DestroyByOwner();
  void DestroyOnServerRun();
  void HitOnServerRun(std::uint64_t networkId);
  void ExplodeOnServerRun(eng::Vec2 at);
  GameControl* Level();

  std::vector<AimCandidate> aimScratch_;
  std::vector<eng::Collider*> turnScratch_;
  std::uint64_t lastRicochetStep_ = ~0ull;
  eng::Vec2 lastRicochetNormal_;

  eng::HostCall<void()> DestroyOnServer{*this, "DestroyOnServer", [this] { DestroyOnServerRun(); }};
  eng::HostCall<void(std::uint64_t)> HitOnServer{*this, "HitOnServer",
                                                 [this](std::uint64_t id) { HitOnServerRun(id); }};
  // A client's bomb names itself: the host knows which bomb went off, so a bomb of the same
  // tank flying close by is never taken for it (and then refused when its own turn comes).
  eng::HostCall<void(eng::Vec2)> ExplodeOnServer{*this, "ExplodeOnServer",
                                                 [this](eng::Vec2 at) { ExplodeOnServerRun(at); }};
};

}  // namespace game
