#include "engine/platform/xdg_url_opener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/log.h"

namespace eng {

namespace {

// The program's full path: as given when it holds a '/', else the first match in PATH.
std::string FindProgram(const std::string& program) {
  if (program.find('/') != std::string::npos)
    return access(program.c_str(), X_OK) == 0 ? program : std::string();
  const char* env = std::getenv("PATH");
  std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    if (!dir.empty()) {
      std::string candidate = dir + "/" + program;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return {};
}

}  // namespace

bool XdgUrlOpener::Open(const std::string& url) {
  if (!IsWebUrl(url)) {
    // The text is not echoed: it may hold anything.
    log::Error("Can't open the address: only http and https pages are opened");
    return false;
  }
  std::string path = FindProgram(program_);
  if (path.empty()) {
    log::Error("Can't open " + url + ": " + program_ + " was not found");
    return false;
  }
  // The child reports a failed start through this pipe; a successful exec closes it empty.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    log::Error("Can't open " + url + ": " + std::strerror(errno));
    return false;
  }
  // Everything the child needs is made before the fork: after it, in a process with other
  // threads, only async-signal-safe calls are allowed until exec.
  std::string argument = url;
  std::vector<char*> argv{path.data(), argument.data(), nullptr};

  const pid_t child = fork();
  if (child < 0) {
    const int e = errno;
    close(report[0]);
    close(report[1]);
    log::Error("Can't open " + url + ": " + std::strerror(e));
    return false;
  }
  if (child == 0) {
    close(report[0]);
    const pid_t grandchild = fork();
    if (grandchild != 0) {
      if (grandchild < 0) {
        const int e = errno;
        (void)!write(report[1], &e, sizeof e);
      }
      _exit(0);
    }
    // The opener must not hold the game's sockets and files, nor read its terminal.
    setsid();
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) {
      dup2(devNull, 0);
      if (devNull != 0) close(devNull);
    }
    execv(argv[0], argv.data());
    const int e = errno;
    (void)!write(report[1], &e, sizeof e);
    _exit(127);
  }
  close(report[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int failure = 0;
  ssize_t n;
  do {
    n = read(report[0], &failure, sizeof failure);
  } while (n < 0 && errno == EINTR);
  close(report[0]);
  if (n == static_cast<ssize_t>(sizeof failure)) {
    log::Error("Can't open " + url + ": " + std::strerror(failure));
    return false;
  }
  return true;
}

}  // namespace eng
