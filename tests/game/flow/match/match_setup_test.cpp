// Launch options of a scripted match: what --host and --join leave in GameData, the first
// scene, and the refusal of bad values with a log line and the main menu.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/scene_runner.h"
#include "engine/resources/resources.h"
#include "engine/store/settings_store.h"
#include "game/base/game_data.h"
#include "game/scenes/game_setup.h"
#include "match_fixture.h"

namespace game {
namespace match_setup_test {

class LaunchSetup : public match_test::GameFilesTest {
 protected:
  // The first scene the options open.
  std::string Start(const LaunchOptions& options) {
    // The runner lives only for this call and runs no frame. What remains is the returned scene
    // name and the static GameData, and the tests read just these.
    eng::SceneRunner runner(services());
    RegisterScenes(runner, options);
    return FirstScene(options);
  }
};

TEST_F(LaunchSetup, AHostedDeathmatchTakesTheFirstMapAndADefaultLength) {
  LaunchOptions o;
  o.host = true;
  o.nickname = "Ann";
  EXPECT_EQ(Start(o), "LevelLoader");
  EXPECT_TRUE(GameData::isMultiplayer);
  EXPECT_TRUE(GameData::isHost);
  EXPECT_EQ(GameData::gamemode, GameData::GameMode::DEATHMATCH);
  // Stops the test here, since front() of an empty list is undefined.
  ASSERT_FALSE(GameData::dm_levelNames.empty());
  EXPECT_EQ(GameData::mp_currentLevel, GameData::dm_levelNames.front());
  EXPECT_EQ(GameData::dm_gameTime, 180);
  EXPECT_EQ(GameData::nickname, "Ann");
}

TEST_F(LaunchSetup, AHostedGameTakesItsMapLengthAndMode) {
  LaunchOptions o;
  o.host = true;
  o.mode = "deathmatch";
  o.map = "pillars";
  o.gameTime = 45;
  EXPECT_EQ(Start(o), "LevelLoader");
  EXPECT_EQ(GameData::mp_currentLevel, "pillars");
  EXPECT_EQ(GameData::dm_gameTime, 45);

  // These are fresh options, but GameData still holds the first start's values. The second start
  // therefore has to replace both the mode and the level name "pillars".
  LaunchOptions coop;
  coop.host = true;
  coop.mode = "cooperative";
  EXPECT_EQ(Start(coop), "LevelLoader");
  EXPECT_EQ(GameData::gamemode, GameData::GameMode::COOPERATIVE);
  EXPECT_EQ(GameData::mp_currentLevel, "cooperative");
  EXPECT_EQ(GameData::currentLevel, 0);
}

TEST_F(LaunchSetup, JoiningTakesTheAddressAndPort) {
  LaunchOptions o;
  o.join = "127.0.0.1:27015";
  EXPECT_EQ(Start(o), "LevelLoader");
  EXPECT_TRUE(GameData::isMultiplayer);
  EXPECT_FALSE(GameData::isHost);
  EXPECT_EQ(GameData::ipAddress, "127.0.0.1");
  EXPECT_EQ(GameData::port, 27015);
  // The options named no mode, and a join by address starts out as a deathmatch.
  EXPECT_EQ(GameData::gamemode, GameData::GameMode::DEATHMATCH);
}

TEST_F(LaunchSetup, BadValuesOpenTheMainMenuWithALogLine) {
  auto host = [] {
    LaunchOptions o;
    o.host = true;
    return o;
  };
  auto join = [](const char* address) {
    LaunchOptions o;
    o.join = address;
    return o;
  };
  // The text is what the log must contain for the refusal. Null marks options that must be
  // accepted.
  std::vector<std::pair<LaunchOptions, const char*>> cases;
  // The addresses fail in turn for a missing port, a missing host, port 0, a port above 65535,
  // letters after the digits and an empty port.
  cases.push_back({join("127.0.0.1"), "--join"});
  cases.push_back({join(":27015"), "--join"});
  cases.push_back({join("127.0.0.1:0"), "--join"});
  cases.push_back({join("127.0.0.1:65536"), "--join"});
  cases.push_back({join("127.0.0.1:12ab"), "--join"});
  cases.push_back({join("127.0.0.1:"), "--join"});
  {
    auto o = host();
    o.mode = "capture";
    cases.push_back({o, "--mode"});
  }
  {
    auto o = host();
    o.map = "level_1";  // a story level, not a deathmatch map
    cases.push_back({o, "not a deathmatch map"});
  }
  {
    auto o = host();
    o.map = "../arena";
    cases.push_back({o, "not a deathmatch map"});
  }
  {
    auto o = host();
    // Too long a length is refused here, whereas ReadGameTime lowers the same 1e9 to 86400.
    o.gameTime = 1e9f;
    cases.push_back({o, "--game-time"});
  }
  {
    auto o = host();
    o.gameTime = std::nanf("");
    // NaN is not above zero: the default length, not a refusal.
    cases.push_back({o, nullptr});
  }
  {
    auto o = host();
    o.hostPort = 70000;
    cases.push_back({o, "--port"});
  }
  {
    auto o = host();
    o.join = "127.0.0.1:27015";
    cases.push_back({o, "do not go together"});
  }
  for (const auto& [options, line] : cases) {
    // GameData is static, so each case starts from a reset. Otherwise the accepted case would
    // leave isMultiplayer set and the refusals after it would fail their last check. The log
    // capture is also new for each case, so an earlier refusal's line cannot satisfy a later one.
    GameData::Reset();
    eng::LogCapture log;
    const std::string first = Start(options);
    if (!line) {
      EXPECT_EQ(first, "LevelLoader");
      EXPECT_EQ(GameData::dm_gameTime, 180);
      // Leaving here also keeps the null text away from the checks below, which search the log for
      // it and print it.
      continue;
    }
    EXPECT_EQ(first, "MainMenu") << line;
    EXPECT_TRUE(log.Contains("Multiplayer start refused")) << line;
    EXPECT_TRUE(log.Contains(line)) << line;
    EXPECT_FALSE(GameData::isMultiplayer) << line;
  }
}

}  // namespace match_setup_test
}  // namespace game
