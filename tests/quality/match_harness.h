#pragma once
// Runs a scripted deathmatch as separate `tanks` processes on 127.0.0.1: one host and some
// clients, each headless, on the autopilot and writing a soak report. Used by the two-player
// match check and the four-player soak.
//
// Network safety: every address given to a child is checked to be loopback before anything
// starts, and the host must be told to announce its lobby on 127.0.0.1 only.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/json/json.h"

extern char** environ;

namespace match_harness {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A UDP port on 127.0.0.1 that was free a moment ago (the match transport is UDP).
inline int FreeUdpPort() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

// Whether some socket of this machine is bound to UDP `port` (read from /proc/net/udp).
inline bool UdpPortBound(int port) {
  std::ifstream in("/proc/net/udp");
  std::string line;
  std::getline(in, line);  // header
  char hex[8];
  std::snprintf(hex, sizeof hex, ":%04X", port);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string slot, local;
    fields >> slot >> local;
    if (local.size() >= 5 && local.compare(local.size() - 5, 5, hex) == 0) return true;
  }
  return false;
}

// Empty when every address in the arguments is on 127.0.0.0/8 and a host announces its lobby
// on loopback; otherwise what is wrong. Nothing is started unless this is empty.
inline std::string LoopbackProblem(const std::vector<std::string>& args) {
  auto loopback = [](const std::string& address) {
    in_addr a{};
    return inet_pton(AF_INET, address.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
  };
  bool host = false, lobbyOnLoopback = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string next = i + 1 < args.size() ? args[i + 1] : std::string();
    if (args[i] == "--host") host = true;
    if (args[i] == "--lobby-address") {
      if (!loopback(next)) return "--lobby-address " + next + " is not a loopback address";
      lobbyOnLoopback = true;
    }
    if (args[i] == "--join" && !loopback(next.substr(0, next.rfind(':'))))
      return "--join " + next + " is not a loopback address";
  }
  if (host && !lobbyOnLoopback)
    return "a host without --lobby-address 127.0.0.1 would announce its lobby on the real "
           "network";
  return {};
}

