// The direct readers of the level document: one routine over the text and the byte pull readers.
// Every rule here mirrors a check of the document path (level_document.cpp): where that path
// would fail or read something unusual, the reader stops and leaves the input to it.
#include "game/level/level_values.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/json/pull_reader.h"
#include "game/level/level_manager.h"

namespace game {
namespace {

using eng::json::Kind;
using eng::json::Unhandled;

// Called before a member's value is read, with one flag per known name, so a second "size" or a
// second "x" stops the reading before it can overwrite the first.
void Once(bool& seen) {
  if (seen) throw Unhandled{};  // a repeated member: the document path decides which one holds
  seen = true;
}

// A number that is not an integer or does not fit 32 bits, such as 2147483648, is left to the
// document path instead of being narrowed.
template <class R>
std::int32_t Int(R& r) {
  if (r.Peek() != Kind::Number) throw Unhandled{};
  const eng::json::Number n = r.ReadNumber();
  if (!n.integer || n.i < std::numeric_limits<std::int32_t>::min() ||
      n.i > std::numeric_limits<std::int32_t>::max())
    throw Unhandled{};
  return static_cast<std::int32_t>(n.i);
}

template <class R>
float Float(R& r) {
  if (r.Peek() != Kind::Number) throw Unhandled{};
  const double d = r.ReadNumber().d;
  // The bound lies well inside float range (about 3.4e38), so the cast below cannot give infinity.
  if (!std::isfinite(d) || std::fabs(d) > 1e30) throw Unhandled{};
  return static_cast<float>(d);
}

// The callback must use up the member's value on every path, by reading it or by Skip, because
// NextMember is called again as soon as it returns.
template <class R, class Member>
void Object(R& r, Member&& member) {
  if (r.Peek() != Kind::Object) throw Unhandled{};
  r.EnterObject();
  std::string_view key;
  while (r.NextMember(key)) member(key);
}

template <class R, class Element>
void Array(R& r, Element&& element) {
  if (r.Peek() != Kind::Array) throw Unhandled{};
  r.EnterArray();
  while (r.NextElement()) element();
}

// The number members "x", "y", "z", "w" (the first `count` of them) into `out`; missing ones
// keep their value, others are skipped.
template <class R, class T, class Read>
void Components(R& r, T* out, int count, Read read) {
  static constexpr std::string_view kNames[] = {"x", "y", "z", "w"};
  bool seen[4] = {};
  Object(r, [&](std::string_view key) {
    for (int k = 0; k < count; ++k)
      if (key == kNames[k]) {
        Once(seen[k]);
        out[k] = read(r);
        // The value is already consumed here; falling through to Skip would take a second one.
        return;
      }
    r.Skip();
  });
}

template <class R>
LevelValues::Entity ReadEntity(R& r) {
  LevelValues::Entity e;
  bool tag = false, data = false, position = false, rotation = false;
  Object(r, [&](std::string_view key) {
    if (key == "tag") {
      Once(tag);
      // A tag of another kind is passed over and leaves the view empty, while a "data" that is not
      // a string gives up the whole reading.
      if (r.Peek() == Kind::String)
        e.tag = r.ReadString();
      else
        r.Skip();
    } else if (key == "data") {
      Once(data);
      if (r.Peek() != Kind::String) throw Unhandled{};
      e.data = r.ReadString();
      e.hasData = true;
    } else if (key == "position") {
      Once(position);
      float p[3] = {};
      Components(r, p, 3, Float<R>);
      e.position = {p[0], p[1], p[2]};
    } else if (key == "rotation") {
      Once(rotation);
      float q[4] = {};
      Components(r, q, 4, Float<R>);
      e.rotation = {q[0], q[1], q[2], q[3]};
    } else {
      r.Skip();
    }
  });
  // Only these two are required; an entity without "tag" or "data" is still accepted.
  if (!position || !rotation) throw Unhandled{};
  return e;
}

template <class R>
void ReadDocument(R& r, LevelValues& v) {
  // One flag each for size, offset, tiles and entities, in that order; all four must be set by the
  // end.
  bool seen[4] = {};
  r.BeginDocument();
  std::string_view key;
  while (r.NextMember(key)) {
    if (key == "size") {
      Once(seen[0]);
      std::int32_t s[2] = {};
      Components(r, s, 2, Int<R>);
      v.size = {s[0], s[1]};
    } else if (key == "offset") {
      Once(seen[1]);
      std::int32_t o[3] = {};
      Components(r, o, 3, Int<R>);
      v.offset = {o[0], o[1], o[2]};
    } else if (key == "tiles") {
      Once(seen[2]);
      Array(r, [&] {
        if (r.Peek() != Kind::String) throw Unhandled{};
        const std::string_view row = r.ReadString();
        // Row lengths are compared with the width in bytes, which matches the tile count only
        // while each character is one byte.
        for (char c : row)
          if (static_cast<unsigned char>(c) >= 0x80) throw Unhandled{};  // characters of UTF-8
        v.rows.push_back(row);
      });
    } else if (key == "entities") {
      Once(seen[3]);
      Array(r, [&] { v.entities.push_back(ReadEntity(r)); });
    } else {
      r.Skip();
    }
  }
  r.EndDocument();
  // Members may come in any order, so "tiles" can be read before "size"; the checks that compare
  // them wait until the whole document is in.
  for (bool s : seen)
    if (!s) throw Unhandled{};
  // The grid checks of the document path.
  const std::int32_t w = v.size.x, h = v.size.y;
  // Both sides can pass while the area does not: 4096 by 4096 is 16777216 tiles, above the 4194304
  // allowed.
  if (w < 0 || h < 0 || w > LevelManager::kMaxSide || h > LevelManager::kMaxSide ||
      static_cast<std::int64_t>(w) * h > LevelManager::kMaxTiles)
    throw Unhandled{};
  // Widened before taking the absolute value, since that of the lowest 32-bit integer does not fit
  // in 32 bits.
  for (std::int32_t c : {v.offset.x, v.offset.y, v.offset.z})
    if (std::llabs(static_cast<long long>(c)) > LevelManager::kMaxOffset) throw Unhandled{};
  // Only an excess is refused: fewer rows than the height, or rows shorter than the width, pass.
  if (v.rows.size() > static_cast<std::size_t>(h)) throw Unhandled{};
  for (std::string_view row : v.rows)
    if (row.size() > static_cast<std::size_t>(w)) throw Unhandled{};
}

// Only Unhandled is caught; other exceptions reach the caller. After false, `out` may be partly
// filled and its views must not be used.
template <class R, class Input>
bool Read(const Input& input, LevelValues& out) {
  out.Clear();
  try {
    R reader(input);
    ReadDocument(reader, out);
    // Views of decoded strings point into storage held by the reader, which ends with this block,
    // so `out` takes that storage over.
    out.decoded = reader.TakeDecoded();
  } catch (const Unhandled&) {
    return false;
  }
  return true;
}

}  // namespace

bool ReadLevelText(std::string_view text, LevelValues& out) {
  return Read<eng::json::TextPullReader>(text, out);
}

bool ReadLevelBytes(const std::vector<std::uint8_t>& bytes, LevelValues& out) {
  return Read<eng::json::BsonPullReader>(bytes, out);
}

}  // namespace game
