// Loading the localisation file: a missing file, files that are no localisation file at all,
// faulty entries, a repeated key, and reloading.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "localization_fixture.h"

namespace game {
namespace localization_load_test {

using testing::LocalizationScratch;
using Status = Localization::LoadStatus;

// Writes localisation files of all kinds, loads them and checks the status, the log and the table
// that is left. Missing and Refused leave the old table as it was, while Loaded and Faulty put a
// new one in its place, Faulty with the entries that could be used. Most tests read the result
// through GetText, which answers "undefined" for an absent key, and look at the locales map where
// the number or absence of entries matters.
TEST(LocalizationLoad, AMissingFileIsLoggedAndKeepsTheTable) {
  LocalizationScratch s(nullptr);
  {
    eng::LogCapture log;
    EXPECT_EQ(Localization::Load(), Status::Missing);
    EXPECT_TRUE(log.Contains("Can't load localization file"));
    EXPECT_EQ(Localization::GetText("score"), "undefined");
  }
  s.Write(testing::kSmallTable);
  ASSERT_EQ(Localization::Load(), Status::Loaded);
  // Now the file goes away while a table is loaded: the second failure must keep all five entries,
  // where the first had none to keep.
  s.Remove();
  // A new capture starts at zero, so the count below covers this load alone.
  eng::LogCapture log;
  EXPECT_EQ(Localization::Load(), Status::Missing);
  EXPECT_EQ(log.ErrorCount(), 1);
  EXPECT_EQ(Localization::GetText("score"), "Score");
  EXPECT_EQ(Localization::locales.size(), 5u);
}

TEST(LocalizationLoad, AFileThatIsNoLocalisationFileIsRefusedAndKeepsTheTable) {
  // The brackets balance, so the grammar is met; this text is refused for its depth of 200 and
  // reported like any other text that does not parse.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  // Two groups: text that does not parse, including trailing words and a byte that is not UTF-8,
  // and JSON whose top level has no "locales" array. The member name is case-sensitive, so
  // "Locales" does not count.
  const struct {
    std::string text;
    const char* why;
  } cases[] = {
      {"", "not valid JSON"},
      {"{", "not valid JSON"},
      {"locales", "not valid JSON"},
      {R"({"locales":[]} trailing)", "not valid JSON"},
      {"{\"locales\":[{\"key\":\"a\",\"english\":\"\xff\"}]}", "not valid JSON"},
      {deep, "not valid JSON"},
      {"[]", "no \"locales\" array"},
      {"42", "no \"locales\" array"},
      {R"("locales")", "no \"locales\" array"},
      {"{}", "no \"locales\" array"},
      {R"({"Locales":[{"key":"a","english":"A","russian":"А"}]})", "no \"locales\" array"},
      {R"({"locales":{"key":"a"}})", "no \"locales\" array"},
      {R"({"locales":"a"})", "no \"locales\" array"},
      {R"({"locales":null})", "no \"locales\" array"},
  };
  // One scratch serves all cases. The table is loaded once, so it has to outlast each refusal in
  // turn.
  LocalizationScratch s;
  ASSERT_EQ(Localization::Load(), Status::Loaded);
  for (const auto& c : cases) {
    s.Write(c.text);
    eng::LogCapture log;
    EXPECT_EQ(Localization::Load(), Status::Refused) << c.text;
    EXPECT_EQ(log.ErrorCount(), 1) << c.text;
    EXPECT_TRUE(log.Contains(c.why)) << c.text;
    EXPECT_TRUE(log.Contains(s.FilePath())) << "the line names the file";
    EXPECT_EQ(Localization::GetText("score"), "Score") << c.text;
    EXPECT_EQ(Localization::locales.size(), 5u) << c.text;
  }
}

TEST(LocalizationLoad, FaultyEntriesAreLoggedAndTheRestIsLoaded) {
  // Entries are counted from 0, and the sound entry "a" is always entry 0, so the first faulty one
  // is entry 1. An entry without a usable key is dropped. One with a key but a missing or
  // non-string text is kept, with "" for that text.
  const struct {
    const char* entries;
    const char* error;    // what the error line says
    const char* english;  // of key "b" after the load; null when it must be absent
    const char* russian;
  } cases[] = {
      {R"(1, "b", null, [])", "entry 1 has no key", nullptr, nullptr},
      {R"({"english":"B","russian":"Б"})", "entry 1 has no key", nullptr, nullptr},
      {R"({"key":7,"english":"B","russian":"Б"})", "entry 1 has no key", nullptr, nullptr},
      {R"({"key":"","english":"B","russian":"Б"})", "entry 1 has no key", nullptr, nullptr},
      {R"({"key":"b","russian":"Б"})", "has no string \"english\"", "", "Б"},
      {R"({"key":"b","english":"B","russian":5})", "has no string \"russian\"", "B", ""},
      {R"({"key":"b","English":"B","russian":"Б"})", "has no string \"english\"", "", "Б"},
      {R"({"key":"b","english":null,"russian":["Б"]})", "has no string \"russian\"", "", ""},
  };
  for (const auto& c : cases) {
    // A new scratch for each case starts with an empty table, so "b" can only come from the
    // entries under test.
    LocalizationScratch s;
    s.Write(std::string(R"({"locales":[{"key":"a","english":"A","russian":"А"},)") + c.entries +
            "]}");
    eng::LogCapture log;
    EXPECT_EQ(Localization::Load(), Status::Faulty) << c.entries;
    EXPECT_TRUE(log.Contains(c.error)) << c.entries;
    EXPECT_TRUE(log.Contains(s.FilePath())) << c.entries;
    EXPECT_EQ(Localization::GetText("a"), "A") << c.entries;
    if (!c.english) {
      // Asks the map itself, since "b" must not be there at all, not even with empty texts.
      EXPECT_EQ(Localization::locales.count("b"), 0u) << c.entries;
      continue;
    }
    EXPECT_EQ(Localization::GetText("b", SystemLanguage::English), c.english) << c.entries;
    EXPECT_EQ(Localization::GetText("b", SystemLanguage::Russian), c.russian) << c.entries;
  }
}

TEST(LocalizationLoad, OtherMembersAreIgnoredAndAnEmptyListIsAnEmptyTable) {
  // Unknown members at either level and a different member order are accepted without a log line.
  LocalizationScratch s(R"({"version":2,"locales":[
    {"note":"x","key":"a","russian":"А","english":"A","english2":"no"}],"extra":{}})");
  eng::LogCapture log;
  EXPECT_EQ(Localization::Load(), Status::Loaded);
  EXPECT_EQ(log.ErrorCount(), 0);
  EXPECT_EQ(Localization::GetText("a"), "A");
  s.Write(R"({"locales":[]})");
  EXPECT_EQ(Localization::Load(), Status::Loaded);
  // An empty list is a valid file, so it replaces the table with an empty one, unlike a refused
  // file, which leaves the old one.
  EXPECT_TRUE(Localization::locales.empty());
}

