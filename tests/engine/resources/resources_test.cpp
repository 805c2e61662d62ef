/*
 * These tests run Resources against real files in a scratch folder and check how it turns a
 * resource name without an extension into a file. Each test writes files under an assets root,
 * builds a Resources on that root, and then compares resolved paths, loaded text or bytes, and the
 * lines caught by a LogCapture. The last tests cover the static search for the assets folder,
 * which depends on an argument, an environment variable and the executable's path. Since that
 * variable belongs to the whole process, those that touch it hold a guard that puts it back.
 */
#include "engine/resources/resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "tests/support/scratch_folder.h"

namespace eng {
namespace {
namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.Path();
    fs::create_directories(dir_ / "assets");
  }

  // Takes a path relative to the assets root and makes the folders above it first, because an
  // ofstream does not create them. Binary mode keeps the bytes as given, which the byte-exact
  // comparisons rely on.
  void Write(const fs::path& rel, const std::string& text) {
    fs::path p = dir_ / "assets" / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  std::string Assets() const { return (dir_ / "assets").string(); }

  harness::ScratchFolder scratch_{"tanks_resources"};
  // The parent of the assets root, so a test can also put files beside the root, outside what
  // Resources may read.
  fs::path dir_;
};

TEST_F(ResourcesTest, ResolvesThroughTheExtensionList) {
  Write("Levels/level_1.json", "{\"a\":1}");
  Write("Levels/notes.txt", "text");
  Write("Levels/packed.bytes", "b");
  Write("Levels/packed2.bson", "c");
  Write("Levels/LevelList", "bare");
  Resources r(Assets());
  struct Case {
    const char* path;
    const char* file;
  };
  const Case cases[] = {
      {"Levels/level_1", "Levels/level_1.json"}, {"Levels/notes", "Levels/notes.txt"},
      {"Levels/packed", "Levels/packed.bytes"},  {"Levels/packed2", "Levels/packed2.bson"},
      {"Levels/LevelList", "Levels/LevelList"},  {"Levels/notes.txt", "Levels/notes.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fs::path(r.Resolve(c.path)), dir_ / "assets" / c.file) << c.path;
  }
  EXPECT_EQ(*r.LoadText("Levels/level_1"), "{\"a\":1}");
}

TEST_F(ResourcesTest, JsonWinsOverTheOtherForms) {
  Write("Skins/Red.txt", "txt");
  Write("Skins/Red.json", "json");
  Write("Skins/Red", "bare");
  Resources r(Assets());
  EXPECT_EQ(*r.LoadText("Skins/Red"), "json");
}

TEST_F(ResourcesTest, MissingIsEmptyWithoutAnErrorLine) {
  Resources r(Assets());
  LogCapture capture;
  EXPECT_FALSE(r.LoadText("Levels/level_99"));
  EXPECT_FALSE(r.LoadBytes("Levels/level_99"));
  EXPECT_FALSE(r.Exists("Levels/level_99"));
  EXPECT_EQ(r.Resolve(""), "");
  EXPECT_EQ(capture.ErrorCount(), 0);
}

TEST_F(ResourcesTest, AFolderIsNotAResource) {
  Write("Levels/level_1.json", "{}");
  Resources r(Assets());
  EXPECT_FALSE(r.Exists("Levels"));
}

TEST_F(ResourcesTest, BytesComeBackExactlyAndTextLosesItsByteOrderMark) {
  // The length is passed because the data begins with a zero byte; built from the literal alone,
  // the string would be empty.
  std::string binary("\x00\x01\xff\x10\x00", 5);
  Write("Levels/coop.bytes", binary);
  Write("Localization.json", "\xEF\xBB\xBF{\"k\":\"\xD0\x94\"}");
  Resources r(Assets());
  auto bytes = r.LoadBytes("Levels/coop");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), binary);
  EXPECT_EQ(*r.LoadText("Localization"), "{\"k\":\"\xD0\x94\"}");
}

TEST_F(ResourcesTest, ReadsFilesLargerThanOneChunk) {
  std::string big(100000, 'x');
  // One differing byte well inside the run makes a lost, repeated or swapped chunk show up, which
  // equal letters could hide.
  big[54321] = 'y';
  Write("Levels/big.txt", big);
  Resources r(Assets());
  EXPECT_EQ(*r.LoadText("Levels/big"), big);
}

