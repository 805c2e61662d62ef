/*
 * Runs the timer of a spawn point and makes what its type calls for, and also looks up places for
 * tanks to respawn at. OnFrame counts while the point is armed and then calls Produce, which picks
 * one of the Spawn methods; these instantiate a template through Copy and, on a host, register the
 * result with the network session. The point disarms itself before producing and waits for
 * canSpawn to be set from outside. The respawn lookups are static, read the scene's points afresh
 * on each call and leave the timers alone.
 */
#include "game/actors/spawn_point.h"

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/net/network_session.h"
#include "engine/net/network_system.h"
#include "engine/net/networked_object.h"
#include "game/actors/key.h"
#include "game/actors/power_up.h"
#include "game/base/game_data.h"
#include "game/level/record_text.h"

namespace game {

namespace {

// The index of a name is its SpawnType value. SpawnTypeName and ParseSpawnType both cast on that
// basis, so a new type has to be added at the same position here and in the enumeration.
constexpr std::array<const char*, 8> kSpawnTypeNames = {
    "Player", "Enemy", "Checkpoint", "PowerUp", "KeyRed", "KeyGreen", "KeyBlue", "KeyYellow"};

// A uniform index in [0, n) from the scene's random source (seeded by --seed).
int RandomIndex(const eng::Scene& scene, int n) {
  // The scene's source comes first so that a seeded run repeats its draws; the fallback is seeded
  // from the device and differs between runs.
  if (auto* random = scene.Service<eng::Random>()) return random->Range(0, n);
  static eng::Random fallback{std::random_device{}()};
  return fallback.Range(0, n);
}

// The host's session in a network game, else null.
eng::NetworkSession* HostSession(const eng::Scene& scene) {
  if (!GameData::isMultiplayer) return nullptr;
  eng::NetworkSession* s = eng::NetworkSystem::SessionOf(scene);
  return s && s->IsActive() && s->IsHost() ? s : nullptr;
}

// Registers a copy with the host's session, so that every client gets one.
void Register(eng::NetworkSession* host, eng::SceneObject& copy) {
  if (!host) return;
  auto* net = copy.Get<eng::NetworkedObject>();
  if (!net) {
    eng::log::Error("SpawnPoint: \"" + copy.Name() +
                    "\" has no networked object; only the host has it");
    return;
  }
  // A copy that is already spawned is left alone, so it is not handed to the session twice.
  if (!net->IsSpawned()) host->Spawn(*net);
}

std::optional<SpawnPoint::Placement> Draw(const eng::Scene& scene,
                                          const std::vector<SpawnPoint*>& points) {
  if (points.empty()) return std::nullopt;
  const int n = static_cast<int>(points.size());
  // The clamp keeps the index inside the list whatever the draw returns; n is at least 1 here
  // because the empty list has already returned.
  const int i = std::clamp(RandomIndex(scene, n), 0, n - 1);
  const eng::SceneObject& o = points[static_cast<std::size_t>(i)]->Object();
  // Position and rotation are returned by value, so the result stays usable after the point itself
  // is gone.
  return SpawnPoint::Placement{o.Position(), o.Rotation()};
}

}  // namespace

std::string SpawnPoint::SpawnTypeName(SpawnType type) {
  const auto i = static_cast<std::int32_t>(type);
  if (i >= 0 && i < static_cast<std::int32_t>(kSpawnTypeNames.size()))
    return kSpawnTypeNames[static_cast<std::size_t>(i)];
  // Writing the number lets an unknown type survive a save and load: 9 becomes "9", which
  // ParseSpawnType reads back as 9.
  return std::to_string(i);
}

std::optional<SpawnPoint::SpawnType> SpawnPoint::ParseSpawnType(std::string_view text) {
  const std::string_view t = record::Trim(text);
  for (std::size_t i = 0; i < kSpawnTypeNames.size(); ++i)
    if (t == kSpawnTypeNames[i]) return static_cast<SpawnType>(i);
  std::int32_t value = 0;
  // There is no range check, so "3" gives PowerUp and "12" gives a value without a name; Produce
  // deals with the latter.
  if (record::ParseInt(t, value)) return static_cast<SpawnType>(value);
  return std::nullopt;
}

std::string SpawnPoint::GetData() const {
  // The order of the fields below is the record format. FromData reads them by index, so both
  // methods have to change together.
  std::string out = SpawnTypeName(spawnType);
  auto field = [&out](const std::string& s) {
    out += ';';
    out += s;
  };
  field(record::BoolText(spawnOnce));
  field(record::FloatText(spawnDelay));
  field(std::to_string(powerUpMultiplier));
  field(record::BoolText(powerUpHealth));
  field(record::BoolText(powerUpSpeed));
  field(record::BoolText(powerUpBullet));
  field(record::BoolText(powerUpBombs));
  field(std::to_string(spawnPlayerId));
  return out;
}

bool SpawnPoint::FromData(std::string_view data, std::string* error) {
  const auto parts = record::Split(data, ';', 9);
  auto fail = [&](const std::string& what) {
    if (error) *error = "spawn point record " + what;
    return false;
  };
  // This check has to come before the indexing below, which reaches parts[7]. For example,
  // "PowerUp;False;10;2;True;False;True;False" has exactly eight fields: it describes a point that
  // draws between health and bullet and keeps its present player id.
  if (parts.size() < 8) return fail("has fewer than eight fields");
  const auto type = ParseSpawnType(parts[0]);
  if (!type) return fail("type \"" + std::string(parts[0]) + "\" is not a spawn type");
  spawnType = *type;
  if (!record::ParseBool(parts[1], spawnOnce)) return fail("field 1 is not True or False");
  if (!record::ParseFloat(parts[2], spawnDelay)) return fail("delay is not a number");
  if (!record::ParseInt(parts[3], powerUpMultiplier)) return fail("multiplier is not an integer");
  if (!record::ParseBool(parts[4], powerUpHealth)) return fail("field 4 is not True or False");
  if (!record::ParseBool(parts[5], powerUpSpeed)) return fail("field 5 is not True or False");
  if (!record::ParseBool(parts[6], powerUpBullet)) return fail("field 6 is not True or False");
  if (!record::ParseBool(parts[7], powerUpBombs)) return fail("field 7 is not True or False");
  // With only eight fields the size test fails first, so parts[8] is not touched.
  if (parts.size() > 8 && !record::ParseInt(parts[8], spawnPlayerId))
    return fail("player id is not an integer");
  return true;
}

}  // namespace game

