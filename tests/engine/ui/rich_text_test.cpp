// The `<b>` mark-up parsed into runs.
#include <gtest/gtest.h>

#include "engine/ui/rich_text.h"
#include "engine/ui/utf8.h"

namespace eng::ui {
namespace {

// Each row pairs a mark-up string with the exact runs ParseRichText must return. A run holds its
// text and whether it is bold, and the tags do not appear in it.
struct RichCase {
  const char* text;
  std::vector<TextRun> runs;
};

class RichText : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichText, Runs) {
  EXPECT_EQ(ParseRichText(GetParam().text), GetParam().runs);
}

// Nested tags are counted: in "<b>x<b>y</b>z</b>w" the inner close leaves one level open, so z
// stays bold and joins x and y in one run. An unmatched close or an unknown tag stays as literal
// text.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichText,
    ::testing::Values(RichCase{"", {}}, RichCase{"plain", {{"plain", false}}},
                      RichCase{"<b>Place</b>\n1\n2", {{"Place", true}, {"\n1\n2", false}}},
                      RichCase{"a<b>b</b>c", {{"a", false}, {"b", true}, {"c", false}}},
                      RichCase{"<b>x<b>y</b>z</b>w", {{"xyz", true}, {"w", false}}},
                      RichCase{"<b></b>", {}}, RichCase{"<b>open", {{"open", true}}},
                      RichCase{"a</b>b", {{"a</b>b", false}}},
                      RichCase{"<i>x</i> <b", {{"<i>x</i> <b", false}}},
                      RichCase{"<B>x</B>", {{"<B>x</B>", false}}},
                      RichCase{"<b>Tanks</b> — Танки", {{"Tanks", true}, {" — Танки", false}}}));

TEST(RichText, BaseBoldMakesEverythingBold) {
  EXPECT_EQ(ParseRichText("a<b>b</b>", true), (std::vector<TextRun>{{"ab", true}}));
}

TEST(RichText, StripShowsWhatTheReaderSees) {
  EXPECT_EQ(StripRichText("<b>Score</b>\n12"), "Score\n12");
}

TEST(Utf8, CountsAndCutsCharactersNotBytes) {
  // Four two-byte Cyrillic letters and one ASCII digit: nine bytes, but five characters.
  std::string s = "Танк1";
  EXPECT_EQ(utf8::CharCount(s), 5u);
  EXPECT_EQ(utf8::Prefix(s, 2), "Та");
  utf8::PopBack(s);
  utf8::PopBack(s);
  EXPECT_EQ(s, "Тан");
  std::string bad = "a\xD0";  // a truncated two-byte sequence counts as one character
  EXPECT_EQ(utf8::CharCount(bad), 2u);
  utf8::PopBack(bad);
  EXPECT_EQ(bad, "a");
  // Newline, tab and DEL (0x7F) all count as controls here.
  EXPECT_EQ(utf8::StripControls("a\nb\tc\x7f"), "abc");
}

}  // namespace
}  // namespace eng::ui
