// The entity records: the short texts that each entity class writes and reads.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "game/actors/boss_controller.h"
#include "game/actors/key.h"
#include "game/actors/power_up.h"
#include "game/actors/spawn_point.h"
#include "game/actors/tank_controller.h"
#include "game/navigation/nav_mesh.h"

namespace game {
namespace {

using Kind = TankController::PowerUp;

// Entity classes live on scene objects: each record is read and written by a behaviour on an
// object of a plain headless scene.
class Records : public ::testing::Test {
 protected:
  template <class B>
  B& Make() {
    // Each call makes a new object, so the cases in a table do not affect each other. The scene
    // lives as long as the test, and so the reference stays usable throughout it.
    return scene.CreateObject("Entity").Add<B>();
  }
  eng::Time time;
  eng::Services services;
  // The scene is built from the time and the services, so it has to be declared after them. It is
  // then also destroyed before them.
  eng::Scene scene{"Records", time, services};
};

TEST_F(Records, TankRecordWritesFourFlagsEachWithATrailingComma) {
  auto& tank = Make<TankController>();
  // SPEED is the second flag of the record, hence True in second place.
  tank.AddPowerUp(Kind::SPEED, 1);
  EXPECT_EQ(tank.GetData(), "False,True,False,False,");
}

TEST_F(Records, TankRecordReads) {
  struct Case {
    const char* text;
    bool ok;
    // The flags expected after the read, also when it fails. A fault stops the reading: in
    // "True,maybe,True,True," the first flag is set and the two after the fault stay false. Text
    // after the fourth flag is ignored.
    std::array<bool, 4> flags;
  } cases[] = {
      {"True,False,False,False,", true, {true, false, false, false}},
      {"true, FALSE ,tRuE,False", true, {true, false, true, false}},
      {"False,False,False,True,extra", true, {false, false, false, true}},
      {"True,False,False", false, {true, false, false, false}},  // read up to the fault
      {"", false, {}},
      {"True,maybe,True,True,", false, {true, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto& tank = Make<TankController>();
    // All flags start as true, so one that the reader failed to clear would show.
    tank.powerUps = {true, true, true, true};  // cleared first
    std::string error;
    EXPECT_EQ(tank.FromData(c.text, &error), c.ok);
    EXPECT_EQ(tank.powerUps, c.flags);
    EXPECT_EQ(error.empty(), c.ok);
  }
}

TEST_F(Records, BossRecordIsEmptyAndReadsAnything) {
  auto& boss = Make<BossController>();
  EXPECT_EQ(boss.GetData(), "");
  EXPECT_TRUE(boss.FromData("whatever;it,is"));
}

TEST_F(Records, PowerUpRecordWrites) {
  auto& p = Make<PowerUp>();
  p.powerUp = Kind::BULLET;
  p.multiplier = 3;
  EXPECT_EQ(p.GetData(), "BULLET,3");
  p.powerUp = Kind::HEALTH;
  p.multiplier = -2;
  EXPECT_EQ(p.GetData(), "HEALTH,-2");
  // A value outside the named kinds gives an empty record. Reading an empty record succeeds and
  // keeps the kind and multiplier that were there.
  p.powerUp = static_cast<Kind>(9);
  EXPECT_EQ(p.GetData(), "");
}

TEST_F(Records, PowerUpRecordReads) {
  struct Case {
    const char* text;
    bool ok;
    // An unknown name keeps the template's kind and is no fault. "SPEEDY" still reads as SPEED,
    // but "HEALTHY" keeps BOMBS although "HEALTH" is known, and lower case does not match. The
    // kind is set before the multiplier is parsed, so "SPEED,two" fails with SPEED already in
    // place and the multiplier still 1.
    Kind kind;
    int multiplier;
  } cases[] = {
      {"SPEEDY,2", true, Kind::SPEED, 2},
      {"HEALTHY,2", true, Kind::BOMBS, 2},
      {"", true, Kind::BOMBS, 1},
      {"HEALTH", true, Kind::HEALTH, 1},
      {"BULLET,3,9", true, Kind::BULLET, 3},
      {"BOMBSX, 4 ", true, Kind::BOMBS, 4},
      {"speed,2", true, Kind::BOMBS, 2},
      {"SPEED,two", false, Kind::SPEED, 1},
      {"SPEED,", false, Kind::SPEED, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto& p = Make<PowerUp>();
    p.powerUp = Kind::BOMBS;  // the template's kind
    p.multiplier = 1;
    EXPECT_EQ(p.FromData(c.text), c.ok);
    EXPECT_EQ(p.powerUp, c.kind);
    EXPECT_EQ(p.multiplier, c.multiplier);
  }
}

TEST_F(Records, KeyRecordWritesAndReadsTheColourName) {
  // The None type is written as "Zorbane", which the reader treats like any unknown name: it
  // succeeds and changes nothing. The read below yields None because the key already starts as
  // None.
  const std::pair<Gate::KeyType, const char*> table[] = {{Gate::KeyType::Red, "Red"},
                                                         {Gate::KeyType::Green, "Green"},
                                                         {Gate::KeyType::Blue, "Blue"},
                                                         {Gate::KeyType::Yellow, "Yellow"},
                                                         {Gate::KeyType::None, "Zorbane"}};
  for (auto [type, name] : table) {
    auto& key = Make<Key>();
    key.keyType = type;
    EXPECT_EQ(key.GetData(), name);
    auto& read = Make<Key>();
    read.keyType = Gate::KeyType::None;
    EXPECT_TRUE(read.FromData(name));
    EXPECT_EQ(read.keyType, type);
  }
  // Names must match exactly, in letter case and without spaces. Starting from Green shows that
  // the old colour is kept, even for the text that None writes.
  for (const char* other : {"red", "Blue ", "", "Zorbane"}) {
    auto& key = Make<Key>();
    key.keyType = Gate::KeyType::Green;
    EXPECT_TRUE(key.FromData(other));
    EXPECT_EQ(key.keyType, Gate::KeyType::Green) << other;
  }
}

TEST_F(Records, SpawnPointRecordWritesTheExampleForm) {
  auto& s = Make<SpawnPoint>();
  s.spawnType = SpawnPoint::SpawnType::PowerUp;
  // The record is nine fields split by semicolons: type, once, delay, multiplier, then the health,
  // speed, bullet and bombs flags, and the player id. This first text also fixes the defaults of a
  // new spawn point.
  EXPECT_EQ(s.GetData(), "PowerUp;False;10;1;True;True;True;True;0");
  s.spawnType = SpawnPoint::SpawnType::KeyYellow;
  s.spawnOnce = true;
  s.spawnDelay = 2.5f;
  s.powerUpMultiplier = 3;
  s.powerUpSpeed = false;
  s.spawnPlayerId = 2;
  EXPECT_EQ(s.GetData(), "KeyYellow;True;2.5;3;True;False;True;True;2");
}

TEST_F(Records, SpawnPointRecordReads) {
  auto& s = Make<SpawnPoint>();
  // A value unlike the default of 0, so that a reset during the eight-field read would show.
  s.spawnPlayerId = 7;
  ASSERT_TRUE(s.FromData("Enemy;TRUE;0.25;4;false;True;False;true"));
  EXPECT_EQ(s.spawnType, SpawnPoint::SpawnType::Enemy);
  EXPECT_TRUE(s.spawnOnce);
  EXPECT_FLOAT_EQ(s.spawnDelay, 0.25f);
  EXPECT_EQ(s.powerUpMultiplier, 4);
  EXPECT_FALSE(s.powerUpHealth);
  EXPECT_TRUE(s.powerUpSpeed);
  EXPECT_FALSE(s.powerUpBullet);
  EXPECT_TRUE(s.powerUpBombs);
  EXPECT_EQ(s.spawnPlayerId, 7);  // eight fields keep the template's player id
  // The type may also be given as a number, here 5 for KeyGreen, and spaces around the player id
  // are accepted. The same object is read again, so its id goes from 7 to 3.
  ASSERT_TRUE(s.FromData("5;False;10;1;True;True;True;True; 3 "));
  EXPECT_EQ(s.spawnType, SpawnPoint::SpawnType::KeyGreen);
  EXPECT_EQ(s.spawnPlayerId, 3);
}

TEST_F(Records, SpawnPointRecordRejectsRecordsOfTheWrongForm) {
  // Each row breaks one rule of the form. In the ten-part row the split stops at nine, which
  // leaves "0;1" as the player id, and that is not an integer.
  const char* bad[] = {
      "Enemy;False;10;1;True;True;True",           // seven fields
      "enemy;False;10;1;True;True;True;True",      // letter case of the type matters
      "Enemy;No;10;1;True;True;True;True",         // not a bool
      "Enemy;False;ten;1;True;True;True;True",     // not a number
      "Enemy;False;nan;1;True;True;True;True",     // not a finite number
      "Enemy;False;10;1.5;True;True;True;True",    // not an integer
      "Enemy;False;10;1;True;True;True;True;0;1",  // the ninth field keeps the rest
      "",
  };
  for (const char* text : bad) {
    auto& s = Make<SpawnPoint>();
    std::string error;
    EXPECT_FALSE(s.FromData(text, &error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(Records, SpawnPointRecordRoundTripsEveryField) {
  auto& s = Make<SpawnPoint>();
  s.spawnType = SpawnPoint::SpawnType::Checkpoint;
  s.spawnOnce = true;
  // 0.1 has no exact binary form. The exact comparison at the end holds only if the record carries
  // enough digits to restore the same float.
  s.spawnDelay = 0.1f;
  s.powerUpMultiplier = -4;
  s.powerUpHealth = false;
  s.powerUpBombs = false;
  s.spawnPlayerId = 3;
  auto& r = Make<SpawnPoint>();
  ASSERT_TRUE(r.FromData(s.GetData()));
  // Comparing the written texts covers all nine fields at once.
  EXPECT_EQ(r.GetData(), s.GetData());
  EXPECT_EQ(r.spawnDelay, s.spawnDelay);
}

TEST_F(Records, NavMeshRecordWritesCompactGraphText) {
  auto& nav = Make<NavMesh>();
  // A point is a position and the indexes of the points it leads to. The expected text shows that
  // whole numbers keep a decimal part, as 2.0, and that 0.1f is written as 0.1 rather than with
  // its full double digits.
  nav.points = {{{1.5f, 2}, {1}}, {{-3.25f, 0.1f}, {}}};
  EXPECT_EQ(
      nav.GetData(),
      R"({"points":[{"position":{"x":1.5,"y":2.0},"connections":[1]},{"position":{"x":-3.25,"y":0.1},"connections":[]}]})");
  auto& empty = Make<NavMesh>();
  EXPECT_EQ(empty.GetData(), R"({"points":[]})");
}

TEST_F(Records, NavMeshRecordRoundTripsOneWayConnectionsAndEmptyLists) {
  auto& nav = Make<NavMesh>();
  // Point 0 leads to 1 and 2, but only 2 leads back, so a reader that made connections mutual
  // would be caught. The 1e-7 tests a very small number.
  nav.points = {{{0.1f, 0.2f}, {1, 2}}, {{1e-7f, 3}, {}}, {{5, 6}, {0}}};
  auto& read = Make<NavMesh>();
  ASSERT_TRUE(read.FromData(nav.GetData()));
  EXPECT_EQ(read.points, nav.points);
  // The same object now holds three points, so an empty graph has to replace them rather than add
  // to them.
  ASSERT_TRUE(read.FromData(Make<NavMesh>().GetData()));
  EXPECT_TRUE(read.points.empty());
}

TEST_F(Records, NavMeshRecordReadsMissingMembersAsEmpty) {
  auto& nav = Make<NavMesh>();
  // The second point has no y and no connections: y reads as 0. The unknown member is ignored, and
  // a document without points, as below, clears the list.
  ASSERT_TRUE(nav.FromData(R"({"points":[{},{"position":{"x":2}}],"other":1})"));
  ASSERT_EQ(nav.points.size(), 2u);
  EXPECT_EQ(nav.points[1].position, (eng::Vec2{2, 0}));
  ASSERT_TRUE(nav.FromData("{}"));
  EXPECT_TRUE(nav.points.empty());
}

TEST_F(Records, NavMeshRecordRejectsBrokenGraphsAndKeepsItsPoints) {
  auto& nav = Make<NavMesh>();
  nav.points = {{{1, 1}, {}}};
  // With a single point only index 0 is a valid connection, so 1 is out of range. The other rows
  // have a wrong type, a negative index or no graph at all. The object is shared by all rows, so
  // its one point must survive each failed read.
  for (const char* bad :
       {"", "[1]", R"({"points":3})", R"({"points":[{"connections":[1]}]})",
        R"({"points":[{"connections":[-1]}]})", R"({"points":[{"connections":["0"]}]})",
        R"({"points":[{"position":{"x":"1"}}]})"}) {
    EXPECT_FALSE(nav.FromData(bad)) << bad;
    EXPECT_EQ(nav.points.size(), 1u);
  }
}

}  // namespace
}  // namespace game
