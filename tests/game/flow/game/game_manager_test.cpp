// GameManager in a real headless level scene: the scene start, the reset on every level load,
// real-time play counting, the pause, explosions and leaving.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_runner.h"
#include "game/flow/game_manager.h"
#include "game/flow/ui_controller.h"
#include "game/level/level_manager.h"
#include "game/scenes/level_scene.h"
#include "game/support/pool_manager.h"

namespace game {
namespace {

using Menu = UIController::MenuTypes;

// The tiles hold one string per row, each as long as size.x. This level is 3 by 1 and level_2
// below is 2 by 2, so the size alone tells a test which of them was loaded.
const char* kLevel = R"({"size":{"x":3,"y":1},"offset":{"x":0,"y":0,"z":0},"tiles":["WBW"],
  "entities":[{"tag":"Player","position":{"x":1.5,"y":0.5,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":1},"data":"False,False,False,False,"}]})";

// A game manager whose match-flow hooks are seen from the test.
class ProbeGameManager : public GameManager {
 public:
  bool host = false;
  int requests = 0;
  eng::Vec2 requestedAt;
  int stops = 0;
  int* stopsSeen = nullptr;  // outlives the scene
  int setUps = 0;

 protected:
  // None of these overrides calls the base class, so a multiplayer test counts calls without
  // touching the network.
  void MP_SetUp() override { ++setUps; }
  void MP_SendExplosionRequest(eng::Vec2 at, eng::SceneObject*) override {
    ++requests;
    requestedAt = at;
  }
  void MP_StopNetwork() override {
    ++stops;
    // The stops member dies with the manager, so a test that closes the scene reads this outside
    // counter instead.
    if (stopsSeen) ++*stopsSeen;
  }
  bool MP_IsHost() const override { return host; }
};

// A level scene with its manager and UI, built but not yet started. The manager picks its level in
// the first Frame, so a test sets currentLevel, gamemode and isMultiplayer between the constructor
// and that call.
class LevelSceneWithGameFlow : public testing::BoundGameData {
 public:
  explicit LevelSceneWithGameFlow(bool probe = false) {
    Write("Levels/level_1.json", kLevel);
    Write(
        "Levels/level_2.json",
        R"({"size":{"x":2,"y":2},"offset":{"x":0,"y":0,"z":0},"tiles":["WW","WW"],"entities":[]})");
    services.Set(resources.get());
    services.Set(store.get());
    scene = std::make_unique<eng::Scene>("LevelLoader", time, services);
    LevelSceneOptions options;
    // With a probe, the builder leaves out its own game flow, and the probe and a UIController are
    // added by hand below. Otherwise the scene would hold two managers and Find could return the
    // wrong one.
    options.gameFlow = !probe;
    BuildLevelScene(*scene, options);
    if (probe) {
      scene->CreateObject("GameManager").Add<ProbeGameManager>();
      scene->CreateObject("UIController").Add<UIController>();
    }
    level = scene->Find<LevelManager>();
    manager = scene->Find<GameManager>();
    ui = scene->Find<UIController>();
    // Subscribed before the first frame, so the load done by the scene start is counted as well.
    level->OnLevelLoaded.Subscribe([this] { ++loaded; });
  }
  // The scene goes first, while the time, the services and the base's store and resources it works
  // with still exist. The three raw pointers point into it and are not valid after this.
  ~LevelSceneWithGameFlow() { scene.reset(); }
  void Frame(int n = 1, float seconds = 1 / 60.f) {
    for (int i = 0; i < n; ++i) scene->Frame(seconds, false);
  }

  eng::Time time;
  eng::Services services;
  std::unique_ptr<eng::Scene> scene;
  LevelManager* level = nullptr;
  GameManager* manager = nullptr;
  UIController* ui = nullptr;
  int loaded = 0;
};

TEST(GameManagerStart, LoadsTheStoryLevelOfTheCurrentLevelNumber) {
  LevelSceneWithGameFlow s;
  GameData::currentLevel = 2;
  s.Frame();
  EXPECT_EQ(s.loaded, 1);
  EXPECT_EQ(s.level->size, (Vector2Int{2, 2}));
  EXPECT_EQ(s.manager->level, s.level);
  EXPECT_EQ(s.manager->ui, s.ui);
}

// There is no level_17.json in the scratch folder. The failed load raises no OnLevelLoaded, and
// the extra frames would reveal a later attempt.
TEST(GameManagerStart, AMissingStoryLevelLeavesTheGridEmpty) {
  LevelSceneWithGameFlow s;
  GameData::currentLevel = 17;
  s.Frame(3);
  EXPECT_EQ(s.loaded, 0);
  EXPECT_EQ(s.level->size, (Vector2Int{0, 0}));
}

// Both fields are set before the first frame because the start chooses between the story and the
// match there. The cast is valid only because the fixture was built with the probe.
TEST(GameManagerStart, AMultiplayerGameClearsTheGridAndHandsOverToTheMatchFlow) {
  LevelSceneWithGameFlow s(/*probe=*/true);
  GameData::gamemode = GameData::GameMode::DEATHMATCH;
  GameData::isMultiplayer = true;
  s.Frame();
  EXPECT_EQ(s.loaded, 0);
  EXPECT_EQ(static_cast<ProbeGameManager*>(s.manager)->setUps, 1);
}

TEST(GameManagerStart, WithoutTheMatchFlowAMultiplayerStartFailsWithALogLine) {
  LevelSceneWithGameFlow s;
  GameData::gamemode = GameData::GameMode::COOPERATIVE;
  GameData::isMultiplayer = true;
  eng::LogCapture log;
  s.Frame();
  EXPECT_TRUE(log.Contains("multiplayer"));
}

// The manager resets the run when OnLevelLoaded is raised, so the first start and a retry take the
// same path. currentLevel is still 1, which is why HighScore_1 supplies the 300.
TEST(GameManagerLevelLoaded, ResetsTheRunAndReloadsTheStoredHighScore) {
  LevelSceneWithGameFlow s;
  s.store->SetInt("HighScore_1", 300);
  GameData::currentScore = 500;
  GameData::isNewRecord = true;
  s.time.timeScale = 0.5f;
  s.Frame();
  ASSERT_EQ(s.loaded, 1);
  EXPECT_EQ(GameData::currentScore, 0);
  EXPECT_FALSE(GameData::isNewRecord);
  EXPECT_EQ(GameData::maxScore, 300);
  EXPECT_EQ(s.time.timeScale, 1);

  // A retry after a run that set a record and froze the game.
  GameData::currentScore = 800;
  // This record is only in memory. The reload reads the store again and maxScore drops from 800 to
  // 300, so a record has to be saved before the level is loaded again.
  GameData::maxScore = 800;
  GameData::isNewRecord = true;
  s.manager->isGameEnd = true;
  s.manager->TogglePause();
  ASSERT_EQ(s.time.timeScale, 0);
  // Load raises the event before it returns; no frame runs between this call and the checks.
  ASSERT_TRUE(s.level->Load(1));
  EXPECT_EQ(GameData::currentScore, 0);
  EXPECT_FALSE(GameData::isNewRecord);
  EXPECT_EQ(GameData::maxScore, 300);
  EXPECT_FALSE(s.manager->isGameEnd);
  EXPECT_FALSE(s.manager->isPaused);
  EXPECT_EQ(s.time.timeScale, 1);
}

TEST(GameManagerPause, AStoryPauseFreezesTimeAndShowsThePauseMenu) {
  LevelSceneWithGameFlow s;
  s.Frame();
  s.manager->TogglePause();
  EXPECT_TRUE(s.manager->isPaused);
  EXPECT_EQ(s.time.timeScale, 0);
  EXPECT_EQ(s.ui->CurrentMenu(), Menu::PAUSE);
  s.manager->TogglePause();
  EXPECT_FALSE(s.manager->isPaused);
  EXPECT_EQ(s.time.timeScale, 1);
  EXPECT_EQ(s.ui->CurrentMenu(), Menu::MAIN);
}

TEST(GameManagerPause, AMultiplayerPauseKeepsTheGameRunning) {
  LevelSceneWithGameFlow s(/*probe=*/true);
  s.Frame();
  // Set after the first frame, since an earlier value would send the start into the match flow
  // instead of loading the level.
  GameData::isMultiplayer = true;
  s.manager->TogglePause();
  EXPECT_TRUE(s.manager->isPaused);
  EXPECT_EQ(s.time.timeScale, 1);
  EXPECT_EQ(s.ui->CurrentMenu(), Menu::PAUSE);
}

// Play time counts unscaled seconds: 30 frames of 0.05 s add 1.5 to the 10 set after the first
// frame, while the paused deltaTime is 0. The tolerance covers the rounding of 30 float additions.
TEST(GameManagerPlayTime, GrowsByRealSecondsWhilePaused) {
  LevelSceneWithGameFlow s;
  s.Frame();
  GameData::gameTime = 10;
  s.manager->TogglePause();
  s.Frame(30, 0.05f);
  EXPECT_NEAR(GameData::gameTime, 11.5f, 1e-3f);
  EXPECT_EQ(s.time.deltaTime, 0);
}

// The caller gives only x and y; the manager adds the fixed z of -0.75. GetLastObject finds the
// object the pool handed out last under that name.
TEST(GameManagerExplosion, ComesFromTheExplosionPoolBelowTheTilePlane) {
  LevelSceneWithGameFlow s;
  s.Frame();
  s.manager->MakeExplosion({3, 4}, nullptr);
  eng::SceneObject* explosion = PoolManager::GetLastObject("Explode");
  ASSERT_NE(explosion, nullptr);
  EXPECT_TRUE(explosion->ActiveInHierarchy());
  EXPECT_EQ(explosion->Position(), (eng::Vec3{3, 4, -0.75f}));
}

// The same call takes two paths. As a client it sends one request and leaves the pool alone; once
// host is true it takes the explosion from the pool and the request count stays at 1.
TEST(GameManagerExplosion, AClientOnlySendsTheRequestToTheHost) {
  LevelSceneWithGameFlow s(/*probe=*/true);
  s.Frame();
  GameData::isMultiplayer = true;
  auto* probe = static_cast<ProbeGameManager*>(s.manager);
  s.manager->MakeExplosion({5, 6}, nullptr);
  EXPECT_EQ(probe->requests, 1);
  EXPECT_EQ(probe->requestedAt, (eng::Vec2{5, 6}));
  EXPECT_EQ(PoolManager::GetLastObject("Explode"), nullptr);  // nothing handed out
  probe->host = true;
  s.manager->MakeExplosion({5, 6}, nullptr);
  EXPECT_EQ(probe->requests, 1);
  EXPECT_NE(PoolManager::GetLastObject("Explode"), nullptr);
}

// No UIController is added to this scene, so the manager has to start and close without one.
TEST(GameManagerLeaving, DisconnectsOnlyAMultiplayerGameAtQuitAndWhenTheSceneCloses) {
  testing::BoundGameData g;
  g.Write("Levels/level_1.json", kLevel);
  eng::Services services;
  services.Set(g.resources.get());
  eng::SceneRunner runner(services);
  int stops = 0;
  runner.RegisterScene("LevelLoader", [&](eng::Scene& scene) {
    LevelSceneOptions options;
    options.gameFlow = false;
    BuildLevelScene(scene, options);
    scene.CreateObject("GameManager").Add<ProbeGameManager>().stopsSeen = &stops;
  });
  runner.RegisterScene("Other", [](eng::Scene&) {});
  ASSERT_TRUE(runner.LoadScene("LevelLoader"));
  runner.Frame(1 / 60.f, false);
  runner.OnQuit.Raise();
  EXPECT_EQ(stops, 0);  // a story level has nothing to leave
  // Switched on after the story level has started, so only the leaving code sees a multiplayer
  // game. The same manager then stops the network at quit and again when its scene closes, so
  // MP_StopNetwork has to cope with a second call.
  GameData::isMultiplayer = true;
  runner.OnQuit.Raise();
  EXPECT_EQ(stops, 1);
  runner.LoadScene("Other");
  EXPECT_EQ(stops, 2);  // leaving the scene leaves the match
  runner.OnQuit.Raise();
  EXPECT_EQ(stops, 2);  // the closed scene's manager no longer listens
}

}  // namespace
}  // namespace game
