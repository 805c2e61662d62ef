// What an enemy's death gives: a floating "100" everywhere, score only in single-player games.
#include <gtest/gtest.h>

#include "enemy_fixture.h"
#include "engine/ui/text.h"
#include "game/support/fade_text.h"

namespace game::enemy_test {
namespace score {

using Mode = GameData::GameMode;

// The kill is worth 100, so a case that scores expects `score` + 100; `newRecord` is the flag
// expected after the kill.
struct ScoreCase {
  const char* name;
  Mode mode;
  int score, maxScore;            // before the kill
  int scoreAfter, maxScoreAfter;  // after it
  bool newRecord;
};

class KillScore : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(KillScore, ShowsAHundredAndScoresOnlyInSinglePlayerGames) {
  const ScoreCase& c = GetParam();
  const eng::Vec2 at{6.5f, 3.5f};
  // With no player to chase, the enemy is still exactly at `at` when it dies, which the exact
  // `startPos` comparison below relies on.
  EnemyScene s(Level(Room(12, 6), {Entity("Enemy", at.x, at.y)}), c.mode);
  s.Frame();
  // These statics outlive the scene, so each case sets all three rather than inherit values from
  // an earlier one.
  GameData::currentScore = c.score;
  GameData::maxScore = c.maxScore;
  GameData::isNewRecord = false;
  // Read before the kill so that only refreshes caused by it are counted.
  const int updates = s.ui->InterfaceUpdateCount();
  s.Enemy()->Kill();
  ASSERT_FALSE(s.Enemy()->isAlive);

  std::vector<FadeText*> texts = s.scene->FindAll<FadeText>();
  ASSERT_EQ(texts.size(), 1u) << "one floating text from the pool";
  ASSERT_NE(texts[0]->Label(), nullptr);
  EXPECT_EQ(texts[0]->Label()->GetText(), "100");
  EXPECT_EQ(texts[0]->startPos.xy(), at);

  EXPECT_EQ(GameData::currentScore, c.scoreAfter);
  EXPECT_EQ(GameData::maxScore, c.maxScoreAfter);
  EXPECT_EQ(GameData::isNewRecord, c.newRecord);
  const bool scores = c.mode == Mode::SINGLE;
  EXPECT_EQ(s.ui->InterfaceUpdateCount(), updates + (scores ? 1 : 0));
}

// Reaching the record is not beating it: 100 + 100 equals 200 and leaves the flag false, while 150
// + 100 raises the record to 250. Deathmatch starts with 100 above a record of 50, so even a
// record check without added points would show.
INSTANTIATE_TEST_SUITE_P(
    Cases, KillScore,
    ::testing::Values(ScoreCase{"FirstPoints", Mode::SINGLE, 0, 0, 100, 100, true},
                      ScoreCase{"EqualsTheRecord", Mode::SINGLE, 100, 200, 200, 200, false},
                      ScoreCase{"PassesTheRecord", Mode::SINGLE, 150, 200, 250, 250, true},
                      ScoreCase{"Cooperative", Mode::COOPERATIVE, 100, 200, 100, 200, false},
                      ScoreCase{"Deathmatch", Mode::DEATHMATCH, 100, 50, 100, 50, false}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace score
}  // namespace game::enemy_test
