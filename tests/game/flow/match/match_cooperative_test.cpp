// Co-operative games: everyone waits on the loading screen while the host generates; the
// generated level goes to each client once as the file "cooperative"; each client loads it
// and starts; the end raises the level number on every peer and shows the complete menu.
// Most tests lay the level into the host's grid themselves and call the generation-complete
// handler, as the generator does; one plays a level that the host's generator made.
#include <algorithm>
#include <map>
#include <vector>

#include "game/actors/checkpoint.h"
#include "game/actors/spawn_point.h"
#include "game/actors/tank_controller.h"
#include "game/multiplayer/file_transfer_manager.h"
#include "game/support/progress_bar.h"
#include "match_fixture.h"

namespace game::match_test {
namespace {

std::string LevelOfWidth(int width) {
  const std::string wall(static_cast<std::size_t>(width), 'W');
  const std::string inside = "W" + std::string(static_cast<std::size_t>(width - 2), 'E') + "W";
  return R"({"size":{"x":)" + std::to_string(width) +
         R"(,"y":3},"offset":{"x":0,"y":0,"z":0},"tiles":[")" + wall + R"(",")" + inside +
         R"(",")" + wall + R"("],"entities":[]})";
}

class Cooperative : public CooperativeMatchTest {
 protected:
  bool All(Menu menu) const {
    if (host->CurrentMenu() != menu) return false;
    for (auto& c : clients)
      if (c->CurrentMenu() != menu) return false;
    return true;
  }
};

TEST_F(Cooperative, ThreeLevelsInARowReachEachClientOnceAndStartItOncePerLevel) {
  Peer& h = StartHost();
  EXPECT_EQ(h.Lobby().lobbyData, "cooperative;1/4");
  Join();
  Join();
  std::map<std::uint64_t, int> files;
  for (auto& c : clients) {
    const std::uint64_t id = c->Id();
    c->Game().fileTransfer->OnFileReceive.Subscribe(
        [&files, id](const std::string& name, const std::vector<std::uint8_t>&) {
          if (name == GameManager::CoopLevelFileName) ++files[id];
        });
  }
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    h.Game().StartGame();
    ASSERT_TRUE(PumpUntil([&] { return All(Menu::LOADING); }));
    EXPECT_FALSE(h.Game().mp_isGameStarted()) << "not before the level is there";

    const int width = 5 + round;
    ASSERT_TRUE(h.Level().LoadFromString(LevelOfWidth(width)));
    h.Game().OnLevelGenerationComplete();
    EXPECT_TRUE(h.Game().mp_isGameStarted());
    EXPECT_EQ(h.CurrentMenu(), Menu::MAIN);
    ASSERT_TRUE(PumpUntil([&] { return All(Menu::MAIN); }));
    Pump(5);
    for (auto& c : clients) {
      EXPECT_EQ(c->Level().size, (Vector2Int{width, 3}));
      EXPECT_EQ(c->gameStarts, round);
      EXPECT_EQ(files[c->Id()], round);
      EXPECT_TRUE(c->Game().mp_isGameStarted());
    }
    EXPECT_EQ(h.gameStarts, round);

    h.Game().EndGame();
    ASSERT_TRUE(PumpUntil([&] { return All(Menu::COMPLETE); }));
    EXPECT_TRUE(h.Game().isGameEnd);
    EXPECT_FALSE(clients[0]->Game().mp_isGameStarted());
    h.Game().MP_StartLobby();
    ASSERT_TRUE(PumpUntil([&] {
      return h.CurrentMenu() == Menu::LOBBY_HOST &&
             clients[0]->CurrentMenu() == Menu::LOBBY_CLIENT &&
             clients[1]->CurrentMenu() == Menu::LOBBY_CLIENT;
    }));
  }
  EXPECT_EQ(h.Lobby().lobbyData, "cooperative;3/4") << "the map of a co-operative lobby stays";
  EXPECT_EQ(h.gameStarts, 3);
}

