// A run of a level file (--level-file): Retry plays the file again, Next level ends the run in
// the menu, and a win keeps its coins but writes no story record (the file is no story level).
#include <fstream>

#include "engine/core/scene_runner.h"
#include "game/actors/checkpoint.h"
#include "game/actors/player_controller.h"
#include "interface_fixture.h"

namespace game::testing {
namespace {

// A 7x3 room with the player at its left end and the checkpoint at its right end.
const char* kFileLevel =
    R"({"size":{"x":7,"y":3},"offset":{"x":0,"y":0,"z":0},"tiles":["WWWWWWW","WEEEEEW","WWWWWWW"],)"
    R"("entities":[{"tag":"Player","position":{"x":1.5,"y":1.5,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":1},"data":"False,False,False,False,"},)"
    R"({"tag":"Checkpoint","position":{"x":5.5,"y":1.5,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":1}}]})";

class LevelFileRun : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    path_ = std::filesystem::temp_directory_path() /
            ("tanks_level_file_" + std::to_string(::getpid()) + ".json");
    std::ofstream(path_) << kFileLevel;
    store->SetInt("LastLevel", 4);
    store->SetInt("HighScore_1", 100);
    store->SetInt("CoinCount", 30);
    GameData::LoadProgress();
    runner = std::make_unique<eng::SceneRunner>(services);
    runner->RegisterScene("MainMenu", [](eng::Scene&) {});
    const std::string file = path_.string();
    runner->RegisterScene("LevelLoader", [file](eng::Scene& s) {
      LevelSceneOptions o;
      o.levelFile = file;
      BuildLevelScene(s, o);
    });
    runner->LoadScene("LevelLoader");
    Run(3);
    level = runner->Current()->Find<LevelManager>();
    ui = runner->Current()->Find<UIController>();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->size, (Vector2Int{7, 3})) << "the file is loaded, not story level 1";
  }
  void TearDown() override {
    runner.reset();
    std::filesystem::remove(path_);
    InterfaceTest::TearDown();
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) runner->Frame(1 / 60.f, false);
  }
  // Drives the player onto the checkpoint with `score` points.
  void Win(int score) {
    eng::Scene& s = *runner->Current();
    auto* player = s.Find<PlayerController>();
    auto* checkpoint = s.Find<Checkpoint>();
    ASSERT_TRUE(player && checkpoint);
    // As kills would have scored it.
    GameData::currentScore = score;
    GameData::maxScore = std::max(GameData::maxScore, score);
    player->Object().SetPosition(checkpoint->Object().Position());
    for (int i = 0; i < 30 && ui->CurrentMenu() != Menu::COMPLETE; ++i) Run(1);
    ASSERT_EQ(ui->CurrentMenu(), Menu::COMPLETE);
    Run(3);
  }
  std::unique_ptr<eng::SceneRunner> runner;

 private:
  std::filesystem::path path_;
};

TEST_F(LevelFileRun, AWinKeepsItsCoinsAndWritesNoStoryRecord) {
  Win(400);
  EXPECT_EQ(store->GetInt("CoinCount", -1), 30 + 40);
  EXPECT_EQ(store->GetInt("LastLevel", -1), 4);
  EXPECT_EQ(store->GetInt("HighScore_1", -1), 100);
  EXPECT_EQ(GameData::currentLevel, 1);
}

TEST_F(LevelFileRun, RetryPlaysTheFileAgain) {
  int reloads = 0;
  level->OnLevelLoaded.Subscribe([&] { ++reloads; });
  level->SetTile({3, 1}, LevelManager::TileType::LAVA);  // a change the reload must undo
  ui->SetMenu(Menu::RETRY);
  ui->OnRetryPress();
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(level->size, (Vector2Int{7, 3}));
  EXPECT_EQ(level->GetTile(3, 1), LevelManager::TileType::EMPTY);
  EXPECT_EQ(runner->Current()->FindAllWithTag("Checkpoint").size(), 1u);
}

TEST_F(LevelFileRun, NextLevelEndsTheRunInTheMenu) {
  Win(0);
  ui->OnNextLevelPress();
  Run(1);
  EXPECT_EQ(runner->Current()->Name(), "MainMenu");
  EXPECT_EQ(GameData::currentLevel, 1);
  EXPECT_EQ(store->GetInt("LastLevel", -1), 4);
  // The menu's next start plays the story again.
  runner->RegisterScene("LevelLoader", [](eng::Scene& s) { BuildLevelScene(s, {}); });
  runner->LoadScene("LevelLoader");
  Run(3);
  auto* story = runner->Current()->Find<LevelManager>();
  ASSERT_NE(story, nullptr);
  EXPECT_NE(story->size, (Vector2Int{7, 3})) << "story level 1 again";
  EXPECT_GT(story->size.x, 0);
}

}  // namespace
}  // namespace game::testing