// A child process running the game binary, its output going to a log file. Killed if it is
// still running when the object goes.
class Process {
 public:
  Process(const std::string& binary, std::vector<std::string> args, const std::string& logPath)
      : log_(logPath) {
    args.insert(args.begin(), binary);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool Started() const { return pid_ > 0; }
  // The exit status once it has exited normally; -1 when it was killed by a signal (a crash);
  // nullopt while it runs.
  std::optional<int> Poll() {
    if (status_ || pid_ <= 0) return status_;
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) == pid_) status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return status_;
  }
  // Kills it when it has not ended by `deadline`; true when it ended by itself.
  bool WaitUntil(Clock::time_point deadline) {
    while (!Poll()) {
      if (Clock::now() >= deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        status_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
  }
  // Whether its output so far has a line containing `text`.
  bool LogHas(const std::string& text) const {
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // The last lines of its output, for failure messages.
  std::string LogTail(std::size_t lines = 15) const {
    std::ifstream in(log_);
    std::deque<std::string> last;
    for (std::string line; std::getline(in, line);) {
      last.push_back(line);
      if (last.size() > lines) last.pop_front();
    }
    std::string text;
    for (const auto& l : last) text += "    " + l + "\n";
    return text;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string log_;
};

inline std::optional<eng::Json> ReadReport(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  auto json = eng::json::Parse(text.str());
  if (!json || !json->is_object() || !json->contains("samples") || !(*json)["samples"].is_array())
    return std::nullopt;
  return json;
}

// What "flat" means for a report. Maps differ, so object counts are compared only among samples
// taken on one map (its name and grid size: maps of one size differ in what they hold): each
// map's first `baselineSamples` samples after the warm-up set its baseline, and no later sample
// on that map may pass it by more than the slack.
// Pools serve the whole scene whatever the map: they may grow while demand finds its peak in the
// warm-up, and after it only by the slack. Memory: the last sample against the warm-up's peak.
struct Flatness {
  int warmUpMinutes = 2;  // samples of these first minutes are ignored
  int baselineSamples = 3;
  double objectSlack = 0.10;  // fraction of the baseline ...
  int objectSlackMin = 20;    // ... but at least this many
  int pooledSlack = 20;
  long rssSlackKb = 16 * 1024;
  // The address sanitizer holds freed memory in quarantine, so resident memory climbs for a
  // long while without any leak: sanitized builds leave memory to the leak checker at exit.
  bool memory = !TANKS_SANITIZED;
};

inline std::string FlatnessProblems(const eng::Json& report, const Flatness& f) {
  std::string problems;
  std::map<std::string, std::pair<long, int>> gridBaseline;  // grid -> (max, samples seen)
  long pooledBaseline = -1, rssBaseline = -1, lastRss = -1;
  int seen = 0;
  for (const eng::Json& s : report["samples"]) {
    const int minute = s.value("minute", 0);
    if (minute <= f.warmUpMinutes) continue;
    const long objects = s.value("objects", 0L), pooled = s.value("pooled", 0L);
    const long rss = s.value("rssKb", 0L);
    const std::string grid = s.value("grid", "") + " " + s.value("map", "");
    const bool inBaseline = seen++ < f.baselineSamples;
    if (inBaseline) {
      pooledBaseline = std::max(pooledBaseline, pooled);
      rssBaseline = std::max(rssBaseline, rss);
    } else if (pooled > pooledBaseline + f.pooledSlack) {
      problems += "minute " + std::to_string(minute) + ": " + std::to_string(pooled) +
                  " pooled copies, " + std::to_string(pooledBaseline) + " after the warm-up\n";
    }
    lastRss = rss;
    auto& [most, count] = gridBaseline.try_emplace(grid, 0L, 0).first->second;
    if (count++ < f.baselineSamples) {
      most = std::max(most, objects);
      continue;
    }
    const long slack = std::max<long>(f.objectSlackMin,
                                      static_cast<long>(static_cast<double>(most) * f.objectSlack));
    if (objects > most + slack)
      problems += "minute " + std::to_string(minute) + ": " + std::to_string(objects) +
                  " objects on grid " + grid + ", at most " + std::to_string(most) +
                  " there after the warm-up\n";
  }
  if (f.memory && rssBaseline >= 0 && lastRss > rssBaseline + f.rssSlackKb)
    problems += "resident memory grew from " + std::to_string(rssBaseline) + " kB to " +
                std::to_string(lastRss) + " kB\n";
  return problems;
}

inline std::string ErrorLines(const eng::Json& report) {
  std::string text;
  if (report.contains("errors") && report["errors"].is_array())
    for (const auto& e : report["errors"])
      if (e.is_string()) text += "    " + e.get<std::string>() + "\n";
  return text;
}

// One scripted match: the host and `clients` clients, all paced at `speed`.
struct Match {
  std::string mode = "deathmatch";  // or "cooperative" (no map, no game length)
  int seed = 1;                     // the host's --seed; client i runs with seed + i
  std::string settings;             // when set, every peer starts with this settings.json
  int clients = 1;
  int seconds = 180;        // game seconds the host runs
  int clientSeconds = 150;  // ... and each client (less, so that they leave before the host)
  int gameTime = 60;        // length of each game
  double speed = 4;
  std::string map = "arena";
  int timeoutSeconds = 600;  // wall seconds before a process is killed
  int bots = 0;              // the host's --bots (each client takes a bot's place)
  std::string botSkill;      // the host's --bot-skill, when set
};

struct Peer {
  std::string name;
  std::vector<std::string> args;
  std::string reportPath;
  std::unique_ptr<Process> process;
  std::optional<int> status;
  bool endedInTime = false;
  std::optional<eng::Json> report;
};

// Runs the match to its end. `problem` says why nothing could start (unsafe arguments, no port,
// a host that never listened); peers[0] is the host.
inline std::vector<Peer> RunMatch(const std::string& binary, const Match& m, const fs::path& folder,
                                  std::string& problem) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  const int port = FreeUdpPort();
  std::vector<Peer> peers(static_cast<std::size_t>(m.clients) + 1);
  if (port == 0) {
    problem = "no free port on 127.0.0.1";
    return peers;
  }
  const std::string speed = std::to_string(m.speed);
  for (std::size_t i = 0; i < peers.size(); ++i) {
    Peer& p = peers[i];
    p.name = i == 0 ? "host" : "client" + std::to_string(i);
    const fs::path data = folder / p.name;
    fs::create_directories(data);
    if (!m.settings.empty()) std::ofstream(data / "settings.json") << m.settings;
    p.reportPath = (folder / (p.name + ".json")).string();
    p.args = {"--headless", "--autopilot", "--speed",
              speed,        "--nickname",  p.name,
              "--data-dir", data.string(), "--report",
              p.reportPath, "--seed",      std::to_string(m.seed + static_cast<int>(i))};
    if (i == 0) {
      p.args.insert(p.args.end(),
                    {"--host", "--mode", m.mode, "--port", std::to_string(port), "--lobby-address",
                     "127.0.0.1", "--players", std::to_string(m.clients + 1), "--seconds",
                     std::to_string(m.seconds)});
      if (m.mode == "deathmatch")
        p.args.insert(p.args.end(), {"--map", m.map, "--game-time", std::to_string(m.gameTime)});
      if (m.bots > 0) p.args.insert(p.args.end(), {"--bots", std::to_string(m.bots)});
      if (!m.botSkill.empty()) p.args.insert(p.args.end(), {"--bot-skill", m.botSkill});
    } else {
      p.args.insert(p.args.end(), {"--join", "127.0.0.1:" + std::to_string(port), "--seconds",
                                   std::to_string(m.clientSeconds)});
    }
    problem = LoopbackProblem(p.args);
    if (!problem.empty()) return peers;
  }

  const auto deadline = Clock::now() + std::chrono::seconds(m.timeoutSeconds);
  peers[0].process =
      std::make_unique<Process>(binary, peers[0].args, (folder / "host.log").string());
  // Clients join once the host listens; a host that exits or never listens ends the match.
  const auto listenBy = Clock::now() + std::chrono::seconds(30);
  while (!UdpPortBound(port)) {
    if (peers[0].process->Poll() || Clock::now() >= listenBy) {
      problem = "the host never listened on port " + std::to_string(port) + ":\n" +
                peers[0].process->LogTail();
      return peers;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  for (std::size_t i = 1; i < peers.size(); ++i)
    peers[i].process = std::make_unique<Process>(binary, peers[i].args,
                                                 (folder / (peers[i].name + ".log")).string());
  for (Peer& p : peers) {
    p.endedInTime = p.process->WaitUntil(deadline);
    p.status = p.process->Poll();
    p.report = ReadReport(p.reportPath);
  }
  return peers;
}

// What every peer of a scripted match must show: it ended by itself with status 0, wrote its
// report, logged no error and stayed in the level scene. The report, or null without one.
inline const eng::Json* ExpectCleanPeer(const Match& m, const Peer& p) {
  EXPECT_TRUE(p.endedInTime) << "killed after " << m.timeoutSeconds << " s\n"
                             << p.process->LogTail();
  EXPECT_EQ(p.status, 0) << p.process->LogTail();
  EXPECT_TRUE(p.report) << "no readable report " << p.reportPath;
  if (!p.report) return nullptr;
  const eng::Json& r = *p.report;
  EXPECT_EQ(r.value("errorCount", -1), 0) << ErrorLines(r);
  EXPECT_EQ(r.value("scene", ""), "LevelLoader") << "left the match\n" << p.process->LogTail();
  return &r;
}

}  // namespace match_harness
