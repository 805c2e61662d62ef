#pragma once
// JSON helpers over nlohmann's ordered_json (members keep their written order), its BSON form,
// and plain-record reading: members are matched by name, unknown ones are ignored, missing ones
// keep the field's zero value.
//
// Parse and FromBson take outside input (level files, files sent by peers): they never throw, and
// they refuse documents nested deeper than kMaxDepth, so hostile input cannot exhaust the stack
// of the recursive writers and readers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

using Json = nlohmann::ordered_json;

namespace json {
// Objects and arrays nested deeper than this are rejected as malformed.
inline constexpr int kMaxDepth = 128;

// Parses text; nullopt (and `error` filled) on malformed input. Never throws.
std::optional<Json> Parse(std::string_view text, std::string* error = nullptr);
// Compact with indent -1. Strings that are not valid UTF-8 (possible after FromBson) are written
// with replacement characters rather than failing.
std::string Write(const Json& j, int indent = -1);
// BSON: the top level must be an object. Never throws.
std::optional<Json> FromBson(const std::vector<std::uint8_t>& bytes, std::string* error = nullptr);
std::optional<std::vector<std::uint8_t>> ToBson(const Json& j, std::string* error = nullptr);

// The member `name` of `obj`, or null when `obj` is not an object or has no such member.
const Json* Member(const Json& obj, const char* name);

// Plain-record field readers: leave `out` untouched (at its zero value) when the member is
// missing or of another type. An int accepts an integral number within range.
void Read(const Json& obj, const char* name, int& out);
void Read(const Json& obj, const char* name, float& out);
void Read(const Json& obj, const char* name, bool& out);
void Read(const Json& obj, const char* name, std::string& out);
// Only an array made entirely of strings is taken.
void Read(const Json& obj, const char* name, std::vector<std::string>& out);

// An array of nested records: each element that is an object becomes a value-initialised T
// filled by `readOne(element, record)`; other elements are skipped. Untouched when the member is
// not an array.
template <typename T, typename ReadOne>
void ReadRecords(const Json& obj, const char* name, std::vector<T>& out, ReadOne&& readOne) {
  const Json* m = Member(obj, name);
  if (!m || !m->is_array()) return;
  out.clear();
  for (const Json& element : *m) {
    if (!element.is_object()) continue;
    T record{};
    readOne(element, record);
    out.push_back(std::move(record));
  }
}
}  // namespace json

}  // namespace eng
