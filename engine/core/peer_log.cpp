/*
 * Limits log lines by peer and kind, and cleans foreign text for display. Write opens a window at
 * the first line of a pair, logs up to the burst and counts the rest; the count comes out when a
 * later Write, Tick or Forget closes the window. Nothing here runs on a timer, so a flood that
 * stops is summed up only if Tick is called.
 */
#include "engine/core/peer_log.h"

#include <algorithm>
#include <chrono>

namespace eng {

namespace {

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Length of the UTF-8 sequence at `s[i]`, or 0 when it is not a valid one.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  std::uint32_t cp = 0;
  if (c < 0x80) return 1;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (d & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

}  // namespace

PeerLog::PeerLog(Clock clock) : clock_(clock ? std::move(clock) : Clock(SteadySeconds)) {}

void PeerLog::Write(LogLevel level, std::uint64_t peer, std::string_view kind,
                    std::string_view text) {
  const double now = clock_();
  auto key = std::make_pair(peer, std::string(kind));
  Entry& e = entries_[key];
  // Both counts are zero only in an entry just made by the lookup above.
  if (e.written == 0 && e.held == 0) {
    e.windowStart = now;
  } else if (now - e.windowStart >= kWindowSeconds) {
    // With five lines at second 0, three are written and two held; a line at second 10 first logs
    // "... 2 more", then starts a new burst.
    Summarise(key, e);
    e.windowStart = now;
  }
  // Set after the summary, which must use the level of the closed window's last line.
  e.level = level;
  if (e.written < kBurst) {
    ++e.written;
    if (level == LogLevel::Error)
      log::Error(text);
    else
      log::Info(text);
    if (e.written == kBurst)
      log::Info("(more lines like the one above from client " + std::to_string(peer) +
                " are counted for " + std::to_string(static_cast<int>(kWindowSeconds)) + " s)");
    return;
  }
  ++e.held;
}

void PeerLog::Summarise(const std::pair<std::uint64_t, std::string>& key, Entry& e) {
  if (e.held > 0) {
    const std::string line = "... " + std::to_string(e.held) + " more \"" + key.second +
                             "\" lines from client " + std::to_string(key.first) + " in " +
                             std::to_string(static_cast<int>(kWindowSeconds)) + " s";
    if (e.level == LogLevel::Error)
      log::Error(line);
    else
      log::Info(line);
  }
  e.written = 0;
  e.held = 0;
}

void PeerLog::Tick() {
  const double now = clock_();
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (now - it->second.windowStart < kWindowSeconds) {
      ++it;
      continue;
    }
    Summarise(it->first, it->second);
    // Dropping the entry keeps the map from growing with every pair ever seen; the next line
    // starts afresh.
    it = entries_.erase(it);
  }
}

void PeerLog::Forget(std::uint64_t peer) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->first.first != peer) {
      ++it;
      continue;
    }
    Summarise(it->first, it->second);
    it = entries_.erase(it);
  }
}

std::string CleanText(std::string_view text, std::size_t maxBytes) {
  std::string out;
  out.reserve(std::min(text.size(), maxBytes));
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = SequenceLength(text, i);
    std::string_view piece;
    std::string replaced;
    if (n == 0) {
      piece = "\xEF\xBF\xBD";
      // Only one byte is skipped, so a good character right after a broken lead byte survives.
      i += 1;
    } else {
      piece = text.substr(i, n);
      const auto c = static_cast<unsigned char>(text[i]);
      // C0 controls, DEL, and the C1 controls (U+0080..U+009F, 0xC2 0x80..0x9F).
      const bool control = (n == 1 && (c < 0x20 || c == 0x7F)) ||
                           (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0);
      // Line and paragraph separators end lines in some viewers too.
      const bool separator = n == 3 && (piece == "\xE2\x80\xA8" || piece == "\xE2\x80\xA9");
      if (control || separator) piece = " ";
      i += n;
    }
    // Measures the replacement, not the source: one bad byte takes three. With maxBytes 4, "ab"
    // and a three-byte character give "ab".
    if (out.size() + piece.size() > maxBytes) break;
    out += piece;
  }
  return out;
}

}  // namespace eng
