// Skin records: every field read by name, defaults for missing ones, the shipped skins load.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "game/support/game_art.h"
#include "game/support/tank_skin.h"

namespace game {
namespace tank_skin_test {

TEST(TankSkin, ReadsEveryFieldAndWritesThemBack) {
  // Every field differs from a bare record, and the extra "unknown" key must not make the parse
  // fail.
  const char* text = R"({"baseColor":{"r":0.1,"g":0.2,"b":0.3,"a":1},
    "powerUpColor":{"r":1,"g":0.5,"b":0,"a":1},"haveParticles":true,
    "particlesColor":{"colorKeys":[{"color":{"r":1,"g":1,"b":1,"a":1},"time":0},
                                   {"color":{"r":0,"g":0,"b":0,"a":1},"time":1}],
                      "alphaKeys":[{"alpha":0.8,"time":0},{"alpha":0,"time":1}]},
    "haveTail":true,"tailColor":{"r":0.4,"g":0.4,"b":0.4,"a":0.5},"pattern":"tiger","unknown":7})";
  auto skin = TankSkin::Parse(text);
  ASSERT_TRUE(skin);
  EXPECT_FLOAT_EQ(skin->baseColor.g, 0.2f);
  EXPECT_FLOAT_EQ(skin->powerUpColor.b, 0);
  EXPECT_TRUE(skin->haveParticles);
  EXPECT_TRUE(skin->haveTail);
  EXPECT_FLOAT_EQ(skin->tailColor.a, 0.5f);
  // Halfway between the keys, alpha is (0.8 + 0) / 2 = 0.4 and red is (1 + 0) / 2 = 0.5. The
  // colour keys carry an alpha of 1, so 0.4 can only come from alphaKeys.
  EXPECT_NEAR(skin->particlesColor.Evaluate(0.5f).a, 0.4f, 1e-4f);
  EXPECT_NEAR(skin->particlesColor.Evaluate(0.5f).r, 0.5f, 1e-4f);
  // Goes out through ToJson and back in, so a field that is read but not written would be lost
  // here.
  auto again = TankSkin::Parse(skin->ToJson().dump());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->baseColor, skin->baseColor);
  EXPECT_TRUE(again->particlesColor == skin->particlesColor);
  EXPECT_EQ(again->pattern, "tiger");
}

TEST(TankSkin, MissingFieldsKeepTheDefaultsAndColourKeysGiveTheirAlpha) {
  // With no alphaKeys list, the alpha inside the colour keys counts: 0.8 at time 0 falling to 0 at
  // time 1.
  auto skin = TankSkin::Parse(R"({"particlesColor":{"colorKeys":[
      {"color":{"r":1,"g":1,"b":1,"a":0.8},"time":0},{"color":{"r":1,"g":1,"b":1,"a":0},"time":1}]}})");
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->baseColor, eng::Color::White());
  EXPECT_FALSE(skin->haveTail);
  EXPECT_EQ(skin->pattern, "") << "a plain tank";
  EXPECT_NEAR(skin->particlesColor.Evaluate(1).a, 0, 1e-4f) << "a dust puff fades out";
}

TEST(TankSkin, MalformedTextIsRefused) {
  std::string error;
  // Well-formed JSON, but an array where a record is expected; the text further down breaks off in
  // the middle instead.
  EXPECT_FALSE(TankSkin::Parse("[1,2]", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(TankSkin::Parse("{\"baseColor\":", &error));
}

TEST(TankSkin, TheShippedSkinsLoadAndAMissingOneIsLogged) {
  // Reads the real asset folder, so renaming or breaking a shipped skin file fails the test.
  eng::Resources resources(TANKS_SOURCE_DIR "/assets");
  // The first five are in players' stores under these names.
  for (const char* name : {"PlayerSkin", "DesertSkin", "ForestSkin", "GoldSkin", "NightSkin",
                           "ArcticSkin", "TigerSkin", "RacerSkin", "DragonSkin"})
    EXPECT_TRUE(TankSkin::Load(&resources, std::string("Skins/") + name)) << name;
  // Starts after the shipped skins have loaded, so the two failing loads below have to supply the
  // two errors.
  eng::LogCapture log;
  EXPECT_FALSE(TankSkin::Load(&resources, "Skins/NoSuchSkin"));
  EXPECT_FALSE(TankSkin::Load(&resources, "Skins/../../etc/passwd"));
  EXPECT_GE(log.ErrorCount(), 2);
}

// The shop's list: at least nine skins, dearer one by one, each tank painted its own way (one
// plain, every other in a pattern of its own), each with a title in both languages.
TEST(TankSkin, TheShopSellsNineSkinsWithRisingPricesAndAPatternEach) {
  eng::Resources resources(TANKS_SOURCE_DIR "/assets");
  const auto list = eng::json::Parse(*resources.LoadText("Skins/SkinList"));
  ASSERT_TRUE(list);
  const eng::Json& skins = (*list)["skins"];
  ASSERT_GE(skins.size(), 9u);
  std::set<eng::SpriteShape> pictures;
  // Below any real price, so the first skin passes the strict comparison even at a cost of 0,
  // which the end of the test requires.
  int lastCost = -1;
  const std::string localization = *resources.LoadText("Localization");
  for (const eng::Json& entry : skins) {
    const std::string name = entry["name"].get<std::string>();
    SCOPED_TRACE(name);
    const int cost = entry["cost"].get<int>();
    EXPECT_GT(cost, lastCost);
    lastCost = cost;
    const auto skin = TankSkin::Load(&resources, "Skins/" + name);
    ASSERT_TRUE(skin);
    const eng::SpriteShape picture = TankPicture(skin->pattern);
    // TankPicture answers with the plain tank for a pattern it doesn't know, so a misspelt name
    // would pass for a plain skin. Only an empty pattern may give the plain picture.
    EXPECT_TRUE(skin->pattern.empty() || picture != Picture::Tank)
        << skin->pattern << " is no pattern";
    // The insert reports false for a picture already in the set, which also limits the list to one
    // plain skin.
    EXPECT_TRUE(pictures.insert(picture).second) << "a second skin painted " << skin->pattern;
    // Drops the four letters of "Skin" and lowers the case: "DesertSkin" gives "skin_desert".
    std::string key = "skin_" + name.substr(0, name.size() - 4);
    // The cast keeps the argument in the range tolower accepts, since a plain char may be
    // negative.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The quotes are part of the search, so a longer key that merely contains this one doesn't
    // match.
    EXPECT_NE(localization.find("\"" + key + "\""), std::string::npos) << key;
  }
  EXPECT_EQ(skins[0]["cost"].get<int>(), 0);
}

}  // namespace tank_skin_test
}  // namespace game
