// The level checker behind `tanks-tool validate`: every shipped level passes it, and each kind
// of fault has a small document here that fails with its exact message.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/json/json.h"
#include "game/actors/spawn_point.h"
#include "game/scenes/level_check.h"
#include "game/scenes/standalone_level.h"

namespace game::levels_test {
namespace {

namespace fs = std::filesystem;

// This path has no trailing slash and the next one has, so file names are appended directly to
// kBad but need a "/" after kAssets.
const std::string kAssets = TANKS_SOURCE_DIR "/assets";
const std::string kBad = TANKS_SOURCE_DIR "/tests/content/levels/bad_levels/";

// Keeps the order of the findings, so comparing the result with a list also checks the order in
// which the checker reports them.
std::vector<std::string> Messages(const std::vector<LevelFinding>& findings) {
  std::vector<std::string> out;
  for (const LevelFinding& f : findings) out.push_back(f.message);
  return out;
}

TEST(LevelCheck, EveryShippedLevelAndMapPasses) {
  eng::Resources resources(kAssets);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(kAssets + "/Levels")) {
    if (entry.path().extension() != ".json") continue;  // the map list is checked too
    ++files;
    // Comparing the formatted text with an empty string, rather than counting findings, makes a
    // failure print what is wrong with the level.
    EXPECT_EQ(FormatFindings(entry.path().filename().string(),
                             CheckLevelFile(entry.path().string(), &resources)),
              "");
  }
  // Without this floor, a folder with no levels in it would pass, as the loop would have nothing
  // to check.
  EXPECT_GE(files, 37);
}

// The lists are compared whole, so a finding too many fails the test just as a missing one does.
TEST(LevelCheck, EachFaultHasItsMessageAndTile) {
  struct Case {
    const char* file;
    std::vector<std::string> messages;
  };
  // One fault can bring two messages. With the Red key behind the Red gate, the gate can never be
  // opened, so the checkpoint beyond it is reported as out of reach as well.
  const Case cases[] = {
      {"key_behind_own_gate.json",
       {"key Red at (8,3) is only reachable through the Red gate at (5,2)",
        "checkpoint at (9,1) is out of reach"}},
      {"gate_without_key.json",
       {"Red gate at (5,2) has no key", "checkpoint at (9,1) is out of reach"}},
      {"checkpoint_out_of_reach.json", {"checkpoint at (9,1) is out of reach"}},
      {"open_border.json", {"floor at (11,2) reaches the grid border"}},
      {"two_starts.json", {"2 player starts; a story level has exactly one (the second at (2,1))"}},
      {"enemy_sees_start.json", {"enemy at (8,2) sees the player start at (1,1)"}},
      {"power_up_in_wall.json", {"power-up at (6,1) is not on open floor (W)"}},
      {"map_three_spawns.json", {"3 player spawn points; a map needs at least 4"}},
      {"bad_record.json",
       {"does not load cleanly: Can't load level from text: entity 1 (Respawn): spawn point "
        "record has fewer than eight fields"}},
      {"map_list.json", {"map nowhere of the map list has no file"}},
      {"not_json.json",
       {"does not load cleanly: Can't load level from text: not JSON "
        "([json.exception.parse_error.101] parse error at line 2, column 1: syntax error while "
        "parsing value - unexpected end of input; expected '[', '{', or a literal)"}},
  };
  eng::Resources resources(kAssets);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<LevelFinding> findings = CheckLevelFile(kBad + c.file, &resources);
    EXPECT_EQ(Messages(findings), c.messages);
    // Findings of the load, start and list checks may come without a tile; a finding of any other
    // check must say where in the level it is.
    for (const LevelFinding& f : findings)
      if (f.check != "load" && f.check != "start" && f.check != "list") {
        EXPECT_TRUE(f.tile.has_value()) << f.message;
      }
  }
}

// Loads a faulty level from text, turns it into bytes and checks those, expecting the same two
// findings that the text form gives above. Loading has to succeed first: a badly laid out level is
// a matter for the checker, not for the loader.
TEST(LevelCheck, TheByteFormIsCheckedAsTheText) {
  eng::Resources resources(kAssets);
  StandaloneLevel s(&resources);
  ASSERT_TRUE(s.level->LoadFile(kBad + "key_behind_own_gate.json"));
  const std::vector<LevelFinding> findings = CheckLevelDocument(s.level->ConvertToByteArray());
  EXPECT_EQ(FormatFindings("level.bytes", findings),
            "level.bytes: key Red at (8,3) is only reachable through the Red gate at (5,2)\n"
            "level.bytes: checkpoint at (9,1) is out of reach\n");
  const eng::Json json = FindingsToJson("level.bytes", findings);
  EXPECT_EQ(json["ok"], false);
  // The JSON form carries the check's name and the tile as separate fields, so 8 and 3 here are
  // the (8,3) of the message.
  EXPECT_EQ(json["findings"][0]["check"], "gate-key");
  EXPECT_EQ(json["findings"][0]["x"], 8);
  EXPECT_EQ(json["findings"][0]["y"], 3);
}

