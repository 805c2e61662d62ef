/*
 * Turns values into a plain run of bytes, lowest byte first, and back again. The writer appends to
 * data_; the reader moves pos_ forward through bytes_. No types or names are stored, so the reader
 * must ask for the same kinds in the same order as they were written. A read that returns false
 * leaves both pos_ and the caller's output as they were.
 */
#include "engine/net/byte_stream.h"

#include <bit>
#include <cstring>

#include "engine/core/log.h"

namespace eng {

void ByteWriter::U16(std::uint16_t v) {
  // The cast keeps the low byte: 0x1234 is written as 34 12.
  data_.push_back(static_cast<std::uint8_t>(v));
  data_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void ByteWriter::U32(std::uint32_t v) {
  for (int i = 0; i < 4; ++i) data_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void ByteWriter::U64(std::uint64_t v) {
  for (int i = 0; i < 8; ++i) data_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void ByteWriter::F32(float v) {
  // The bit pattern is sent unchanged, so negative zero and infinities survive the trip.
  U32(std::bit_cast<std::uint32_t>(v));
}

void ByteWriter::F64(double v) {
  U64(std::bit_cast<std::uint64_t>(v));
}

// Seven bits go into each byte, lowest first, and the high bit says that more follow. 300 becomes
// AC 02, values below 128 take one byte, and the largest take ten.
void ByteWriter::VarU64(std::uint64_t v) {
  while (v >= 0x80) {
    data_.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  data_.push_back(static_cast<std::uint8_t>(v));
}

void ByteWriter::Bytes(std::span<const std::uint8_t> bytes) {
  data_.insert(data_.end(), bytes.begin(), bytes.end());
}

void ByteWriter::Bytes(std::string_view text) {
  data_.insert(data_.end(), text.begin(), text.end());
}

void ByteWriter::Str8(std::string_view text) {
  if (text.size() > 0xFF) {
    log::Error("Network text longer than 255 bytes was cut");
    // Cut before the size is written, so the length byte and the bytes after it agree.
    text = text.substr(0, 0xFF);
  }
  U8(static_cast<std::uint8_t>(text.size()));
  Bytes(text);
}

void ByteWriter::Str16(std::string_view text) {
  if (text.size() > 0xFFFF) {
    log::Error("Network text longer than 65535 bytes was cut");
    text = text.substr(0, 0xFFFF);
  }
  U16(static_cast<std::uint16_t>(text.size()));
  Bytes(text);
}

bool ByteReader::Take(std::size_t n, const std::uint8_t*& p) {
  // Comparing with what remains avoids the overflow that pos_ + n could have for a huge n.
  if (n > Remaining()) return false;
  p = bytes_.data() + pos_;
  pos_ += n;
  return true;
}

bool ByteReader::U8(std::uint8_t& v) {
  const std::uint8_t* p;
  if (!Take(1, p)) return false;
  v = p[0];
  return true;
}

bool ByteReader::Bool(bool& v) {
  // Only 0 and 1 are accepted; any other byte is refused and stays unread.
  if (Remaining() < 1 || bytes_[pos_] > 1) return false;
  v = bytes_[pos_++] == 1;
  return true;
}

bool ByteReader::U16(std::uint16_t& v) {
  const std::uint8_t* p;
  if (!Take(2, p)) return false;
  v = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
  return true;
}

bool ByteReader::U32(std::uint32_t& v) {
  const std::uint8_t* p;
  if (!Take(4, p)) return false;
  v = 0;
  // Starts from the highest byte, so each shift makes room for the next lower one.
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return true;
}

bool ByteReader::U64(std::uint64_t& v) {
  const std::uint8_t* p;
  if (!Take(8, p)) return false;
  v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return true;
}

bool ByteReader::I16(std::int16_t& v) {
  std::uint16_t u;
  if (!U16(u)) return false;
  // Keeps the bits and reads them as two's complement: 0xFFFF becomes -1.
  v = static_cast<std::int16_t>(u);
  return true;
}

bool ByteReader::I32(std::int32_t& v) {
  std::uint32_t u;
  if (!U32(u)) return false;
  v = static_cast<std::int32_t>(u);
  return true;
}

bool ByteReader::F32(float& v) {
  std::uint32_t u;
  if (!U32(u)) return false;
  v = std::bit_cast<float>(u);
  return true;
}

bool ByteReader::F64(double& v) {
  std::uint64_t u;
  if (!U64(u)) return false;
  v = std::bit_cast<double>(u);
  return true;
}

bool ByteReader::VarU64(std::uint64_t& v) {
  std::uint64_t out = 0;
  // Works on a copy of the position, so a number that breaks off halfway consumes nothing.
  std::size_t p = pos_;
  for (int i = 0; i < 10; ++i) {
    if (p >= bytes_.size()) return false;
    const std::uint8_t b = bytes_[p++];
    // The tenth byte may carry only the top bit of the value.
    if (i == 9 && b > 1) return false;
    // For AC 02 this adds 0x2C and then 2 << 7, giving 44 + 256 = 300.
    out |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
    if ((b & 0x80) == 0) {
      v = out;
      pos_ = p;
      return true;
    }
  }
  return false;
}

bool ByteReader::Bytes(std::size_t n, std::span<const std::uint8_t>& out) {
  const std::uint8_t* p;
  if (!Take(n, p)) return false;
  // The span points into the reader's bytes without copying them, so it must not outlive them.
  out = std::span<const std::uint8_t>(p, n);
  return true;
}

bool ByteReader::Str8(std::string& out) {
  const std::size_t start = pos_;
  std::uint8_t n;
  std::span<const std::uint8_t> b;
  if (!U8(n) || !Bytes(n, b)) {
    // The length may already have been consumed when the text turns out too short, so step back to
    // before it.
    pos_ = start;
    return false;
  }
  out.assign(b.begin(), b.end());
  return true;
}

bool ByteReader::Str16(std::string& out, std::size_t maxLength) {
  const std::size_t start = pos_;
  std::uint16_t n;
  std::span<const std::uint8_t> b;
  // A text over maxLength is refused rather than cut, and before any of it is copied.
  if (!U16(n) || n > maxLength || !Bytes(n, b)) {
    pos_ = start;
    return false;
  }
  out.assign(b.begin(), b.end());
  return true;
}

std::span<const std::uint8_t> ByteReader::ReadRest() {
  auto rest = Rest();
  // Moved only after the remainder is taken; from here on, reads that need a byte fail.
  pos_ = bytes_.size();
  return rest;
}

}  // namespace eng
