// The file key: the same 32-bit hash of a name on both sides, over its UTF-16 code units.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "game/multiplayer/file_transfer_manager.h"

namespace game {
namespace {

// The key walked directly over UTF-16 text, to check the UTF-8 decoding against.
std::int32_t KeyOfUnits(std::u16string_view u) {
  std::uint32_t h1 = 5381, h2 = 5381;
  for (std::size_t k = 0;; k += 2) {
    if (k >= u.size() || u[k] == 0) break;
    h1 = (h1 * 33u) ^ u[k];
    if (k + 1 >= u.size() || u[k + 1] == 0) break;
    h2 = (h2 * 33u) ^ u[k + 1];
  }
  return static_cast<std::int32_t>(h1 + h2 * 1566083941u);
}

TEST(FileKey, KnownNames) {
  EXPECT_EQ(FileTransferManager::HashName(""), 371857150);
  EXPECT_EQ(FileTransferManager::HashName("cooperative"), 1061112275);
  EXPECT_EQ(FileTransferManager::HashName("a"), 372029373);
}

TEST(FileKey, NonAsciiNamesHashTheirUtf16Units) {
  struct Case {
    std::string_view utf8;
    std::u16string_view utf16;
  };
  const Case cases[] = {
      {"\xD1\x83\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB5\xD0\xBD\xD1\x8C",
       u"\u0443\u0440\u043E\u0432\u0435\u043D\u044C"},
      {"stra\xC3\x9F"
       "e",
       u"stra\u00DFe"},
      {"\xE2\x82\xAC"
       "5",
       u"\u20AC5"},
      // Outside the basic plane: a surrogate pair, two units in two different halves.
      {"x\xF0\x9F\x98\x80y", u"x\xD83D\xDE00y"},
      {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(FileTransferManager::HashName(c.utf8), KeyOfUnits(c.utf16));
  }
  // The Latin and the Cyrillic "a" differ.
  EXPECT_NE(FileTransferManager::HashName("a"), FileTransferManager::HashName("\xD0\xB0"));
}

TEST(FileKey, BrokenUtf8CountsOneReplacementPerBadByte) {
  struct Case {
    std::string_view utf8;
    std::u16string_view utf16;
  };
  const Case cases[] = {
      {"\xFF", u"\uFFFD"},
      {"a\x80"
       "b",
       u"a\uFFFDb"},                                      // stray continuation byte
      {"\xE2\x82", u"\uFFFD\uFFFD"},                      // cut off at the end
      {"\xE2\x82z", u"\uFFFD\uFFFDz"},                    // cut off by a plain letter
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong '/'
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.utf8)));
    EXPECT_EQ(FileTransferManager::HashName(c.utf8), KeyOfUnits(c.utf16));
  }
}

TEST(FileKey, WalkStopsAtTheFirstZeroUnit) {
  using namespace std::string_view_literals;
  const std::int32_t ab = FileTransferManager::HashName("ab");
  EXPECT_EQ(FileTransferManager::HashName("ab\0cd"sv), ab);
  EXPECT_EQ(FileTransferManager::HashName("a\0cd"sv), FileTransferManager::HashName("a"));
  EXPECT_EQ(FileTransferManager::HashName("\0x"sv), FileTransferManager::HashName(""));
  // Order matters: the two halves take alternate units.
  EXPECT_NE(ab, FileTransferManager::HashName("ba"));
}

}  // namespace
}  // namespace game