// A level the client cannot build (damaged, or beyond a level's bounds) ends its match with a
// line saying why, rather than leaving it on the loading screen.
TEST_F(Cooperative, ALevelFileThatDoesNotLoadTakesTheClientBackToTheMenu) {
  const std::string tooMany = [] {
    std::string list = "[";
    for (std::size_t i = 0; i <= LevelManager::kMaxEntities; ++i)
      list +=
          std::string(i ? "," : "") +
          R"({"tag":"Respawn","position":{"x":0,"y":0,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":1}})";
    return R"({"size":{"x":1,"y":1},"offset":{"x":0,"y":0,"z":0},"tiles":[],"entities":)" + list +
           "]}";
  }();
  for (const std::vector<std::uint8_t>& bad :
       {std::vector<std::uint8_t>{1, 2, 3, 4, 5},
        std::vector<std::uint8_t>(tooMany.begin(), tooMany.end())}) {
    Peer& h = StartHost();
    Peer& c = Join();
    h.Game().StartGame();
    ASSERT_TRUE(PumpUntil([&] { return c.CurrentMenu() == Menu::LOADING; }));
    eng::LogCapture log;
    // Another file name is not a level.
    const std::vector<std::uint8_t> junk{1, 2, 3};
    ASSERT_TRUE(h.Game().fileTransfer->SendFile(c.Id(), "notes", junk));
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("ignored a received file \"notes\""); }));
    EXPECT_EQ(c.CurrentMenu(), Menu::LOADING);
    ASSERT_TRUE(h.Game().fileTransfer->SendFile(c.Id(), GameManager::CoopLevelFileName, bad));
    ASSERT_TRUE(PumpUntil([&] { return c.InMainMenu(); }));
    EXPECT_TRUE(log.Contains(
        "the co-operative level from the host could not be loaded; back to the main menu"));
    EXPECT_EQ(c.gameStarts, 0);
    clients.clear();
    host.reset();
    PoolManager::Clear();
  }
}

TEST_F(Cooperative, TheCoinCountUpAddsTheRunsCoinsAndSavesThemAtOnce) {
  Peer& h = StartHost();
  h.Game().StartGame();
  ASSERT_TRUE(h.Level().LoadFromString(LevelOfWidth(6)));
  h.Game().OnLevelGenerationComplete();
  GameData::coinCount = 40;  // the level load read the stored progress
  GameData::currentScore = 1234;
  h.Game().EndGame();
  EXPECT_EQ(h.CurrentMenu(), Menu::COMPLETE);
  EXPECT_EQ(GameData::coinCount, 40 + 123);
  EXPECT_EQ(GameData::currentLevel, 1);
  GameData::coinCount = 0;
  GameData::LoadProgress();
  EXPECT_EQ(GameData::coinCount, 163) << "stored before the count-up is seen";
}

TEST_F(Cooperative, AGeneratedLevelIsPlayedByHostAndClientFromTheirStartsToTheCheckpoint) {
  generateLevels = true;
  Peer& h = StartHost();
  Peer& c = Join();
  std::map<std::string, int> files;
  c.Game().fileTransfer->OnFileReceive.Subscribe(
      [&files](const std::string& name, const std::vector<std::uint8_t>&) { ++files[name]; });
  h.Game().StartGame();
  ASSERT_TRUE(PumpUntil([&] { return All(Menu::MAIN); }));
  Pump(5);
  // One level, made on the host and sent once.
  EXPECT_GT(h.Level().size.x, 0);
  EXPECT_EQ(c.Level().size, h.Level().size);
  EXPECT_TRUE(c.Level().tiles == h.Level().tiles);
  EXPECT_EQ(files[GameManager::CoopLevelFileName], 1);
  EXPECT_EQ(h.gameStarts, 1);
  EXPECT_EQ(c.gameStarts, 1);

  // Each player starts at the spawn point of its client id, in the spawn section.
  for (Peer* p : {&h, &c}) {
    SCOPED_TRACE(p == &h ? "host" : "client");
    ASSERT_TRUE(PumpUntil([&] { return p->Me() != nullptr; }));
    const eng::Vec3 at = p->Me()->Object().Position();
    bool atItsStart = false;
    for (const SpawnPoint* s : p->Scene().FindAll<SpawnPoint>()) {
      if (s->spawnType != SpawnPoint::SpawnType::Player) continue;
      const eng::Vec3 d = s->Object().Position() - at;
      if (s->spawnPlayerId == static_cast<int>(p->Id()) && d.x * d.x + d.y * d.y < 0.01f)
        atItsStart = true;
    }
    EXPECT_TRUE(atItsStart);
  }

  // The host's end section makes the checkpoint; every peer sees it. Both drive into it.
  ASSERT_TRUE(
      PumpUntil([&] { return h.Scene().Find<Checkpoint>() && c.Scene().Find<Checkpoint>(); }));
  const eng::Vec3 goal = h.Scene().Find<Checkpoint>()->Object().Position();
  EXPECT_FALSE(h.Game().isGameEnd);
  const float side[] = {-0.5f, 0.5f};
  int i = 0;
  for (Peer* p : {&h, &c}) p->Me()->Object().SetPosition(eng::Vec3(goal.x + side[i++], goal.y, 0));
  ASSERT_TRUE(PumpUntil([&] { return All(Menu::COMPLETE); }));
  EXPECT_TRUE(h.Game().isGameEnd);
  EXPECT_FALSE(c.Game().mp_isGameStarted());
}

