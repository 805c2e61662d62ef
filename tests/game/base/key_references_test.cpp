// The key reference scanner against the pattern "#\w+" itself, its treatment of UTF-8, and the
// plain replace that the label pass uses.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "game/base/key_references.h"

namespace game {
namespace key_references_test {

// Compares the hand-written key scanner with std::regex as the reference answer, then checks
// ReplaceAll on its own. ByRegex and ByScanner return the same kind of list, so one comparison
// covers number, order and content of the matches. The two are compared on ASCII text only; UTF-8
// and stray bytes have expected lists written out by hand. The pattern is static because it is
// used for thousands of texts and is costly to build.
std::vector<std::string> ByRegex(const std::string& text) {
  static const std::regex pattern("#\\w+");
  std::vector<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
       it != std::sregex_iterator(); ++it)
    out.push_back(it->str());
  return out;
}

std::vector<std::string> ByScanner(const std::string& text) {
  std::vector<std::string> out;
  // The views point into the text, which is often a temporary in these tests, so they are copied
  // into strings.
  for (std::string_view v : FindKeyReferences(text)) out.emplace_back(v);
  return out;
}

TEST(KeyReferences, TheScannerFindsWhatThePatternFindsInAsciiText) {
  // Short texts over an alphabet dense in '#', word and non-word characters, so that runs,
  // neighbouring references and lone '#' all occur many times.
  const std::string alphabet = "##ab_Z09 -.:!\n\t<>";
  // A fixed seed repeats the same texts on each run, so a failure can be reproduced.
  std::mt19937 random(20240611);
  // Both ends of the distribution are included, hence size() - 1. A length of 0 gives the empty
  // text.
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), length(0, 24);
  for (int i = 0; i < 20000; ++i) {
    std::string text(length(random), ' ');
    for (char& c : text) c = alphabet[pick(random)];
    ASSERT_EQ(ByScanner(text), ByRegex(text)) << '"' << text << '"';
  }
  for (int c = 0; c < 128; ++c) {
    // Puts each ASCII character, NUL included, once inside a key and once right after a '#'. For
    // '_' both are references, "#a_b" and "#_"; for '-' only "#a" is left.
    const std::string text =
        std::string("#a") + static_cast<char>(c) + "b #" + static_cast<char>(c);
    ASSERT_EQ(ByScanner(text), ByRegex(text)) << "character " << c;
  }
}

TEST(KeyReferences, UnicodeCharactersEndAKeyAndAreNeverSplit) {
  EXPECT_EQ(ByScanner("#scoreОчки"), (std::vector<std::string>{"#score"}));
  EXPECT_EQ(ByScanner("#Очки #é #on"), (std::vector<std::string>{"#on"}));
  // 0xD0 begins a two-byte character and 0xFF never occurs in UTF-8. Neither may swallow the '#'
  // that follows it.
  EXPECT_EQ(ByScanner("\xD0#a\xFF#b"), (std::vector<std::string>{"#a", "#b"}));
  // The length keeps the NUL and what comes after it; without it the string would end at "#a".
  EXPECT_EQ(ByScanner(std::string("#a\0#b", 5)), (std::vector<std::string>{"#a", "#b"}));
  EXPECT_TRUE(ByScanner("#").empty());
  EXPECT_TRUE(ByScanner("").empty());
}

TEST(ReplaceAll, ReplacesEveryOccurrenceLeftToRightWithoutLookingIntoWhatItPutIn) {
  // In "aaa" the first two letters become X and the search goes on behind them, so the last one
  // stays. Putting "aa" for "a" ends only because inserted text is not searched again. An empty
  // search text replaces nothing.
  const struct {
    const char* text;
    const char* from;
    const char* to;
    const char* result;
    std::size_t count;
  } cases[] = {
      {"#a #a", "#a", "X", "X X", 2}, {"#a #ab", "#a", "X", "X Xb", 2},
      {"aaa", "aa", "X", "Xa", 1},    {"aa", "a", "aa", "aaaa", 2},
      {"#a", "#a", "#a", "#a", 1},    {"none", "#a", "X", "none", 0},
      {"#a", "#a", "", "", 1},        {"", "#a", "X", "", 0},
      {"abc", "", "X", "abc", 0},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(ReplaceAll(text, c.from, c.to), c.count) << c.text;
    EXPECT_EQ(text, c.result) << c.text;
  }
}

}  // namespace key_references_test
}  // namespace game
