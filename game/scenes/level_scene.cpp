#include "game/scenes/level_scene.h"

#include "engine/core/scene.h"
#include "engine/net/network_system.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/floor_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_shape.h"
#include "engine/render/tilemap_renderer.h"
#include "engine/tilemap/tilemap.h"
#include "game/actors/boss_controller.h"
#include "game/actors/checkpoint.h"
#include "game/actors/gate.h"
#include "game/actors/key.h"
#include "game/actors/power_up.h"
#include "game/actors/spawn_point.h"
#include "game/actors/tank_controller.h"
#include "game/base/attract_mode.h"
#include "game/base/game_data.h"
#include "game/controls/touch_controls.h"
#include "game/flow/attract_play.h"
#include "game/flow/game_manager.h"
#include "game/flow/ui_controller.h"
#include "game/generation/coop_difficulty.h"
#include "game/generation/level_generator.h"
#include "game/level/level_manager.h"
#include "game/multiplayer/lobby_manager.h"
#include "game/navigation/nav_mesh.h"
#include "game/scenes/actor_templates.h"
#include "game/scenes/level_interface.h"
#include "game/scenes/overview_camera.h"
#include "game/support/game_art.h"
#include "game/support/pool_object.h"
#include "game/support/pool_setup.h"
#include "game/support/sound_recipes.h"

namespace game {

namespace {

constexpr int kWallTile = 1;
constexpr eng::Color kWallColor{0.36f, 0.38f, 0.42f, 1};

// The pools of the level scene, one per pooled template.
void AddPools(eng::SceneObject& object, const LevelManager& level) {
  object.Add<PoolSetup>().pools = ActorPools(object.GetScene(), level);
}

// The navigation graph entity; the tanks, pickups, key, gate, checkpoint and spawn point come
// with the actor templates.
void RegisterEntityTemplates(eng::TemplateSet& t, LevelManager& level) {
  level.navMeshTemplate = &t.Register(templates::kNavMesh, [](eng::SceneObject& o) {
    o.SetTag("NavMesh");
    o.Add<NavMesh>();
  });
  level.records.Add<NavMesh>({"NavMesh"});
}

void AddViewing(eng::Scene& scene, eng::SceneObject& grid, GameManager* manager) {
  grid.Add<eng::TilemapRenderer>().wallFace = Picture::WallBlock;
  auto& floor = scene.CreateObject("Floor").Add<eng::FloorRenderer>();
  floor.shape = Picture::Floor;
  floor.coveredBy = grid.GetRef();
  eng::SceneObject& camera = scene.CreateObject("LoadingCamera");
  camera.SetPosition(eng::Vec3{0, 0, -10});
  auto& cam = camera.Add<eng::Camera>();
  cam.depth = -10;  // a player's camera takes over
  camera.Add<OverviewCamera>();
  if (manager) manager->loadingCamera = camera.GetRef();
}

// The match's session and lobby announcer. With a lobby address both stay on that address.
void AddNetwork(eng::Scene& scene, const LevelSceneOptions& options, GameManager* manager) {
  eng::NetworkSession* session = eng::NetworkSystem::SessionOf(scene);
  const int maxPlayers = manager ? manager->maxPlayers : 4;
  // The session keeps one slot more than this, so that a player too many can connect and be
  // refused by the match flow rather than by the transport.
  session->Config().maxRemoteClients = maxPlayers - 1;
  session->SetPlayerTemplate(templates::kPlayerTank);
  auto& lobby = scene.CreateObject("LobbyManager").Add<LobbyManager>();
  if (!options.lobbyAddress.empty()) {
    session->Config().listenAddress = options.lobbyAddress;
    lobby.broadcastAddress = options.lobbyAddress;
    lobby.listenAddress = options.lobbyAddress;
    lobby.interfaces = [address = options.lobbyAddress] {
      return std::vector<eng::LocalAddress>{{address, "lo"}};
    };
  }
  if (manager) {
    manager->matchPort = options.matchPort;
    manager->autoStartPlayers = options.autoStartPlayers;
  }
}

}  // namespace

void BuildLevelScene(eng::Scene& scene, const LevelSceneOptions& options) {
  RegisterGameArt();
  RegisterGameSounds();
  // Walls collide: the scene needs its physics world before the tile map is made. The app's
  // scene set-up usually brings one; a scene made by hand gets it here.
  if (!eng::PhysicsWorld::Of(scene)) scene.AddSystem<eng::PhysicsWorld>(scene);
  // The session comes before the game manager, whose file transfer registers with it.
  const bool network = options.gameFlow && GameData::isMultiplayer;
  if (network && !eng::NetworkSystem::SessionOf(scene))
    scene.AddSystem<eng::NetworkSystem>(scene, options.netClock);
  scene.BeginBuild();
  // The pools come first: they are built when their object is created, before anything else.
  eng::SceneObject& poolObject = scene.CreateObject("PoolSetup");
  eng::SceneObject& grid = scene.CreateObject("Grid");
  auto& tilemap = grid.Add<eng::Tilemap>();
  tilemap.cellSize = 1.0f;
  tilemap.origin = {0, 0};
  tilemap.DefineTile(kWallTile, eng::TileInfo{true, kWallColor, -1});

  eng::SceneObject& levelObject = scene.CreateObject("LevelManager");
  auto& level = levelObject.Add<LevelManager>();
  level.wallTile = kWallTile;
  level.tilemap = tilemap.RefTo(&tilemap);
  level.propsParent = scene.CreateObject("Props", &levelObject).GetRef();
  level.entitiesParent = scene.CreateObject("Entities", &levelObject).GetRef();
  ActorTemplateOptions actors;
  actors.autopilot = options.autopilot;
  actors.networked = GameData::isMultiplayer;
  RegisterActorTemplates(scene, level, actors);
  RegisterEntityTemplates(scene.Templates(), level);
  if (options.pools) AddPools(poolObject, level);

  GameManager* manager = nullptr;
  if (options.gameFlow) {
    manager = &scene.CreateObject("GameManager").Add<GameManager>();
    manager->startLevelFile = options.levelFile;
    manager->coopDifficulties = DefaultCoopDifficulties();
    if (network && GameData::gamemode == GameData::GameMode::COOPERATIVE)
      scene.CreateObject("LevelGenerator").Add<LevelGenerator>();
    BuildLevelInterface(scene, scene.CreateObject("UIController").Add<UIController>());
    BuildTouchControls(scene);
    if (AttractMode::Active() && !network) scene.CreateObject("AttractPlay").Add<AttractPlay>();
  }
  if (network) AddNetwork(scene, options, manager);
  AddViewing(scene, grid, manager);
  scene.EndBuild();
}

}  // namespace game
