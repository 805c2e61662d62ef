#pragma once
// TankController: the behaviour every tank carries (the player's, the enemies', the boss's). It
// owns what all tanks share: the speeds and the speed power-up, shooting and the bullet-spawn
// task, the four power-ups with their counts and indicators, death and respawn, the
// invulnerability after a multiplayer respawn, the lava timers, the skin and the movement
// effects. Drivers move the tank through its physics body and fire through Shoot.
//
// Roles in a network game: the host decides deaths, power-up grants, respawn broadcasts and
// invulnerability, and checks every bullet-spawn request against its own account of the tank's
// fire rules (FireGate), deciding which bullets are bombs; the owning peer moves the tank,
// shoots, and counts the shot timer, bullets, bombs and speed time (on other peers those counts
// stay 0); every peer shows the tank. Outside a network game one
// instance plays every role and each remote call below is a direct call.
//
// Lifecycle: before the first frame the tank finds its body, the game manager and the session,
// loads its skin and respawns. Invariant: a dead tank (isAlive false) has its sprite hidden, its
// circle collider disabled and no power-ups. The tank object is never destroyed here.
//
// The code lives in one file per concern: tank_controller.cpp (lifecycle, frame, record, angles),
// tank_controller_shooting.cpp, tank_controller_power_ups.cpp, tank_controller_life.cpp (death,
// respawn, invulnerability) and tank_controller_look.cpp (skin, movement effects, death burst).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object_template.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/net/net_call.h"
#include "engine/net/net_var.h"
#include "engine/net/networked_part.h"
#include "game/actors/fire_gate.h"
#include "game/support/tank_skin.h"

namespace eng {
class AudioClip;
class Scene;
class Body;
class CircleCollider;
class NetworkSession;
class ParticleSystem;
class SceneObject;
class SpriteRenderer;
class TrailRenderer;
}  // namespace eng

namespace game {

class GameControl;
class Bullet;

// Whether this peer decides deaths, hazards and explosions: always in a single-player game, on
// the host in a network game.
bool DecidesDeaths(const eng::Scene& scene);

class TankController : public eng::NetworkedPart {
 public:
  enum class PowerUp : std::int32_t { HEALTH = 0, SPEED = 1, BULLET = 2, BOMBS = 3 };
  static constexpr int kPowerUpCount = 4;
  using TankHandler = eng::Event<>;
  using PowerUpHandler = eng::Event<PowerUp>;

  // Bullets start this far ahead of the tank's centre, outside its collider.
  static constexpr float kBulletSpawnDistance = 1.1f;
  // The muzzle fire shows this far ahead of the tank's centre.
  static constexpr float kMuzzleDistance = 0.62f;
  // Share of the tank's own velocity a bullet inherits.
  static constexpr float kBulletInheritedVelocity = 0.25f;
  // Movement effects are sampled this often (seconds) rather than every frame.
  static constexpr float kEffectsInterval = 0.05f;

  // --- tuning and references (the template sets them) -------------------------------------
  TankSkin skin;
  float shootDelay = 1;
  float bulletSpeedFactor = 1;
  float lavaDeadDelay = 1;
  float baseSpeed = 5;
  float baseRotateSpeed = 100;
  float powerUpSpeed = 10;
  float powerUpRotateSpeed = 120;
  float speedPowerUpTime = 60;  // -1: unlimited
  float powerUpBulletAngle = 45;
  int powerUpBulletCount = 3;
  int powerUpBulletMagazine = 5;
  int powerUpBombsCount = 2;
  const eng::ObjectTemplate* deadParticles = nullptr;  // may be absent
  const eng::ObjectTemplate* bulletTemplate = nullptr;
  const eng::ObjectTemplate* soundTemplate = nullptr;
  const eng::ObjectTemplate* bulletHitTemplate = nullptr;
  const eng::AudioClip* deadSound = nullptr;
  const eng::AudioClip* shootSound = nullptr;
  const eng::AudioClip* hitSound = nullptr;
  const eng::AudioClip* powerUpSound = nullptr;
  eng::SceneObject* sprite = nullptr;  // the body sprite's child object
  eng::SceneObject* healthPowerUp = nullptr;
  eng::SceneObject* speedPowerUp = nullptr;
  eng::SceneObject* bulletPowerUp = nullptr;
  eng::SceneObject* bombsPowerUp = nullptr;
  eng::TrailRenderer* tail1 = nullptr;
  eng::TrailRenderer* tail2 = nullptr;
  eng::ParticleSystem* particles = nullptr;
  // Fire at the barrel's end, emitted at every shot on every peer. May be absent.
  eng::ParticleSystem* muzzle = nullptr;
  std::string invulnerabilityLayer;
  float trailClearDistance = 1;
  float invulnerabilityDuration = 15;