TEST_F(Cooperative, EachStartGeneratesOnceWithTheDifficultyOfTheCurrentLevel) {
  generateLevels = true;
  Peer& h = StartHost();
  Peer& c = Join();
  int files = 0;
  c.Game().fileTransfer->OnFileReceive.Subscribe(
      [&files](const std::string&, const std::vector<std::uint8_t>&) { ++files; });
  auto& generator = *h.Scene().Find<LevelGenerator>();
  // Levels 0 to 2 have their own entries; 7 has none and keeps the options of the game before.
  std::vector<CoopDifficulty> table(2);
  table[0] = {0, 0, {}};
  table[0].options.sampleCount = 2;
  table[1] = {1, 2, {}};
  table[1].options.sampleCount = 3;
  table[1].options.spawnRedGate = true;
  table[1].options.iterationCount = 4;
  h.Game().coopDifficulties = table;
  struct Round {
    int level;
    int samples;
    bool redGate;
  };
  const Round rounds[] = {{0, 2, false}, {2, 3, true}, {7, 3, true}};
  int round = 0;
  for (const Round& r : rounds) {
    SCOPED_TRACE(r.level);
    ++round;
    GameData::currentLevel = r.level;
    h.Game().StartGame();
    EXPECT_EQ(generator.options.sampleCount, r.samples);
    EXPECT_EQ(generator.options.spawnRedGate, r.redGate);
    ASSERT_TRUE(PumpUntil([&] { return All(Menu::MAIN); }));
    Pump(10);
    EXPECT_EQ(files, round) << "one level file per game, however many games the scene plays";
    EXPECT_EQ(h.gameStarts, round);
    EXPECT_EQ(c.gameStarts, round);
    EXPECT_TRUE(c.Level().tiles == h.Level().tiles);
    h.Game().EndGame();
    ASSERT_TRUE(PumpUntil([&] { return All(Menu::COMPLETE); }));
    h.Game().MP_StartLobby();
    ASSERT_TRUE(PumpUntil([&] {
      return h.CurrentMenu() == Menu::LOBBY_HOST && c.CurrentMenu() == Menu::LOBBY_CLIENT;
    }));
  }
}

// While the host generates, its loading screen shows a bar that fills with the candidates done;
// the bar goes once the level is in.
TEST_F(Cooperative, TheLoadingScreenShowsHowFarTheGenerationHasGot) {
  generateLevels = true;
  Peer& h = StartHost();
  Join();
  std::vector<CoopDifficulty> table(1);
  table[0] = {0, 100, {}};
  table[0].options.sampleCount = 8;
  h.Game().coopDifficulties = table;
  eng::SceneObject* bar = h.Scene().Find<UIController>()->Object().FindChild("GenerationProgress");
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->ActiveSelf());
  h.Game().StartGame();
  std::vector<float> seen;
  for (int i = 0; i < 40 && !All(Menu::MAIN); ++i) {
    Pump();
    if (bar->ActiveSelf()) seen.push_back(bar->Get<ProgressBar>()->state);
  }
  ASSERT_GE(seen.size(), 3u) << "shown over the frames of the search";
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_LT(seen.front(), 0.5f);
  ASSERT_TRUE(PumpUntil([&] { return All(Menu::MAIN); }));
  Pump(2);
  EXPECT_FALSE(bar->ActiveSelf());
}

// Client ids grow as players leave and join again; a client whose id no start of the level
// serves still starts at one of the level's player starts, not at the origin (a wall corner).
TEST_F(Cooperative, AClientPastTheLevelsStartsStartsAtOneOfThem) {
  Peer& h = StartHost();
  Peer& c = Join();
  h.Game().StartGame();
  ASSERT_TRUE(PumpUntil([&] { return All(Menu::LOADING); }));
  // One start, for client 0 only, in a 12 x 7 room.
  std::string rows = R"("WWWWWWWWWWWW",)";
  for (int i = 0; i < 5; ++i) rows += R"("WEEEEEEEEEEW",)";
  rows += R"("WWWWWWWWWWWW")";
  ASSERT_TRUE(h.Level().LoadFromString(
      R"({"size":{"x":12,"y":7},"offset":{"x":0,"y":0,"z":0},"tiles":[)" + rows +
      R"(],"entities":[{"tag":"Respawn","position":{"x":6.5,"y":3.5,"z":0},)"
      R"("rotation":{"x":0,"y":0,"z":0,"w":1},)"
      R"("data":"Player;False;0;1;False;False;False;False;0"}]})"));
  h.Game().OnLevelGenerationComplete();
  ASSERT_TRUE(PumpUntil([&] { return All(Menu::MAIN) && c.Me() != nullptr; }));
  Pump(5);
  ASSERT_NE(c.Id(), 0u);
  const eng::Vec3 at = c.Me()->Object().Position();
  EXPECT_NEAR(at.x, 6.5f, 0.05f);
  EXPECT_NEAR(at.y, 3.5f, 0.05f);
}

}  // namespace
}  // namespace game::match_test
