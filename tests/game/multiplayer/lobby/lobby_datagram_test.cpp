#include "game/multiplayer/lobby_datagram.h"

#include <gtest/gtest.h>

#include <string>

namespace lobby_datagram_test {
using game::AgeLobbies;
using game::FormatLobbyDatagram;
using game::Lobby;
using game::LobbyAnnouncement;
using game::MergeLobby;
using game::ParseLobbyDatagram;

TEST(LobbyDatagram, WellFormedFieldsAreRead) {
  struct Case {
    std::string bytes;
    std::int32_t id;
    int port;
    const char* name;
    const char* data;
  } cases[] = {
      {"42;25000;Player;Arena;1/4", 42, 25000, "Player", "Arena;1/4"},
      {"0;1;a;", 0, 1, "a", ""},
      {"9998;65535;Host;cooperative;2/4", 9998, 65535, "Host", "cooperative;2/4"},
      {"-7;20000;n;d", -7, 20000, "n", "d"},
      {"2147483647;30000;n;d", 2147483647, 30000, "n", "d"},
      {"-2147483648;30000;n;d", -2147483647 - 1, 30000, "n", "d"},
      {"007;0020000;n;d", 7, 20000, "n", "d"},
      // Everything after the third ';' is data, however many more follow.
      {"1;2;name;a;b;;c;", 1, 2, "name", "a;b;;c;"},
      {"1;2;;data", 1, 2, "", "data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const auto got = ParseLobbyDatagram(c.bytes);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->id, c.id);
    EXPECT_EQ(got->port, c.port);
    EXPECT_EQ(got->name, c.name);
    EXPECT_EQ(got->data, c.data);
  }
  // A NUL is kept as a byte of the data, not taken as an end.
  EXPECT_EQ(ParseLobbyDatagram(std::string("1;2;n;d\0e", 9))->data, std::string("d\0e", 3));
}

TEST(LobbyDatagram, MalformedDatagramsAreRejected) {
  const char* cases[] = {
      "",
      "1;2;three fields",
      "1;2",
      ";2;n;d",             // empty id
      "abc;2;n;d",          // id not a number
      "+1;2;n;d",           // a plus sign is not taken
      " 1;2;n;d",           // nor spaces
      "1 ;2;n;d",           //
      "1.5;2;n;d",          //
      "-;2;n;d",            // a sign alone
      "--1;2;n;d",          //
      "2147483648;2;n;d",   // one past int32
      "-2147483649;2;n;d",  //
      "99999999999999999999999;2;n;d",
      "1;;n;d",       // empty port
      "1;0;n;d",      // port 0
      "1;65536;n;d",  // port past 65535
      "1;-5;n;d",     // ports take no sign
      "1;x;n;d",      //
      "1;2 ;n;d",     //
      ("\xEF\xBB\xBF"
       "1;2;n;d"),  // a byte order mark makes field 1 not a number
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    EXPECT_FALSE(ParseLobbyDatagram(c).has_value());
  }
}

TEST(LobbyDatagram, FormatThenParseGivesTheSameLobby) {
  const std::string bytes = FormatLobbyDatagram(1234, 31000, "Танкист", "Map;3/4");
  EXPECT_EQ(bytes, "1234;31000;Танкист;Map;3/4");
  const auto got = ParseLobbyDatagram(bytes);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->id, 1234);
  EXPECT_EQ(got->port, 31000);
  EXPECT_EQ(got->name, "Танкист");
  EXPECT_EQ(got->data, "Map;3/4");
}

TEST(LobbyDatagram, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  const std::string replacement = "\xEF\xBF\xBD";
  struct Case {
    std::string name;
    std::string expected;
  } cases[] = {
      {"ok", "ok"},
      {"\xD0\xA2\xD0\xB0", "\xD0\xA2\xD0\xB0"},  // valid two-byte characters stay
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // and four-byte ones
      {"a\xFF"
       "b",
       "a" + replacement + "b"},                // a byte that never starts a character
      {"\x80", replacement},                    // a stray continuation byte
      {"\xC0\xAF", replacement + replacement},  // an overlong '/'
      {"\xED\xA0\x80", replacement + replacement + replacement},                    // a surrogate
      {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},  // > U+10FFFF
      {"x\xD0", "x" + replacement},  // cut short at the end of the field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const auto got = ParseLobbyDatagram("1;2;" + c.name + ";" + c.name);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->name, c.expected);
    EXPECT_EQ(got->data, c.expected);
  }
}

TEST(LobbyDatagram, LongFieldsAreBounded) {
  // The name is cut at a character boundary within 64 bytes: 40 two-byte letters keep 32.
  std::string longName;
  for (int i = 0; i < 40; ++i) longName += "\xD0\xAF";
  auto got = ParseLobbyDatagram("1;2;" + longName + ";d");
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->name, longName.substr(0, 64));
  got = ParseLobbyDatagram("1;2;" + std::string(65, 'n') + ";d");
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->name, std::string(64, 'n'));
  got = ParseLobbyDatagram("1;2;a" + longName + ";d");  // odd start: the cut backs off a byte
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->name.size(), 63u);

  // Data of 256 bytes passes; one byte more rejects the datagram.
  EXPECT_TRUE(ParseLobbyDatagram("1;2;n;" + std::string(game::kMaxLobbyDataBytes, 'd')));
  EXPECT_FALSE(ParseLobbyDatagram("1;2;n;" + std::string(game::kMaxLobbyDataBytes + 1, 'd')));
}

