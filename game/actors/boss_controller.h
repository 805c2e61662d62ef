#pragma once
// BossController: the driver of the boss tank. It sits still until it sees the player's tank,
// then plays a short camera introduction, shows its health bar and chases the player along the
// paths of its navigation agent, facing the player when it can and firing explosive bullets.
//
// Phases, in order: dormant (has not noticed the player: it neither moves, shoots nor takes
// damage), introduction (the camera move plays), armoured (health above h = maxHealth / 2: only
// hits on `hitBox` or explosions count, single shots), exposed (0 < health <= h: every hit
// counts, three-shot volleys), dead (the death bursts run, the reward drops, then the object is
// deactivated). The boss never forgets the player and never respawns.
//
// It serves one local player: the player's tank and the camera rig are looked up once before
// the first frame. The body carries a TankController too (bullets take it for the boss's
// shots), but the boss drives the body itself and fires through SpawnBullet.
//
// Its entity record is empty: the boss is written with "" and anything read is ignored.
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/object_template.h"
#include "engine/core/ref.h"
#include "engine/core/task.h"
#include "engine/math/vec.h"

namespace eng {
class AudioClip;
class Body;
class SceneObject;
}  // namespace eng

namespace game {

class GameControl;
class NavAgent2d;
class PlayerCamera;
class TankController;
class Hud;

class BossController : public eng::Behaviour {
 public:
  // The bar and the armour's bursts take this colour while armoured; the exposed body is red.
  static constexpr eng::Color kArmorColor{1, 0.8745f, 0, 1};
  static constexpr eng::Color kBodyColor{1, 0, 0, 1};
  // The boss shoots only when it faces the player within this many degrees.
  static constexpr float kShootAngle = 15;
  // While driving, it aims at the player if the path runs within this many degrees of it.
  static constexpr float kAimWhileDrivingAngle = 45;
  // The introduction's camera looks this far from the boss towards the player.
  static constexpr float kCutsceneLookAhead = 8;
  static constexpr int kKillScore = 1000;

  // --- tuning and references (the template sets them) -------------------------------------
  int maxHealth = 10;
  float chaseRadius = 3;
  float viewPlayerRadius = 10;
  float speed = 5;
  float fastMoveSpeed = 20;
  float baseRotateSpeed = 1;
  float fastRotateSpeed = 0.5f;
  float shootRate = 5;
  float fastShootRate = 0.5f;
  const eng::ObjectTemplate* rewardTemplate = nullptr;        // a key pickup
  const eng::ObjectTemplate* floatingTextTemplate = nullptr;  // names the floating-text pool
  const eng::ObjectTemplate* deadParticles = nullptr;         // names the burst pool
  const eng::ObjectTemplate* bulletTemplate = nullptr;        // names the bullet pool
  const eng::ObjectTemplate* soundTemplate = nullptr;         // names the one-shot sound pool
  const eng::AudioClip* deadSound = nullptr;
  const eng::AudioClip* shootSound = nullptr;
  eng::SceneObject* hitBox = nullptr;  // the weak spot's collider object
  eng::SceneObject* bodySprite = nullptr;
  eng::SceneObject* armorSprite = nullptr;
  eng::SceneObject* muzzleSprite = nullptr;
  eng::SceneObject* holesSprite = nullptr;
  eng::Vec3 moveOutDelta;  // how far the boss drives out during the introduction (x, y)

  // --- state ----------------------------------------------------------------------------------
  eng::Vec3 velocity;       // given to the body every frame (x, y)
  eng::Vec3 lastPlayerPos;  // where the player stood when the last path was asked for
  float rotation = 0;       // the heading the body turns to, degrees
  float rotationVelocity = 0;
  float rotateSpeed = 1;  // the turning's current smoothing time, seconds
  bool rememberPlayerFlag = false;
  bool canSeePlayer = false;
  int health = 10;
  float updateTimer = 0;
  float shootTimer = 0;
  GameControl* level = nullptr;
  Hud* ui = nullptr;
  NavAgent2d* agent = nullptr;
  eng::Ref<TankController> player;
  PlayerCamera* playerCamera = nullptr;
  eng::Body* body = nullptr;

  // h: health above it is armoured.
  int HalfHealth() const { return maxHealth / 2; }
  bool IsArmored() const { return health > HalfHealth(); }
  // The introduction's camera move is playing.
  bool IsPlayingCutscene() const;

  std::string GetData() const { return ""; }
  bool FromData(std::string_view /*data*/, std::string* /*error*/ = nullptr) { return true; }

  // Damage from a bullet (scale 1, the scene object of the boss's collider it touched) or an
  // explosion (scale 2, no part). Ignored while dormant, during the introduction and once dead;
  // while armoured only hits on `hitBox` and explosions count.
  virtual void TryToDamage(int scale, eng::SceneObject* hitPart);

  // One volley: a single shot while armoured, else up to three `fastShootRate` apart.
  eng::Task Shoot();
  // One explosive bullet one unit ahead along `direction` (unit length).
  void SpawnBullet(eng::Vec3 direction);
  // Three bursts half a second apart around the boss; the last deactivates it when asked.
  eng::Task SpawnParticles(eng::Color color, bool destroyInEnd);
  // The introduction: the camera glides out, the boss drives out by moveOutDelta, the camera
  // glides back.
  eng::Task PlayCutscene();

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  TankController* PlayerTank() const;
  bool PlayerAlive() const;
  void UpdateLook();
  // The armour, turret and weak spot while armoured, else the plain hull.
  void ShowParts(bool armored);
  void UpdateSight();
  void Die();
};

}  // namespace game
