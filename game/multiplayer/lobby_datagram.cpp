#include "game/multiplayer/lobby_datagram.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace game {
namespace {

// Decimal digits with an optional leading '-' (when `allowSign`), nothing else, parsed into
// `out` without overflow.
bool ParseDecimal(std::string_view text, bool allowSign, std::int64_t min, std::int64_t max,
                  std::int64_t& out) {
  std::string_view digits = text;
  if (allowSign && !digits.empty() && digits.front() == '-') digits.remove_prefix(1);
  if (digits.empty() || digits.size() > 18) return false;  // 18 digits always fit in 64 bits
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value < min || value > max) return false;
  out = value;
  return true;
}

// Length of the valid UTF-8 sequence at s[i], or 0 when it is malformed (stray continuation,
// overlong form, surrogate, above U+10FFFF, or cut short).
std::size_t ValidSequence(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  std::size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < len; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return len;
}

// Valid text as it is; each malformed byte becomes U+FFFD.
std::string DecodeUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = ValidSequence(s, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

// The longest prefix of valid UTF-8 `s` within `max` bytes that ends on a character boundary.
std::string CutAtCharacter(std::string s, std::size_t max) {
  if (s.size() <= max) return s;
  std::size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  s.resize(end);
  return s;
}

}  // namespace

std::string FormatLobbyDatagram(std::int32_t id, int port, std::string_view name,
                                std::string_view data) {
  std::string out = std::to_string(id);
  out += ';';
  out += std::to_string(port);
  out += ';';
  out += name;
  out += ';';
  out += data;
  return out;
}

std::optional<LobbyAnnouncement> ParseLobbyDatagram(std::string_view bytes) {
  // ';' is ASCII, so splitting the raw bytes gives the same fields as splitting decoded text.
  std::string_view fields[4];
  std::string_view rest = bytes;
  for (int f = 0; f < 3; ++f) {
    const std::size_t cut = rest.find(';');
    if (cut == std::string_view::npos) return std::nullopt;
    fields[f] = rest.substr(0, cut);
    rest.remove_prefix(cut + 1);
  }
  fields[3] = rest;

  std::int64_t id = 0, port = 0;
  if (!ParseDecimal(fields[0], true, std::numeric_limits<std::int32_t>::min(),
                    std::numeric_limits<std::int32_t>::max(), id))
    return std::nullopt;
  if (!ParseDecimal(fields[1], false, 1, 65535, port)) return std::nullopt;

  LobbyAnnouncement out;
  out.id = static_cast<std::int32_t>(id);
  out.port = static_cast<int>(port);
  out.data = DecodeUtf8(fields[3]);
  if (out.data.size() > kMaxLobbyDataBytes) return std::nullopt;
  out.name = CutAtCharacter(DecodeUtf8(fields[2]), kMaxLobbyNameBytes);
  return out;
}

bool MergeLobby(std::vector<Lobby>& list, const LobbyAnnouncement& heard, const std::string& ip) {
  auto it =
      std::find_if(list.begin(), list.end(), [&](const Lobby& l) { return l.id == heard.id; });
  if (it != list.end()) {
    // A host repeats itself every period; only what the list shows counts as a change, so the
    // menu is not rebuilt (and a press on it lost) once a period.
    const bool changed = it->name != heard.name || it->data != heard.data;
    *it = Lobby{heard.id, heard.name, heard.data, ip, heard.port, 0.0f};
    return changed;
  }
  if (list.size() >= kMaxLobbies) return false;
  list.push_back(Lobby{heard.id, heard.name, heard.data, ip, heard.port, 0.0f});
  return true;
}

bool AgeLobbies(std::vector<Lobby>& list, float dt, float duration) {
  for (Lobby& l : list) l.time += dt;
  // Ids are unique in the list (MergeLobby keys by id), so removing the expired entries is
  // removing each expired id once; survivors keep this frame's ageing.
  return std::erase_if(list, [&](const Lobby& l) { return l.time > duration; }) > 0;
}

}  // namespace game