TEST_F(ResourcesTest, PathsThatEscapeTheRootAreRefusedWithALogLine) {
  // This file really exists one level above the root, so "../secret" fails because it is refused
  // and not because nothing is there.
  std::ofstream(dir_ / "secret.json") << "{}";
  Write("Levels/ok.json", "{}");
  Resources r(Assets());
  const char* paths[] = {"../secret", "Levels/../../secret", "..", "/etc/passwd",
                         "Levels\\..\\..\\secret"};
  for (const char* p : paths) {
    LogCapture capture;
    EXPECT_FALSE(r.LoadText(p)) << p;
    EXPECT_TRUE(capture.Contains("outside the assets folder")) << p;
  }
  // The explicit length keeps the zero byte inside the name. Cut off at that byte it would read
  // "Levels/ok", which exists and would load.
  EXPECT_FALSE(r.LoadText(std::string("Levels/ok\0../x", 15)));
  // Names that merely contain dots are fine.
  Write("Levels/a..b.json", "{}");
  EXPECT_TRUE(r.LoadText("Levels/a..b"));
  EXPECT_TRUE(r.LoadText("./Levels/ok"));
}

// Restores an environment variable at the end of a test.
class EnvGuard {
 public:
  // Keeps the pointer, not a copy, so the name must outlive the guard; the tests pass literals.
  // The old value is copied, since a later setenv may invalidate what getenv returned.
  explicit EnvGuard(const char* name) : name_(name) {
    const char* v = std::getenv(name);
    had_ = v != nullptr;
    if (had_) old_ = v;
  }
  ~EnvGuard() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  // Tells a variable that was unset from one that was set but empty, so the destructor knows
  // whether to unset it.
  bool had_ = false;
  std::string old_;
};

TEST_F(ResourcesTest, FindAssetsFolderOrder) {
  EnvGuard guard("TANKS_ASSETS");
  fs::create_directories(dir_ / "build" / "app");
  fs::create_directories(dir_ / "env-assets");
  fs::create_directories(dir_ / "x");
  // Only the path matters: no executable is ever created there.
  std::string exe = (dir_ / "build" / "app" / "tanks").string();

  // The argument wins over everything.
  setenv("TANKS_ASSETS", (dir_ / "env-assets").c_str(), 1);
  EXPECT_EQ(fs::path(Resources::FindAssetsFolder((dir_ / "x").string(), exe.c_str())), dir_ / "x");
  // Then the environment.
  EXPECT_EQ(fs::path(Resources::FindAssetsFolder("", exe.c_str())), dir_ / "env-assets");
  // Then "assets" two levels above the executable.
  unsetenv("TANKS_ASSETS");
  EXPECT_EQ(fs::path(Resources::FindAssetsFolder("", exe.c_str())), dir_ / "assets");
  // Next to it comes before above it.
  fs::create_directories(dir_ / "build" / "app" / "assets");
  EXPECT_EQ(fs::path(Resources::FindAssetsFolder("", exe.c_str())),
            dir_ / "build" / "app" / "assets");
}

TEST_F(ResourcesTest, FindAssetsFolderFallsBackToTheSourceTree) {
  EnvGuard guard("TANKS_ASSETS");
  unsetenv("TANKS_ASSETS");
  // SetUp has already made dir_/assets, but it lies four levels above folder "d", and the search
  // is expected to give up before climbing that far.
  fs::create_directories(dir_ / "a" / "b" / "c" / "d");
  std::string exe = (dir_ / "a" / "b" / "c" / "d" / "tanks").string();
  // No assets near the fake executable, none near this test binary: the source tree's.
  EXPECT_EQ(fs::path(Resources::FindAssetsFolder("", exe.c_str())),
            fs::path(TANKS_SOURCE_DIR) / "assets");
}

TEST_F(ResourcesTest, AMissingArgumentFolderIsLoggedButKept) {
  LogCapture capture;
  std::string missing = (dir_ / "nowhere").string();
  // With an argument given, a null executable path is accepted.
  EXPECT_EQ(Resources::FindAssetsFolder(missing, nullptr), missing);
  EXPECT_EQ(capture.ErrorCount(), 1);
}

}  // namespace
}  // namespace eng
