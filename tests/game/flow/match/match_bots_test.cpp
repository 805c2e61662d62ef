// Bots on the host: they fill the places the people leave, a joining person takes one's place
// and gives it back on leaving, and every client sees each bot as a player's tank that lasts
// through the lobby's level clears and plays the games.
#include <algorithm>
#include <set>

#include "engine/core/scene_object.h"
#include "game/actors/bot.h"
#include "game/actors/tank_controller.h"
#include "game/base/bot_choice.h"
#include "game/flow/match_bots.h"
#include "match_fixture.h"

namespace game::match_test {
namespace {

class MatchBotsTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    BotChoice::count = 3;
    BotChoice::skill = BotSkill::Hard;
  }
  void TearDown() override {
    MatchTest::TearDown();
    BotChoice::count = 0;
    BotChoice::skill = BotSkill::Normal;
  }
  // Nicknames of this peer's player tanks other than its own, sorted.
  static std::vector<std::string> Others(const Peer& p) {
    std::vector<std::string> names;
    for (const PlayerController* pc : p.Scene().FindAll<PlayerController>(true))
      if (pc != p.Me()) names.push_back(pc->mp_nicknameVar.Value());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST(MatchBotsFit, EachPersonTakesABotsPlaceWithinTheMatchsPlaces) {
  struct Case {
    int wanted, people, maxPlayers, bots;
  } cases[] = {{3, 1, 4, 3}, {3, 2, 4, 2}, {3, 4, 4, 0}, {1, 1, 4, 1}, {1, 2, 4, 0},
               {2, 3, 4, 0}, {3, 1, 2, 1}, {0, 1, 4, 0}, {3, 5, 4, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(MatchBots::Fitting(c.wanted, c.people, c.maxPlayers), c.bots)
        << c.wanted << " wanted, " << c.people << " people, " << c.maxPlayers << " places";
}

TEST_F(MatchBotsTest, APersonTakesABotsPlaceAndGivesItBackOnLeaving) {
  Peer& h = StartHost();
  Pump(5);
  ASSERT_NE(h.Game().Bots(), nullptr);
  EXPECT_EQ(h.Game().Bots()->Count(), 3);
  EXPECT_EQ(Others(h), (std::vector<std::string>{"Bot 1", "Bot 2", "Bot 3"}));
  // Each in a skin of its own, none the host's.
  std::set<std::string> skins{h.Me()->mp_skinNameVar.Value()};
  for (const Bot* b : h.Scene().FindAll<Bot>()) {
    EXPECT_EQ(b->skill, BotSkill::Hard);
    skins.insert(b->Object().Get<PlayerController>()->mp_skinNameVar.Value());
  }
  EXPECT_EQ(skins.size(), 4u);
  EXPECT_TRUE(h.Me()->IsLocalPlayer());
  for (const Bot* b : h.Scene().FindAll<Bot>())
    EXPECT_FALSE(b->Object().Get<PlayerController>()->IsLocalPlayer());

  Peer& c = Join();
  ASSERT_TRUE(PumpUntil([&] { return Others(c).size() == 3; }));
  Pump(5);
  EXPECT_EQ(h.Game().Bots()->Count(), 2);
  EXPECT_EQ(Others(h), (std::vector<std::string>{"Bot 1", "Bot 2", "Tester_1"}));
  EXPECT_EQ(Others(c), (std::vector<std::string>{"Bot 1", "Bot 2", "Tester"}));
  for (const PlayerController* pc : c.Scene().FindAll<PlayerController>(true))
    EXPECT_EQ(pc->IsLocalPlayer(), pc == c.Me());
  EXPECT_EQ(h.Lobby().lobbyData, "arena;2/4")
      << "bots give up their places: the lobby counts people";

  // A game: the bots play it from the spawn points and are still there in the next lobby.
  h.Game().StartGame();
  ASSERT_TRUE(PumpUntil([&] { return c.Game().mp_isGameStarted(); }));
  // Over ten seconds of play the bots aim and fight. Whether they also drive far depends on the
  // draw: three bots that meet at once may duel where they stand, which is fair play.
  const std::vector<Bot*> bots = h.Scene().FindAll<Bot>();
  std::vector<float> heading;
  for (const Bot* b : bots) heading.push_back(b->Object().Rotation());
  float turned = 0;
  int framesWithShots = 0;
  for (int frame = 0; frame < 600; ++frame) {
    Pump();
    int flying = 0;
    for (std::size_t k = 0; k < bots.size(); ++k) {
      const float now = bots[k]->Object().Rotation();
      const float turn = std::abs(std::remainder(now - heading[k], 360.0f));
      if (turn < 45) turned += turn;  // a respawn's new heading is no aim
      heading[k] = now;
      flying += bots[k]->Object().Get<PlayerController>()->tank->BulletsAlive();
    }
    if (flying > 0) ++framesWithShots;
  }
  EXPECT_GT(turned, 45.0f) << "bots aim";
  EXPECT_GT(framesWithShots, 60) << "bots fight";
  h.Game().EndGame();
  ASSERT_TRUE(PumpUntil([&] { return c.CurrentMenu() == Menu::END; }));
  h.Game().MP_StartLobby();
  ASSERT_TRUE(PumpUntil([&] { return c.CurrentMenu() == Menu::LOBBY_CLIENT; }));
  Pump(10);
  EXPECT_EQ(Others(c), (std::vector<std::string>{"Bot 1", "Bot 2", "Tester"}));

  c.Game().Disconnect();
  ASSERT_TRUE(PumpUntil([&] { return h.Game().Bots()->Count() == 3; }));
  EXPECT_EQ(Others(h), (std::vector<std::string>{"Bot 1", "Bot 2", "Bot 3"}));
}

}  // namespace
}  // namespace game::match_test
