// Malformed documents, text and bytes: each ends in one logged error naming what was wrong, no
// OnLevelLoaded and no crash; the load stops where the fault is met.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "level_fixture.h"

namespace game {
namespace {

using TileType = LevelManager::TileType;
using testing::LevelScene;
using testing::LevelText;

// One well-formed entity object with no "data" member. It carries no brackets, so callers wrap it
// in "[" and "]" or join several copies with commas.
const char* kCheckpoint =
    R"({"tag":"Checkpoint","position":{"x":1,"y":1,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":1}})";

// One row of the table below. The text is a std::string because many rows are glued together at
// run time from the shared position and rotation pieces.
struct BadText {
  const char* name;
  std::string text;
  const char* logged;  // a fragment of the log line
};

// Every case gets a fresh scene, so what one broken load leaves behind can't affect the next.
TEST(MalformedLevelText, EndsInALoggedErrorAndNoLoadedEvent) {
  // The two pieces are kept apart, without braces, so that an entity can be written with either
  // one left out.
  const std::string rot = R"("rotation":{"x":0,"y":0,"z":0,"w":1})";
  const std::string pos = R"("position":{"x":0,"y":0,"z":0})";
  // The text around each fault is kept well formed, so that the logged fragment points at that
  // fault. "True,False,False" has three parts and fails on the count, while "yes,no,no,no," has
  // its four and can fail only on the words. In the same way "enemy;..." has all eight fields,
  // leaving the lower-case type as the fault. Row numbers in the messages start at 0: "WWWW" is
  // the second row and is reported as row 1.
  const BadText cases[] = {
      {"not JSON", "{\"size\": [", "not JSON"},
      {"empty text", "", "not JSON"},
      {"not an object", "[1,2,3]", "not a JSON object"},
      {"no size", R"({"offset":{"x":0,"y":0,"z":0},"tiles":[],"entities":[]})", "\"size\""},
      {"no offset", R"({"size":{"x":1,"y":1},"tiles":[],"entities":[]})", "\"offset\""},
      {"no tiles", R"({"size":{"x":1,"y":1},"offset":{"x":0,"y":0,"z":0},"entities":[]})",
       "\"tiles\""},
      {"no entities", R"({"size":{"x":1,"y":1},"offset":{"x":0,"y":0,"z":0},"tiles":["W"]})",
       "\"entities\""},
      {"size not an object", R"({"size":3,"offset":{"x":0,"y":0,"z":0},"tiles":[],"entities":[]})",
       "\"size\""},
      {"size not a number",
       R"({"size":{"x":"3","y":1},"offset":{"x":0,"y":0,"z":0},"tiles":[],"entities":[]})",
       "not a number"},
      {"negative size", LevelText(-1, 1, {}), "negative"},
      {"huge size", LevelText(100000, 100000, {}), "larger than a level"},
      {"huge offset",
       R"({"size":{"x":1,"y":1},"offset":{"x":2147483647,"y":0,"z":0},"tiles":[],"entities":[]})",
       "out of range"},
      {"row longer than the width", LevelText(3, 2, {"WWW", "WWWW"}),
       "row 1 is longer than the width"},
      {"more rows than the height", LevelText(3, 1, {"WWW", "W"}), "more rows than the height"},
      {"row not a string",
       R"({"size":{"x":1,"y":1},"offset":{"x":0,"y":0,"z":0},"tiles":[7],"entities":[]})",
       "row 0 is not a string"},
      {"entities not an array",
       R"({"size":{"x":1,"y":1},"offset":{"x":0,"y":0,"z":0},"tiles":[],"entities":{}})",
       "\"entities\""},
      {"entity not an object", LevelText(1, 1, {}, "[3]"), "entity 0"},
      {"entity without position", LevelText(1, 1, {}, "[{\"tag\":\"Key\"," + rot + "}]"),
       "\"position\""},
      {"entity without rotation", LevelText(1, 1, {}, "[{\"tag\":\"Key\"," + pos + "}]"),
       "\"rotation\""},
      {"position out of range",
       LevelText(1, 1, {}, R"([{"tag":"Key","position":{"x":1e300,"y":0,"z":0},)" + rot + "}]"),
       "out of range"},
      {"tank record of three parts",
       LevelText(1, 1, {},
                 "[{\"tag\":\"Enemy\"," + pos + "," + rot + ",\"data\":\"True,False,False\"}]"),
       "fewer than four"},
      {"tank record not bools",
       LevelText(1, 1, {},
                 "[{\"tag\":\"Player\"," + pos + "," + rot + ",\"data\":\"yes,no,no,no,\"}]"),
       "not True or False"},
      {"power-up multiplier",
       LevelText(1, 1, {},
                 "[{\"tag\":\"PowerUp\"," + pos + "," + rot + ",\"data\":\"SPEED,many\"}]"),
       "multiplier"},
      {"spawn point of seven fields",
       LevelText(1, 1, {},
                 "[{\"tag\":\"Respawn\"," + pos + "," + rot +
                     ",\"data\":\"Enemy;False;1;1;True;True;True\"}]"),
       "fewer than eight"},
      {"spawn point type",
       LevelText(1, 1, {},
                 "[{\"tag\":\"Respawn\"," + pos + "," + rot +
                     ",\"data\":\"enemy;False;1;1;True;True;True;True\"}]"),
       "not a spawn type"},
      {"graph not JSON",
       LevelText(1, 1, {}, "[{\"tag\":\"NavMesh\"," + pos + "," + rot + ",\"data\":\"{points\"}]"),
       "navigation graph"},
      {"graph bad connection",
       LevelText(1, 1, {},
                 "[{\"tag\":\"NavMesh\"," + pos + "," + rot +
                     R"(,"data":"{\"points\":[{\"connections\":[3]}]}"}])"),
       "does not exist"},
      {"data not a string",
       LevelText(1, 1, {}, "[{\"tag\":\"Key\"," + pos + "," + rot + ",\"data\":5}]"),
       "\"data\" is not a string"},
  };
  for (const BadText& c : cases) {
    SCOPED_TRACE(c.name);
    LevelScene s;
    int loaded = 0;
    s.level->OnLevelLoaded.Subscribe([&] { ++loaded; });
    // Made after the scene, so the count below covers the load and not the building of the scene.
    eng::LogCapture log;
    EXPECT_FALSE(s.level->LoadFromString(c.text));
    EXPECT_EQ(loaded, 0);
    // Exactly one: a second error would mean that the load went on past the fault or that the same
    // fault was reported twice.
    EXPECT_EQ(log.ErrorCount(), 1);
    // The message after << is evaluated only when the check fails, which may be because nothing
    // was logged; indexing an empty list would then crash the test instead of reporting.
    EXPECT_TRUE(log.Contains("Can't load level"))
        << (log.Lines().empty() ? "" : log.Lines()[0].text);
    EXPECT_TRUE(log.Contains(c.logged)) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    s.Frame(2);  // and the scene runs on
  }
}

