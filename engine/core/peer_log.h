#pragma once
// PeerLog: lines caused by another peer, limited per peer and per kind so that a peer sending
// thousands of bad messages a second cannot flood the log. Of each peer's lines of one kind,
// the first `kBurst` in a window of `kWindowSeconds` are written; the rest are counted, and the
// count is written once when the window closes ("... N more like it"). Tick closes windows
// whose time is up, so a flood that stops is still summed up.
//
// Ownership: one per network session (or other receiver); it holds no lines, only counts.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/log.h"

namespace eng {

class PeerLog {
 public:
  static constexpr int kBurst = 3;
  static constexpr double kWindowSeconds = 10;

  using Clock = std::function<double()>;  // seconds, monotonic
  explicit PeerLog(Clock clock = {});

  // Writes `text` at `level` unless `peer` is over the burst for `kind` in this window.
  void Write(LogLevel level, std::uint64_t peer, std::string_view kind, std::string_view text);
  // Writes the counts of windows that have closed.
  void Tick();
  // Forgets a peer that has gone (its pending count is written first).
  void Forget(std::uint64_t peer);

 private:
  struct Entry {
    double windowStart = 0;
    int written = 0;
    std::uint64_t held = 0;  // lines counted, not written, in this window
    LogLevel level = LogLevel::Info;
  };
  void Summarise(const std::pair<std::uint64_t, std::string>& key, Entry& e);
  Clock clock_;
  std::map<std::pair<std::uint64_t, std::string>, Entry> entries_;
};

// Text that came from another peer or a file, made safe to show or log: control characters
// (line feeds included) become spaces, invalid UTF-8 becomes U+FFFD, and it is cut to at most
// `maxBytes` bytes on a character boundary.
std::string CleanText(std::string_view text, std::size_t maxBytes = 64);

}  // namespace eng
