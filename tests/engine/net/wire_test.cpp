// The message decoder at its edges: every message round-trips, every truncation and every
// trailing byte is refused, limits hold exactly at their boundary.
#include "engine/net/wire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace eng::wire {
namespace {

std::vector<std::vector<std::uint8_t>> SampleMessages() {
  static const std::uint8_t payload[] = {1, 2, 3};
  // The second part has no variables, so an empty list inside a spawn is covered too.
  Spawn spawn{7, 2, true, "Player", {1, 2, 3}, 90, {{NetValue(5), NetValue(std::string("x"))}, {}}};
  Vars vars{9, {{0, 1, NetValue(true)}, {1, 0, NetValue(Color{0.5f, 0, 0, 1})}}};
  HostCall hc;
  hc.id = 3;
  hc.part = 1;
  hc.index = 2;
  hc.request = 44;
  hc.args = {NetValue(Vec3{1, 2, 3}), NetValue(std::uint64_t{2})};
  PeersCall pc;
  // The shift binds tighter than the or, giving 8589934592 + 5 = 8589934597. That does not fit in
  // 32 bits, so an id cut to that width would be noticed.
  pc.id = 1ull << 33 | 5;
  pc.args = {NetValue(Vec2{1, 2}), NetValue(0.5f), NetValue(std::string("hi"))};
  return {
      Encode(Welcome{3, 12.5}),
      Encode(Clients{{0, 1, 2}}),
      Encode(spawn),
      Encode(Unspawn{1ull << 40}),
      Encode(vars),
      Encode(hc),
      Encode(pc),
      Encode(CallReply{44, true, NetValue(std::uint64_t{99})}),
      Encode(CallReply{45, false, std::nullopt}),
      Encode(Named{"MakeExplode", payload}),
      Encode(Sync{1234, {{1, 0, {1.5f, -2}, 45, {3, 0}}, {300, 20, {-100, 5}, 359, {0, -1}}}}),
      Encode(TimePing{1.5}),
      Encode(TimePong{1.5, 2.5}),
      Encode(Joined{}),
  };
}

TEST(Wire, EveryMessageRoundTripsAndRefusesEveryCutAndTrailingByte) {
  for (const auto& bytes : SampleMessages()) {
    Message m;
    std::string error;
    ASSERT_TRUE(Decode(bytes, m, error)) << int(bytes[0]) << ": " << error;
    // Cuts run from zero bytes up to one short of the whole message. For this to hold, no message
    // may have a beginning that is itself a complete message, so a new field cannot simply be
    // optional at the end.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      std::span<const std::uint8_t> cut(bytes.data(), n);
      EXPECT_FALSE(Decode(cut, m, error)) << int(bytes[0]) << " cut at " << n;
    }
    auto longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(Decode(longer, m, error)) << int(bytes[0]);
    EXPECT_EQ(error, "trailing bytes");
  }
}

TEST(Wire, SpawnKeepsItsFields) {
  Spawn in{7, 2, true, "Player", {1, 2, 3}, 90, {{NetValue(5), NetValue(std::string("x"))}}};
  const auto bytes = Encode(in);
  Message m;
  std::string error;
  ASSERT_TRUE(Decode(bytes, m, error));
  const Spawn& out = std::get<Spawn>(m);
  EXPECT_EQ(out.id, 7u);
  EXPECT_EQ(out.owner, 2u);
  EXPECT_TRUE(out.playerObject);
  EXPECT_EQ(out.templateName, "Player");
  EXPECT_EQ(out.position, (Vec3{1, 2, 3}));
  ASSERT_EQ(out.parts.size(), 1u);
  // std::get throws if the variant holds another type, so these lines check that the type survived
  // as well as the value.
  EXPECT_EQ(std::get<std::int32_t>(out.parts[0][0]), 5);
  EXPECT_EQ(std::get<std::string>(out.parts[0][1]), "x");
}

TEST(Wire, NamedPayloadLimitIsExact) {
  // The parentheses matter: they ask for kMaxNamedPayload bytes of value 7, where braces would ask
  // for an initializer list.
  std::vector<std::uint8_t> payload(kMaxNamedPayload, 7);
  Message m;
  std::string error;
  EXPECT_TRUE(Decode(Encode(Named{"SendChunk", payload}), m, error)) << error;
  EXPECT_EQ(std::get<Named>(m).payload.size(), kMaxNamedPayload);
  // One byte more crosses the limit. Encode still writes the message, and it is the decoder that
  // refuses it.
  payload.push_back(7);
  EXPECT_FALSE(Decode(Encode(Named{"SendChunk", payload}), m, error));
  EXPECT_EQ(error, "payload too large");
}

