// The match's payloads and texts: builders, the checked parsers at their edges, the clock text
// and the deathmatch result.
#include "game/multiplayer/match_messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/net/byte_stream.h"

namespace game::match {
namespace {

// Copies the view's whole length without adding a terminator, so payloads can be compared byte for
// byte with what the builders return. A null inside the view would be kept.
std::vector<std::uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST(MatchMessages, TheStartLineJoinsItsPartsAndEndsWithALineFeed) {
  EXPECT_EQ(BuildGameStartPayload({"arena", "180"}), Bytes("arena;180\n"));
  // With no parts the payload is still one byte, the line feed, so an empty start line differs
  // from an empty payload.
  EXPECT_EQ(BuildGameStartPayload({}), Bytes("\n"));
}

TEST(MatchMessages, TheStartLineIsSplitUpToItsFirstLineFeed) {
  struct Case {
    std::string_view payload;
    std::vector<std::string> parts;
  };
  // Separators count even when nothing stands between them: two of them give three empty parts. An
  // empty payload and a lone line feed both give one empty part, never an empty list, and whatever
  // follows the first line feed is dropped.
  const Case cases[] = {
      {"arena;180\n", {"arena", "180"}},
      {"\n", {""}},
      {"", {""}},
      {"arena;60", {"arena", "60"}},  // no line feed: the whole text is the line
      {"arena;60\nextra;1\n", {"arena", "60"}},
      {";;\n", {"", "", ""}},
      {"a;b;c\n", {"a", "b", "c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitGameStartLine(Bytes(c.payload)), c.parts) << c.payload;
}

TEST(MatchMessages, AStartLineRoundTripsThroughTheParser) {
  // 90.5 has an exact binary form, so its text has no rounding tail; a whole number such as 180 is
  // written without a decimal point.
  const std::vector<std::string> data{"crossroads", GameTimeText(90.5f)};
  EXPECT_EQ(SplitGameStartLine(BuildGameStartPayload(data)), data);
  EXPECT_EQ(data[1], "90.5");
  EXPECT_EQ(GameTimeText(180), "180");
}

TEST(MatchMessages, GameLengthsThatCannotBeReadAreZeroAndTheRestIsClamped) {
  struct Case {
    std::string_view text;
    float seconds;
  };
  // The text must be readable as a whole: "12abc" gives 0, not 12, though blanks and a carriage
  // return around the number are accepted. Negative values go to 0. Infinity and "1e999", which is
  // too large for a float, are lowered to 86400 instead of being treated as unreadable.
  const Case cases[] = {
      {"180", 180},   {"90.5", 90.5f}, {" 60\r", 60},    {"0", 0},         {"", 0},
      {"abc", 0},     {"12abc", 0},    {"nan", 0},       {"-nan", 0},      {"-5", 0},
      {"inf", 86400}, {"1e9", 86400},  {"86400", 86400}, {"86401", 86400}, {"1e999", 86400},
      {"-1e999", 0},  {"0x10", 0},
  };
  // Exact comparison works because the expected values have exact float forms. A NaN that slipped
  // through would fail too, since it equals nothing.
  for (const Case& c : cases) EXPECT_EQ(ReadGameTime(c.text), c.seconds) << c.text;
}

TEST(MatchMessages, OnlyPlainLevelNamesAreMapNames) {
  struct Case {
    std::string_view name;
    bool safe;
  };
  // Two dots are refused even inside a name, as in "a..b". The last name is given with its length
  // of 5, because a plain literal would end at its null character and be read as "nul".
  const Case cases[] = {
      {"arena", true},
      {"level_1", true},
      {"", false},
      {"..", false},
      {"../level_1", false},
      {"Sections/a", false},
      {"a\\b", false},
      {"C:map", false},
      {"a..b", false},
      {"tab\there", false},
      {std::string_view("nul\0x", 5), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeMapName(c.name), c.safe) << c.name;
}

TEST(MatchMessages, ADeathmatchStartNeedsAKnownMapAndALength) {
  const std::vector<std::string> maps{"arena", "pillars"};
  struct Case {
    std::vector<std::string> data;
    bool good;
    float seconds;
  };
  // Exactly two parts are needed, and the map must match a list entry in full. "level_1" is a
  // plain name yet is refused because the list lacks it. An unreadable length is no refusal:
  // "junk" starts a match with 0 seconds.
  const Case cases[] = {
      {{"arena", "180"}, true, 180},
      {{"pillars", "junk"}, true, 0},
      {{"arena"}, false, 0},
      {{"arena", "1", "2"}, false, 0},
      {{""}, false, 0},
      {{"level_1", "60"}, false, 0},
      {{"../arena", "60"}, false, 0},
      {{"arena/", "60"}, false, 0},
  };
  for (const Case& c : cases) {
    std::string why;
    const auto start = ReadDeathmatchStart(c.data, maps, why);
    // The message reads the first part, so a new case needs at least one.
    EXPECT_EQ(start.has_value(), c.good) << c.data[0];
    if (start) {
      EXPECT_EQ(start->map, c.data[0]);
      EXPECT_EQ(start->gameTime, c.seconds);
    } else {
      EXPECT_FALSE(why.empty());
    }
  }
}

TEST(MatchMessages, AnExplosionRequestIsTwelveLittleEndianBytes) {
  const auto bytes = BuildMakeExplodePayload({1.5f, -2.0f, kNoObject});
  // This must stop the test on a wrong size, because the ranges below reach from byte 8 to the
  // end.
  ASSERT_EQ(bytes.size(), kMakeExplodeSize);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 8, bytes.end()),
            (std::vector<std::uint8_t>{0xff, 0xff, 0xff, 0xff}));
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4),
            (std::vector<std::uint8_t>{0x00, 0x00, 0xc0, 0x3f}));  // 1.5f
  std::string why;
  const auto back = ReadMakeExplode(BuildMakeExplodePayload({3, 4, 0x7fffffff}), why);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->x, 3);
  EXPECT_EQ(back->y, 4);
  EXPECT_EQ(back->spare, 0x7fffffff);
}

TEST(MatchMessages, ExplosionRequestsOfAnotherSizeOrOffTheMapAreRefused) {
  // Writes the fields by hand, without BuildMakeExplodePayload, so it can produce values and sizes
  // to refuse and does not depend on the builder.
  auto withFloats = [](float x, float y) {
    eng::ByteWriter w;
    w.F32(x);
    w.F32(y);
    w.I32(7);
    return w.Take();
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto twelve = withFloats(1, 2);
  auto eleven = twelve;
  eleven.pop_back();
  auto thirteen = twelve;
  thirteen.push_back(0);
  // The first three fail by size: 0, 11 and 13 bytes. The others have the right twelve bytes and
  // fail by value, being not finite or too far out.
  const std::vector<std::vector<std::uint8_t>> bad{{},
                                                   eleven,
                                                   thirteen,
                                                   withFloats(nan, 0),
                                                   withFloats(0, inf),
                                                   withFloats(-inf, 0),
                                                   withFloats(2e8f, 0),
                                                   withFloats(0, -2e8f)};
  for (const auto& payload : bad) {
    std::string why;
    EXPECT_FALSE(ReadMakeExplode(payload, why)) << payload.size();
    EXPECT_FALSE(why.empty());
  }
  std::string why;
  EXPECT_TRUE(ReadMakeExplode(twelve, why));
  // 9e7 is accepted with either sign and 2e8 is refused, so the limit lies between them.
  EXPECT_TRUE(ReadMakeExplode(withFloats(-9e7f, 9e7f), why));
}

TEST(MatchMessages, TheLobbyDataNamesTheLevelAndTheCount) {
  EXPECT_EQ(LobbyData("arena", 1, 4), "arena;1/4");
  // The count is not capped at the maximum: 5 of 4 is written as it is.
  EXPECT_EQ(LobbyData("cooperative", 5, 4), "cooperative;5/4");
}

TEST(MatchMessages, TheClockShowsMinutesAndTwoDigitSecondsRoundedHalfToEven) {
  struct Case {
    double left;
    const char* text;  // null: time is up
  };
  // The time is rounded to whole seconds before it is split, so 59.5 becomes 60 and shows "1:00".
  // A half goes to the even neighbour: 58.5 to 58, 1.5 to 2. Thus -0.5 still shows "0:00", while
  // -0.6 rounds to -1 and means time is up. Minutes do not turn into hours.
  const Case cases[] = {
      {59, "0:59"},    {600, "10:00"}, {125, "2:05"},     {0, "0:00"},
      {59.4, "0:59"},  {58.5, "0:58"}, {59.5, "1:00"},    {0.5, "0:00"},
      {1.5, "0:02"},   {2.5, "0:02"},  {-0.5, "0:00"},    {-0.4, "0:00"},
      {-0.6, nullptr}, {-1, nullptr},  {3599.6, "60:00"}, {std::nan(""), nullptr},
  };
  for (const Case& c : cases) {
    const auto text = TimerText(c.left);
    if (c.text) {
      ASSERT_TRUE(text) << c.left;
      EXPECT_EQ(*text, c.text) << c.left;
    } else {
      EXPECT_FALSE(text) << c.left;
    }
  }
}

TEST(MatchMessages, TheDeathmatchWinnerIsTheOneStrictlyHighestScore) {
  struct Case {
    std::vector<int> scores;
    std::optional<std::size_t> winner;
  };
  // The result is an index into the scores. A tie matters only at the top: {4, 1, 4, 2} has no
  // winner, while {2, 1, 1} is won by index 0. A lone player wins and an empty list has no winner.
  const Case cases[] = {
      {{0, 0, 2}, 2},     {{3, 3}, std::nullopt},       {{0, 0}, std::nullopt}, {{5}, 0},
      {{}, std::nullopt}, {{4, 1, 4, 2}, std::nullopt}, {{1, 7, 3}, 1},         {{2, 1, 1}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DeathmatchWinner(c.scores), c.winner);
}

}  // namespace
}  // namespace game::match