// A document within the size limit can still ask for millions of objects: beyond the bounds it
// is refused, text and direct reading alike, before the current level is touched; at the bound
// it loads.
TEST(LevelLimits, ADocumentBeyondTheBoundsIsRefusedAndTheLevelKept) {
  const std::string rot = R"("rotation":{"x":0,"y":0,"z":0,"w":1})";
  const std::string pos = R"("position":{"x":0,"y":0,"z":0})";
  // Builds a JSON list of n entities that differ in nothing but their place in the list; n = 0
  // gives "[]".
  auto entities = [&](const char* tag, std::size_t n) {
    // Enemies need a tank record of four bools, or they would be refused for that and not for
    // their number. The string_view makes == compare characters; on two const char* it would
    // compare addresses.
    const std::string data =
        std::string_view(tag) == "Enemy" ? R"(,"data":"False,False,False,False,")" : "";
    std::string list = "[";
    for (std::size_t i = 0; i < n; ++i)
      list +=
          std::string(i ? "," : "") + "{\"tag\":\"" + tag + "\"," + pos + "," + rot + data + "}";
    return list + "]";
  };
  // Builds a document holding exactly n tiles of one character. It is written out here because
  // LevelText takes an initializer_list, whose length is fixed where it is written.
  auto hazards = [](char c, std::int64_t n) {
    const int w = 256;
    // Rounds up, so a remainder gets a row of its own: n = 600 gives (600 + 255) / 256 = 3 rows.
    const auto h = static_cast<int>((n + w - 1) / w);
    std::string text = "{\"size\":{\"x\":" + std::to_string(w) + ",\"y\":" + std::to_string(h) +
                       "},\"offset\":{\"x\":0,\"y\":0,\"z\":0},\"tiles\":[";
    for (int y = 0; y < h; ++y) {
      // What is still to place, capped at a full row. For n = 600 the rows hold 256, 256 and 600 -
      // 512 = 88 characters, so the last one may be shorter than the width.
      const auto left =
          static_cast<std::size_t>(std::min<std::int64_t>(w, n - std::int64_t{y} * w));
      text += std::string(y ? ",\"" : "\"") + std::string(left, c) + "\"";
    }
    return text + "],\"entities\":[]}";
  };
  // Read from LevelManager, so the cases move along when a bound is changed.
  const std::size_t maxE = LevelManager::kMaxEntities, maxT = LevelManager::kMaxTanks;
  const std::int64_t maxP = LevelManager::kMaxPropTiles;
  struct Case {
    const char* name;
    std::string text;
    bool loads;
  };
  // Lava, barrels and spikes are held to the same bound. The tanks are entities too, so "tanks at
  // the bound" can load only while kMaxTanks is no greater than kMaxEntities.
  const Case cases[] = {
      {"entities at the bound", LevelText(1, 1, {}, entities("Checkpoint", maxE)), true},
      {"one entity more", LevelText(1, 1, {}, entities("Checkpoint", maxE + 1)), false},
      {"tanks at the bound", LevelText(1, 1, {}, entities("Enemy", maxT)), true},
      {"one tank more", LevelText(1, 1, {}, entities("Enemy", maxT + 1)), false},
      {"lava at the bound", hazards('L', maxP), true},
      {"one lava tile more", hazards('L', maxP + 1), false},
      {"barrels beyond", hazards('B', maxP + 1), false},
      {"spikes beyond", hazards('s', maxP + 1), false},
  };
  for (bool direct : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (direct ? ", direct" : ", document"));
      LevelScene s;
      // Set before the first load, so that the level in place and the case itself are read the
      // same way.
      s.level->directReading = direct;
      // The level that must survive: one barrel at (1, 0) and one checkpoint. ASSERT, because
      // without it the checks after a refusal would say nothing.
      ASSERT_TRUE(
          s.level->LoadFromString(LevelText(3, 1, {"WBW"}, "[" + std::string(kCheckpoint) + "]")));
      eng::LogCapture log;
      EXPECT_EQ(s.level->LoadFromString(c.text), c.loads);
      // A case that loads has replaced the first level, so the checks for a kept one don't apply.
      if (c.loads) continue;
      EXPECT_TRUE(log.Contains("a level may have"));
      // Nothing of the level in place was cleared.
      EXPECT_EQ(s.level->GetTile(1, 0), TileType::BARREL);
      // None would mean the old level was cleared; more than one, that entities of the refused
      // document were added to it.
      EXPECT_EQ(s.scene->FindAllWithTag("Checkpoint").size(), 1u);
    }
  }
}