TEST(Wire, RefusesWhatNoPeerSends) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // Each writer below builds a message by hand, because the fault has to sit in one chosen place.
  // Here the id, the count of one, the two index bytes and the tag are all acceptable, and only
  // the number is not.
  ByteWriter nanValue;
  nanValue.U8(static_cast<std::uint8_t>(Kind::Vars));
  nanValue.VarU64(1);
  nanValue.U16(1);
  nanValue.U8(0);
  nanValue.U8(0);
  nanValue.U8(static_cast<std::uint8_t>(NetType::Float));
  nanValue.F32(std::numeric_limits<float>::quiet_NaN());
  ByteWriter badTag;
  badTag.U8(static_cast<std::uint8_t>(Kind::PeersCall));
  badTag.VarU64(1);
  badTag.U8(0);
  badTag.U8(0);
  badTag.U32(0);
  // One argument is announced, so the decoder goes on to read the tag 99 that follows.
  badTag.U8(1);
  badTag.U8(99);
  ByteWriter hugeCount;
  hugeCount.U8(static_cast<std::uint8_t>(Kind::Vars));
  hugeCount.VarU64(1);
  // The count promises 65535 entries and the message ends right there.
  hugeCount.U16(0xFFFF);
  ByteWriter longText;
  longText.U8(static_cast<std::uint8_t>(Kind::Vars));
  longText.VarU64(1);
  longText.U16(1);
  longText.U8(0);
  longText.U8(0);
  longText.U8(static_cast<std::uint8_t>(NetType::String));
  // The stated length matches the bytes that follow, so the text is refused for its length and not
  // for running past the end.
  longText.U16(static_cast<std::uint16_t>(kMaxTextLength + 1));
  longText.Bytes(std::vector<std::uint8_t>(kMaxTextLength + 1, 'a'));
  ByteWriter emptyName;
  emptyName.U8(static_cast<std::uint8_t>(Kind::Named));
  emptyName.Str8("");
  emptyName.U32(0);
  const Case cases[] = {
      {"empty", {}},
      {"unknown kind", {200}},
      {"zero kind", {0}},
      {"NaN float", nanValue.Take()},
      {"unknown value tag", badTag.Take()},
      {"count past the end", hugeCount.Take()},
      {"text over the limit", longText.Take()},
      {"empty message name", emptyName.Take()},
  };
  for (const auto& c : cases) {
    Message m;
    std::string error;
    // The error string is new for each case, so the text checked next must come from this very
    // call.
    EXPECT_FALSE(Decode(c.bytes, m, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(Wire, SyncIsQuantisedCompactly) {
  SyncEntry e{5, 0, {12.3456f, -7.89f}, 123.4f, {4.56f, -1.5f}};
  const SyncEntry q = Quantise(e);
  EXPECT_NEAR(q.position.x, e.position.x, 1.0f / 256);
  EXPECT_NEAR(q.position.y, e.position.y, 1.0f / 256);
  // A full turn is divided into 65536 steps, so the rotation may be off by one step, about 0.0055
  // degrees.
  EXPECT_NEAR(q.rotation, e.rotation, 360.0f / 65536);
  EXPECT_NEAR(q.velocity.x, e.velocity.x, 1.0f / 64);
  // A negative angle comes back in [0, 360).
  EXPECT_NEAR(Quantise({1, 0, {}, -90, {}}).rotation, 270, 0.01f);
  EXPECT_EQ(SyncEntrySize(5, false), 12u);
  // An entry that carries an age costs one byte more than a fresh one.
  EXPECT_EQ(SyncEntrySize(5, true), 13u);
  SyncEntry relayed = e;
  relayed.ageMs = 9;
  // The relayed entry is put in first on purpose. The encoder writes fresh entries ahead of aged
  // ones, so the decoded order is the reverse of the order given here.
  const auto bytes = Encode(Sync{0, {relayed, e}});
  // The expected size is the header plus 12 bytes for the fresh entry and 13 for the aged one.
  EXPECT_EQ(bytes.size(), kSyncHeaderSize + SyncEntrySize(5, false) + SyncEntrySize(5, true));
  Message m;
  std::string error;
  ASSERT_TRUE(Decode(bytes, m, error));
  const Sync& out = std::get<Sync>(m);
  ASSERT_EQ(out.entries.size(), 2u);
  EXPECT_EQ(out.entries[0].ageMs, 0);  // fresh first
  EXPECT_EQ(out.entries[1].ageMs, 9);
  EXPECT_NEAR(out.entries[1].velocity.y, -1.5f, 1.0f / 64);
  // Speeds beyond the range are clamped, not wrapped.
  EXPECT_NEAR(Quantise({1, 0, {}, 0, {100, -100}}).velocity.x, 2047.0f / 64, 1e-4f);
  // The range is not symmetric: velocities are counted in steps of 1/64, from -2048 to 2047. So
  // 100 becomes 2047 / 64 = 31.98, while -100 becomes -2048 / 64 = -32.
  EXPECT_NEAR(Quantise({1, 0, {}, 0, {100, -100}}).velocity.y, -32.0f, 1e-4f);
}

}  // namespace
}  // namespace eng::wire
