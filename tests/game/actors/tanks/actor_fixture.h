#pragma once
// A headless level scene with the game flow, built by the real level scene builder from a level
// text written to a scratch folder; the shipped assets (skins) and a scratch settings store, with
// GameData bound to them (the shared harness in tests/support).
// Frames run at a fixed 1/60 s; the input service takes key presses from the test.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/math/angles.h"
#include "engine/physics/body.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "game/actors/bullet.h"
#include "game/actors/enemy_controller.h"
#include "game/actors/player_controller.h"
#include "game/actors/tank_controller.h"
#include "game/base/game_data.h"
#include "game/flow/game_manager.h"
#include "game/flow/ui_controller.h"
#include "game/level/level_manager.h"
#include "game/scenes/level_scene.h"
#include "game/support/pool_manager.h"
#include "tests/support/game_harness.h"
#include "tests/support/headless_services.h"

namespace game::testing {

// One entity of a level text.
inline std::string Entity(const char* tag, float x, float y, float degrees = 0,
                          const char* data = "False,False,False,False,") {
  const float half = degrees * 0.5f * 0.017453292f;
  return std::string("{\"tag\":\"") + tag + "\",\"position\":{\"x\":" + std::to_string(x) +
         ",\"y\":" + std::to_string(y) +
         ",\"z\":0},\"rotation\":{\"x\":0,\"y\":0,\"z\":" + std::to_string(std::sin(half)) +
         ",\"w\":" + std::to_string(std::cos(half)) + "},\"data\":\"" + data + "\"}";
}

// A level text from tile rows (bottom row first) and entities.
inline std::string Level(std::vector<std::string> rows, std::vector<std::string> entities = {}) {
  const std::size_t w = rows.empty() ? 0 : rows[0].size();
  std::string text = "{\"size\":{\"x\":" + std::to_string(w) +
                     ",\"y\":" + std::to_string(rows.size()) +
                     "},\"offset\":{\"x\":0,\"y\":0,\"z\":0},\"tiles\":[";
  for (std::size_t i = 0; i < rows.size(); ++i) text += (i ? ",\"" : "\"") + rows[i] + "\"";
  text += "],\"entities\":[";
  for (std::size_t i = 0; i < entities.size(); ++i) text += (i ? "," : "") + entities[i];
  return text + "]}";
}

// An open room of `w` x `h` cells inside walls.
inline std::vector<std::string> Room(int w, int h) {
  std::vector<std::string> rows;
  for (int y = 0; y < h; ++y) {
    std::string row(static_cast<std::size_t>(w), 'E');
    if (y == 0 || y == h - 1) row.assign(static_cast<std::size_t>(w), 'W');
    row.front() = 'W';
    row.back() = 'W';
    rows.push_back(row);
  }
  return rows;
}

class ActorScene {
 public:
  static constexpr float kFrame = harness::HeadlessLevel::kFrame;

  // What a case needs of the level scene: the whole game (its flow and interface, settings and
  // progress bound to GameData, the story mode), or the level alone (walls, entities, tanks,
  // bullets and their pools) with GameData left as it is.
  enum class Needs { Game, LevelOnly };

