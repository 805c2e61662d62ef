/*
 * Sends each line to stderr and to every live capture. One mutex guards the list of captures,
 * their contents and the quiet flag, so lines from several threads do not interleave. The mutex is
 * not recursive: code holding it must not log.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace eng {
namespace {
std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> c;
  return c;
}
bool quietOutput = false;
}  // namespace

void Deliver(LogLevel level, std::string_view text) {
  std::lock_guard lock(Mutex());
  if (!quietOutput) {
    std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "",
                 static_cast<int>(text.size()), text.data());
  }
  for (LogCapture* c : Captures()) {
    // Relies on the enum's order, Info before Error.
    if (level < c->least_) continue;
    ++c->seen_;
    if (level == LogLevel::Error) ++c->errors_;
    // The counts above go on once the store is full: with keep_ at 2, five lines leave seen_ at 5
    // and two lines stored.
    if (c->lines_.size() < c->keep_) c->lines_.push_back({level, std::string(text)});
  }
}

namespace log {
void Info(std::string_view text) {
  Deliver(LogLevel::Info, text);
}
void Error(std::string_view text) {
  Deliver(LogLevel::Error, text);
}
void SetQuiet(bool quiet) {
  std::lock_guard lock(Mutex());
  quietOutput = quiet;
}
}  // namespace log

LogCapture::LogCapture(LogLevel least, std::size_t keepLines) : least_(least), keep_(keepLines) {
  std::lock_guard lock(Mutex());
  Captures().push_back(this);
}

// Waits for a delivery in progress, which may be writing to this capture, before taking its
// pointer off the list.
LogCapture::~LogCapture() {
  std::lock_guard lock(Mutex());
  auto& c = Captures();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(Mutex());
  return lines_;
}

bool LogCapture::Contains(std::string_view fragment) const {
  std::lock_guard lock(Mutex());
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

int LogCapture::ErrorCount() const {
  std::lock_guard lock(Mutex());
  return errors_;
}

std::size_t LogCapture::LineCount() const {
  std::lock_guard lock(Mutex());
  return seen_;
}

}  // namespace eng
