#include "game/scenes/level_scene.h"

#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/tilemap/tilemap.h"
#include "game/actors/boss_controller.h"
#include "game/actors/checkpoint.h"
#include "game/actors/gate.h"
#include "game/actors/key.h"
#include "game/actors/power_up.h"
#include "game/actors/spawn_point.h"
#include "game/actors/tank_controller.h"
#include "game/core/game_manager.h"
#include "game/core/ui_controller.h"
#include "game/level/level_manager.h"
#include "game/navigation/nav_mesh.h"
#include "game/support/pool_object.h"
#include "game/support/pool_setup.h"

namespace game {

namespace {

constexpr int kWallTile = 1;

// Pooled effects: poolable placeholders until bullets, explosions and sounds are built.
void RegisterEffectTemplates(eng::TemplateSet& t, LevelManager& level) {
  auto pooled = [&t](const char* name) {
    return &t.Register(name, [](eng::SceneObject& o) { o.Add<PoolObject>(); });
  };
  level.bulletTemplate = pooled(templates::kBullet);
  level.bulletHitTemplate = pooled(templates::kBulletHit);
  level.soundTemplate = pooled(templates::kSound);
  level.explosionTemplate = pooled(templates::kExplosion);
}

// The pools of the level scene, one per pooled template.
void AddPools(eng::SceneObject& object, const LevelManager& level) {
  auto& setup = object.Add<PoolSetup>();
  auto pool = [&setup](const eng::ObjectTemplate* t, int count) {
    PoolPart part;
    part.name = t->name;
    part.templ = t;
    part.count = count;
    setup.pools.push_back(std::move(part));
  };
  pool(level.bulletTemplate, 32);
  pool(level.bulletHitTemplate, 16);
  pool(level.soundTemplate, 16);
  pool(level.explosionTemplate, 8);
}

// Entities carry the tag the level document names them by and the class that reads their record.
template <class B>
const eng::ObjectTemplate* Entity(eng::TemplateSet& t, const char* name, const char* tag) {
  return &t.Register(name, [tag](eng::SceneObject& o) {
    o.SetTag(tag);
    o.Add<B>();
  });
}

void RegisterEntityTemplates(eng::TemplateSet& t, LevelManager& level) {
  level.playerTankTemplate = Entity<TankController>(t, templates::kPlayerTank, "Player");
  level.enemyTankTemplate = Entity<TankController>(t, templates::kEnemyTank, "Enemy");
  level.checkpointTemplate = Entity<Checkpoint>(t, templates::kCheckpoint, "Checkpoint");
  level.powerUpTemplate = Entity<PowerUp>(t, templates::kPowerUp, "PowerUp");
  level.keyTemplate = Entity<Key>(t, templates::kKey, "Key");
  level.bossTankTemplate = Entity<BossController>(t, templates::kBossTank, "Boss");
  level.navMeshTemplate = Entity<NavMesh>(t, templates::kNavMesh, "NavMesh");
  level.spawnPointTemplate = Entity<SpawnPoint>(t, templates::kSpawnPoint, "Respawn");
}

// Props carry the tag "Prop", so that each rebuild and each clear removes the copies.
void RegisterPropTemplates(eng::TemplateSet& t, LevelManager& level) {
  auto prop = [&t](const char* name) {
    return &t.Register(name, [](eng::SceneObject& o) { o.SetTag("Prop"); });
  };
  level.barrelTemplate = prop(templates::kBarrel);
  level.spikeTemplate = prop(templates::kSpike);
  level.spikeWallTemplate = prop(templates::kSpikeWall);
  level.lavaTemplate = prop(templates::kLava);
  level.gateTemplate = &t.Register(templates::kGate, [](eng::SceneObject& o) {
    o.SetTag("Prop");
    o.Add<Gate>();
  });
  level.ricochetWallTemplate = prop(templates::kRicochetWall);
}

}  // namespace

void BuildLevelScene(eng::Scene& scene, const LevelSceneOptions& options) {
  // Walls collide: the scene needs its physics world before the tile map is made. The app's
  // scene set-up usually brings one; a scene made by hand gets it here.
  if (!eng::PhysicsWorld::Of(scene)) scene.AddSystem<eng::PhysicsWorld>(scene);
  scene.BeginBuild();
  // The pools come first: they are built when their object is created, before anything else.
  eng::SceneObject& poolObject = scene.CreateObject("PoolSetup");
  eng::SceneObject& grid = scene.CreateObject("Grid");
  auto& tilemap = grid.Add<eng::Tilemap>();
  tilemap.cellSize = 1.0f;
  tilemap.origin = {0, 0};
  tilemap.DefineTile(kWallTile, eng::TileInfo{true, eng::Color{0.36f, 0.38f, 0.42f, 1}, -1});

  eng::SceneObject& levelObject = scene.CreateObject("LevelManager");
  auto& level = levelObject.Add<LevelManager>();
  level.wallTile = kWallTile;
  level.tilemap = tilemap.RefTo(&tilemap);
  level.propsParent = scene.CreateObject("Props", &levelObject).GetRef();
  level.entitiesParent = scene.CreateObject("Entities", &levelObject).GetRef();
  RegisterEffectTemplates(scene.Templates(), level);
  RegisterEntityTemplates(scene.Templates(), level);
  RegisterPropTemplates(scene.Templates(), level);
  AddPools(poolObject, level);

  if (options.gameFlow) {
    auto& manager = scene.CreateObject("GameManager").Add<GameManager>();
    manager.startLevelFile = options.levelFile;
    scene.CreateObject("UIController").Add<UIController>();
  }
  scene.EndBuild();
}

}  // namespace game