  explicit ActorScene(const std::string& levelText,
                      GameData::GameMode mode = GameData::GameMode::SINGLE)
      : ActorScene(levelText, Needs::Game, mode) {}
  ActorScene(const std::string& levelText, Needs needs,
             GameData::GameMode mode = GameData::GameMode::SINGLE)
      : env(PartsFor(needs)), world(env.services, StartLevel(levelText, needs)) {
    level = world.level;
    game = scene->Find<GameManager>();
    ui = scene->Find<UIController>();
    if (needs == Needs::LevelOnly) {
      // Its tanks start in the first frame.
      level->LoadFromString(levelText);
      Frame(1);
      return;
    }
    // The level loads in the first frame, its tanks start in the second.
    Frame(2);
    GameData::gamemode = mode;
  }
  ~ActorScene() {
    scene.reset();
    PoolManager::Clear();
    PlayerController::showInterstitialAdHook = nullptr;
  }
  ActorScene(const ActorScene&) = delete;
  ActorScene& operator=(const ActorScene&) = delete;

  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) {
      if (!enemiesDrive) HoldEnemies();
      input.BeginFrame();
      scene->Frame(kFrame, false);
    }
  }
  void Seconds(float s) { Frame(static_cast<int>(s / kFrame + 0.5f)); }

  // Enemy tanks here are targets and props of the cases, standing where they were put: their
  // drivers stay switched off (also those made later by spawn points) until a test lets them
  // drive. The enemy's own tests do.
  void LetEnemiesDrive() {
    enemiesDrive = true;
    for (auto* e : scene->FindAll<EnemyController>(true)) e->SetEnabled(true);
  }
  void HoldEnemies() {
    for (auto* e : scene->FindAll<EnemyController>(true)) e->SetEnabled(false);
  }

  std::vector<TankController*> Tanks(const char* tag) const {
    std::vector<TankController*> out;
    for (auto* t : scene->FindAll<TankController>(true))
      if (t->Object().CompareTag(tag)) out.push_back(t);
    return out;
  }
  TankController* Player() const {
    auto all = Tanks("Player");
    return all.empty() ? nullptr : all.front();
  }
  TankController* Enemy(std::size_t i = 0) const {
    auto all = Tanks("Enemy");
    return i < all.size() ? all[i] : nullptr;
  }
  // Bullets in flight.
  std::vector<Bullet*> Bullets() const { return scene->FindAll<Bullet>(); }
  int ActiveCopies(const char* pool) const {
    int n = 0;
    for (auto& part : PoolManager::pools())
      if (part.name == pool && part.ferula)
        for (auto& ref : part.ferula->objects())
          if (ref && ref->Object().ActiveSelf()) ++n;
    return n;
  }
  // Moves a tank (its body follows before the next step) and stops it.
  static void Place(TankController& tank, eng::Vec2 at, float degrees = 0) {
    tank.Object().SetPosition(eng::Vec3(at, 0));
    tank.Object().SetRotation(degrees);
  }
  // A bullet from the pool, fired by `creator` from `at` with `velocity`.
  Bullet* Fire(TankController& creator, eng::Vec2 at, eng::Vec2 velocity) {
    eng::SceneObject* o = PoolManager::GetObject("Bullet", eng::Vec3(at, 0), 0);
    if (!o) return nullptr;
    auto* b = o->Get<Bullet>();
    b->creator = creator.Object().GetRef();
    b->SetColor(creator.skin.baseColor);
    b->isExplode = false;
    b->Launch(velocity);
    return b;
  }

  harness::HeadlessServices env;
  std::optional<harness::GameDataScope> data;
  harness::HeadlessLevel world;
  // Short names for the cases.
  const std::filesystem::path& root = env.scratch.Path();
  eng::Time& time = world.time;
  eng::Services& services = env.services;
  eng::Resources& resources = env.resources;
  eng::SettingsStore* store = &env.store;
  eng::Input& input = env.input;
  std::unique_ptr<eng::Scene>& scene = world.scene;
  LevelManager* level = nullptr;
  GameManager* game = nullptr;
  UIController* ui = nullptr;
  bool enemiesDrive = false;

 private:
  static harness::ServiceParts PartsFor(Needs needs) {
    harness::ServiceParts parts;
    parts.store = needs == Needs::Game;
    return parts;
  }
  LevelSceneOptions StartLevel(const std::string& levelText, Needs needs) {
    LevelSceneOptions options;
    if (needs == Needs::LevelOnly) {
      options.gameFlow = false;
      return options;
    }
    data.emplace(env.store, env.resources);
    // A story level loads at the scene's start; the mode under test applies from then on.
    GameData::gamemode = GameData::GameMode::SINGLE;
    GameData::isMultiplayer = false;
    options.levelFile = env.scratch.Write("level.json", levelText);
    return options;
  }
};

}  // namespace game::testing