TEST(LocalizationLoad, ARepeatedKeyStopsLoadingThereAndKeepsWhatCameBefore) {
  LocalizationScratch s(R"({"locales":[
    {"key":"a","english":"first A","russian":"А"},
    {"key":"b","english":"B","russian":"Б"},
    {"key":"a","english":"second A","russian":"А2"},
    {"key":"c","english":"C","russian":"Ц"}]})");
  eng::LogCapture log;
  EXPECT_EQ(Localization::Load(), Status::Faulty);
  EXPECT_EQ(log.ErrorCount(), 1);
  // Entry 2 is the third one, counted from 0. Loading stops there: the first "a" keeps its text,
  // "b" stays, and "c" is never reached although nothing is wrong with it.
  EXPECT_TRUE(log.Contains("\"a\" occurs again (entry 2)"));
  EXPECT_EQ(Localization::GetText("a"), "first A");
  EXPECT_EQ(Localization::GetText("b"), "B");
  EXPECT_EQ(Localization::GetText("c"), "undefined");
}

TEST(LocalizationLoad, EachLoadReplacesTheWholeTable) {
  LocalizationScratch s;
  ASSERT_EQ(Localization::Load(), Status::Loaded);
  // The byte order mark stands in a literal of its own because a raw string takes no escapes.
  s.Write(
      "\xEF\xBB\xBF"
      R"({"locales":[{"key":"new","english":"New","russian":"Новый"}]})");
  EXPECT_EQ(Localization::Load(), Status::Loaded) << "a byte order mark is no fault";
  // Tables are not merged: a key found only in the earlier file is gone.
  EXPECT_EQ(Localization::GetText("score"), "undefined");
  EXPECT_EQ(Localization::GetText("new", SystemLanguage::Russian), "Новый");
  EXPECT_EQ(Localization::locales.size(), 1u);
}

TEST(LocalizationLoad, TextsLoadedDirectlyNameTheirSourceInErrors) {
  LocalizationScratch s;
  eng::LogCapture log;
  // The second argument is the name used in the error line, as there is no file path to show. The
  // call below leaves it out.
  EXPECT_EQ(Localization::LoadFromText("{]", "downloaded.json"), Status::Refused);
  EXPECT_TRUE(log.Contains("downloaded.json"));
  EXPECT_EQ(Localization::LoadFromText(testing::kSmallTable), Status::Loaded);
  EXPECT_EQ(Localization::GetText("on"), "On");
}

}  // namespace localization_load_test
}  // namespace game
