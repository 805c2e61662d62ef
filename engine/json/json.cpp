/*
 * Parses JSON text and BSON through one path, ParseWith, which feeds the library's reader into a
 * builder that counts nesting depth and keeps the first error. Failures come back as nullopt with
 * an optional message instead of an exception. Write and ToBson go the other way, and the Read
 * overloads copy single members into plain fields, all finding them through Member.
 */
#include "engine/json/json.h"

#include <cmath>
#include <limits>

namespace eng::json {
namespace {

// The library's document builder, with a nesting limit and the first error kept as text.
// Refusing a start_object or start_array ends the parse before the reader recurses further.
class LimitedBuilder {
 public:
  // The false turns off exceptions in the library's builder. It writes straight into result, which
  // must therefore outlive this object.
  explicit LimitedBuilder(Json& result) : dom_(result, false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) {
    return dom_.number_float(v, s);
  }
  bool string(Json::string_t& v) { return dom_.string(v); }
  bool binary(Json::binary_t& v) { return dom_.binary(v); }
  // Enter runs first, so a refused container never reaches dom_. Each accepted start is matched by
  // the decrement in end_object or end_array, which makes depth_ the number of containers now
  // open.
  bool start_object(std::size_t n) { return Enter() && dom_.start_object(n); }
  bool key(Json::string_t& v) { return dom_.key(v); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return Enter() && dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    // The first message wins, and returning false stops the reader. The error is kept here and not
    // passed on to dom_.
    if (error_.empty()) error_ = ex.what();
    return false;
  }

  const std::string& Error() const { return error_; }

 private:
  bool Enter() {
    // With kMaxDepth at 128, the 128th open level passes and the 129th is refused.
    if (++depth_ > kMaxDepth) {
      if (error_.empty()) error_ = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
      return false;
    }
    return true;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  int depth_ = 0;
  std::string error_;
};

template <typename Input>
std::optional<Json> ParseWith(Input&& input, Json::input_format_t format, std::string* error) {
  Json result;
  LimitedBuilder builder(result);
  bool ok = false;
  try {
    // The last argument asks for strict parsing: anything but whitespace after a JSON value, as in
    // "{} x", is an error.
    ok = Json::sax_parse(std::forward<Input>(input), &builder, format, true);
  } catch (const std::exception& e) {
    // The builder does not throw, but the readers may on input they cannot represent.
    if (error) *error = e.what();
    return std::nullopt;
  }
  if (!ok || result.is_discarded()) {
    if (error) *error = builder.Error().empty() ? "malformed document" : builder.Error();
    return std::nullopt;
  }
  return result;
}

}  // namespace

std::optional<Json> Parse(std::string_view text, std::string* error) {
  return ParseWith(text, Json::input_format_t::json, error);
}

std::string Write(const Json& j, int indent) {
  try {
    // The false leaves non-ASCII characters as UTF-8 instead of escaping them.
    return j.dump(indent, ' ', false, Json::error_handler_t::replace);
  } catch (const std::exception&) {
    // Only a discarded value can still fail here; it has no text form.
    return {};
  }
}

std::optional<Json> FromBson(const std::vector<std::uint8_t>& bytes, std::string* error) {
  // The reader walks elements up to the terminator and trusts no length field, so check the
  // document's own length here: it must cover exactly the bytes given.
  if (bytes.size() < 5) {
    if (error) *error = "BSON document shorter than 5 bytes";
    return std::nullopt;
  }
  // The length is little-endian, so 16 00 00 00 in hex is 22. Each byte is widened to unsigned
  // before its shift, as shifting a high byte as int could overflow.
  std::uint32_t declared =
      static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
      static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  if (declared != bytes.size()) {
    if (error) {
      *error = "BSON document declares " + std::to_string(declared) + " bytes but has " +
               std::to_string(bytes.size());
    }
    return std::nullopt;
  }
  auto result = ParseWith(bytes, Json::input_format_t::bson, error);
  // A failed parse skips this test, so the message ParseWith wrote survives.
  if (result && !result->is_object()) {
    if (error) *error = "top level of a BSON document must be an object";
    return std::nullopt;
  }
  return result;
}

std::optional<std::vector<std::uint8_t>> ToBson(const Json& j, std::string* error) {
  if (!j.is_object()) {
    if (error) *error = "top level of a BSON document must be an object";
    return std::nullopt;
  }
  try {
    return Json::to_bson(j);
  } catch (const std::exception& e) {
    // Keys holding U+0000 and unsigned integers beyond int64 have no BSON form.
    if (error) *error = e.what();
    return std::nullopt;
  }
}

// The pointer refers into obj, so it must not be used after obj is destroyed or its members
// change.
const Json* Member(const Json& obj, const char* name) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(name);
  return it == obj.end() ? nullptr : &*it;
}

void Read(const Json& obj, const char* name, int& out) {
  const Json* m = Member(obj, name);
  if (!m) return;
  constexpr auto kMin = std::numeric_limits<int>::min();
  constexpr auto kMax = std::numeric_limits<int>::max();
  // Unsigned is tested first because is_number_integer is also true for unsigned values, and a
  // huge one would turn negative if read as signed.
  if (m->is_number_unsigned()) {
    auto v = m->get<Json::number_unsigned_t>();
    if (v <= static_cast<Json::number_unsigned_t>(kMax)) out = static_cast<int>(v);
  } else if (m->is_number_integer()) {
    auto v = m->get<Json::number_integer_t>();
    if (v >= kMin && v <= kMax) out = static_cast<int>(v);
  } else if (m->is_number_float()) {
    double v = m->get<double>();
    // The range is checked before the cast, which would be undefined outside it. So 3.0 is taken
    // as 3, while 3.5 and 3000000000.0 leave out alone.
    if (std::isfinite(v) && v == std::floor(v) && v >= kMin && v <= kMax) {
      out = static_cast<int>(v);
    }
  }
}

void Read(const Json& obj, const char* name, float& out) {
  const Json* m = Member(obj, name);
  if (!m || !m->is_number()) return;
  // Beyond float range is inf, not the undefined narrowing of a plain cast.
  double d = m->get<double>();
  constexpr double kMaxFloat = std::numeric_limits<float>::max();
  if (std::fabs(d) > kMaxFloat) {
    out = d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  } else {
    out = static_cast<float>(d);
  }
}

void Read(const Json& obj, const char* name, bool& out) {
  const Json* m = Member(obj, name);
  // Numbers are not converted: a member holding 1 leaves out as it was.
  if (m && m->is_boolean()) out = m->get<bool>();
}

void Read(const Json& obj, const char* name, std::string& out) {
  const Json* m = Member(obj, name);
  if (m && m->is_string()) out = m->get<std::string>();
}

void Read(const Json& obj, const char* name, std::vector<std::string>& out) {
  const Json* m = Member(obj, name);
  if (!m || !m->is_array()) return;
  // Collected in a local first, so ["a", 1] leaves out whole instead of half filled. An empty
  // array does replace it with an empty list.
  std::vector<std::string> values;
  values.reserve(m->size());
  for (const Json& element : *m) {
    if (!element.is_string()) return;
    values.push_back(element.get<std::string>());
  }
  out = std::move(values);
}

}  // namespace eng::json
