// The boss's armour and death: off the weak spot a bullet does nothing while the armour holds,
// explosions always count, the armour breaks at half health, and the death drops one reward and
// scores 1000 once.
#include <gtest/gtest.h>

#include <algorithm>

#include "boss_fixture.h"
#include "game/actors/key.h"
#include "game/support/fade_text.h"
#include "game/support/particle_controller.h"

namespace game::boss_test {
namespace damage {

// One health value and the look expected from it. Half is maxHealth / 2 in whole numbers. Armour
// holds while health is above half, and the bar then shows (health - half) / half; once exposed it
// shows health / half.
struct PhaseCase {
  int maxHealth;
  int health;
  bool armored;
  float barState;
};

class BossPhases : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(BossPhases, HealthDecidesTheArmourTheBarAndTheLook) {
  const PhaseCase& c = GetParam();
  BossArena a;
  a.StartFight();
  a.boss->maxHealth = c.maxHealth;
  // Health is written directly, not through TryToDamage, so a frame has to pass before the bar and
  // sprites follow it.
  a.boss->health = c.health;
  a.Frame();
  EXPECT_EQ(a.boss->IsArmored(), c.armored);
  EXPECT_NEAR(a.Bar()->state, c.barState, 1e-5f);
  EXPECT_EQ(a.ui->healthBarImage->color,
            c.armored ? BossController::kArmorColor : BossController::kBodyColor);
  EXPECT_EQ(a.boss->bodySprite->ActiveSelf(), !c.armored);
  for (eng::SceneObject* part : {a.boss->armorSprite, a.boss->muzzleSprite, a.boss->holesSprite})
    EXPECT_EQ(part->ActiveSelf(), c.armored) << part->Name();
}

// With a maximum of 11, half is 5: full health gives (11 - 5) / 5 = 1.2, so the bar's state may
// exceed 1. At 6 it is 0.2, and at 5 the armour is gone and the bar is full again.
INSTANTIATE_TEST_SUITE_P(
    Health, BossPhases,
    ::testing::Values(PhaseCase{10, 10, true, 1.0f}, PhaseCase{10, 6, true, 0.2f},
                      PhaseCase{10, 5, false, 1.0f}, PhaseCase{10, 1, false, 0.2f},
                      PhaseCase{11, 11, true, 1.2f}, PhaseCase{11, 6, true, 0.2f},
                      PhaseCase{11, 5, false, 1.0f},
                      // No half to measure against: the bar stays full rather than infinite.
                      PhaseCase{1, 1, true, 1.0f}));

TEST(BossArmour, OnlyTheWeakSpotAndExplosionsCountUntilItBreaksThenEverythingDoes) {
  BossArena a;
  a.StartFight();
  a.Frame();
  BossController& boss = *a.boss;
  eng::SceneObject* hull = &boss.Object();
  // The hull and the armour sprite stand for hits off the weak spot, which cost no health while
  // armoured.
  for (eng::SceneObject* part : {hull, boss.armorSprite}) boss.TryToDamage(1, part);
  EXPECT_EQ(boss.health, 10);
  boss.TryToDamage(1, boss.hitBox);
  EXPECT_EQ(boss.health, 9);
  // A null part marks damage that struck no particular part, as an explosion does, and it counts
  // through the armour.
  boss.TryToDamage(2, nullptr);
  EXPECT_EQ(boss.health, 7);
  boss.TryToDamage(1, boss.hitBox);
  ASSERT_EQ(boss.health, 6);
  a.Frame();
  // Armoured at 6 of 10, the bar shows (6 - 5) / 5.
  EXPECT_NEAR(a.Bar()->state, 0.2f, 1e-5f);

  // The hit that breaks the armour fills the bar at once and bursts in the armour's colour.
  const int bursts = a.ActiveCopies("DeadParticles");
  boss.TryToDamage(1, boss.hitBox);
  EXPECT_EQ(boss.health, 5);
  EXPECT_FALSE(boss.IsArmored());
  // No frame has run since the hit, so both the target and the displayed value must have been set
  // by TryToDamage itself.
  EXPECT_EQ(a.Bar()->state, 1.0f);
  EXPECT_EQ(a.Bar()->currentState, 1.0f);
  EXPECT_EQ(a.ActiveCopies("DeadParticles"), bursts + 1);
  auto* burst = PoolManager::GetLastObject("DeadParticles")->Get<ParticleController>();
  EXPECT_EQ(burst->particle->startColor, BossController::kArmorColor);
  EXPECT_NEAR(burst->Object().Position().z, 4.5f, 1e-5f);

  boss.TryToDamage(1, hull);
  EXPECT_EQ(boss.health, 4) << "exposed, any part counts";
  a.Seconds(2);
  EXPECT_TRUE(boss.Object().ActiveSelf()) << "the armour's bursts leave the boss in play";
}

// Real shots over the arena: the boss stands facing the player, so its front is armour and its
// back the weak spot.
TEST(BossArmour, BulletsOnTheFrontBounceOffAndOnTheBackHurtAndAnExplosionDealsTwo) {
  BossArena a;
  a.StartFight();
  a.Seconds(0.2f);
  BossController& boss = *a.boss;
  TankController& player = *a.Player();
  const eng::Vec2 at = boss.Object().Position().xy();
  // Rotation 90 faces left, towards the player. The shot from x - 2.5 therefore meets the front
  // and the one from x + 2.2 the back.
  ASSERT_NEAR(boss.Object().Rotation(), 90, 0.5f);

  ASSERT_TRUE(a.Fire(player, at + eng::Vec2{-2.5f, 0}, {8, 0}));
  // At 8 units a second a bullet covers 4 units in this time, more than the 2.5 it starts from the
  // boss's centre.
  a.Seconds(0.5f);
  EXPECT_EQ(boss.health, 10) << "the front is armour";

  ASSERT_TRUE(a.Fire(player, at + eng::Vec2{2.2f, 0}, {-8, 0}));
  a.Seconds(0.5f);
  EXPECT_EQ(boss.health, 9) << "the vent at the back is the weak spot";

  a.game->MakeExplosion(at, nullptr);
  a.Seconds(0.2f);
  EXPECT_EQ(boss.health, 7);
}

TEST(BossDeath, ItDropsOneRedKeyUnderTheGameAndGoesAfterItsLastBurst) {
  BossArena a;
  a.StartFight();
  a.Frame();
  BossController& boss = *a.boss;
  boss.health = 1;
  // This frame lets the boss take its exposed look before the fatal hit, so the armour breaking
  // and the death are not mixed.
  a.Frame();
  const eng::Vec3 at = boss.Object().Position();
  boss.TryToDamage(1, nullptr);
  EXPECT_EQ(boss.health, 0);
  // Hits on a dead boss change nothing.
  boss.TryToDamage(1, nullptr);
  // Hits are repeated both in the same frame as the death and after it, since a second reward
  // could come from either.
  a.Frame();
  boss.TryToDamage(2, nullptr);
  EXPECT_EQ(boss.health, 0);

  std::vector<Key*> keys = a.scene->FindAll<Key>();
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0]->keyType, Gate::KeyType::Red);
  // The key hangs under the game object, not the boss, whose own object is switched off once its
  // bursts are done.
  EXPECT_EQ(keys[0]->Object().Parent(), &a.game->Object());
  EXPECT_NEAR(keys[0]->Object().Position().x, at.x, 1e-4f);
  EXPECT_NEAR(keys[0]->Object().Position().y, at.y, 1e-4f);
  EXPECT_NEAR(keys[0]->Object().Rotation(), 0, 1e-4f);

