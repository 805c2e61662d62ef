// Localization lookups: which translation each device language reads, what a missing key or an
// empty translation gives, case of keys, and where the language comes from.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "game/base/game_data.h"
#include "localization_fixture.h"

namespace game {
namespace localization_test {

using testing::LocalizationScratch;

// Checks text lookup by key and language, and the mapping between platform language codes and
// SystemLanguage. Localization keeps its state outside any object, so each lookup test starts by
// building a LocalizationScratch, whose language member plays the part of the device language. A
// lookup that should find text needs a successful Load() first, which is why loading is an ASSERT
// and the lookups are EXPECTs. The last tests take away the language source or the bound resources
// to see what is used instead.
struct LanguageCase {
  SystemLanguage language;
  const char* expected;
};

class LookupByLanguage : public ::testing::TestWithParam<LanguageCase> {};

// Takes both routes to a language: passed as an argument, then read from the device. Ukrainian,
// Belarusian and Kazakh expect "Score", so only Russian itself selects the Russian text.
TEST_P(LookupByLanguage, OnlyRussianReadsTheRussianText) {
  LocalizationScratch s;
  ASSERT_EQ(Localization::Load(), Localization::LoadStatus::Loaded);
  EXPECT_EQ(Localization::GetText("score", GetParam().language), GetParam().expected);
  s.language = GetParam().language;
  EXPECT_EQ(Localization::GetText("score"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Languages, LookupByLanguage,
                         ::testing::Values(LanguageCase{SystemLanguage::Russian, "Очки"},
                                           LanguageCase{SystemLanguage::English, "Score"},
                                           LanguageCase{SystemLanguage::Ukrainian, "Score"},
                                           LanguageCase{SystemLanguage::Belarusian, "Score"},
                                           LanguageCase{SystemLanguage::Kazakh, "Score"},
                                           LanguageCase{SystemLanguage::Other, "Score"}));

TEST(Localization, MissingKeysReadUndefinedAndKeysAreCaseSensitive) {
  LocalizationScratch s;
  // The same key gives "Score" after Load() below, so this "undefined" comes from the table not
  // being loaded, not from the key.
  EXPECT_EQ(Localization::GetText("score"), "undefined") << "nothing loaded yet";
  ASSERT_EQ(Localization::Load(), Localization::LoadStatus::Loaded);
  // Near misses of "score": other case, a trailing space, the '#' that labels put before a key.
  // The lookup must not fold, trim or strip any of them.
  for (const char* key : {"nothing", "", "SCORE", "score ", "#score"})
    EXPECT_EQ(Localization::GetText(key), "undefined") << key;
  EXPECT_EQ(Localization::GetText("score"), "Score");
  EXPECT_EQ(Localization::GetText("Score"), "Capital");
  EXPECT_EQ(Localization::GetText("Score", SystemLanguage::Russian), "Заглавная");
}

TEST(Localization, AnEmptyTranslationIsReturnedWithoutFallingBack) {
  LocalizationScratch s;
  ASSERT_EQ(Localization::Load(), Localization::LoadStatus::Loaded);
  // The entry exists, so its empty text is the answer: neither "undefined" nor the English text
  // may replace it.
  EXPECT_EQ(Localization::GetText("empty_ru", SystemLanguage::Russian), "");
  EXPECT_EQ(Localization::GetText("empty_ru", SystemLanguage::English), "Only English");
}

TEST(Localization, TheDeviceLanguageIsReadAtEachLookup) {
  LocalizationScratch s;
  ASSERT_EQ(Localization::Load(), Localization::LoadStatus::Loaded);
  EXPECT_EQ(Localization::GetText("on"), "On");
  s.language = SystemLanguage::Russian;
  EXPECT_EQ(Localization::GetText("on"), "Вкл");
  // Back to English text without another Load(): the language of the previous lookup must not
  // stick.
  s.language = SystemLanguage::Ukrainian;
  EXPECT_EQ(Localization::GetText("on"), "On");
}

TEST(Localization, ThePlayersChoiceOverridesTheDeviceUntilCleared) {
  LocalizationScratch s;
  ASSERT_EQ(Localization::Load(), Localization::LoadStatus::Loaded);
  Localization::SetLanguageOverride(SystemLanguage::Russian);
  EXPECT_EQ(Localization::DeviceLanguage(), SystemLanguage::Russian);
  EXPECT_EQ(Localization::GetText("on"), "Вкл");
  // Device and override now disagree, so "On" can come only from the override, and "Вкл" after
  // clearing only from the device.
  s.language = SystemLanguage::Russian;
  Localization::SetLanguageOverride(SystemLanguage::English);
  EXPECT_EQ(Localization::GetText("on"), "On");
  Localization::SetLanguageOverride(std::nullopt);
  EXPECT_EQ(Localization::GetText("on"), "Вкл");
}

TEST(Localization, WithoutASourceTheLanguageIsThePlatformsPreferredOne) {
  LocalizationScratch s;
  Localization::SetDeviceLanguageSource(nullptr);
  // The preferred language depends on the machine running the test, so the expected value is
  // computed, not written out.
  EXPECT_EQ(Localization::DeviceLanguage(), LanguageFromCode(eng::Platform::PreferredLanguage()));
}

TEST(Localization, UnboundItReadsTheFileThroughGameDatasResources) {
  LocalizationScratch s;
  Localization::Bind(nullptr);
  GameData::Bind(nullptr, s.resources.get());  // no skin list here: only the resources matter
  EXPECT_EQ(Localization::Load(), Localization::LoadStatus::Loaded);
  EXPECT_EQ(Localization::GetText("on"), "On");
  // GameData was given a raw pointer to resources that s owns, so it is reset while s is still
  // alive.
  GameData::Reset();
}

TEST(Localization, UnboundAndWithoutGameDataTheFileIsMissing) {
  LocalizationScratch s;
  Localization::Bind(nullptr);
  eng::LogCapture log;
  EXPECT_EQ(Localization::Load(), Localization::LoadStatus::Missing);
  EXPECT_TRUE(log.Contains("Can't load localization file"));
}

struct CodeCase {
  const char* code;
  SystemLanguage language;
};

TEST(SystemLanguage, CodesFromThePlatformMapToLanguages) {
  // The part before '-' or '_' decides, in either case: "ru_UA" is Russian whatever the region. It
  // must match whole, so "rus" is not cut to "ru", and "-ru" has nothing before its dash.
  const CodeCase cases[] = {
      {"ru", SystemLanguage::Russian},    {"RU", SystemLanguage::Russian},
      {"ru-RU", SystemLanguage::Russian}, {"ru_UA", SystemLanguage::Russian},
      {"uk", SystemLanguage::Ukrainian},  {"be", SystemLanguage::Belarusian},
      {"en", SystemLanguage::English},    {"en-US", SystemLanguage::English},
      {"de", SystemLanguage::German},     {"", SystemLanguage::Other},
      {"rus", SystemLanguage::Other},     {"r", SystemLanguage::Other},
      {"-ru", SystemLanguage::Other},     {"zz", SystemLanguage::Other},
  };
  for (const CodeCase& c : cases) EXPECT_EQ(LanguageFromCode(c.code), c.language) << c.code;
  // A language turned into its code and back must come out the same.
  for (SystemLanguage l : {SystemLanguage::English, SystemLanguage::Russian,
                           SystemLanguage::Ukrainian, SystemLanguage::Belarusian})
    EXPECT_EQ(LanguageFromCode(LanguageCode(l)), l);
  EXPECT_EQ(LanguageCode(SystemLanguage::Other), "");
}

}  // namespace localization_test
}  // namespace game