  // --- state ----------------------------------------------------------------------------------
  int bulletsLeft = 0;
  int bombsLeft = 0;
  float speedPowerUpCounter = 0;
  float moveSpeed = 5;
  float rotateSpeed = 100;
  float lavaDeadTimer = 0;
  float lavaLeaveTimer = 0;
  bool isInLava = false;
  bool isAlive = true;
  std::array<bool, kPowerUpCount> powerUps{};  // indexed by PowerUp
  eng::Body* body = nullptr;
  eng::NetVar<bool> mp_isInvulnerable{*this, false, eng::NetWrite::Host};
  GameControl* level = nullptr;
  eng::NetworkSession* networkManager = nullptr;
  float shootTimer = 0;
  float effectsUpdateTimer = 0;
  float mp_invulnerabilityTimer = 0;  // counted by the host
  // Host side: what this tank may still fire, whoever drives it.
  FireGate fireGate;
  eng::Vec3 lastPos;
  // Lava cells are separate trigger shapes: a tank over several of them is in lava once, and its
  // timer runs once per physics step (see Lava).
  int lavaContacts = 0;
  std::uint64_t lavaStep = ~0ull;

  TankHandler OnDead;
  TankHandler OnRespawn;
  PowerUpHandler OnPowerUpTake;
  PowerUpHandler OnPowerUpEnd;

  // --- operations -----------------------------------------------------------------------------
  // Fires one shot (a fan with BULLET, bombs while bombsLeft > 0); on the owning peer.
  void Shoot();
  // Kills the tank (an absorbed death while it holds HEALTH); host or single-player only.
  void Kill();
  // Shows the tank again where it stands.
  void Respawn();
  void AddPowerUp(PowerUp powerUp, int multiplier);
  bool HavePowerUp(PowerUp powerUp) const;
  void UpdatePowerUps();
  // At a multiplayer respawn: the owner asks, the host grants it once per death or game start.
  void GiveInvulnerability();
  // A shot attempt ends the invulnerability (through the host in a network game).
  void EndInvulnerability();
  // Host side: the next GiveInvulnerability request is granted (a death, a game start).
  void AllowInvulnerability() { invulnerabilityAllowed_ = true; }
  // Host side: whether a hit now would kill (alive, not invulnerable, no HEALTH to absorb it).
  bool WouldDie() const;
  // Host side: the tank's bomb bullet alive near `position` that has not exploded yet, marked
  // as exploded now; null when there is none. A client's explosion request must name one.
  Bullet* TakeBombNear(eng::Vec2 position, float distance);
  // Host side: the tank's bullets alive now.
  int BulletsAlive();
  // Host side: whether one of the tank's bullets alive stands within `distance` of `position`,
  // or ended there a moment ago (its end may reach the host before the barrel's request).
  bool HasBulletNear(eng::Vec2 position, float distance);
  // Host side: one of the tank's bullets ended on its owner at `position`.
  void NoteBulletEnded(eng::Vec2 position);
  static constexpr double kRecentEndSeconds = 1.0;
  void LoadSkin();
  // The circle collider that a death disables.
  eng::CircleCollider* Collider() const { return collider_; }
  // The tank's facing: its up direction.
  eng::Vec2 Facing() const;

  // Entity record: the four flags as "True"/"False", each followed by ",".
  std::string GetData() const;
  // Clears the flags, then adds each flag that reads true. False for fewer than four parts or a
  // part that is not a bool (flags read before it stay).
  bool FromData(std::string_view data, std::string* error = nullptr);

  // --- angle utilities (degrees) ------------------------------------------------------------
  static float RightAngle(float angle);
  static float ShortAngleWay(float angle1, float angle2);
  // Uses the frame time of `deltaTime` seconds.
  static float MoveAngleTo(float angle1, float angle2, float speed, float deltaTime);

