/*
 * Checks how JSON text, BSON bytes and plain structs turn into one another. Parse makes a tree
 * from text and Write turns it back; ToBson and FromBson carry the same tree as bytes, and Read
 * and ReadRecords copy members out into structs. Conversions that fail give an empty result, with
 * a reason in the optional error string. Reading a record reports nothing: a member that is
 * missing or of the wrong type leaves its field at zero.
 */
#include "engine/json/json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng {
namespace {

// The keys are deliberately out of alphabetical order: a sorted map would give a, offset, size,
// tiles.
TEST(Json, ParseKeepsMemberOrder) {
  auto j = json::Parse(R"({"size":{"x":3,"y":2},"offset":{"x":0,"y":0,"z":0},"a":1,"tiles":[]})");
  ASSERT_TRUE(j);
  std::vector<std::string> keys;
  for (auto it = j->begin(); it != j->end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"size", "offset", "a", "tiles"}));
  EXPECT_EQ(json::Write(*j),
            R"({"size":{"x":3,"y":2},"offset":{"x":0,"y":0,"z":0},"a":1,"tiles":[]})");
}

TEST(Json, ParseRejectsMalformedTextWithAReason) {
  const char* inputs[] = {"", "{", R"({"a":})", "[1,2", R"({"a":1} trailing)", "\xff"};
  for (const char* text : inputs) {
    std::string error;
    EXPECT_FALSE(json::Parse(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

// kMaxDepth levels are still accepted; 100000 must end in an error that speaks of nesting, where a
// parser recursing once per level could run out of stack.
TEST(Json, DeepNestingIsRefusedNotRecursedInto) {
  std::string ok(json::kMaxDepth, '[');
  ok += std::string(json::kMaxDepth, ']');
  EXPECT_TRUE(json::Parse(ok));
  std::string deep(100000, '[');
  deep += std::string(100000, ']');
  std::string error;
  EXPECT_FALSE(json::Parse(deep, &error));
  EXPECT_NE(error.find("nested"), std::string::npos);
}

TEST(Json, BsonRoundTripKeepsOrderAndTypes) {
  auto j = json::Parse(
      R"({"size":{"x":30,"y":20},"tiles":["##","  "],"entities":[{"tag":"Player","position":{"x":1.5,"y":-2.0,"z":0.0},"data":"P;1"}],"flag":true,"none":null})");
  ASSERT_TRUE(j);
  auto bytes = json::ToBson(*j);
  ASSERT_TRUE(bytes);
  auto back = json::FromBson(*bytes);
  ASSERT_TRUE(back);
  // Comparing the text catches both a changed order and a changed number type: -2.0 turned into an
  // integer would be written as -2.
  EXPECT_EQ(json::Write(*back), json::Write(*j));
  EXPECT_TRUE((*back)["size"]["x"].is_number_integer());
  EXPECT_TRUE((*back)["entities"][0]["position"]["x"].is_number_float());
}

// As a 64-bit integer the value would take 8 bytes instead of 4, making 16 in all. Index 4 is the
// type byte, the first one after the length.
TEST(Json, SmallIntegersAreWrittenAs32BitBson) {
  auto bytes = json::ToBson(Json{{"x", 7}});
  ASSERT_TRUE(bytes);
  // length(4) + type 0x10 (int32) + "x\0" + 4 bytes + terminator
  ASSERT_EQ(bytes->size(), 12u);
  EXPECT_EQ((*bytes)[4], 0x10);
}

// The top level of BSON is a document, so an array or a bare number has no form there. Keys end at
// a zero byte, so one holding a zero would be cut to "a"; the explicit length 3 keeps that zero in
// the test's key.
TEST(Json, ToBsonRefusesWhatBsonCannotHold) {
  std::string error;
  EXPECT_FALSE(json::ToBson(Json::array({1, 2}), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(json::ToBson(Json(5)));
  Json nulKey = Json::object();
  nulKey[std::string("a\0b", 3)] = 1;
  EXPECT_FALSE(json::ToBson(nulKey));
}

TEST(Json, BadBsonIsNulloptNeverAThrow) {
  auto good = *json::ToBson(Json{{"tiles", Json::array({"ab", "cd"})}, {"n", 1.25}});
  std::vector<std::vector<std::uint8_t>> inputs = {
      {},
      {0x05, 0x00},
      {0x05, 0x00, 0x00, 0x00, 0x01},  // bad terminator
      {0xff, 0xff, 0xff, 0x7f, 0x00},  // length far past the end
      {0x0c, 0x00, 0x00, 0x00, 0x02, 'a', 0x00, 0xff, 0xff, 0xff, 0xff, 0x00},  // negative string
      {0x08, 0x00, 0x00, 0x00, 0x42, 'a', 0x00, 0x00},  // unknown element type
  };
  // Adds each proper prefix of a good document. The empty one is in the list already, so the cuts
  // start at 1; they stop short of the full size, which must parse.
  for (std::size_t cut = 1; cut < good.size(); ++cut) {
    inputs.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
  }
  std::vector<std::uint8_t> trailing = good;
  trailing.push_back(0);
  inputs.push_back(trailing);
  for (const auto& bytes : inputs) {
    std::string error;
    EXPECT_FALSE(json::FromBson(bytes, &error)) << bytes.size() << " bytes";
    EXPECT_FALSE(error.empty());
  }
  // The undamaged bytes still parse, so the refusals above come from the damage.
  EXPECT_TRUE(json::FromBson(good));
}

TEST(Json, DeepBsonIsRefused) {
  // Each level: type 0x03, key "a\0", then the nested document.
  const int depth = 20000;
  std::vector<std::uint8_t> bytes;
  std::vector<std::size_t> starts;
  // Writes the opening of depth + 1 documents, one inside the other, with four zero bytes where
  // each length will go. The innermost gets no element, so it is empty.
  for (int i = 0; i <= depth; ++i) {
    starts.push_back(bytes.size());
    bytes.insert(bytes.end(), {0, 0, 0, 0});
    if (i < depth) bytes.insert(bytes.end(), {0x03, 'a', 0});
  }
  // Closes the documents from the inside out, since a length covers all that is nested within. The
  // innermost is 4 + 1 = 5 bytes, the next 4 + 3 + 5 + 1 = 13, stored low byte first as 0d 00 00
  // 00. The lengths have to be right, or the bytes would be refused for those and not for their
  // depth.
  for (int i = depth; i >= 0; --i) {
    bytes.push_back(0);
    auto len = static_cast<std::uint32_t>(bytes.size() - starts[static_cast<std::size_t>(i)]);
    for (int b = 0; b < 4; ++b) {
      bytes[starts[static_cast<std::size_t>(i)] + static_cast<std::size_t>(b)] =
          static_cast<std::uint8_t>(len >> (8 * b));
    }
  }
  std::string error;
  EXPECT_FALSE(json::FromBson(bytes, &error));
  EXPECT_NE(error.find("nested"), std::string::npos);
}

TEST(Json, WriteSurvivesInvalidUtf8FromBson) {
  // A 14-byte document whose string has length 2: the byte 0xff, which is never valid UTF-8, and
  // the closing zero. FromBson lets it through, so Write has to cope with it.
  std::vector<std::uint8_t> bytes = {0x0e, 0, 0, 0, 0x02, 's', 0, 0x02, 0, 0, 0, 0xff, 0, 0};
  auto j = json::FromBson(bytes);
  ASSERT_TRUE(j);
  EXPECT_FALSE(json::Write(*j).empty());
}

// The zero defaults matter: the tests tell a member that was not read by its field still being
// zero.
struct SkinRecord {
  std::string name;
  int cost = 0;
  bool isBought = false;
  float scale = 0;
  std::vector<std::string> tags;
};

// Each Read stands alone, so one bad member does not keep the later ones from being read. The
// signature, source first and record second, is the one ReadRecords takes.
void ReadSkin(const Json& j, SkinRecord& s) {
  json::Read(j, "name", s.name);
  json::Read(j, "cost", s.cost);
  json::Read(j, "isBought", s.isBought);
  json::Read(j, "scale", s.scale);
  json::Read(j, "tags", s.tags);
}

TEST(JsonRecord, MatchesByNameIgnoresUnknownKeepsZeroForMissing) {
  auto j = json::Parse(R"({"extra":{"deep":[1]},"cost":150,"name":"Red","tags":["a","b"]})");
  ASSERT_TRUE(j);
  SkinRecord s;
  ReadSkin(*j, s);
  EXPECT_EQ(s.name, "Red");
  EXPECT_EQ(s.cost, 150);
  EXPECT_FALSE(s.isBought);
  EXPECT_EQ(s.scale, 0.0f);
  EXPECT_EQ(s.tags, (std::vector<std::string>{"a", "b"}));
}

// Each text is valid JSON, so only types and ranges are at fault. Cut to 32 bits, -3000000000
// would turn into 1294967296 and not 0. In ["a",2] the one bad element empties the whole list, and
// the last two texts are not objects at all.
TEST(JsonRecord, WronglyTypedMembersStayZero) {
  struct Case {
    const char* text;
  };
  const Case cases[] = {
      {R"({"name":5,"cost":"150","isBought":1,"scale":"x","tags":"a"})"},
      {R"({"cost":1.5})"},
      {R"({"cost":4294967296})"},
      {R"({"cost":-3000000000})"},
      {R"({"tags":["a",2]})"},
      {R"([{"name":"Red"}])"},
      {R"("just text")"},
  };
  for (const Case& c : cases) {
    auto j = json::Parse(c.text);
    ASSERT_TRUE(j) << c.text;
    SkinRecord s;
    ReadSkin(*j, s);
    EXPECT_EQ(s.name, "") << c.text;
    EXPECT_EQ(s.cost, 0) << c.text;
    EXPECT_FALSE(s.isBought) << c.text;
    EXPECT_EQ(s.scale, 0.0f) << c.text;
    EXPECT_TRUE(s.tags.empty()) << c.text;
  }
}

// -2.0 has no fraction, so it fits an int, unlike the 1.5 refused above; the integer 3 goes into a
// float.
TEST(JsonRecord, NumbersConvertWhereTheValueFits) {
  auto j = json::Parse(R"({"cost":-2.0,"scale":3})");
  ASSERT_TRUE(j);
  SkinRecord s;
  ReadSkin(*j, s);
  EXPECT_EQ(s.cost, -2);
  EXPECT_EQ(s.scale, 3.0f);
}

// The 7 between the two objects adds no empty record: three elements give two skins. When the
// array is missing, the vector keeps what it held.
TEST(JsonRecord, ArrayOfRecordsSkipsNonObjects) {
  auto j = json::Parse(
      R"({"skins":[{"name":"PlayerSkin","cost":0,"isBought":true},7,{"name":"Gold","cost":500}]})");
  ASSERT_TRUE(j);
  std::vector<SkinRecord> skins;
  json::ReadRecords(*j, "skins", skins, ReadSkin);
  ASSERT_EQ(skins.size(), 2u);
  EXPECT_EQ(skins[0].name, "PlayerSkin");
  EXPECT_TRUE(skins[0].isBought);
  EXPECT_EQ(skins[1].cost, 500);
  EXPECT_FALSE(skins[1].isBought);
  std::vector<SkinRecord> untouched(1);
  json::ReadRecords(*j, "missing", untouched, ReadSkin);
  EXPECT_EQ(untouched.size(), 1u);
}

}  // namespace
}  // namespace eng