  auto* text = PoolManager::GetLastObject("FloatingText")->Get<FadeText>();
  ASSERT_NE(text->Label(), nullptr);
  EXPECT_EQ(text->Label()->text, "1000");
  EXPECT_NEAR(text->startPos.x, at.x, 1e-4f);
  EXPECT_FALSE(a.BarShown());
  EXPECT_FALSE(boss.bodySprite->ActiveSelf());

  // Three waits of 0.5 s end at about 1.5 s, so the boss is still active at 1.2 s and gone by 1.6
  // s.
  a.Seconds(1.2f);
  EXPECT_TRUE(boss.Object().ActiveSelf()) << "three bursts half a second apart come first";
  a.Seconds(0.4f);
  EXPECT_FALSE(boss.Object().ActiveSelf());
  EXPECT_EQ(a.scene->FindAll<Key>().size(), 1u);
}

TEST(BossDeath, OneHitThroughTheArmourToZeroBurstsInBothColours) {
  BossArena a;
  a.StartFight();
  // Half of 2 is 1, so health 2 is still armoured, and a single hit of 2 crosses both the armour's
  // limit and zero.
  a.boss->maxHealth = 2;
  a.boss->health = 2;
  a.Frame();
  ASSERT_TRUE(a.boss->IsArmored());
  const int bursts = a.ActiveCopies("DeadParticles");
  a.boss->TryToDamage(2, nullptr);
  EXPECT_EQ(a.ActiveCopies("DeadParticles"), bursts + 2);
  std::vector<eng::Color> colours;
  for (auto* pc : a.scene->FindAll<ParticleController>())
    if (pc->Object().TemplateName() == "DeadParticles") colours.push_back(pc->particle->startColor);
  EXPECT_NE(std::find(colours.begin(), colours.end(), BossController::kArmorColor), colours.end());
  EXPECT_NE(std::find(colours.begin(), colours.end(), BossController::kBodyColor), colours.end());
  EXPECT_EQ(a.scene->FindAll<Key>().size(), 1u);
}

