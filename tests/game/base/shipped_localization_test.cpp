// The shipped assets/Localization.json: it loads without an error, holds every key that the
// game's code asks for (the fixed list and every literal key in the sources), and every text is
// there in both languages.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "engine/json/json.h"
#include "engine/resources/resources.h"
#include "game/base/key_references.h"
#include "game/base/localization.h"

namespace game {
namespace shipped_localization_test {

namespace fs = std::filesystem;

// Loads the real localization table from the source tree and checks it against what the game
// needs: the keys listed here, the keys found by scanning the sources, and titles for the shipped
// maps and skins. The fixture loads the table anew for each test and keeps the status and error
// count for the first test to judge, while the others read Localization::locales directly. A new
// label, map or skin whose text is not in the table therefore fails here.
const char* const kAskedFor[] = {
    "on",          "off",           "right",        "left",
    "stick",       "dpad",          "buttons",      "currentskin",
    "changeskin",  "buyskin",       "rateUsTitle",  "rateUsMessage",
    "rateUsOk",    "rateUsNever",   "rateUsLater",  "checkpointHint",
    "redWallHint", "greenWallHint", "blueWallHint", "yellowWallHint",
    "bullets",     "bombs",         "highscore",    "score",
    "place",       "name",          "iswinner",     "draw",
};

class ShippedLocalization : public ::testing::Test {
 protected:
  // Reset() comes first so that nothing bound or loaded by an earlier test counts. The log capture
  // ends with this method, so the error count is copied to a member.
  void SetUp() override {
    Localization::Reset();
    Localization::Bind(&resources);
    eng::LogCapture log;
    status = Localization::Load();
    errors = log.ErrorCount();
  }
  // Localization was bound to the address of resources, a member of this fixture, so it must let
  // go before the fixture is destroyed.
  void TearDown() override { Localization::Reset(); }
  eng::Resources resources{std::string(TANKS_SOURCE_DIR) + "/assets"};
  Localization::LoadStatus status{};
  int errors = 0;
};

// Keys named in string literals of the game's sources: GetText("key") and label texts
// holding "#key". Comments are left out.
std::set<std::string> KeysInSources() {
  // The "re" delimiter is needed because the pattern itself contains )" which would end a plain
  // raw string.
  static const std::regex getText(R"re(GetText\(\s*"(\w+)")re");
  // An escaped character is taken as a pair, so a \" inside a literal does not end it.
  static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
  std::set<std::string> keys;
  for (const char* folder : {"game", "app"}) {
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(TANKS_SOURCE_DIR) / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      if (entry.path().parent_path().filename() == "frontend" &&
          entry.path().stem().string().rfind("key_references", 0) == 0)
        continue;  // its comments and examples are not labels
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) {
        if (const auto comment = line.find("//");
            comment != std::string::npos && line.find('"') > comment)
          line.resize(comment);
        for (auto it = std::sregex_iterator(line.begin(), line.end(), getText);
             it != std::sregex_iterator(); ++it)
          keys.insert((*it)[1].str());
        for (auto it = std::sregex_iterator(line.begin(), line.end(), literal);
             it != std::sregex_iterator(); ++it) {
          const std::string text = (*it)[1].str();
          // A reference still has its '#': "#score" is stored as "score". The references are
          // views, so text is kept in a variable while they are read.
          for (std::string_view reference : FindKeyReferences(text))
            keys.insert(std::string(reference.substr(1)));
        }
      }
    }
  }
  return keys;
}

TEST_F(ShippedLocalization, LoadsWithoutAnError) {
  EXPECT_EQ(status, Localization::LoadStatus::Loaded);
  EXPECT_EQ(errors, 0);
  // A lower bound only: the table also holds keys outside the list, such as the map and skin
  // titles.
  EXPECT_GE(Localization::locales.size(), std::size(kAskedFor));
}

TEST_F(ShippedLocalization, HoldsEveryKeyTheCodeAsksFor) {
  for (const char* key : kAskedFor) EXPECT_EQ(Localization::locales.count(key), 1u) << key;
  for (const std::string& key : KeysInSources())
    EXPECT_EQ(Localization::locales.count(key), 1u) << "the sources ask for \"" << key << '"';
}

// The shipped maps and skins have titles in both languages (the menu shows those, not names).
TEST_F(ShippedLocalization, EveryShippedMapAndSkinHasATitle) {
  // Reads one list of names from a shipped JSON file. A null field means the items are plain
  // strings, as in the level list; otherwise each item is an object and field names the member to
  // take, as with the skins.
  const auto names = [](const char* file, const char* list, const char* field) {
    std::ifstream in(std::string(TANKS_SOURCE_DIR) + "/assets/" + file);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> out;
    const auto json = eng::json::Parse(text.str());
    for (const auto& item : json->at(list))
      out.push_back(field ? item.at(field).get<std::string>() : item.get<std::string>());
    return out;
  };
  const auto maps = names("Levels/LevelList.json", "levels", nullptr);
  // With an empty list the loop below would pass without checking anything.
  EXPECT_FALSE(maps.empty());
  for (const std::string& map : maps)
    EXPECT_EQ(Localization::locales.count("map_" + map), 1u) << map;
  for (std::string skin : names("Skins/SkinList.json", "skins", "name")) {
    skin.resize(skin.size() - 4);  // "DesertSkin": "skin_desert"
    for (char& c : skin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(Localization::locales.count("skin_" + skin), 1u) << skin;
  }
}

TEST_F(ShippedLocalization, EveryTextIsThereInBothLanguagesAndKeysCanBeReferenced) {
  // Names of languages are written in their own language.
  const std::set<std::string> notCyrillic = {"english"};
  for (const auto& [key, locale] : Localization::locales) {
    // The key is held twice, in the map and in the entry itself, and the two must agree.
    EXPECT_EQ(locale.key, key);
    EXPECT_FALSE(locale.english.empty()) << key;
    EXPECT_FALSE(locale.russian.empty()) << key;
    // Cyrillic letters are U+0400..U+04FF: lead bytes 0xD0..0xD3.
    const bool cyrillic = locale.russian.find_first_of("\xD0\xD1\xD2\xD3") != std::string::npos;
    // One Cyrillic letter is enough, so a Russian text may contain Latin words or digits, but an
    // English text copied into the Russian field fails.
    EXPECT_TRUE(cyrillic || notCyrillic.count(key)) << key << ": " << locale.russian;
    for (char c : key) EXPECT_TRUE(IsKeyCharacter(c)) << key << " cannot be written in a label";
    // '#' starts a key reference in a label, so a text containing one could be taken for a
    // reference itself.
    EXPECT_EQ(locale.english.find('#'), std::string::npos) << key;
    EXPECT_EQ(locale.russian.find('#'), std::string::npos) << key;
  }
}

}  // namespace shipped_localization_test
}  // namespace game
