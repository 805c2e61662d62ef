// `tanks-tool generate`: the document it writes is the level the generator makes from the same
// seed at the same level's difficulty, in text or byte form; bad numbers are refused.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/json/json.h"
#include "finishable_level.h"
#include "game/generation/coop_difficulty.h"
#include "game/scenes/standalone_level.h"
#include "generation_fixture.h"
#include "tests/support/scratch_folder.h"

namespace game::generation_test {
namespace {

namespace fs = std::filesystem;

// The shell splits `args` into words, so a path in it must hold no spaces. The tool's output is
// thrown away; callers judge it by the exit code and the files it leaves.
int Tool(const std::string& args) {
  const std::string command = std::string(TANKS_TOOL) + " --assets " TANKS_SOURCE_DIR "/assets " +
                              args + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  // system() gives a wait status, not the exit code: on Linux an exit with 2 arrives as 512.
  // Without a normal exit the result is -1, which matches neither the 0 nor the 2 the tests
  // expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class GenerateTool : public ::testing::Test {
 protected:
  void SetUp() override { dir = scratch.Path(); }
  // The document of the level generated in this process.
  static std::string Generated(std::uint64_t seed, int level) {
    GenerationScene s(seed);
    s.generator->options = *FindCoopDifficulty(DefaultCoopDifficulties(), level);
    std::string text;
    // The text is taken at the moment of the announcement. If none comes it stays empty, and the
    // comparison in the caller fails.
    s.generator->OnLevelGenerated.Subscribe(
        [&] { text = eng::json::Write(s.level->ConvertToJson(), -1); });
    const eng::TaskHandle task = s.generator->StartTask(s.generator->Generate());
    // The cap on frames ends the loop even if the task never finishes.
    for (int frame = 0; !task.Done() && frame < 1000; ++frame) s.Frame();
    return text;
  }
  harness::ScratchFolder scratch{"tanks_generate"};
  fs::path dir;
};

TEST_F(GenerateTool, WritesTheLevelOfItsSeedAndLevelNumber) {
  for (const auto& [seed, level] : {std::pair<int, int>{4, 0}, std::pair<int, int>{9, 12}}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", level " << level);
    const std::string args =
        " --seed " + std::to_string(seed) + " --level " + std::to_string(level);
    // The two commands differ only in the file name, so its ending has to select the form.
    const fs::path text = dir / "level.json", bytes = dir / "level.bytes";
    ASSERT_EQ(Tool("generate " + text.string() + args), 0);
    ASSERT_EQ(Tool("generate " + bytes.string() + args), 0);

    eng::Resources resources(TANKS_SOURCE_DIR "/assets");
    StandaloneLevel fromText(&resources), fromBytes(&resources);
    ASSERT_TRUE(fromText.level->LoadFile(text.string()));
    std::ifstream in(bytes, std::ios::binary);
    const std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), {}};
    // The form is checked by itself, since the comparisons below see only the loaded level.
    EXPECT_TRUE(LevelManager::IsByteForm(data));
    ASSERT_TRUE(fromBytes.level->Load(data));
    const std::string expected = Generated(static_cast<std::uint64_t>(seed), level);
    // Both files are loaded and written again with the same settings as `expected`, so spacing in
    // the file cannot matter.
    EXPECT_EQ(eng::json::Write(fromText.level->ConvertToJson(), -1), expected);
    EXPECT_EQ(eng::json::Write(fromBytes.level->ConvertToJson(), -1), expected);
  }
}

TEST_F(GenerateTool, TheSeedsThatOnceWroteALevelWithoutAnEndWriteAFinishableOne) {
  const std::vector<CoopDifficulty> table = DefaultCoopDifficulties();
  // This must be the level passed to the tool below, because CheckFinishable demands the gates
  // this difficulty asks for.
  const Difficulty every = *FindCoopDifficulty(table, 10);
  for (int seed : {374, 1210, 1274, 1312, 1484}) {
    SCOPED_TRACE(seed);
    const fs::path text = dir / "level.json";
    ASSERT_EQ(Tool("generate " + text.string() + " --seed " + std::to_string(seed) + " --level 10"),
              0);
    eng::Resources resources(TANKS_SOURCE_DIR "/assets");
    StandaloneLevel level(&resources);
    ASSERT_TRUE(level.level->LoadFile(text.string()));
    EXPECT_EQ(CheckFinishable(*level.scene, *level.level, every).problems, "");
  }
}

TEST_F(GenerateTool, RefusesNumbersThatAreNotWhole) {
  const std::string out = (dir / "x.json").string();
  // The last seed has the right form but exceeds the 64-bit maximum, 18446744073709551615; the
  // bare "--level" lacks its value.
  for (const char* bad :
       {"--seed abc", "--seed -3", "--level 1.5", "--level", "--seed 99999999999999999999"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Tool("generate " + out + " " + bad), 2);
    // All cases share this path, so a file left by one would fail the later ones too.
    EXPECT_FALSE(fs::exists(out));
  }
}

}  // namespace
}  // namespace game::generation_test
