#pragma once
// The diagnostic log: plain-English info and error lines to stderr.
// Tests capture lines with LogCapture. The log is the one process-wide sink of the engine.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace log {
void Info(std::string_view text);
void Error(std::string_view text);
// Silences stderr output (benchmarks, soak runs); capture still works.
void SetQuiet(bool quiet);
}  // namespace log

// Records every line written while it lives (nesting allowed). Not thread-safe against itself,
// but lines written from other threads are recorded under a lock. A capture made with
// LogLevel::Error keeps only error lines, so a long run can watch for errors without keeping
// every info line it writes. `keepLines` bounds the lines kept (the first ones); the counts
// go on past it, so a run flooded with lines keeps only a few of them in memory.
class LogCapture {
 public:
  LogCapture() : LogCapture(LogLevel::Info) {}
  explicit LogCapture(LogLevel least, std::size_t keepLines = SIZE_MAX);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::vector<LogLine> Lines() const;
  bool Contains(std::string_view fragment) const;
  int ErrorCount() const;
  // Lines recorded, kept or not.
  std::size_t LineCount() const;

 private:
  friend void Deliver(LogLevel, std::string_view);
  LogLevel least_;
  std::size_t keep_;
  std::vector<LogLine> lines_;
  std::size_t seen_ = 0;
  int errors_ = 0;
};

}  // namespace eng
