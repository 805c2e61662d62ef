// What a match keeps: coins earned in any mode, and never the story's record. The co-operative
// level counter is not a story level, so neither its wins nor a deathmatch's end may raise the
// last level or write a story level's high score.
#include "match_fixture.h"

namespace game::match_test {
namespace {

const char* kProgressLevel =
    R"({"size":{"x":6,"y":3},"offset":{"x":0,"y":0,"z":0},"tiles":["WWWWWW","WEEEEW","WWWWWW"],)"
    R"("entities":[]})";

// The story record a player brings to a match.
void SeedStory(eng::SettingsStore& store) {
  store.SetInt("LastLevel", 3);
  store.SetInt("HighScore_1", 1200);
  store.SetInt("HighScore_2", 900);
  store.SetInt("HighScore_3", 400);
  store.SetInt("CoinCount", 40);
  store.Save();
}

void ExpectStoryUnchanged(const eng::SettingsStore& store) {
  EXPECT_EQ(store.GetInt("LastLevel", -1), 3);
  EXPECT_EQ(store.GetInt("HighScore_1", -1), 1200);
  EXPECT_EQ(store.GetInt("HighScore_2", -1), 900);
  EXPECT_EQ(store.GetInt("HighScore_3", -1), 400);
  for (int level : {0, 4, 5}) EXPECT_FALSE(store.HasKey(GameData::HighScoreKey(level))) << level;
}

class CooperativeProgress : public CooperativeMatchTest {};

TEST_F(CooperativeProgress, ThreeWinsKeepTheStoryRecordAndAddTheCoins) {
  SeedStory(*store());
  GameData::LoadProgress();
  Peer& h = StartHost();
  Peer& c = Join();
  int coins = 40;
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    h.Game().StartGame();
    ASSERT_TRUE(PumpUntil([&] { return c.CurrentMenu() == Menu::LOADING; }));
    ASSERT_TRUE(h.Level().LoadFromString(kProgressLevel));
    h.Game().OnLevelGenerationComplete();
    ASSERT_TRUE(PumpUntil([&] { return c.Game().mp_isGameStarted(); }));
    Pump(5);
    GameData::currentScore = 500;  // the level load started the run at 0
    h.Game().EndGame();
    ASSERT_TRUE(PumpUntil([&] { return c.CurrentMenu() == Menu::COMPLETE; }));
    Pump(5);
    // Host and client share one GameData here: each count-up adds the run's 50 coins.
    EXPECT_GE(GameData::coinCount, coins + 50);
    coins = GameData::coinCount;
    ExpectStoryUnchanged(*store());
    EXPECT_EQ(store()->GetInt("CoinCount", -1), coins) << "coins are kept";
    h.Game().MP_StartLobby();
    ASSERT_TRUE(PumpUntil([&] { return c.CurrentMenu() == Menu::LOBBY_CLIENT; }));
  }
  // Host and client share GameData here, so both of them raised the co-operative counter.
  EXPECT_EQ(GameData::currentLevel, 6);
  EXPECT_EQ(GameData::lastLevel, 3);
}

TEST_F(MatchTest, ADeathmatchEndWritesNoStoryRecord) {
  SeedStory(*store());
  GameData::currentLevel = 5;  // whatever the counter holds, it names no level here
  GameData::maxScore = 0;
  Peer& h = StartHost();
  Peer& c = Join();
  h.Game().StartGame();
  ASSERT_TRUE(PumpUntil([&] { return c.Game().mp_isGameStarted(); }));
  h.Game().EndGame();
  ASSERT_TRUE(PumpUntil([&] { return c.CurrentMenu() == Menu::END; }));
  Pump(5);
  ExpectStoryUnchanged(*store());
  EXPECT_EQ(store()->GetInt("CoinCount", -1), 40);
}

}  // namespace
}  // namespace game::match_test
