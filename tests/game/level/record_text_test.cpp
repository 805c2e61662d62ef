// The shared reading of entity record fields, and records of the wrong form refused on the level's
// own entity path with a logged line.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "game/level/record_text.h"
#include "level_fixture.h"

namespace game {
namespace record_text_test {

TEST(RecordText, ReadsIntegersWithOneOptionalSign) {
  struct Case {
    const char* text;
    bool ok;
    std::int32_t value;
  } cases[] = {
      {"5", true, 5},    {" +7 ", true, 7},
      {"-3", true, -3},  {"-2147483648", true, -2147483647 - 1},
      {"+-5", false, 0}, {"++5", false, 0},
      {"-+5", false, 0}, {"--5", false, 0},
      {"+", false, 0},   {"-", false, 0},
      {"", false, 0},    {"+ 5", false, 0},
      {"1.5", false, 0}, {"2147483648", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::int32_t value = 0;
    EXPECT_EQ(record::ParseInt(c.text, value), c.ok);
    EXPECT_EQ(value, c.value);
  }
}

TEST(RecordText, ReadsFiniteNumbersWithOneOptionalSign) {
  struct Case {
    const char* text;
    bool ok;
    float value;
  } cases[] = {
      {"0.25", true, 0.25f}, {" +1.5", true, 1.5f}, {"-10", true, -10}, {"1e-07", true, 1e-7f},
      {"+-1.5", false, 0},   {"++1", false, 0},     {"nan", false, 0},  {"inf", false, 0},
      {"1e39", false, 0},    {"1,5", false, 0},     {"", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    float value = 0;
    EXPECT_EQ(record::ParseFloat(c.text, value), c.ok);
    EXPECT_EQ(value, c.value);
  }
}

// Records that a level file may carry and that must be refused: the entity is not made and the
// load names the entity's kind and the fault.
TEST(RecordText, BadRecordsAreRefusedByTheLevelWithALoggedLine) {
  struct Bad {
    const char* tag;
    const char* data;
  } cases[] = {
      {"Player", "True,False,False"},
      {"Enemy", "True,yes,False,False,"},
      {"PowerUp", "SPEED,+-2"},
      {"PowerUp", "BULLET,99999999999"},
      {"Respawn", "Enemy;False;+-1;1;True;True;True;True"},
      {"Respawn", "Enemy;False;1;++1;True;True;True;True"},
      {"Respawn", "Enemy;False;1;1;True;True;True;True;+-3"},
      {"NavMesh", R"({"points":[{"position":{"x":1,"y":2},"connections":[4]}]})"},
      {"NavMesh", R"({"points":[{"position":{"x":1e39,"y":2}}]})"},
  };
  testing::LevelScene s;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " " + c.data);
    eng::Json e = eng::Json::object();
    e["tag"] = c.tag;
    e["position"] = {{"x", 0}, {"y", 0}, {"z", 0}};
    e["rotation"] = {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 1}};
    e["data"] = c.data;
    eng::LogCapture log;
    EXPECT_EQ(s.level->SpawnEntityByJson(e), nullptr);
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains(std::string("(") + c.tag + ")"));
    s.level->DestroyEntities();
  }
}

}  // namespace record_text_test
}  // namespace game
