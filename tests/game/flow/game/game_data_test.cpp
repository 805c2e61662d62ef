// GameData: initial values, the skin catalogue and map list, and the four store operations with
// their keys and defaults.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/core/log.h"
#include "engine/json/json.h"

namespace game {
namespace {

using testing::BoundGameData;

// Ownership comes from the store, not the catalogue, once LoadProgress has run. The fixture's list
// marks GoldSkin as bought, but an empty store has no key for it, so it loads as not bought. Even
// the free PlayerSkin stays false until a SaveProgress has written it.
TEST(GameData, AFreshInstallLoadsTheDefaults) {
  BoundGameData g;
  ASSERT_TRUE(g.bound);
  GameData::LoadSettings();
  GameData::LoadProgress();
  EXPECT_EQ(GameData::lastLevel, 1);
  EXPECT_EQ(GameData::coinCount, 0);
  EXPECT_EQ(GameData::currentSkin, "PlayerSkin");
  EXPECT_EQ(GameData::controlType, 0);
  EXPECT_FALSE(GameData::isRightHand);
  EXPECT_EQ(GameData::nickname, "Player");
  EXPECT_FALSE(GameData::hideInterface);
  EXPECT_TRUE(GameData::vibrateOnTouch);
  EXPECT_EQ(GameData::volume, 1.0f);
  EXPECT_TRUE(GameData::showRateUsDialog);
  EXPECT_EQ(GameData::maxScore, 0);
  EXPECT_EQ(GameData::gameTime, 0);
  for (const auto& skin : GameData::skinsData.skins) EXPECT_FALSE(skin.isBought) << skin.name;
}

// Bind alone leaves the nickname and the skin empty; "Player" and "PlayerSkin" are defaults of the
// two load calls. Until LoadProgress runs, isBought still holds the catalogue's own flag, so
// GoldSkin counts as bought here.
TEST(GameData, BindingSetsTheInitialValuesAndReadsTheCatalogue) {
  BoundGameData g;
  EXPECT_EQ(GameData::gamemode, GameData::GameMode::SINGLE);
  EXPECT_EQ(GameData::maxLevel, 30);
  EXPECT_EQ(GameData::currentLevel, 1);
  EXPECT_EQ(GameData::nickname, "");
  EXPECT_EQ(GameData::currentSkin, "");
  ASSERT_EQ(GameData::skinsData.skins.size(), 3u);
  EXPECT_EQ(GameData::skinsData.skins[1].name, "RedSkin");
  EXPECT_EQ(GameData::skinsData.skins[1].cost, 100);
  EXPECT_TRUE(GameData::skinsData.skins[2].isBought);
}

TEST(GameData, WithoutAMapListTheDeathmatchMapsAreEmpty) {
  BoundGameData g;
  EXPECT_TRUE(GameData::dm_levelNames.empty());
}

// The second fixture binds while the first is still alive. GameData is shared static state, so a
// list without the "levels" key must clear the two names left by the first binding.
TEST(GameData, TheMapListFillsTheDeathmatchMaps) {
  BoundGameData g(testing::kSkinList, R"({"levels":["arena","yard"]})");
  EXPECT_EQ(GameData::dm_levelNames, (std::vector<std::string>{"arena", "yard"}));
  BoundGameData without(testing::kSkinList, R"({"maps":["x"]})");
  EXPECT_TRUE(GameData::dm_levelNames.empty());
}

// A null skinList makes the fixture skip writing the file. The log names the resource as it is
// asked for, without the .json extension.
TEST(GameData, AMissingSkinListFailsTheInitialisation) {
  eng::LogCapture log;
  BoundGameData g(nullptr);
  EXPECT_FALSE(g.bound);
  EXPECT_TRUE(log.Contains("Skins/SkinList"));
  EXPECT_TRUE(GameData::skinsData.skins.empty());
}

// Each skin is stored under its own name as the key. PlayerSkin costs 0 and is written as 1
// although its flag is false, RedSkin is written as 0, and GoldSkin is written as 1 from its
// catalogue flag.
TEST(GameData, AFreeSkinIsStoredAsBoughtAndLoadsAsBought) {
  BoundGameData g;
  GameData::SaveProgress();
  EXPECT_EQ(g.store->GetInt("PlayerSkin", -1), 1);
  EXPECT_EQ(g.store->GetInt("RedSkin", -1), 0);
  EXPECT_EQ(g.store->GetInt("GoldSkin", -1), 1);
  GameData::LoadProgress();
  EXPECT_TRUE(GameData::skinsData.skins[0].isBought);
  EXPECT_FALSE(GameData::skinsData.skins[1].isBought);
}

// LastLevel is written when currentLevel is above lastLevel: 3 against 7 writes no key at all, 9
// raises both the field and the key, and a later 2 leaves 9 in place. Replaying an early level
// therefore cannot lock later ones again.
TEST(GameData, SaveProgressNeverLowersTheLastLevel) {
  BoundGameData g;
  GameData::lastLevel = 7;
  GameData::currentLevel = 3;
  GameData::SaveProgress();
  EXPECT_FALSE(g.store->HasKey("LastLevel"));
  EXPECT_EQ(GameData::lastLevel, 7);
  GameData::currentLevel = 9;
  GameData::SaveProgress();
  EXPECT_EQ(g.store->GetInt("LastLevel"), 9);
  EXPECT_EQ(GameData::lastLevel, 9);
  GameData::currentLevel = 2;
  GameData::SaveProgress();
  EXPECT_EQ(g.store->GetInt("LastLevel"), 9);
}

// The test never calls Save on the store, so SaveProgress and SaveSettings have to write the file
// themselves.
TEST(GameData, SavedProgressAndSettingsAreOnDiskAtOnce) {
  BoundGameData g;
  GameData::coinCount = 35;
  GameData::nickname = "Ann";
  GameData::SaveProgress();
  GameData::SaveSettings();
  // A second store on the same folder sees only what reached the file (a crash right now).
  eng::SettingsStore after(g.Data());
  EXPECT_EQ(after.GetInt("CoinCount"), 35);
  EXPECT_EQ(after.GetString("Nickname"), "Ann");
}

// A stored nickname is the lobby's name: whatever the file holds, it is loaded without the
// announcement's field separator and control characters.
TEST(GameData, AStoredNicknameIsCleanedOnLoad) {
  // Semicolons and control characters are dropped, including DEL and the two-byte U+0085, while
  // other multi-byte text is kept. A name with nothing left becomes "Player", and the 26 letters
  // are cut to 24. In a new case, the character right after a \x escape must not be a hex digit,
  // or the compiler reads it as part of the escape.
  const struct {
    const char* stored;
    const char* loaded;
  } cases[] = {
      {"Ann", "Ann"},
      {"a;b", "ab"},
      {"Tab\tLine\nEnd\x7F", "TabLineEnd"},
      {"C1\xC2\x85mark", "C1mark"},
      {"\xD0\x9C\xD0\xB8\xD1\x80;", "\xD0\x9C\xD0\xB8\xD1\x80"},  // Cyrillic stays
      {";;;", "Player"},
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    BoundGameData g;
    // Writing straight to the store bypasses GameData, so the cleaning seen afterwards can only
    // come from LoadSettings.
    g.store->SetString("Nickname", c.stored);
    GameData::LoadSettings();
    EXPECT_EQ(GameData::nickname, c.loaded);
  }
}

// The score goes under HighScore_ plus currentLevel, here HighScore_4. LastLevel is written too
// because 4 is above the initial 1.
TEST(GameData, SaveProgressWritesEveryProgressKey) {
  BoundGameData g;
  GameData::currentLevel = 4;
  GameData::maxScore = 1200;
  GameData::coinCount = 35;
  GameData::currentSkin = "GoldSkin";
  GameData::gameTime = 81.5f;
  GameData::SaveProgress();
  EXPECT_EQ(g.store->GetInt("HighScore_4"), 1200);
  EXPECT_EQ(g.store->GetInt("CoinCount"), 35);
  EXPECT_EQ(g.store->GetString("SkinName"), "GoldSkin");
  EXPECT_EQ(g.store->GetFloat("GameTime"), 81.5f);
  EXPECT_EQ(g.store->GetInt("LastLevel"), 4);
}

// maxScore is one field for whichever level was loaded last, so changing currentLevel has no
// effect on it until LoadProgress runs again. Level 6 has no key and gives 0 rather than keeping
// the 900 of level 5.
TEST(GameData, TheHighScoreKeyFollowsTheCurrentLevelAtTheCall) {
  BoundGameData g;
  g.store->SetInt("HighScore_4", 700);
  g.store->SetInt("HighScore_5", 900);
  GameData::currentLevel = 4;
  GameData::LoadProgress();
  EXPECT_EQ(GameData::maxScore, 700);
  GameData::currentLevel = 5;
  GameData::LoadProgress();
  EXPECT_EQ(GameData::maxScore, 900);
  GameData::currentLevel = 6;
  GameData::LoadProgress();
  EXPECT_EQ(GameData::maxScore, 0);
}

// Unlike the high score, a missing LastLevel key falls back to the value in memory.
TEST(GameData, LoadProgressKeepsTheLastLevelWhenTheKeyIsMissing) {
  BoundGameData g;
  GameData::lastLevel = 5;
  GameData::LoadProgress();
  EXPECT_EQ(GameData::lastLevel, 5);
  g.store->SetInt("LastLevel", 12);
  GameData::LoadProgress();
  EXPECT_EQ(GameData::lastLevel, 12);
}

// Every value set here differs from its default, so a setting that was not saved or not loaded
// would show up after the reload.
TEST(GameData, SettingsRoundTripThroughTheStoreWithBoolsAsOneOrZero) {
  BoundGameData g;
  GameData::controlType = 2;
  GameData::isRightHand = true;
  GameData::nickname = "Ivan";
  GameData::hideInterface = true;
  GameData::vibrateOnTouch = false;
  GameData::volume = 0.25f;
  GameData::showRateUsDialog = false;
  GameData::SaveSettings();
  EXPECT_EQ(g.store->GetInt("IsRightHand"), 1);
  EXPECT_EQ(g.store->GetInt("VibrateOnTouch"), 0);
  EXPECT_EQ(g.store->GetInt("ShowRateUsDialog"), 0);
  ASSERT_TRUE(g.store->Save());
  // A new process: the store read again from its file, the record from its initial values.
  eng::SettingsStore again(g.Data());
  // Binding again puts the fields back to their initial values, so what LoadSettings yields below
  // comes from the file and not from memory.
  GameData::Bind(&again, g.resources.get());
  GameData::LoadSettings();
  EXPECT_EQ(GameData::controlType, 2);
  EXPECT_TRUE(GameData::isRightHand);
  EXPECT_EQ(GameData::nickname, "Ivan");
  EXPECT_TRUE(GameData::hideInterface);
  EXPECT_FALSE(GameData::vibrateOnTouch);
  EXPECT_EQ(GameData::volume, 0.25f);
  EXPECT_FALSE(GameData::showRateUsDialog);
}

// The check is for non-zero, not for 1 or for a positive number: 5 and -1 both read as true. A
// stored 0 overrides the default of true for vibration.
TEST(GameData, AnyNonZeroStoredIntegerReadsAsTrue) {
  BoundGameData g;
  g.store->SetInt("IsRightHand", 5);
  g.store->SetInt("VibrateOnTouch", 0);
  g.store->SetInt("RedSkin", -1);
  GameData::LoadSettings();
  GameData::LoadProgress();
  EXPECT_TRUE(GameData::isRightHand);
  EXPECT_FALSE(GameData::vibrateOnTouch);
  EXPECT_TRUE(GameData::skinsData.skins[1].isBought);
}

// Reset leaves GameData without a store. Each of the four calls logs one error, and the loads do
// not even apply their defaults, so the nickname stays empty instead of becoming "Player".
TEST(GameData, WithoutAStoreTheOperationsLogAndChangeNothing) {
  GameData::Reset();
  GameData::coinCount = 3;
  eng::LogCapture log;
  GameData::LoadProgress();
  GameData::SaveProgress();
  GameData::LoadSettings();
  GameData::SaveSettings();
  EXPECT_EQ(log.ErrorCount(), 4);
  EXPECT_EQ(GameData::coinCount, 3);
  EXPECT_EQ(GameData::nickname, "");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(ShippedContent, TheSkinListStartsWithTheFreePlayerSkinAndEverySkinHasItsAsset) {
  eng::Resources resources(TANKS_SOURCE_DIR "/assets");
  // The catalogue needs only the resources, so binding succeeds with a null store.
  ASSERT_TRUE(GameData::Bind(nullptr, &resources));
  const auto& skins = GameData::skinsData.skins;
  ASSERT_GE(skins.size(), 3u);
  EXPECT_EQ(skins[0].name, "PlayerSkin");
  EXPECT_EQ(skins[0].cost, 0);
  // A skin's name is also its file name under Skins, so a new entry in the list needs a matching
  // JSON document with a baseColor.
  for (const auto& skin : skins) {
    const auto text = resources.LoadText("Skins/" + skin.name);
    ASSERT_TRUE(text) << skin.name;
    const auto json = eng::json::Parse(*text);
    ASSERT_TRUE(json && json->contains("baseColor")) << skin.name;
  }
  EXPECT_FALSE(GameData::dm_levelNames.empty());
  for (const auto& map : GameData::dm_levelNames) EXPECT_TRUE(resources.Exists("Levels/" + map));
  // No fixture resets GameData here, and the resources it is bound to end with this test.
  GameData::Reset();
}

}  // namespace
}  // namespace game