TEST(MalformedLevelText, StopsWhereTheFaultIsMetLeavingWhatWasBuilt) {
  LevelScene s;
  ASSERT_TRUE(s.level->LoadFromString(LevelText(2, 1, {"BB"})));
  const std::string bad =
      "{\"tag\":\"Enemy\",\"position\":{\"x\":0,\"y\":0,\"z\":0},\"rotation\":{\"x\":0,\"y\":0,"
      "\"z\":0,\"w\":1},\"data\":\"x\"}";
  // The broken enemy stands between two equal checkpoints, so the number of checkpoints found
  // afterwards tells where the load stopped: one means after the first and before the last.
  std::string entities = "[";
  entities += kCheckpoint;
  entities += ",";
  entities += bad;
  entities += ",";
  entities += kCheckpoint;
  entities += "]";
  EXPECT_FALSE(s.level->LoadFromString(LevelText(3, 1, {"WLW"}, entities)));
  // The old level was cleared, the tiles and the first entity made, the rest not.
  EXPECT_EQ(s.level->GetTile(1, 0), TileType::LAVA);
  EXPECT_EQ(s.scene->FindAllWithTag("Checkpoint").size(), 1u);
  // The single lava tile of the new level. The two barrels of the old one would have counted as
  // two.
  EXPECT_EQ(s.scene->FindAllWithTag("Prop").size(), 1u);
}

