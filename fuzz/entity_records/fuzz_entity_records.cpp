// Feeds one entity record to a fresh copy of its entity's template in a headless level scene.
// The first byte picks the kind, the rest is the record. Beyond "no crash, no leak, no undefined
// behaviour" it checks that:
//  - a refused record always comes with a message (the level logs it);
//  - an accepted record writes back a record that a fresh copy accepts and writes identically;
//  - the level manager's own entity path accepts exactly what the reader accepts and ends with
//    the same record.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/json/json.h"
#include "game/actors/boss_controller.h"
#include "game/actors/key.h"
#include "game/actors/power_up.h"
#include "game/actors/spawn_point.h"
#include "game/actors/tank_controller.h"
#include "game/level/level_manager.h"
#include "game/navigation/nav_mesh.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/standalone_level.h"

namespace {

constexpr std::array<const char*, 8> kTags = {"Player", "Enemy",   "Boss",       "PowerUp",
                                              "Key",    "Respawn", "Checkpoint", "NavMesh"};

// Quiet before the scene is built, so its lines do not flood the fuzzer's output.
struct Quiet {
  Quiet() { eng::log::SetQuiet(true); }
};
struct Harness : Quiet, game::StandaloneLevel {
  const eng::ObjectTemplate& TemplateFor(std::string_view tag) const {
    const eng::ObjectTemplate* t = nullptr;
    if (tag == "Player") t = level->playerTankTemplate;
    if (tag == "Enemy") t = level->enemyTankTemplate;
    if (tag == "Boss") t = level->bossTankTemplate;
    if (tag == "PowerUp") t = level->powerUpTemplate;
    if (tag == "Key") t = level->keyTemplate;
    if (tag == "Respawn") t = level->spawnPointTemplate;
    if (tag == "Checkpoint") t = level->checkpointTemplate;
    if (tag == "NavMesh") t = level->navMeshTemplate;
    if (!t) __builtin_trap();  // the level scene lost a template: the harness is wrong
    return *t;
  }
  eng::SceneObject& Copy(std::string_view tag) {
    return scene->Instantiate(TemplateFor(tag), {}, 0, level->entitiesParent.Get());
  }
};

// The record reader of the entity's kind, as the level manager picks it by tag.
bool ReadRecord(eng::SceneObject& o, std::string_view tag, std::string_view text,
                std::string& error) {
  if (tag == "Player" || tag == "Enemy")
    return o.Get<game::TankController>()->FromData(text, &error);
  if (tag == "Boss") return o.Get<game::BossController>()->FromData(text, &error);
  if (tag == "PowerUp") return o.Get<game::PowerUp>()->FromData(text, &error);
  if (tag == "Key") return o.Get<game::Key>()->FromData(text, &error);
  if (tag == "Respawn") return o.Get<game::SpawnPoint>()->FromData(text, &error);
  if (tag == "NavMesh") return o.Get<game::NavMesh>()->FromData(text, &error);
  return true;  // the checkpoint has no record
}

// The record the level document saves for the object (the first part that has one).
std::string WriteRecord(const eng::SceneObject& o) {
  if (auto* tank = o.Get<game::TankController>()) return tank->GetData();
  if (auto* boss = o.Get<game::BossController>()) return boss->GetData();
  if (auto* p = o.Get<game::PowerUp>()) return p->GetData();
  if (auto* k = o.Get<game::Key>()) return k->GetData();
  if (auto* n = o.Get<game::NavMesh>()) return n->GetData();
  if (auto* s = o.Get<game::SpawnPoint>()) return s->GetData();
  return "";
}

eng::Json Entity(std::string_view tag, std::string_view data) {
  eng::Json e = eng::Json::object();
  e["tag"] = std::string(tag);
  e["position"] = {{"x", 0}, {"y", 0}, {"z", 0}};
  e["rotation"] = {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 1}};
  e["data"] = std::string(data);
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Harness h;
  if (size == 0) return 0;
  const std::string_view tag = kTags[data[0] % kTags.size()];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  std::string error;
  eng::SceneObject& first = h.Copy(tag);
  const bool accepted = ReadRecord(first, tag, text, error);
  if (!accepted && error.empty()) __builtin_trap();  // refused without saying why
  std::string written;
  if (accepted) {
    written = WriteRecord(first);
    std::string again;
    eng::SceneObject& second = h.Copy(tag);
    if (!ReadRecord(second, tag, written, again) || WriteRecord(second) != written)
      __builtin_trap();  // what the game writes it cannot read back
  }

  // The level manager's path: the same verdict and the same record.
  const eng::SceneObject* spawned = h.level->SpawnEntityByJson(Entity(tag, text));
  if ((spawned != nullptr) != accepted) __builtin_trap();
  if (spawned && WriteRecord(*spawned) != written) __builtin_trap();

  h.level->DestroyEntities();       // every copy above is a tagged entity under the level
  h.scene->Frame(1 / 60.f, false);  // frees what was destroyed
  return 0;
}
