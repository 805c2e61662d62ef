/*
 * Turns a NetValue into a type tag followed by its payload, and back. WriteValue picks the payload
 * layout from the variant's current type, and ReadValue picks it from the tag, so the two must
 * list the same fields in the same order. Reading is the stricter side, since it also checks
 * floats and text length.
 */
#include "engine/net/net_value.h"

#include <cmath>

namespace eng::wire {

namespace {

bool Finite(float f) {
  return std::isfinite(f);
}

// A float that is not finite fails after its four bytes are consumed, so the reader does not
// return to the start of the value.
bool ReadFloat(ByteReader& r, float& f) {
  return r.F32(f) && Finite(f);
}

}  // namespace

void WriteValue(ByteWriter& w, const NetValue& v) {
  w.U8(static_cast<std::uint8_t>(TypeOf(v)));
  std::visit(
      [&w](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        // The final else takes whatever type is not named, which is the string; a new alternative
        // needs its own branch here and a case in ReadValue.
        if constexpr (std::is_same_v<T, bool>) {
          w.Bool(x);
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
          w.I32(x);
        } else if constexpr (std::is_same_v<T, std::uint64_t>) {
          w.U64(x);
        } else if constexpr (std::is_same_v<T, float>) {
          w.F32(x);
        } else if constexpr (std::is_same_v<T, Vec2>) {
          w.F32(x.x);
          w.F32(x.y);
        } else if constexpr (std::is_same_v<T, Vec3>) {
          w.F32(x.x);
          w.F32(x.y);
          w.F32(x.z);
        } else if constexpr (std::is_same_v<T, Color>) {
          w.F32(x.r);
          w.F32(x.g);
          w.F32(x.b);
          w.F32(x.a);
        } else {
          // Cut to the limit that ReadValue enforces, or the receiver would reject the value: a
          // 5000-byte text goes out as its first 4096 bytes.
          w.Str16(x.size() > kMaxTextLength ? std::string_view(x).substr(0, kMaxTextLength)
                                            : std::string_view(x));
        }
      },
      v);
}

// `out` is assigned only after the whole payload has been read, so a failure leaves its old value.
bool ReadValue(ByteReader& r, NetValue& out) {
  std::uint8_t tag;
  if (!r.U8(tag)) return false;
  switch (static_cast<NetType>(tag)) {
    case NetType::Bool: {
      bool b;
      if (!r.Bool(b)) return false;
      out = b;
      return true;
    }
    case NetType::Int: {
      std::int32_t i;
      if (!r.I32(i)) return false;
      out = i;
      return true;
    }
    case NetType::UInt64: {
      std::uint64_t u;
      if (!r.U64(u)) return false;
      out = u;
      return true;
    }
    case NetType::Float: {
      float f;
      if (!ReadFloat(r, f)) return false;
      out = f;
      return true;
    }
    case NetType::Vec2: {
      Vec2 v;
      if (!ReadFloat(r, v.x) || !ReadFloat(r, v.y)) return false;
      out = v;
      return true;
    }
    case NetType::Vec3: {
      Vec3 v;
      if (!ReadFloat(r, v.x) || !ReadFloat(r, v.y) || !ReadFloat(r, v.z)) return false;
      out = v;
      return true;
    }
    case NetType::Color: {
      Color c;
      if (!ReadFloat(r, c.r) || !ReadFloat(r, c.g) || !ReadFloat(r, c.b) || !ReadFloat(r, c.a))
        return false;
      out = c;
      return true;
    }
    case NetType::String: {
      std::string s;
      if (!r.Str16(s, kMaxTextLength)) return false;
      out = std::move(s);
      return true;
    }
  }
  // Reached by tags outside the enum, such as 0 or 9.
  return false;
}

}  // namespace eng::wire
