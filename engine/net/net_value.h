#pragma once
// The values that networked variables and call arguments carry, tagged on the wire so that a
// receiver can check the type it expects before it touches the value.
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/math/vec.h"
#include "engine/net/byte_stream.h"

namespace eng {

// Wire tag of each kind of value: its variant index plus one (0 is never a valid tag).
enum class NetType : std::uint8_t {
  Bool = 1,
  Int = 2,
  UInt64 = 3,
  Float = 4,
  Vec2 = 5,
  Vec3 = 6,
  Color = 7,
  String = 8,
};

using NetValue =
    std::variant<bool, std::int32_t, std::uint64_t, float, Vec2, Vec3, Color, std::string>;

inline NetType TypeOf(const NetValue& v) {
  return static_cast<NetType>(v.index() + 1);
}

// The C++ types allowed in networked variables and calls.
template <class T>
inline constexpr bool kIsNetType =
    std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, std::uint64_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
    std::is_same_v<T, Color> || std::is_same_v<T, std::string>;

template <class T>
constexpr NetType NetTypeOf() {
  static_assert(kIsNetType<T>, "not a networked value type");
  return static_cast<NetType>(NetValue(T{}).index() + 1);
}

namespace wire {

// Longest text a value may carry (nicknames, skin names).
inline constexpr std::size_t kMaxTextLength = 4096;

void WriteValue(ByteWriter& w, const NetValue& v);
// Fails on an unknown tag, a truncated value, a text over the limit, or a float that is not
// finite (a NaN position would poison the physics of every peer).
bool ReadValue(ByteReader& r, NetValue& out);

}  // namespace wire
}  // namespace eng
