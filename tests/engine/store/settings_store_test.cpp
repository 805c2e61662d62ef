/*
 * These tests check that SettingsStore keeps typed values in a JSON file and never loses what was
 * saved when that file is damaged, unreadable or half replaced. Most of them write the file
 * through a store or by hand, open a second store on the same folder, and look at its values, the
 * files left on disk and the captured log. Two outcomes for a bad file must be kept apart: damaged
 * content is moved to a ".damaged" copy and saving goes on, while a file that cannot be read or is
 * too large stays in place and locks the store against saving.
 */
#include "engine/store/settings_store.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "tests/support/scratch_folder.h"

namespace eng {
namespace {
namespace fs = std::filesystem;

// A fresh data folder per test, removed afterwards.
class SettingsStoreTest : public ::testing::Test {
 protected:
  // Not made yet: the store makes its folder.
  void SetUp() override { dir_ = scratch_ / "data"; }

  // The suffix picks a neighbour of the settings file: ".tmp" is the file written before the
  // rename, ".damaged" the copy set aside.
  fs::path File(const char* suffix = "") const {
    return dir_ / (std::string("settings.json") + suffix);
  }
  // Gives an empty string when the file cannot be opened, so a missing file shows up as a mismatch
  // against non-empty expected text.
  std::string ReadFile(const fs::path& p) const {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Makes the folder too, because some tests put a file there before any store exists.
  void WriteFile(const fs::path& p, const std::string& text) const {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  // A store with a little of everything, saved.
  void SaveSample() const {
    // The store is gone when this helper returns, so later stores can get the values only from
    // disk. A failed ASSERT here leaves just the helper; the calling test would run on.
    SettingsStore s(dir_.string());
    s.SetInt("CoinCount", 1250);
    s.SetInt("LastLevel", 7);
    s.SetFloat("Volume", 0.35f);
    s.SetFloat("GameTime", 98765.4f);
    s.SetString("Nickname", "Танкист \"1\"");
    s.SetString("Empty", "");
    ASSERT_TRUE(s.Save());
  }

  harness::ScratchFolder scratch_{"tanks_store"};
  fs::path dir_;
};

TEST_F(SettingsStoreTest, CreatesTheFolderAndStartsEmpty) {
  SettingsStore s((dir_ / "deeper").string());
  EXPECT_TRUE(fs::is_directory(dir_ / "deeper"));
  EXPECT_EQ(fs::path(s.FilePath()), dir_ / "deeper" / "settings.json");
  EXPECT_FALSE(s.HasKey("CoinCount"));
  EXPECT_EQ(s.GetInt("CoinCount"), 0);
  EXPECT_EQ(s.GetString("SkinName", "PlayerSkin"), "PlayerSkin");
  EXPECT_EQ(s.GetFloat("Volume", 1), 1.0f);
}

TEST_F(SettingsStoreTest, RoundTripKeepsValuesAndTypes) {
  SaveSample();
  SettingsStore s(dir_.string());
  EXPECT_EQ(s.GetInt("CoinCount"), 1250);
  EXPECT_EQ(s.GetInt("LastLevel"), 7);
  EXPECT_EQ(s.GetFloat("Volume"), 0.35f);  // exactly the float that was set
  EXPECT_EQ(s.GetFloat("GameTime"), 98765.4f);
  EXPECT_EQ(s.GetString("Nickname"), "Танкист \"1\"");
  EXPECT_TRUE(s.HasKey("Empty"));
  EXPECT_EQ(s.GetString("Empty", "x"), "");
  EXPECT_FALSE(fs::exists(File(".tmp")));
  EXPECT_NE(ReadFile(File()).find("\"CoinCount\""), std::string::npos);
}

TEST_F(SettingsStoreTest, ExtremeValuesRoundTrip) {
  {
    // The block ends this store before the next one opens, so the limits are compared after a trip
    // through the file.
    SettingsStore s(dir_.string());
    s.SetInt("min", std::numeric_limits<int>::min());
    s.SetInt("max", std::numeric_limits<int>::max());
    s.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    // JSON has no number for infinity or NaN, so these two check that the store has its own way to
    // write them.
    s.SetFloat("inf", std::numeric_limits<float>::infinity());
    s.SetFloat("nan", std::nanf(""));
    ASSERT_TRUE(s.Save());
  }
  LogCapture capture;
  SettingsStore s(dir_.string());
  EXPECT_EQ(capture.ErrorCount(), 0);
  EXPECT_EQ(s.GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(s.GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(s.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(s.GetFloat("inf"), std::numeric_limits<float>::infinity());
  // NaN is unequal even to itself, so EXPECT_EQ could not be used here.
  EXPECT_TRUE(std::isnan(s.GetFloat("nan")));
}

TEST_F(SettingsStoreTest, GettersOfAnotherTypeGiveTheFallback) {
  SettingsStore s(dir_.string());
  s.SetInt("i", 3);
  s.SetFloat("f", 2.5f);
  s.SetString("s", "7");
  // Nothing is converted between types: the text "7" is not parsed as a number, and the int 3 is
  // not widened to a float.
  EXPECT_EQ(s.GetInt("f", -1), -1);
  EXPECT_EQ(s.GetInt("s", -1), -1);
  EXPECT_EQ(s.GetFloat("i", -1), -1.0f);
  EXPECT_EQ(s.GetFloat("s", -1), -1.0f);
  EXPECT_EQ(s.GetString("i", "fb"), "fb");
  EXPECT_EQ(s.GetString("f", "fb"), "fb");
  // Setting another type replaces the value.
  s.SetString("i", "now text");
  EXPECT_EQ(s.GetInt("i", -1), -1);
  EXPECT_EQ(s.GetString("i"), "now text");
}

TEST_F(SettingsStoreTest, UnsavedChangesAreNotOnDisk) {
  SaveSample();
  const std::string before = ReadFile(File());
  {
    SettingsStore s(dir_.string());
    s.SetInt("CoinCount", 99999);
    s.DeleteKey("Nickname");
    EXPECT_TRUE(s.HasUnsavedChanges());
    EXPECT_EQ(ReadFile(File()), before);
    s.Load();  // drops them
    EXPECT_EQ(s.GetInt("CoinCount"), 1250);
    EXPECT_TRUE(s.HasKey("Nickname"));
  }
  // The store has been destroyed by now, which shows that its destructor does not save either.
  EXPECT_EQ(ReadFile(File()), before);
  SettingsStore again(dir_.string());
  EXPECT_EQ(again.GetInt("CoinCount"), 1250);
}

TEST_F(SettingsStoreTest, DeleteKeyAndDeleteAllAreSaved) {
  SaveSample();
  {
    SettingsStore s(dir_.string());
    s.DeleteKey("CoinCount");
    ASSERT_TRUE(s.Save());
  }
  {
    SettingsStore s(dir_.string());
    EXPECT_FALSE(s.HasKey("CoinCount"));
    EXPECT_TRUE(s.HasKey("LastLevel"));
    s.DeleteAll();
    ASSERT_TRUE(s.Save());
  }
  SettingsStore s(dir_.string());
  EXPECT_FALSE(s.HasKey("LastLevel"));
}

TEST_F(SettingsStoreTest, FileCutInHalfStartsCleanAndKeepsTheDamagedCopy) {
  SaveSample();
  const std::string whole = ReadFile(File());
  // Every cut of the file, as a crash or a full disk could leave it.
  for (std::size_t cut = 1; cut < whole.size() - 2; cut += 7) {
    // The cuts are 1, 8, 15 and so on, stopping short of the last two bytes. The file is written
    // anew each round because opening the store moves it away.
    WriteFile(File(), whole.substr(0, cut));
    LogCapture capture;
    SettingsStore s(dir_.string());
    EXPECT_FALSE(s.HasKey("CoinCount")) << cut;
    EXPECT_EQ(s.GetInt("CoinCount"), 0) << cut;
    EXPECT_TRUE(capture.Contains(File().string())) << cut;  // names the file
    // Comparing with this round's cut also shows that a newer damaged copy replaces the one from
    // the round before.
    EXPECT_EQ(ReadFile(File(".damaged")), whole.substr(0, cut)) << cut;
    EXPECT_FALSE(fs::exists(File())) << cut;
  }
}

TEST_F(SettingsStoreTest, DamagedFileIsReplacedOnTheNextSave) {
  WriteFile(File(), "{\"CoinCount\":{\"i\":5");
  SettingsStore s(dir_.string());
  s.SetInt("CoinCount", 6);
  ASSERT_TRUE(s.Save());
  SettingsStore again(dir_.string());
  EXPECT_EQ(again.GetInt("CoinCount"), 6);
  EXPECT_TRUE(fs::exists(File(".damaged")));
}

TEST_F(SettingsStoreTest, WrongShapesAreSetAside) {
  // The first three are valid JSON, but the root must be an object holding the keys, so they count
  // as damaged just like text that does not parse.
  const char* texts[] = {
      "[1,2,3]", "\"text\"", "42", "", "\xff\xfe",
  };
  for (const char* text : texts) {
    WriteFile(File(), text);
    LogCapture capture;
    SettingsStore s(dir_.string());
    EXPECT_EQ(capture.ErrorCount(), 1) << text;
    EXPECT_TRUE(fs::exists(File(".damaged"))) << text;
    EXPECT_FALSE(fs::exists(File())) << text;
  }
}

TEST_F(SettingsStoreTest, OddEntriesAreSetAsideButReadableOnesKept) {
  // An entry is an object with exactly one type tag: "i", "f" or "s". Each one-letter key breaks
  // that in its own way: "a" is a bare number, "b" has a fraction for an int, "c" carries two
  // tags, "d" an unknown one, "e" exceeds the int maximum of 2147483647, and "f" and "g" hold a
  // value of the wrong kind.
  WriteFile(File(), R"({"CoinCount":{"i":5},"a":5,"b":{"i":1.5},"c":{"i":1,"s":"x"},)"
                    R"("d":{"x":1},"e":{"i":9999999999},"f":{"f":"text"},"g":{"s":3},)"
                    R"("Volume":{"f":1},"Nickname":{"s":"Ann"}})");
  LogCapture capture;
  SettingsStore s(dir_.string());
  EXPECT_TRUE(capture.Contains("damaged"));
  EXPECT_TRUE(fs::exists(File(".damaged")));
  EXPECT_EQ(s.GetInt("CoinCount"), 5);
  EXPECT_EQ(s.GetFloat("Volume"), 1.0f);  // an integral number is fine for a float
  EXPECT_EQ(s.GetString("Nickname"), "Ann");
  for (const char* key : {"a", "b", "c", "d", "e", "f", "g"}) EXPECT_FALSE(s.HasKey(key)) << key;
  // The readable values come back with the next save.
  ASSERT_TRUE(s.Save());
  SettingsStore again(dir_.string());
  EXPECT_EQ(again.GetInt("CoinCount"), 5);
}

TEST_F(SettingsStoreTest, CrashBeforeTheRenameKeepsThePreviousValues) {
  SaveSample();
  // What a crash between writing the temporary file and the rename leaves behind: a new,
  // possibly partial, temporary beside the old file.
  WriteFile(File(".tmp"), "{\"CoinCount\":{\"i\":1");
  LogCapture capture;
  SettingsStore s(dir_.string());
  // The leftover is ignored without an error; only the real settings file is read.
  EXPECT_EQ(capture.ErrorCount(), 0);
  EXPECT_EQ(s.GetInt("CoinCount"), 1250);
  EXPECT_EQ(s.GetString("Nickname"), "Танкист \"1\"");
  // The next save goes through and clears the leftover.
  s.SetInt("CoinCount", 1300);
  ASSERT_TRUE(s.Save());
  EXPECT_FALSE(fs::exists(File(".tmp")));
  EXPECT_EQ(SettingsStore(dir_.string()).GetInt("CoinCount"), 1300);
}

TEST_F(SettingsStoreTest, SaveWithoutChangesDoesNotWrite) {
  SettingsStore s(dir_.string());
  // With nothing changed, Save reports success but creates no file.
  EXPECT_TRUE(s.Save());
  EXPECT_FALSE(fs::exists(File()));
  s.SetInt("x", 1);
  ASSERT_TRUE(s.Save());
  s.SetInt("x", 1);  // the same value again is no change
  EXPECT_FALSE(s.HasUnsavedChanges());
}

TEST_F(SettingsStoreTest, SaveFailureIsLoggedAndKeepsTheChanges) {
  SettingsStore s(dir_.string());
  s.SetInt("x", 1);
  // A folder where the temporary file should go makes the write fail.
  fs::create_directories(File(".tmp"));
  LogCapture capture;
  EXPECT_FALSE(s.Save());
  EXPECT_EQ(capture.ErrorCount(), 1);
  EXPECT_TRUE(s.HasUnsavedChanges());
  // The folder is empty, so remove can delete it. The Save that follows succeeds without another
  // SetInt, because the failed one left the change pending.
  fs::remove(File(".tmp"));
  EXPECT_TRUE(s.Save());
  EXPECT_EQ(SettingsStore(dir_.string()).GetInt("x"), 1);
}

TEST_F(SettingsStoreTest, InvalidUtf8IsWrittenNotLost) {
  {
    SettingsStore s(dir_.string());
    // The byte 0xff never occurs in valid UTF-8, which JSON text requires. The test asks only that
    // the key survives and the other values still load, not what the odd byte becomes.
    s.SetString("Nickname", "ab\xff");
    s.SetInt("CoinCount", 3);
    ASSERT_TRUE(s.Save());
  }
  SettingsStore s(dir_.string());
  EXPECT_EQ(s.GetInt("CoinCount"), 3);
  EXPECT_TRUE(s.HasKey("Nickname"));
}

// A file that exists but cannot be read holds what the player earned: it is never replaced by
// the defaults the game runs with meanwhile, and the store says so once.
TEST_F(SettingsStoreTest, AnUnreadableFileIsNeverSavedOver) {
  SaveSample();
  const std::string before = ReadFile(File());
  // Each case makes the file unreadable and then restores it. The undo step must bring back the
  // original bytes, since the next case starts from the same file.
  struct Case {
    const char* name;
    std::function<void()> make;
    std::function<void()> undo;
  };
  const fs::path moved = dir_ / "kept.json";
  std::vector<Case> cases{
      {"a folder in its place",
       [&] {
         fs::rename(File(), moved);
         fs::create_directories(File());
       },
       [&] {
         // The folder has to go first: a file cannot be renamed over a directory.
         fs::remove(File());
         fs::rename(moved, File());
       }},
  };
  // Permissions stop only a user that is not root.
  if (::geteuid() != 0)
    cases.push_back(
        {"no read permission", [&] { fs::permissions(File(), fs::perms::none); },
         [&] { fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write); }});
  for (const Case& c : cases) {
    c.make();
    // Set up before the store, because the error is logged while the constructor loads the file.
    LogCapture capture;
    SettingsStore s(dir_.string());
    EXPECT_TRUE(s.IsLocked()) << c.name;
    EXPECT_EQ(s.GetInt("CoinCount", 20), 20) << c.name << ": the defaults";
    s.SetInt("CoinCount", 20);
    EXPECT_FALSE(s.Save()) << c.name;
    // A different value makes a fresh change, so this second Save is refused as well, yet the
    // error count below must still be one.
    s.SetInt("CoinCount", 21);
    EXPECT_FALSE(s.Save()) << c.name;
    EXPECT_EQ(capture.ErrorCount(), 1) << c.name << ": said once";
    EXPECT_TRUE(capture.Contains("does not save over the file")) << c.name;
    c.undo();
    EXPECT_EQ(ReadFile(File()), before) << c.name;
    EXPECT_EQ(SettingsStore(dir_.string()).GetInt("CoinCount"), 1250) << c.name;
  }
}

TEST_F(SettingsStoreTest, AnOversizedFileIsRefusedAtOnceAndKept) {
  WriteFile(File(), "[");
  // Sparse: a hundred megabytes without writing them.
  fs::resize_file(File(), 100u << 20);
  LogCapture capture;
  SettingsStore s(dir_.string());
  EXPECT_TRUE(s.IsLocked());
  EXPECT_TRUE(capture.Contains("more than the 16 MB"));
  s.SetInt("CoinCount", 5);
  EXPECT_FALSE(s.Save());
  EXPECT_EQ(fs::file_size(File()), 100u << 20);
  // An oversized file is not treated as damaged: it stays where it was, at its full size, and no
  // copy is set aside.
  EXPECT_FALSE(fs::exists(File(".damaged")));
}

TEST_F(SettingsStoreTest, DeepNestingIsSetAsideWithoutParsingIt) {
  // About 2 MB in all, so it is the nesting and not the size limit that stops it. The short quoted
  // string in the middle holds brackets that are text, not nesting.
  WriteFile(File(), std::string(1 << 20, '[') + "\"[{\"" + std::string(1 << 20, '{'));
  LogCapture capture;
  SettingsStore s(dir_.string());
  EXPECT_FALSE(s.IsLocked());
  EXPECT_TRUE(capture.Contains("nested deeper"));
  EXPECT_TRUE(fs::exists(File(".damaged")));
  // Unlike the oversized file, this one was moved away, so the store is not locked and can save
  // again.
  s.SetInt("CoinCount", 5);
  EXPECT_TRUE(s.Save());
}

}  // namespace
}  // namespace eng
