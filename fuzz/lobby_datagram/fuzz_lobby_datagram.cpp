// Every input is one datagram from a hostile peer. A parsed one must be bounded, valid UTF-8
// in its text fields, and survive a write-back; merged into one list kept across inputs, the
// list never grows past its bound and stays keyed by id.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "game/multiplayer/lobby_datagram.h"

namespace {

bool ValidUtf8(std::string_view s) {
  // The parser's output must decode without a single replacement of its own bytes: check the
  // structure directly (lead byte, continuation count, no overlong or surrogate forms).
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80                 ? 1
                      : c >= 0xC2 && c <= 0xDF ? 2
                      : c >= 0xE0 && c <= 0xEF ? 3
                      : c >= 0xF0 && c <= 0xF4 ? 4
                                               : 0;
    if (len == 0 || i + len > s.size()) return false;
    const auto second = static_cast<unsigned char>(s[i + (len > 1 ? 1 : 0)]);
    if (len > 1) {
      if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) ||
          (c == 0xF0 && second < 0x90) || (c == 0xF4 && second > 0x8F))
        return false;
      for (std::size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::vector<game::Lobby> list;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto heard = game::ParseLobbyDatagram(bytes);
  if (heard) {
    if (heard->port < 1 || heard->port > 65535) std::abort();
    if (heard->name.size() > game::kMaxLobbyNameBytes) std::abort();
    if (heard->data.size() > game::kMaxLobbyDataBytes) std::abort();
    if (heard->name.find(';') != std::string::npos) std::abort();
    if (!ValidUtf8(heard->name) || !ValidUtf8(heard->data)) std::abort();
    const auto again = game::ParseLobbyDatagram(
        game::FormatLobbyDatagram(heard->id, heard->port, heard->name, heard->data));
    if (!again || again->id != heard->id || again->port != heard->port ||
        again->name != heard->name || again->data != heard->data)
      std::abort();
    game::MergeLobby(list, *heard, "10.0.0.1");
  }
  // Age by a step taken from the input so entries both pile up and expire.
  const float step = size > 0 ? static_cast<float>(data[0] % 8) * 0.1f : 0.0f;
  game::AgeLobbies(list, step, 1.0f);
  if (list.size() > game::kMaxLobbies) std::abort();
  std::set<std::int32_t> ids;
  for (const auto& l : list)
    if (!ids.insert(l.id).second || l.time > 1.0f) std::abort();
  return 0;
}