  // --- remote calls (direct calls outside a network game) ------------------------------------
  eng::HostCall<void()> RespawnOnServer{*this, "RespawnOnServer", [this] { RespawnOnServerRun(); }};
  eng::PeersCall<void()> RespawnOnClient{*this, "RespawnOnClient",
                                         [this] { RespawnOnClientRun(); }};
  eng::PeersCall<void(bool)> KillOnClient{*this, "KillOnClient",
                                          [this](bool h) { KillOnClientRun(h); }};
  eng::PeersCall<void(int)> SetPowerUpOff{*this, "SetPowerUpOff",
                                          [this](int p) { SetPowerUpOffRun(p); }};
  eng::HostCall<void(int)> SetPowerUpOffOnServer{*this, "SetPowerUpOffOnServer",
                                                 [this](int p) { SetPowerUpOffOnServerRun(p); }};
  eng::PeersCall<void(int, int)> AddPowerUpOnClient{
      *this, "AddPowerUpOnClient", [this](int p, int m) { AddPowerUpOnClientRun(p, m); }};
  // The host refuses a request whose client id is not the caller's own.
  eng::HostCall<std::uint64_t(eng::Vec3, std::uint64_t)> SpawnBulletForServer{
      *this, "SpawnBulletForServer",
      [this](eng::Vec3 d, std::uint64_t c) { return SpawnBulletForServerRun(d, c); },
      eng::CallOptions{.open = false, .clientIdArg = 1}};
  eng::HostCall<void()> GiveInvulnerabilityOnServer{*this, "GiveInvulnerabilityOnServer",
                                                    [this] { GiveInvulnerabilityRun(); }};
  eng::HostCall<void()> EndInvulnerabilityOnServer{*this, "EndInvulnerabilityOnServer",
                                                   [this] { EndInvulnerabilityRun(); }};
  eng::PeersCall<void()> SpawnBulletForClient{*this, "SpawnBulletForClient",
                                              [this] { SpawnBulletForClientRun(); }};
  eng::HostCall<void(eng::Vec3, eng::Vec2, eng::Color)> DestroyBulletOnServer{
      *this, "DestroyBulletOnServer",
      [this](eng::Vec3 p, eng::Vec2 n, eng::Color c) { DestroyBulletOnServerRun(p, n, c); }};
  eng::PeersCall<void(eng::Vec3, eng::Vec2, eng::Color)> DestroyBulletOnClient{
      *this, "DestroyBulletOnClient",
      [this](eng::Vec3 p, eng::Vec2 n, eng::Color c) { DestroyBulletOnClientRun(p, n, c); }};

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  // Whether this peer plays a network game with this tank spawned on it.
  bool Networked() const;

 private:
  void KillOnServer();
  void RespawnOnServerRun();
  void RespawnOnClientRun();
  void KillOnClientRun(bool haveMoreHealth);
  void SetPowerUpOffRun(int powerUp);
  void SetPowerUpOffOnServerRun(int powerUp);
  void AddPowerUpOnClientRun(int powerUp, int multiplier);
  std::uint64_t SpawnBulletForServerRun(eng::Vec3 direction, std::uint64_t clientId);
  void SpawnBulletForClientRun();
  void GiveInvulnerabilityRun();
  void EndInvulnerabilityRun();
  // Host side: where its copy of a client's bullet starts, and how fast it may be moved; once
  // spawned, the host flies it from there (FlyHostCopy).
  void PlaceHostCopy(Bullet& bullet, eng::Vec3 direction);
  void FlyHostCopy(Bullet& bullet, eng::Vec3 direction);
  void DestroyBulletOnClientRun(eng::Vec3 position, eng::Vec2 normal, eng::Color color);
  // Host side: every peer shows the hit effect of one of this tank's bullets ending there; a
  // request with no such bullet is refused, so a client cannot have effects made by the thousand.
  void DestroyBulletOnServerRun(eng::Vec3 position, eng::Vec2 normal, eng::Color color);
  eng::Task SpawnBullet(eng::Vec3 direction);
  void LaunchBullet(Bullet& bullet, eng::Vec3 direction);
  // Ends a counted power-up: through the host in a network game, directly otherwise.
  void EndPowerUp(PowerUp powerUp);
  void OnInvulnerabilityChanged(bool invulnerable);
  void SampleEffects(float dt);
  void ShowDeathBurst(eng::Color color);
  // A power-up number from the wire that names none: logged against the peer that sent it.
  void RefusePowerUp(int powerUp);
  void FindParts();

  eng::CircleCollider* collider_ = nullptr;
  eng::SpriteRenderer* spriteRenderer_ = nullptr;
  Bullet* bulletSpawned_ = nullptr;  // the bullet the last local spawn took from the pool
  bool invulnerabilityHooked_ = false;
  bool invulnerabilityAllowed_ = false;
  // Host side: the bullets spawned for this tank; those gone back to the pool are pruned.
  std::vector<eng::Ref<eng::SceneObject>> hostBullets_;
  struct Ended {
    eng::Vec2 at;
    double time = -1e9;
  };
  std::array<Ended, 8> recentEnds_{};  // a ring, the oldest overwritten
  std::size_t nextEnd_ = 0;
};

}  // namespace game
