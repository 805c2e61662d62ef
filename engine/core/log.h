#pragma once
// The diagnostic log: plain-English info and error lines to stderr.
// Tests capture lines with LogCapture. The log is the one process-wide sink of the engine.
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
// every info line it writes.
class LogCapture {
 public:
  LogCapture() : LogCapture(LogLevel::Info) {}
  explicit LogCapture(LogLevel least);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::vector<LogLine> Lines() const;
  bool Contains(std::string_view fragment) const;
  int ErrorCount() const;

 private:
  friend void Deliver(LogLevel, std::string_view);
  LogLevel least_;
  std::vector<LogLine> lines_;
};

}  // namespace eng
