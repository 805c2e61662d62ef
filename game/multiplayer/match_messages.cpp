/*
 * Turns match messages into bytes and back, and works out the lobby, timer and winner results. The
 * functions share no state. SplitGameStartLine yields the parts that IsCooperativeStart and
 * ReadDeathmatchStart take, and the latter leans on IsSafeMapName and ReadGameTime. A refused
 * deathmatch start or explosion request comes back as an empty optional with the reason in `why`.
 */
#include "game/multiplayer/match_messages.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/net/byte_stream.h"

namespace game::match {

std::vector<std::uint8_t> BuildGameStartPayload(const std::vector<std::string>& data) {
  std::string line;
  for (std::size_t i = 0; i < data.size(); ++i) {
    // Parts are joined unescaped, so a ';' or line feed inside one would change how the receiver
    // splits the line. {"Arena", "90"} becomes "Arena;90\n".
    if (i) line += ';';
    line += data[i];
  }
  line += '\n';
  return {line.begin(), line.end()};
}

std::vector<std::string> SplitGameStartLine(std::span<const std::uint8_t> payload) {
  const auto end = std::find(payload.begin(), payload.end(), std::uint8_t{'\n'});
  const std::string line(payload.begin(), end);
  std::vector<std::string> parts;
  std::size_t from = 0;
  // Pushing before testing for the end means the result is never empty: a bare "\n" gives one
  // empty part, the shape IsCooperativeStart looks for.
  while (true) {
    const std::size_t at = line.find(';', from);
    parts.push_back(line.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return parts;
}

bool IsCooperativeStart(const std::vector<std::string>& data) {
  return data.empty() || (data.size() == 1 && data[0].empty());
}

bool IsSafeMapName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would count as control
    // characters without this cast.
    const auto u = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || c == ':' || c == ';' || u < 0x20 || u == 0x7f;
  });
}

float ReadGameTime(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  double value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Too large (or too small) to hold: the nearest end of the range.
    return first != last && *first == '-' ? 0.0f : static_cast<float>(kMaxGameTime);
  }
  // "90s" stops at the 's' and gives 0. "nan" parses without error and so needs its own test,
  // while "inf" passes and is clamped to kMaxGameTime.
  if (ec != std::errc() || ptr != last || std::isnan(value)) return 0;
  return static_cast<float>(std::clamp(value, 0.0, kMaxGameTime));
}

std::string GameTimeText(float seconds) {
  if (!std::isfinite(seconds)) seconds = 0;
  char buffer[64];
  const auto [ptr, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  return std::string(buffer, ptr);
}

std::optional<DeathmatchStart> ReadDeathmatchStart(const std::vector<std::string>& data,
                                                   const std::vector<std::string>& knownMaps,
                                                   std::string& why) {
  if (data.size() != 2) {
    why = "a deathmatch start needs a map and a length, got " + std::to_string(data.size()) +
          " parts";
    return std::nullopt;
  }
  const std::string& map = data[0];
  // This comes before the list lookup, whose refusal quotes the name, so no control characters get
  // into that message.
  if (!IsSafeMapName(map)) {
    why = "the map name is not a plain level name";
    return std::nullopt;
  }
  if (std::find(knownMaps.begin(), knownMaps.end(), map) == knownMaps.end()) {
    why = "the map \"" + map + "\" is not in the map list";
    return std::nullopt;
  }
  // An unreadable length does not refuse the start; it yields a game time of 0.
  return DeathmatchStart{map, ReadGameTime(data[1])};
}

std::vector<std::uint8_t> BuildMakeExplodePayload(const ExplodeRequest& request) {
  eng::ByteWriter w;
  w.F32(request.x);
  w.F32(request.y);
  w.I32(request.spare);
  return w.Take();
}

std::optional<ExplodeRequest> ReadMakeExplode(std::span<const std::uint8_t> payload,
                                              std::string& why) {
  if (payload.size() != kMakeExplodeSize) {
    why = "an explosion request of " + std::to_string(payload.size()) + " bytes (12 expected)";
    return std::nullopt;
  }
  eng::ByteReader r(payload);
  ExplodeRequest request;
  if (!r.F32(request.x) || !r.F32(request.y) || !r.I32(request.spare)) {
    why = "an unreadable explosion request";
    return std::nullopt;
  }
  // This must precede the range test: NaN compares false with everything and would slip through
  // it.
  if (!std::isfinite(request.x) || !std::isfinite(request.y)) {
    why = "an explosion request at a position that is not finite";
    return std::nullopt;
  }
  if (std::abs(request.x) > kMaxCoordinate || std::abs(request.y) > kMaxCoordinate) {
    why = "an explosion request far outside any level";
    return std::nullopt;
  }
  return request;
}

std::string LobbyData(const std::string& level, std::size_t players, int maxPlayers) {
  // The level field ends at the first ';' on the receiving side: keep separators and control
  // characters out of it.
  std::string field = level;
  std::erase_if(field, [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return c == ';' || u < 0x20 || u == 0x7f;
  });
  return field + ";" + std::to_string(players) + "/" + std::to_string(maxPlayers);
}

// 2.5 stays at 2 because 2 is even, and 3.5 goes up to 4. For -0.5 the floor is -1, which is odd,
// so the result is 0.
double RoundHalfEven(double seconds) {
  const double down = std::floor(seconds);
  const double rest = seconds - down;
  if (rest < 0.5) return down;
  if (rest > 0.5) return down + 1;
  return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

std::optional<std::string> TimerText(double secondsLeft) {
  if (std::isnan(secondsLeft)) return std::nullopt;
  const double secs = RoundHalfEven(secondsLeft);
  // Testing after rounding keeps "0:00" up until -0.5, while -0.6 rounds to -1 and ends the timer.
  // 125.5 rounds to 126 and shows "2:06".
  if (secs < 0) return std::nullopt;
  // Far beyond any game length; keeps the integer conversion defined.
  const auto whole = static_cast<long long>(std::min(secs, 1e15));
  const long long s = whole % 60;
  return std::to_string(whole / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

std::optional<std::size_t> DeathmatchWinner(const std::vector<int>& scores) {
  // Starting below zero lets a lone score of 0 win.
  int best = -1;
  std::optional<std::size_t> bestIndex;
  for (std::size_t i = 0; i < scores.size(); ++i) {
    if (scores[i] > best) {
      best = scores[i];
      bestIndex = i;
    }
  }
  if (!bestIndex) return std::nullopt;
  // The loop keeps the first of equal best scores, so ties need this second pass: {3, 5, 5} picks
  // index 1, then counts two 5s and returns nothing.
  const auto count = std::count(scores.begin(), scores.end(), best);
  if (count != 1) return std::nullopt;
  return bestIndex;
}

}  // namespace game::match
