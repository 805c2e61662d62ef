/*
 * Turns the fields of entity records into values and back without depending on the locale. The
 * parsers trim blanks first, then demand that the whole remaining text be used, and write to `out`
 * only on success. Split and Trim return views into the caller's text, which must outlive them.
 * CleanDouble builds on FloatText, so both agree on the digits of a number.
 */
#include "game/level/record_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace game::record {

std::vector<std::string_view> Split(std::string_view text, char separator, std::size_t maxParts) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    // With a limit of 2, "a;b;c" split at ';' gives "a" and "b;c". Without a limit, empty fields
    // are kept, and empty text gives one empty part.
    if (maxParts > 0 && parts.size() + 1 == maxParts) {
      parts.push_back(text.substr(start));
      break;
    }
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  return parts;
}

std::string_view Trim(std::string_view text) {
  constexpr std::string_view blanks = " \t\n\r\v\f";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

namespace {
// Folds only A to Z, which is enough for the two words compared.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char ca = a[i], cb = b[i];
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<char>(cb - 'A' + 'a');
    if (ca != cb) return false;
  }
  return true;
}

// Takes off one leading "+" (the converter reads only "-"); false for nothing left or for a
// second sign after it ("++1", "+-1").
bool TakePlus(std::string_view& t) {
  if (!t.empty() && t.front() == '+') {
    t.remove_prefix(1);
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) return false;
  }
  return !t.empty();
}
}  // namespace

bool ParseBool(std::string_view text, bool& out) {
  const std::string_view t = Trim(text);
  if (EqualsIgnoreCase(t, "true")) {
    out = true;
    return true;
  }
  if (EqualsIgnoreCase(t, "false")) {
    out = false;
    return true;
  }
  return false;
}

bool ParseInt(std::string_view text, std::int32_t& out) {
  std::string_view t = Trim(text);
  if (!TakePlus(t)) return false;
  std::int32_t value = 0;
  // The conversion stops at the first character it cannot use, so "12a" yields 12 with `end` at
  // the 'a'; the test of `end` refuses it.
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec != std::errc() || end != t.data() + t.size()) return false;
  out = value;
  return true;
}

bool ParseFloat(std::string_view text, float& out) {
  std::string_view t = Trim(text);
  if (!TakePlus(t)) return false;
  float value = 0;
  const auto [end, ec] =
      std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
  // The converter itself accepts "inf" and "nan", hence the finite test.
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return false;
  out = value;
  return true;
}

const char* BoolText(bool value) {
  return value ? "True" : "False";
}

std::string FloatText(float value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

double CleanDouble(float value) {
  // Without this, the text "inf" would be read back as an infinite double.
  if (!std::isfinite(value)) return 0.0;
  const std::string text = FloatText(value);
  double d = 0;
  std::from_chars(text.data(), text.data() + text.size(), d);
  return d;
}

}  // namespace game::record
