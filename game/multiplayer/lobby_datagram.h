#pragma once
// The lobby announcement datagram and the listener's list of lobbies heard, as pure functions
// so the receive thread, the tests and the fuzz target share them.
//
// Payload: UTF-8 text "{id};{port};{name};{data}", no terminator. The name ends at the third
// field's `;`; the data keeps any further `;`. Outside input: anything malformed is rejected
// (no log line per datagram, so a flood of junk cannot flood the log either).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// One lobby heard by a listener.
struct Lobby {
  std::int32_t id = 0;  // the host's lobby id, the key for de-duplication
  std::string name;
  std::string data;
  std::string ip;  // source address of the last datagram of this lobby
  int port = 0;    // the host's match networking port
  float time = 0;  // seconds since last heard
};

struct LobbyAnnouncement {
  std::int32_t id = 0;
  int port = 0;
  std::string name;
  std::string data;
};

// Bounds that keep a hostile peer from growing a listener's memory without end.
inline constexpr std::size_t kMaxLobbies = 64;
inline constexpr std::size_t kMaxLobbyNameBytes = 64;   // longer names are cut at a character
inline constexpr std::size_t kMaxLobbyDataBytes = 256;  // longer data rejects the datagram

// "{id};{port};{name};{data}".
std::string FormatLobbyDatagram(std::int32_t id, int port, std::string_view name,
                                std::string_view data);

// Nullopt for a malformed datagram: fewer than four fields; field 1 not an optional '-' and
// decimal digits within 32 bits; field 2 not decimal digits within 1..65535; data too long.
// Bytes that are not valid UTF-8 become U+FFFD, as a UTF-8 decoder would give them.
std::optional<LobbyAnnouncement> ParseLobbyDatagram(std::string_view bytes);

// Merges a heard lobby: the first entry with its id is overwritten in place (its time back to
// 0), otherwise the lobby is appended, unless the list already holds kMaxLobbies. Returns
// whether what a player sees changed: an entry added, or an entry's name or data.
bool MergeLobby(std::vector<Lobby>& list, const LobbyAnnouncement& heard, const std::string& ip);

// Adds `dt` to every entry's time and removes those now past `duration`, keeping the order of
// the rest. Returns whether something was removed.
bool AgeLobbies(std::vector<Lobby>& list, float dt, float duration);

}  // namespace game