// The deathmatch maps of the map list: at least five, each passing the checker with at least four
// player spawn points and power-up spawn points, each with a translated name.
TEST(DeathmatchMaps, AtLeastFiveEachWithSpawnsSuppliesAndAName) {
  std::ifstream in(kAssets + "/Levels/LevelList.json");
  const eng::Json list = eng::Json::parse(in);
  std::ifstream texts(kAssets + "/Localization.json");
  const eng::Json locales = eng::Json::parse(texts)["locales"];
  ASSERT_GE(list["levels"].size(), 5u);
  eng::Resources resources(kAssets);
  for (const eng::Json& name : list["levels"]) {
    const std::string map = name.get<std::string>();
    SCOPED_TRACE(map);
    StandaloneLevel s(&resources);
    // Loads by the bare name from the map list, not by a path, so a listed name without a level to
    // load stops the test here.
    ASSERT_TRUE(s.level->Load(map));
    EXPECT_EQ(FormatFindings(map, CheckLevel(*s.scene, *s.level)), "");
    int players = 0, supplies = 0;
    for (const SpawnPoint* p : s.scene->FindAll<SpawnPoint>()) {
      // Each comparison adds 1 when true and 0 when false, so one pass over the spawn points
      // counts both kinds.
      players += p->spawnType == SpawnPoint::SpawnType::Player;
      supplies += p->spawnType == SpawnPoint::SpawnType::PowerUp;
    }
    EXPECT_GE(players, 4);
    EXPECT_GE(supplies, 1);
    // One entry with the map's key and a non-empty text in both languages is enough; an entry with
    // either text empty does not count.
    bool named = false;
    for (const eng::Json& l : locales)
      named = named || (l["key"] == "map_" + map && !l["english"].get<std::string>().empty() &&
                        !l["russian"].get<std::string>().empty());
    EXPECT_TRUE(named) << "no map_" << map << " text";
  }
}

// Runs the validate command through the shell and returns its exit code, or -1 if it did not exit
// normally. The arguments are pasted in unquoted, which lets a caller pass several files in one
// string but splits a path that contains a space. Only standard output is captured, in a temporary
// file named after the process id.
int Tool(const std::string& args, std::string* out = nullptr) {
  const fs::path capture =
      fs::temp_directory_path() / ("tanks-validate-" + std::to_string(::getpid()));
  const std::string command = std::string(TANKS_TOOL) + " --assets " + kAssets + " validate " +
                              args + " >" + capture.string();
  const int status = std::system(command.c_str());
  if (out) {
    FILE* f = std::fopen(capture.c_str(), "r");
    out->clear();
    // The character is held as an int so that EOF stays distinct from every byte value. If the
    // capture could not be opened, the loop does not run and the output is left empty.
    for (int c; f && (c = std::fgetc(f)) != EOF;) out->push_back(static_cast<char>(c));
    if (f) std::fclose(f);
  }
  fs::remove(capture);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that passes adds no line of its own but still counts in the total, and one bad file among
// good ones is enough for exit code 1.
TEST(ValidateTool, ExitsZeroWhenAllPassAndOneWithTheFindingsOtherwise) {
  std::string out;
  EXPECT_EQ(Tool(kAssets + "/Levels/level_7.json " + kAssets + "/Levels/arena.json", &out), 0);
  EXPECT_EQ(out, "2 file(s) checked, all pass\n");
  const std::string bad = kBad + "key_behind_own_gate.json";
  EXPECT_EQ(Tool(kAssets + "/Levels/level_7.json " + bad, &out), 1);
  EXPECT_EQ(out, bad + ": key Red at (8,3) is only reachable through the Red gate at (5,2)\n" +
                     bad +
                     ": checkpoint at (9,1) is out of reach\n"
                     "2 file(s) checked, FAILED\n");
  // With --json the exit code stays 1, but the output must be pure JSON: a summary line after it
  // would make the parse below fail.
  EXPECT_EQ(Tool("--json " + bad, &out), 1);
  const eng::Json json = eng::Json::parse(out);
  ASSERT_EQ(json.size(), 1u);
  EXPECT_EQ(json[0]["file"], bad);
  EXPECT_EQ(json[0]["findings"][0]["message"],
            "key Red at (8,3) is only reachable through the Red gate at (5,2)");
}

}  // namespace
}  // namespace game::levels_test
