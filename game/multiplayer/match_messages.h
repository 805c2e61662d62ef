#pragma once
// The payloads of the match's four named messages and the texts the match flow shows: builders
// for what this peer sends, checked parsers for what it receives. Everything a peer receives is
// outside input, so every parser returns nothing (and says why) instead of guessing.
//
//   "OnGameStart"  one UTF-8 line: deathmatch "<map>;<seconds>\n", co-operative "\n"
//   "OnGameEnd"    empty
//   "OnLobbyStart" empty
//   "MakeExplode"  exactly 12 bytes: f32 x, f32 y, i32 low 32 bits of the spared object's id
//                  or -1 for none (little-endian)
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game::match {

// The longest deathmatch game accepted from a start line: one day.
inline constexpr double kMaxGameTime = 86400;
inline constexpr std::int32_t kNoObject = -1;
inline constexpr std::size_t kMakeExplodeSize = 12;
// Explosion requests farther out than this are refused: no level reaches it, and the physics
// world must never see such coordinates.
inline constexpr float kMaxCoordinate = 1e8f;

// --- "OnGameStart" -------------------------------------------------------------------------
// The parts joined with ";" and ended with "\n".
std::vector<std::uint8_t> BuildGameStartPayload(const std::vector<std::string>& data);
// The first line of the payload (up to the line feed, or all of it without one) split at ";".
std::vector<std::string> SplitGameStartLine(std::span<const std::uint8_t> payload);

// Whether a split start line is a co-operative one (the empty line); anything else is meant as
// a deathmatch start and is checked as one.
bool IsCooperativeStart(const std::vector<std::string>& data);

// A map name that may go into a resource path and the start line: not empty, no path
// separators, no "..", no ';', no control characters.
bool IsSafeMapName(std::string_view name);

// A game length read from its decimal text: 0 when unreadable, NaN refused (0), clamped to
// 0 .. kMaxGameTime.
float ReadGameTime(std::string_view text);
// The decimal text of a game length, as the start line carries it (no exponent, shortest form
// that reads back the same).
std::string GameTimeText(float seconds);

struct DeathmatchStart {
  std::string map;
  float gameTime = 0;
};
// The two parts of a deathmatch start line. Nothing, with `why` set, when there are not two
// parts or the map is unsafe or not among `knownMaps`.
std::optional<DeathmatchStart> ReadDeathmatchStart(const std::vector<std::string>& data,
                                                   const std::vector<std::string>& knownMaps,
                                                   std::string& why);

// --- "MakeExplode" -------------------------------------------------------------------------
struct ExplodeRequest {
  float x = 0;
  float y = 0;
  std::int32_t spare = kNoObject;  // low 32 bits of a network id, or kNoObject
};
std::vector<std::uint8_t> BuildMakeExplodePayload(const ExplodeRequest& request);
// Nothing, with `why` set, unless the payload is exactly 12 bytes with finite coordinates
// within kMaxCoordinate.
std::optional<ExplodeRequest> ReadMakeExplode(std::span<const std::uint8_t> payload,
                                              std::string& why);

// --- texts ---------------------------------------------------------------------------------
// The lobby announcement's data: "{0};{1}/{2}", the level without ';' and control characters.
std::string LobbyData(const std::string& level, std::size_t players, int maxPlayers);
// Whole seconds left, rounded to the nearest integer with a half going to the even neighbour.
double RoundHalfEven(double seconds);
// "{m}:{ss}" of the seconds left, or nothing once they are below 0 (time is up). NaN counts as
// time up.
std::optional<std::string> TimerText(double secondsLeft);

// The winner of a deathmatch among scores in scene order: the highest score (a later player
// replaces the best only with a strictly higher one) when exactly one player has it; nothing for
// a draw (and for no players).
std::optional<std::size_t> DeathmatchWinner(const std::vector<int>& scores);

}  // namespace game::match
