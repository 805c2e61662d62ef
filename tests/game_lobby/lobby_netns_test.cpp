// The discovery end to end with the real limited broadcast, kept inside two network namespaces
// that the test makes (joined by a veth pair) and always removes. Needs root and `ip netns`;
// skipped otherwise.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

extern char** environ;

namespace lobby_netns_test {

struct Result {
  int status = -1;
  std::string output;
};

Result Shell(const std::string& command) {
  Result r;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  std::array<char, 256> chunk{};
  while (std::fgets(chunk.data(), chunk.size(), pipe)) r.output += chunk.data();
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Two namespaces, host side "h" and listener side "c", removed in the destructor whatever
// happened (removing a namespace removes its end of the veth pair, and so the pair).
class Namespaces {
 public:
  Namespaces() {
    const std::string id = std::to_string(getpid());
    host = "tlh" + id;
    client = "tlc" + id;
  }
  ~Namespaces() {
    Shell("ip netns del " + host);
    Shell("ip netns del " + client);
  }
  bool Add() {
    return Shell("ip netns add " + host).status == 0 && Shell("ip netns add " + client).status == 0;
  }
  std::string In(const std::string& ns, const std::string& command) const {
    return "ip netns exec " + ns + " " + command;
  }
  std::string host, client;
};

Result Step(const std::string& command) {
  Result r = Shell(command);
  EXPECT_EQ(r.status, 0) << command << "\n" << r.output;
  return r;
}

TEST(LobbyNamespaces, TheRealBroadcastFindsTheHostAcrossAVethPair) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for ip netns";
  Namespaces ns;
  if (!ns.Add()) GTEST_SKIP() << "ip netns is not available here";
  const std::string peer = LOBBY_NETNS_PEER;
  const std::string vh = "v" + ns.host, vc = "v" + ns.client;

  // The veth pair is made inside the host namespace with its other end sent straight to the
  // listener's: it never exists in this machine's own namespace.
  Step("ip -n " + ns.host + " link add " + vh + " type veth peer name " + vc + " netns " +
       ns.client);
  Step("ip -n " + ns.host + " link set lo up");
  Step("ip -n " + ns.client + " link set lo up");
  Step("ip -n " + ns.host + " addr add 10.77.0.1/24 dev " + vh);
  Step("ip -n " + ns.host + " link set " + vh + " up");
  Step("ip -n " + ns.client + " addr add fd77::2/64 dev " + vc + " nodad");
  Step("ip -n " + ns.client + " link set " + vc + " up");
  if (HasFailure()) return;

  // With only loopback and IPv6 up, there is no IPv4 address to announce on.
  EXPECT_EQ(Step(ns.In(ns.client, peer + " list")).output, "");
  EXPECT_EQ(Step(ns.In(ns.client, peer + " host Tanker none 0")).output.substr(0, 10),
            "sockets 0 ");
  EXPECT_EQ(Step(ns.In(ns.host, peer + " list")).output, "10.77.0.1 " + vh + "\n");

  Step("ip -n " + ns.client + " addr add 10.77.0.2/24 dev " + vc);
  const std::string hostOut = (std::filesystem::temp_directory_path() / ("tl" + ns.host)).string();
  // `ip netns exec` becomes the host itself, so `host` is the id of the peer that announces.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, hostOut.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const std::string hostNs = ns.host;
  const char* argv[] = {"ip",   "netns",  "exec",      hostNs.c_str(), peer.c_str(),
                        "host", "Tanker", "10.77.0.1", "30",           nullptr};
  pid_t host = 0;
  const int spawned = posix_spawnp(&host, "ip", &files, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&files);
  ASSERT_EQ(spawned, 0);

  const Result heard = Shell(ns.In(ns.client, peer + " listen 15"));
  kill(host, SIGTERM);
  int status = 0;
  waitpid(host, &status, 0);

  std::stringstream hostText;
  hostText << std::ifstream(hostOut).rdbuf();
  std::filesystem::remove(hostOut);
  ASSERT_EQ(heard.status, 0) << heard.output << "host: " << hostText.str();
  EXPECT_EQ(hostText.str().substr(0, 10), "sockets 1 ");
  std::istringstream line(heard.output);
  std::string word, name, data, ip;
  int id = -1, port = 0;
  line >> word >> id >> name >> data >> ip >> port;
  EXPECT_EQ(word, "lobby");
  EXPECT_GE(id, 0);
  EXPECT_LE(id, 9998);
  EXPECT_EQ(name, "Tanker");
  EXPECT_EQ(data, "cooperative;1/4");
  EXPECT_EQ(ip, "10.77.0.1");
  EXPECT_EQ(port, 20202);
  EXPECT_NE(hostText.str().find("id " + std::to_string(id)), std::string::npos);
}

}  // namespace lobby_netns_test
