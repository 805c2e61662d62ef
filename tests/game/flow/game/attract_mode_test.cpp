// The attract mode: the main menu left alone for a minute, or --autopilot without a level, plays
// story levels under the autopilot, one after another, until a key, button or touch; nothing of
// it is kept in the player's progress.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/core/scene_runner.h"
#include "engine/input/input.h"
#include "game/actors/autopilot.h"
#include "game/base/attract_mode.h"
#include "game/base/game_outcome.h"
#include "game/scenes/game_setup.h"

namespace game {
namespace {

class Attract : public testing::Scratch {
 public:
  Attract() : resources(TANKS_SOURCE_DIR "/assets"), store(Data()), runner(services) {
    input.SetScreenSize(1280, 720);
    services.Set(&resources);
    services.Set(&store);
    services.Set(&input);
    services.Set(&random);
    services.Set(&audio);
    AttractMode::PlayFrom(1);
  }
  ~Attract() { AttractMode::Stop(); }
  void Start(const LaunchOptions& options) {
    RegisterScenes(runner, options);
    ASSERT_TRUE(runner.LoadScene(FirstScene(options)));
  }
  // Frames until `done` holds or `seconds` of game time pass; whether it held.
  template <class Done>
  bool RunUntil(float seconds, Done done) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      input.BeginFrame();
      runner.Frame(1 / 60.f, false);
      if (done()) return true;
    }
    return false;
  }
  void Frames(int n) {
    RunUntil(n / 60.f, [] { return false; });
  }
  std::string Scene() const { return runner.Current() ? runner.Current()->Name() : ""; }

  eng::Resources resources;
  eng::SettingsStore store;
  eng::Input input;
  eng::Random random{5};
  eng::Audio audio{false};
  eng::Services services;
  eng::SceneRunner runner;
};

TEST(AttractMode, TheMenuLeftAloneForAMinutePlaysLevelsUntilAKeyAndKeepsNothing) {
  Attract app;
  app.store.SetInt("CoinCount", 40);
  app.store.SetInt("LastLevel", 2);
  app.Start({});
  // Moving the mouse is someone at the menu: the minute starts again.
  app.Frames(50 * 60);
  app.input.MouseMove({300, 300});
  app.Frames(50 * 60);
  EXPECT_EQ(app.Scene(), "MainMenu");
  EXPECT_FALSE(AttractMode::Active());
  ASSERT_TRUE(app.RunUntil(11, [&] { return app.Scene() == "LevelLoader"; }));
  EXPECT_TRUE(AttractMode::Active());
  app.Frames(2);
  EXPECT_EQ(GameData::currentLevel, 1);
  EXPECT_NE(app.runner.Current()->Find<Autopilot>(), nullptr) << "the autopilot drives";

  // Level 1 ends (the autopilot wins it in well under a minute) and level 2 follows.
  ASSERT_TRUE(app.RunUntil(120, [] { return GameOutcome::Get() != GameOutcome::None; }));
  ASSERT_TRUE(app.RunUntil(5, [] { return GameData::currentLevel == 2; }));
  app.Frames(2);
  EXPECT_EQ(app.Scene(), "LevelLoader");
  EXPECT_EQ(GameOutcome::Get(), GameOutcome::None);

  // A key: back to the menu, with the player's own progress.
  app.input.KeyDown(SDL_SCANCODE_A);
  app.Frames(2);
  EXPECT_EQ(app.Scene(), "MainMenu");
  EXPECT_FALSE(AttractMode::Active());
  EXPECT_EQ(GameData::coinCount, 40);
  EXPECT_EQ(GameData::lastLevel, 2);
  EXPECT_EQ(app.store.GetInt("CoinCount", 0), 40) << "nothing was saved";
  EXPECT_EQ(app.store.GetInt("LastLevel", 0), 2);
}

TEST(AttractMode, TheAutopilotOptionWithoutALevelStartsItAndATouchEndsIt) {
  Attract app;
  LaunchOptions options;
  options.autopilot = true;
  EXPECT_EQ(FirstScene(options), "LevelLoader");
  app.Start(options);
  EXPECT_EQ(app.Scene(), "LevelLoader");
  EXPECT_TRUE(AttractMode::Active());
  app.Frames(30);
  app.input.TouchDown(0, {640, 360});
  app.Frames(2);
  EXPECT_EQ(app.Scene(), "MainMenu");
  EXPECT_FALSE(AttractMode::Active());

  // With a level to play, --autopilot plays that level only.
  AttractMode::Stop();
  Attract other;
  options.level = 3;
  other.Start(options);
  EXPECT_FALSE(AttractMode::Active());
}

}  // namespace
}  // namespace game
