// What the app calls: the scenes registered, the first scene chosen from the launch options,
// the start of a story level or a level file, and the exit status.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/core/log.h"
#include "engine/core/scene_runner.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/actors/tank_controller.h"
#include "game/base/game_outcome.h"
#include "game/base/language_choice.h"
#include "game/base/localization.h"
#include "game/flow/menu_main.h"
#include "game/flow/ui_controller.h"
#include "game/level/level_manager.h"
#include "game/multiplayer/lobby_manager.h"
#include "game/scenes/game_setup.h"

namespace game {
namespace {

class App : public testing::Scratch {
 public:
  App() : resources(TANKS_SOURCE_DIR "/assets"), store(Data()), runner(services) {
    services.Set(&resources);
    services.Set(&store);
  }
  void Start(const LaunchOptions& options) {
    RegisterScenes(runner, options);
    ASSERT_TRUE(runner.LoadScene(FirstScene(options)));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runner.Frame(1 / 60.f, false);
  }
  LevelManager* Level() const { return runner.Current()->Find<LevelManager>(); }

  eng::Resources resources;
  eng::SettingsStore store;
  eng::Services services;
  eng::SceneRunner runner;
};

TEST(GameSetup, WithoutOptionsTheMenuOpensAndItsFirstLevelButtonStartsStoryLevelOne) {
  App app;
  LaunchOptions options;
  EXPECT_EQ(FirstScene(options), "MainMenu");
  app.Start(options);
  app.Frames(3);
  ASSERT_EQ(app.runner.Current()->Name(), "MainMenu") << "the menu waits for the player";
  EXPECT_EQ(GameData::nickname, "Player");  // the settings were loaded
  MainMenu* menu = app.runner.Current()->Find<MainMenu>();
  ASSERT_NE(menu, nullptr);
  // Without a window the lobby listener keeps to loopback.
  EXPECT_EQ(app.runner.Current()->Find<LobbyManager>()->listenAddress, "127.0.0.1");
  menu->OnPlayClick();
  auto* button = dynamic_cast<eng::ui::Button*>(menu->Level[0]->Parent());
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->Interactable());
  // Outside a frame the load happens at once, so the handler is called as the button would.
  menu->OnChoiseLevel(1);
  app.Frames(1);
  ASSERT_EQ(app.runner.Current()->Name(), "LevelLoader");
  app.Frames(1);
  EXPECT_EQ(GameData::currentLevel, 1);
  EXPECT_GT(app.Level()->size.x, 0);
  EXPECT_EQ(app.runner.Current()->FindAllWithTag("Player").size(), 1u);
}

TEST(GameSetup, TheLevelOptionOpensThatStoryLevel) {
  App app;
  LaunchOptions options;
  options.level = 3;
  EXPECT_EQ(FirstScene(options), "LevelLoader");
  app.Start(options);
  app.Frames(1);
  EXPECT_EQ(GameData::currentLevel, 3);
  eng::Resources& r = app.resources;
  const auto text = r.LoadText("Levels/level_3");
  ASSERT_TRUE(text);
  EXPECT_EQ(app.Level()->size.x, eng::json::Parse(*text)->at("size").at("x").get<int>());
}

TEST(GameSetup, TheLevelFileOptionOpensThatDocumentOnce) {
  App app;
  app.Write(
      "custom.json",
      R"({"size":{"x":5,"y":1},"offset":{"x":0,"y":0,"z":0},"tiles":["WBBBW"],"entities":[]})");
  LaunchOptions options;
  options.levelFile = (app.root / "assets" / "custom.json").string();
  app.Start(options);
  app.Frames(1);
  EXPECT_EQ(app.Level()->size, (Vector2Int{5, 1}));
  // The level scene loaded again (from the menu) plays story levels.
  app.runner.LoadScene("LevelLoader");
  app.Frames(1);
  EXPECT_NE(app.Level()->size, (Vector2Int{5, 1}));
}

// The host's start says what is played; a client's --mode could only disagree with it.
TEST(GameSetup, AClientIgnoresTheModeOptionWithAnInfoLine) {
  for (const char* mode : {"cooperative", "deathmatch", "nonsense"}) {
    SCOPED_TRACE(mode);
    App app;
    eng::LogCapture log;
    LaunchOptions options;
    options.join = "127.0.0.1:25000";
    options.mode = mode;
    options.nickname = "Re;x";
    RegisterScenes(app.runner, options);
    EXPECT_EQ(FirstScene(options), "LevelLoader");
    EXPECT_EQ(GameData::gamemode, GameData::GameMode::DEATHMATCH) << "until the host's start";
    EXPECT_TRUE(log.Contains(std::string("--mode ") + mode + " is ignored with --join"));
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_EQ(GameData::nickname, "Rex");
  }
}

TEST(GameSetup, TheExitStatusTellsHowTheLastStoryRunEnded) {
  App app;
  LaunchOptions options;
  options.level = 1;
  app.Start(options);
  app.Frames(1);
  EXPECT_EQ(ExitStatus(), 0);
  auto* ui = app.runner.Current()->Find<UIController>();
  ui->SetMenu(UIController::MenuTypes::COMPLETE);
  EXPECT_EQ(ExitStatus(), 10);
  ui->SetMenu(UIController::MenuTypes::RETRY);
  EXPECT_EQ(ExitStatus(), 11);
  ASSERT_TRUE(app.Level()->Load(1));  // a retry starts a new run
  EXPECT_EQ(ExitStatus(), 0);
}

// The Options choice reaches a level started directly; `--language` wins for its run only. The
// heads-up counters read the table too.
TEST(GameSetup, ALevelStartedDirectlySpeaksThePlayersLanguage) {
  struct Case {
    const char* stored;
    const char* option;
    const char* pause;
    const char* bullets;
    const char* level;
  } cases[] = {
      {"ru", "", "Пауза", "Пули 3", "Уровень 1"},
      {"ru", "en", "Pause", "Bullets 3", "Level 1"},
      {"en", "ru", "Пауза", "Пули 3", "Уровень 1"},
  };
  for (const Case& c : cases) {
    App app;
    app.store.SetString("Language", c.stored);
    LaunchOptions options;
    options.level = 1;
    options.language = c.option;
    app.Start(options);
    app.Frames(1);
    auto* ui = app.runner.Current()->Find<UIController>();
    ASSERT_NE(ui, nullptr);
    ui->SetMenu(UIController::MenuTypes::PAUSE);
    auto* title = ui->story_PauseMenu->Find<eng::ui::Text>("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), c.pause) << c.stored << " " << c.option;
    ui->SetMenu(UIController::MenuTypes::MAIN);
    auto* tank = app.runner.Current()->FindAllWithTag("Player").front()->Get<TankController>();
    EXPECT_FALSE(ui->extraLifeIcon->ActiveSelf());
    tank->AddPowerUp(TankController::PowerUp::BULLET, 1);
    tank->AddPowerUp(TankController::PowerUp::HEALTH, 1);
    tank->bulletsLeft = 3;
    app.Frames(1);
    EXPECT_EQ(ui->bulletsText->GetText(), c.bullets) << c.stored << " " << c.option;
    // The heads-up display says which level this is and shows the extra life.
    EXPECT_TRUE(ui->levelText->ActiveInHierarchy());
    EXPECT_EQ(ui->levelText->GetText(), c.level);
    EXPECT_TRUE(ui->extraLifeIcon->ActiveInHierarchy());
    ui->SetMenu(UIController::MenuTypes::PAUSE);
    EXPECT_FALSE(ui->levelText->ActiveInHierarchy()) << "menus hide the display";
    EXPECT_EQ(app.store.GetString("Language"), c.stored) << "the run's choice is not stored";
  }
  LanguageChoice::SetForRun(std::nullopt);
  Localization::SetLanguageOverride(std::nullopt);
}

}  // namespace
}  // namespace game