// Row 0 fits the width of 2 and is already in the grid when row 1, with three characters, is
// refused.
TEST(MalformedLevelText, ABadRowLeavesTheGridPartlyFilledAndUnbuilt) {
  LevelScene s;
  EXPECT_FALSE(s.level->LoadFromString(LevelText(2, 2, {"BB", "BBB"})));
  EXPECT_EQ(s.level->GetTile(0, 0), TileType::BARREL);
  // Gives a rebuild left pending its chance to run; without this step the empty list would not
  // show that none was due.
  s.Frame();
  EXPECT_TRUE(s.scene->FindAllWithTag("Prop").empty());  // no rebuild ran for the broken load
}

// Makes the bytes that the cases below damage, from a real conversion and not from a stored copy,
// so they follow the format. EXPECT is used because ASSERT can't appear in a function that returns
// a value.
std::vector<std::uint8_t> GoodBytes() {
  LevelScene s;
  EXPECT_TRUE(
      s.level->LoadFromString(LevelText(3, 1, {"WsW"}, std::string("[") + kCheckpoint + "]")));
  return s.level->ConvertToByteArray();
}

TEST(MalformedLevelBytes, EndInALoggedErrorAndNoLoadedEvent) {
  const std::vector<std::uint8_t> good = GoodBytes();
  // Guards the iterator arithmetic and the fixed indexes below, which would run outside a shorter
  // vector.
  ASSERT_GT(good.size(), 40u);
  std::vector<std::vector<std::uint8_t>> cases;
  cases.push_back({});                                                       // nothing
  // Five bytes, the size of the smallest BSON document. Read as a little-endian length, the first
  // four give 0x20207D7B, far more than is there.
  cases.push_back({'{', '}', ' ', ' ', ' '});                                // text, not bytes
  cases.push_back(std::vector<std::uint8_t>(good.begin(), good.end() - 7));  // truncated
  cases.push_back(std::vector<std::uint8_t>(good.begin(), good.begin() + 20));
  auto wrongLength = good;
  // BSON opens with its total length in four little-endian bytes. Flipping this bit of the lowest
  // one puts the length off by 16 while the rest stays intact.
  wrongLength[0] ^= 0x10;
  cases.push_back(wrongLength);
  auto badType = good;
  // Index 4 is the first byte after the length, where the type of the first element stands.
  badType[4] = 0x7A;  // an element type no reader knows
  cases.push_back(badType);
  auto badString = good;
  // The first string length after the "tiles" key made absurd.
  for (std::size_t i = 0; i + 5 < badString.size(); ++i)
    if (badString[i] == 0x02) {
      badString[i + 3] = 0xFF;
      break;
    }
  cases.push_back(badString);
  // Valid BSON that is not a level: no members at all.
  cases.push_back({5, 0, 0, 0, 0});
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The cases have no names, so the trace gives the index: 0 is the empty input, 5 the unknown
    // type, 7 the document without members.
    SCOPED_TRACE(i);
    LevelScene s;
    int loaded = 0;
    s.level->OnLevelLoaded.Subscribe([&] { ++loaded; });
    eng::LogCapture log;
    EXPECT_FALSE(s.level->Load(cases[i]));
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains("Can't load level from bytes"));
  }
}

TEST(MalformedBlocks, AreLoggedAndStampNothingOfWhatIsBroken) {
  LevelScene s;
  eng::LogCapture log;
  EXPECT_FALSE(s.level->PutFromString({0, 0}, "not json"));
  EXPECT_FALSE(s.level->PutFromString({0, 0}, R"({"entities":[]})"));
  EXPECT_FALSE(s.level->PutFromString({0, 0}, R"({"tiles":[1],"entities":[]})"));
  // Only two of the four columns have an int32 coordinate: the last would lie at INT32_MAX + 2.
  EXPECT_FALSE(s.level->PutFromString({INT32_MAX - 1, 0}, R"({"tiles":["WWWW"],"entities":[]})"));
  EXPECT_GE(log.ErrorCount(), 4);
  // The scene began with an empty grid, so a size still at zero shows that none of the four calls
  // made it grow.
  EXPECT_EQ(s.level->size, (Vector2Int{0, 0}));
}

}  // namespace
}  // namespace game