namespace game {

std::optional<SpawnPoint::Placement> SpawnPoint::GetRandomRespawnByType(const eng::Scene& scene,
                                                                        SpawnType respawnType) {
  std::vector<SpawnPoint*> points;
  for (SpawnPoint* p : scene.FindAll<SpawnPoint>())
    if (p->spawnType == respawnType) points.push_back(p);
  return Draw(scene, points);
}

std::optional<SpawnPoint::Placement> SpawnPoint::GetRespawnByPlayerId(const eng::Scene& scene,
                                                                      std::int32_t playerId) {
  std::vector<SpawnPoint*> points;
  // Several points may serve the same player id; all of them go into the draw.
  for (SpawnPoint* p : scene.FindAll<SpawnPoint>())
    if (p->spawnPlayerId == playerId && p->spawnType == SpawnType::Player) points.push_back(p);
  return Draw(scene, points);
}

void SpawnPoint::OnFrame() {
  // hasSpawned is tested apart from canSpawn because a pickup sets canSpawn again even on a
  // spawnOnce point; the flag is what keeps such a point spent.
  if (!canSpawn || hasSpawned || !DecidesDeaths(GetScene())) return;
  spawnTimer += GetScene().GetTime().deltaTime;
  // With a delay of 10 and frames of 0.25 s the point produces on the 40th armed frame. A delay of
  // 0 or less produces on the first one.
  if (spawnTimer < spawnDelay) return;
  // The timer stands still at 0 while the point is disarmed, so the next delay is counted in full
  // from the re-arming.
  spawnTimer = 0;
  // Disarming comes before Produce, so a point that fails to make anything, say for want of a
  // template, does not try again on the next frame.
  canSpawn = false;
  if (spawnOnce) hasSpawned = true;
  Produce();
}

void SpawnPoint::Produce() {
  using Kind = TankController::PowerUp;
  switch (spawnType) {
    case SpawnType::Enemy:
      SpawnEnemy();
      break;
    case SpawnType::Checkpoint:
      SpawnCheckpoint();
      break;
    case SpawnType::PowerUp: {
      // Each enabled kind is listed once, so the draw is even among them: with health and bullet
      // enabled each has one chance in two.
      std::vector<Kind> kinds;
      if (powerUpHealth) kinds.push_back(Kind::HEALTH);
      if (powerUpSpeed) kinds.push_back(Kind::SPEED);
      if (powerUpBullet) kinds.push_back(Kind::BULLET);
      if (powerUpBombs) kinds.push_back(Kind::BOMBS);
      if (kinds.empty()) break;  // nothing to draw: it stays disarmed
      const int n = static_cast<int>(kinds.size());
      const int i = std::clamp(RandomIndex(GetScene(), n), 0, n - 1);
      SpawnPowerUp(kinds[static_cast<std::size_t>(i)]);
      break;
    }
    case SpawnType::KeyRed:
      SpawnKey(Gate::KeyType::Red);
      break;
    case SpawnType::KeyGreen:
      SpawnKey(Gate::KeyType::Green);
      break;
    case SpawnType::KeyBlue:
      SpawnKey(Gate::KeyType::Blue);
      break;
    case SpawnType::KeyYellow:
      SpawnKey(Gate::KeyType::Yellow);
      break;
    case SpawnType::Player:
      break;
    default:
      // The flag belongs to the point and is not reset here, so re-arming the point does not
      // repeat the message.
      if (!unknownTypeLogged_) {
        unknownTypeLogged_ = true;
        eng::log::Error("SpawnPoint: spawn type " + SpawnTypeName(spawnType) +
                        " is not one this game knows; the point produces nothing");
      }
      break;
  }
}

eng::SceneObject* SpawnPoint::Copy(const eng::ObjectTemplate* templ, const char* what,
                                   float rotation) {
  if (!templ) {
    eng::log::Error(std::string("SpawnPoint: no ") + what + " template; nothing produced");
    return nullptr;
  }
  // The copy stands at the point's own position. The caller picks the rotation: enemies and
  // checkpoints take the point's heading, power-ups and keys get 0.
  return &GetScene().Instantiate(*templ, Object().Position(), rotation);
}

void SpawnPoint::SpawnEnemy() {
  eng::SceneObject* copy = Copy(enemyTemplate, "enemy", Object().Rotation());
  if (!copy) return;
  Register(HostSession(GetScene()), *copy);
  auto* tank = copy->Get<TankController>();
  if (!tank) return;
  using Kind = TankController::PowerUp;
  // For an enemy the four flags are not a choice to draw from: every enabled kind is granted, with
  // a count of 1 instead of powerUpMultiplier.
  if (powerUpHealth) tank->AddPowerUp(Kind::HEALTH, 1);
  if (powerUpSpeed) tank->AddPowerUp(Kind::SPEED, 1);
  if (powerUpBullet) tank->AddPowerUp(Kind::BULLET, 1);
  if (powerUpBombs) tank->AddPowerUp(Kind::BOMBS, 1);
}

void SpawnPoint::SpawnCheckpoint() {
  if (eng::SceneObject* copy = Copy(checkpointTemplate, "checkpoint", Object().Rotation()))
    Register(HostSession(GetScene()), *copy);
}

void SpawnPoint::SpawnPowerUp(TankController::PowerUp powerUpType) {
  eng::SceneObject* copy = Copy(powerUp, "power-up", 0);
  if (!copy) return;
  auto* p = copy->Get<PowerUp>();
  if (!p) return;
  p->powerUp = powerUpType;
  // This link is what lets the pickup arm the point again when it is taken; without it the point
  // would produce a single power-up.
  p->spawner = RefTo(this);
  if (eng::NetworkSession* host = HostSession(GetScene())) {
    // Registering comes before the call, so that clients have been given the object which
    // SyncOnClients then fills in.
    Register(host, *copy);
    p->SyncOnClients(Object().Position(), static_cast<int>(powerUpType), powerUpMultiplier);
  }
}

void SpawnPoint::SpawnKey(Gate::KeyType keyType) {
  eng::SceneObject* copy = Copy(keyTemplate, "key", 0);
  if (!copy) return;
  auto* k = copy->Get<Key>();
  if (!k) return;
  // The kind is set on the copy directly, since the block below runs only on a network host; there
  // the same kind is also sent to the clients.
  k->keyType = keyType;
  if (eng::NetworkSession* host = HostSession(GetScene())) {
    Register(host, *copy);
    k->SyncOnClients(Object().Position(), static_cast<int>(keyType));
  }
}

}  // namespace game
