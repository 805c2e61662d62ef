#pragma once
// Little-endian byte writer and checked reader for network payloads.
//
// ByteWriter appends to a growing buffer it owns. ByteReader reads a span it does not own (the
// bytes must outlive it): every read returns false and leaves the position unchanged instead of
// reading past the end, so a decoder can chain reads with && and drop the message on false.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class ByteWriter {
 public:
  void U8(std::uint8_t v) { data_.push_back(v); }
  void Bool(bool v) { U8(v ? 1 : 0); }
  void U16(std::uint16_t v);
  void U32(std::uint32_t v);
  void U64(std::uint64_t v);
  void I16(std::int16_t v) { U16(static_cast<std::uint16_t>(v)); }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void F32(float v);
  void F64(double v);
  // Unsigned LEB128: 1 byte below 128, at most 10 bytes.
  void VarU64(std::uint64_t v);
  void Bytes(std::span<const std::uint8_t> bytes);
  void Bytes(std::string_view text);
  // Length-prefixed texts (8-bit and 16-bit length). The caller keeps them under the limit;
  // longer texts are cut at the limit with an error line rather than written corrupt.
  void Str8(std::string_view text);
  void Str16(std::string_view text);

  const std::vector<std::uint8_t>& Data() const { return data_; }
  std::span<const std::uint8_t> Span() const { return data_; }
  std::size_t Size() const { return data_.size(); }
  std::vector<std::uint8_t> Take() { return std::move(data_); }
  void Clear() { data_.clear(); }
  // Overwrites one byte already written (counts patched in after the entries).
  void PatchU8(std::size_t at, std::uint8_t v) { data_.at(at) = v; }

 private:
  std::vector<std::uint8_t> data_;
};

class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool U8(std::uint8_t& v);
  // Only 0 and 1 are booleans; any other byte is malformed.
  bool Bool(bool& v);
  bool U16(std::uint16_t& v);
  bool U32(std::uint32_t& v);
  bool U64(std::uint64_t& v);
  bool I16(std::int16_t& v);
  bool I32(std::int32_t& v);
  bool F32(float& v);
  bool F64(double& v);
  // Rejects encodings longer than 10 bytes or overflowing 64 bits.
  bool VarU64(std::uint64_t& v);
  // A view of the next `n` bytes (into the reader's span).
  bool Bytes(std::size_t n, std::span<const std::uint8_t>& out);
  bool Str8(std::string& out);
  // Fails when the announced length is above `maxLength` or past the end.
  bool Str16(std::string& out, std::size_t maxLength);

  // Everything not read yet; the reader is then at its end.
  std::span<const std::uint8_t> ReadRest();
  std::span<const std::uint8_t> Rest() const { return bytes_.subspan(pos_); }
  std::size_t Remaining() const { return bytes_.size() - pos_; }
  std::size_t Position() const { return pos_; }
  std::size_t Size() const { return bytes_.size(); }
  bool AtEnd() const { return pos_ == bytes_.size(); }

 private:
  bool Take(std::size_t n, const std::uint8_t*& p);
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace eng