LobbyAnnouncement Heard(std::int32_t id, const char* data = "d") {
  return {id, 25000, "n" + std::to_string(id), data};
}

TEST(LobbyList, SameIdUpdatesInPlaceAndNewIdsAppend) {
  std::vector<Lobby> list;
  EXPECT_TRUE(MergeLobby(list, Heard(5), "10.0.0.5"));
  EXPECT_TRUE(MergeLobby(list, Heard(9), "10.0.0.9"));
  list[0].time = 0.7f;
  EXPECT_TRUE(MergeLobby(list, Heard(5, "Arena;2/4"), "10.0.0.6"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, 5);
  EXPECT_EQ(list[0].data, "Arena;2/4");
  EXPECT_EQ(list[0].ip, "10.0.0.6");  // whichever host was heard last
  EXPECT_EQ(list[0].time, 0.0f);
  EXPECT_EQ(list[1].id, 9);
}

// Only a change a player can see counts: a repeat of the same announcement, even from another
// address or with another match port, refreshes the entry without marking the list updated.
TEST(LobbyList, ARepeatedAnnouncementIsNoChange) {
  std::vector<Lobby> list;
  ASSERT_TRUE(MergeLobby(list, Heard(5, "Arena;1/4"), "10.0.0.5"));
  list[0].time = 0.9f;
  EXPECT_FALSE(MergeLobby(list, Heard(5, "Arena;1/4"), "10.0.0.5"));
  EXPECT_EQ(list[0].time, 0.0f);
  LobbyAnnouncement moved = Heard(5, "Arena;1/4");
  moved.port = 25001;
  EXPECT_FALSE(MergeLobby(list, moved, "10.0.0.7"));
  EXPECT_EQ(list[0].ip, "10.0.0.7");
  EXPECT_EQ(list[0].port, 25001);
  LobbyAnnouncement renamed = Heard(5, "Arena;1/4");
  renamed.name = "Other";
  EXPECT_TRUE(MergeLobby(list, renamed, "10.0.0.7"));
  EXPECT_TRUE(MergeLobby(list, Heard(5, "Arena;2/4"), "10.0.0.7"));
  EXPECT_EQ(list.size(), 1u);
}

TEST(LobbyList, AFullListTakesNoNewLobbyButStillUpdates) {
  std::vector<Lobby> list;
  for (std::int32_t id = 0; id < static_cast<std::int32_t>(game::kMaxLobbies); ++id)
    ASSERT_TRUE(MergeLobby(list, Heard(id), "10.0.0.1"));
  EXPECT_FALSE(MergeLobby(list, Heard(1000), "10.0.0.1"));
  EXPECT_EQ(list.size(), game::kMaxLobbies);
  EXPECT_TRUE(MergeLobby(list, Heard(3, "new"), "10.0.0.1"));
  EXPECT_EQ(list[3].data, "new");
}

TEST(LobbyList, AnEntryExpiresOnlyOncePastTheDuration) {
  std::vector<Lobby> list;
  MergeLobby(list, Heard(1), "a");
  MergeLobby(list, Heard(2), "b");
  MergeLobby(list, Heard(3), "c");
  list[1].time = 0.5f;
  EXPECT_FALSE(AgeLobbies(list, 0.5f, 1.0f));  // exactly at the duration stays
  EXPECT_EQ(list[1].time, 1.0f);
  EXPECT_TRUE(AgeLobbies(list, 0.25f, 1.0f));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, 1);
  EXPECT_EQ(list[1].id, 3);
  EXPECT_EQ(list[0].time, 0.75f);  // survivors keep this frame's ageing
  EXPECT_TRUE(AgeLobbies(list, 0.5f, 1.0f));
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(AgeLobbies(list, 5.0f, 1.0f));
}

}  // namespace lobby_datagram_test