// The score and record before the kill, and the record and new-record flag expected after 1000
// points are added.
struct ScoreCase {
  int score;
  int maxScore;
  GameData::GameMode mode;
  int wantMax;
  bool wantRecord;
};

class BossScore : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(BossScore, AThousandPointsRaiseTheRecordOnlyWhenPassed) {
  const ScoreCase& c = GetParam();
  BossArena a;
  GameData::gamemode = c.mode;
  a.StartFight();
  a.boss->health = 1;
  a.Frame();
  // The scores are set just before the killing hit, so what changes afterwards comes from the
  // boss's death alone. GameData is static, so the flag is reset here too.
  GameData::currentScore = c.score;
  GameData::maxScore = c.maxScore;
  GameData::isNewRecord = false;
  const int refreshes = a.ui->InterfaceUpdateCount();
  a.boss->TryToDamage(1, nullptr);
  EXPECT_EQ(GameData::currentScore, c.score + 1000);
  EXPECT_EQ(GameData::maxScore, c.wantMax);
  EXPECT_EQ(GameData::isNewRecord, c.wantRecord);
  EXPECT_EQ(a.ui->InterfaceUpdateCount(), refreshes + 1);
}

// A score of 500 becomes 1500. That leaves a record of 4000 alone and replaces 1200, while
// equalling 1500 is no new record.
INSTANTIATE_TEST_SUITE_P(
    Records, BossScore,
    ::testing::Values(ScoreCase{500, 4000, GameData::GameMode::SINGLE, 4000, false},
                      ScoreCase{500, 1200, GameData::GameMode::SINGLE, 1500, true},
                      ScoreCase{500, 1500, GameData::GameMode::SINGLE, 1500, false},
                      ScoreCase{0, 0, GameData::GameMode::COOPERATIVE, 1000, true}));

TEST(BossReward, TheDroppedKeyOpensTheRedGateOutOfTheArena) {
  // A wall behind the boss with a red gate in it.
  std::vector<std::string> rows = Room(26, 9);
  // Column 24 becomes wall from top to bottom, and the gate in row 4 is the one opening in it.
  for (auto& row : rows) row[24] = 'W';
  rows[4][24] = 'r';
  BossArena a(Arena(rows));
  a.StartFight();
  a.boss->health = 1;
  a.Frame();
  const eng::Vec2 at = a.boss->Object().Position().xy();
  a.boss->TryToDamage(1, nullptr);
  a.Seconds(2);
  ASSERT_FALSE(a.boss->Object().ActiveSelf());
  // The key dropped where the boss stood, so placing the tank there collects it within a few
  // frames.
  ActorScene::Place(*a.Player(), at);
  a.Frame(3);
  EXPECT_TRUE(a.scene->FindAll<Key>().empty());
  std::vector<Gate*> red;
  for (Gate* g : a.scene->FindAll<Gate>())
    if (g->wallType == Gate::KeyType::Red) red.push_back(g);
  ASSERT_EQ(red.size(), 1u);
  // The gate is open although the tank was put at the key's place: collecting the key opens it,
  // without driving up to the gate.
  EXPECT_TRUE(red[0]->isOpened);
}

}  // namespace damage
}  // namespace game::boss_test
