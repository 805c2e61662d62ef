// The checked reader never reads past the end and leaves its position alone on failure.
#include "engine/net/byte_stream.h"

#include <gtest/gtest.h>

#include <limits>

namespace eng {
namespace {

// The values are read in the order they were written. The U8 fills byte 0, so the U16 starts at
// byte 1, with 0x34, its low byte, first.
TEST(ByteStream, RoundTripsEveryWidthLittleEndian) {
  ByteWriter w;
  w.U8(0xAB);
  w.U16(0x1234);
  w.U32(0xDEADBEEF);
  w.U64(0x0102030405060708ull);
  w.I32(-5);
  w.F32(1.25f);
  w.F64(-2.5);
  w.Bool(true);
  EXPECT_EQ(w.Data()[1], 0x34);  // little-endian
  EXPECT_EQ(w.Data()[2], 0x12);
  ByteReader r(w.Span());
  std::uint8_t u8;
  std::uint16_t u16;
  std::uint32_t u32;
  std::uint64_t u64;
  std::int32_t i32;
  float f;
  double d;
  bool b;
  // The chain stops at the first failed read, and the assertion then leaves before a variable that
  // was never filled is compared.
  ASSERT_TRUE(r.U8(u8) && r.U16(u16) && r.U32(u32) && r.U64(u64) && r.I32(i32) && r.F32(f) &&
              r.F64(d) && r.Bool(b));
  EXPECT_EQ(u8, 0xAB);
  EXPECT_EQ(u16, 0x1234);
  EXPECT_EQ(u32, 0xDEADBEEFu);
  EXPECT_EQ(u64, 0x0102030405060708ull);
  EXPECT_EQ(i32, -5);
  EXPECT_EQ(f, 1.25f);
  EXPECT_EQ(d, -2.5);
  EXPECT_TRUE(b);
  EXPECT_TRUE(r.AtEnd());
}

// Three bytes are too few for 4 or 8, and the position stays 0. The U16 then takes two, leaving
// one: too short for another U16 or a view of two, but enough for a view of one.
TEST(ByteStream, ShortReadsFailWithoutMoving) {
  const std::uint8_t bytes[3] = {1, 2, 3};
  ByteReader r(bytes);
  std::uint32_t u32;
  std::uint64_t u64;
  EXPECT_FALSE(r.U32(u32));
  EXPECT_FALSE(r.U64(u64));
  EXPECT_EQ(r.Position(), 0u);
  std::uint16_t u16;
  EXPECT_TRUE(r.U16(u16));
  EXPECT_FALSE(r.U16(u16));
  EXPECT_EQ(r.Remaining(), 1u);
  std::span<const std::uint8_t> view;
  EXPECT_FALSE(r.Bytes(2, view));
  EXPECT_TRUE(r.Bytes(1, view));
  EXPECT_TRUE(r.AtEnd());
}

// A 2 is refused and not read as true, so each accepted byte stands for exactly one value.
TEST(ByteStream, BoolAcceptsOnlyZeroAndOne) {
  const std::uint8_t bytes[] = {0, 1, 2};
  ByteReader r(bytes);
  bool b;
  EXPECT_TRUE(r.Bool(b));
  EXPECT_FALSE(b);
  EXPECT_TRUE(r.Bool(b));
  EXPECT_TRUE(b);
  EXPECT_FALSE(r.Bool(b));
}

// A byte carries seven bits of the value, so the cases sit on both sides of a change in length:
// 127 takes one byte and 128 two, 16383 two and 16384 three. The largest value takes ten.
TEST(ByteStream, VarIntEdges) {
  const std::uint64_t cases[] = {
      0, 1, 127, 128, 16383, 16384, 0xFFFFFFFFull, std::numeric_limits<std::uint64_t>::max()};
  for (std::uint64_t v : cases) {
    ByteWriter w;
    w.VarU64(v);
    ByteReader r(w.Span());
    std::uint64_t out = 0;
    ASSERT_TRUE(r.VarU64(out)) << v;
    EXPECT_EQ(out, v);
    EXPECT_TRUE(r.AtEnd());
    // Every cut of the encoding fails.
    for (std::size_t n = 0; n < w.Size(); ++n) {
      ByteReader cut(w.Span().first(n));
      EXPECT_FALSE(cut.VarU64(out)) << v << " cut at " << n;
      EXPECT_EQ(cut.Position(), 0u);
    }
  }
  // Eleven continuation bytes, or a tenth byte above 1, overflow.
  std::vector<std::uint8_t> tooLong(11, 0x80);
  tooLong.back() = 0;
  std::uint64_t out;
  EXPECT_FALSE(ByteReader(tooLong).VarU64(out));
  // Nine bytes carry 63 bits, which leaves the tenth room for bit 63 alone; 0x02 would be bit 64.
  std::vector<std::uint8_t> overflow(9, 0xFF);
  overflow.push_back(0x02);
  EXPECT_FALSE(ByteReader(overflow).VarU64(out));
}

// The limit is inclusive: five letters pass with 5 and fail with 4. Str16 puts two length bytes in
// front, 7 in all, so a cut at 6 loses the last letter, and the reader goes back to before the
// length. Str8 has one length byte, 4 in all, so a cut at 3 fails as well.
TEST(ByteStream, StringsAreCheckedAgainstLengthAndLimit) {
  ByteWriter w;
  w.Str16("hello");
  std::string s;
  EXPECT_TRUE(ByteReader(w.Span()).Str16(s, 5));
  EXPECT_EQ(s, "hello");
  EXPECT_FALSE(ByteReader(w.Span()).Str16(s, 4));
  ByteReader cut(w.Span().first(6));
  EXPECT_FALSE(cut.Str16(s, 100));
  EXPECT_EQ(cut.Position(), 0u);
  ByteWriter w8;
  w8.Str8("abc");
  EXPECT_TRUE(ByteReader(w8.Span()).Str8(s));
  EXPECT_EQ(s, "abc");
  EXPECT_FALSE(ByteReader(w8.Span().first(3)).Str8(s));
}

}  // namespace
}  // namespace eng
