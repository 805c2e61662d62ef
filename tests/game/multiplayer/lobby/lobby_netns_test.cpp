// The discovery end to end with the real limited broadcast, kept inside two network namespaces
// that the test makes (joined by a veth pair) and always removes. Needs root and `ip netns`;
// skipped otherwise.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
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
#include <thread>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "game/multiplayer/lobby_manager.h"
#include "lobby_fixture.h"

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

  // With only loopback and IPv6 up there is no IPv4 network: the host announces on loopback.
  EXPECT_EQ(Step(ns.In(ns.client, peer + " list")).output, "");
  EXPECT_EQ(Step(ns.In(ns.client, peer + " host Tanker none 0")).output.substr(0, 10),
            "sockets 1 ");  // on loopback, for this machine only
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

// Runs `body` on a thread of its own inside a new network namespace with loopback up and one
// veth pair, "va" 10.78.0.1/24 and "vb" (no address), both up. The namespace belongs to the
// thread alone: commands started from it (`ip`) run there too, and it goes when the thread and
// its sockets end, so nothing can reach this machine's networks. False when it cannot be made.
bool InOwnNetworkNamespace(const std::function<void()>& body) {
  bool made = false;
  std::thread thread([&] {
    if (unshare(CLONE_NEWNET) != 0) return;
    for (const char* command :
         {"ip link set lo up", "ip link add va type veth peer name vb",
          "ip addr add 10.78.0.1/24 dev va", "ip link set va up", "ip link set vb up"})
      if (Shell(command).status != 0) return;
    made = true;
    body();
  });
  thread.join();
  return made;
}

struct Peers {
  eng::Time time;
  eng::Services services;
  eng::Random random{11};
  eng::Scene scene{"Lobby", time, services};
  Peers() {
    services.Set(&random);
    time.maxDeltaTime = 10;
  }
  game::LobbyManager& Add(const char* name) {
    auto& m = scene.CreateObject(name).Add<game::LobbyManager>();
    m.lobbyName = "Host";
    m.lobbyData = "Arena;1/4";
    m.lobbyPort = 25000;
    return m;
  }
};

// Two copies of the game on one machine with a network, as players start them: the host on
// every IPv4 address with the real broadcast, the menu on every address.
TEST(LobbyNamespaces, ACopyOnTheSameMachineIsFoundInEitherStartOrder) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a network namespace";
  const bool made = InOwnNetworkNamespace([] {
    for (bool listenerFirst : {true, false}) {
      SCOPED_TRACE(listenerFirst ? "listener first" : "host first");
      Peers peers;
      game::LobbyManager& listener = peers.Add("Listener");
      game::LobbyManager& host = peers.Add("Host");
      if (listenerFirst) {
        ASSERT_TRUE(listener.StartClient());
      }
      ASSERT_TRUE(host.StartHost());
      ASSERT_EQ(host.hostSocketCount(), 1u);
      if (!listenerFirst) {
        ASSERT_TRUE(listener.StartClient());
      }
      peers.scene.Frame(1.01f, false);
      ASSERT_TRUE(lobby_fixture::WaitFor([&] {
        peers.scene.Frame(0, false);
        return !listener.lobbyList().empty();
      }));
      EXPECT_EQ(listener.lobbyList()[0].id, host.lobbyId());
      EXPECT_EQ(listener.lobbyList()[0].ip, "10.78.0.1");
    }
  });
  if (!made) GTEST_SKIP() << "network namespaces are not available here";
}

// The first address's sends always fail (a loopback source cannot reach the veth network's
// broadcast address); the second still announces period after period, and the failure is one
// line.
TEST(LobbyNamespaces, OneFailingSocketDoesNotSilenceTheOthers) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a network namespace";
  const bool made = InOwnNetworkNamespace([] {
    eng::LogCapture log;
    Peers peers;
    lobby_fixture::Receiver receiver("0.0.0.0", 9999);
    ASSERT_TRUE(receiver.ok) << receiver.error;
    game::LobbyManager& host = peers.Add("Host");
    host.interfaces = [] {
      return std::vector<eng::LocalAddress>{{"127.0.0.2", "lo"}, {"10.78.0.1", "va"}};
    };
    host.broadcastAddress = "10.78.0.255";
    ASSERT_TRUE(host.StartHost());
    // A period that ends while the last sends are still going is skipped (the announcer may not
    // yet be free when the datagram is heard), so each period is framed until it is heard.
    for (std::size_t period = 1; period <= 3; ++period) {
      ASSERT_TRUE(lobby_fixture::WaitFor([&] {
        if (receiver.Count() < period) peers.scene.Frame(1.01f, false);
        return receiver.Count() >= period;
      }));
    }
    host.Stop();
    for (const auto& heard : receiver.Heard()) EXPECT_EQ(heard.from, "10.78.0.1");
    int failures = 0;
    for (const auto& line : log.Lines())
      if (line.level == eng::LogLevel::Error) {
        EXPECT_NE(line.text.find("Can't send lobby data from 127.0.0.2"), std::string::npos)
            << line.text;
        ++failures;
      }
    EXPECT_EQ(failures, 1);
  });
  if (!made) GTEST_SKIP() << "network namespaces are not available here";
}

}  // namespace lobby_netns_test
