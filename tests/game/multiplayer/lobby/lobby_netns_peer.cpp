// One side of the lobby discovery, run by lobby_netns_test inside a network namespace it made.
//   lobby_netns_peer list                       print the up, non-loopback IPv4 addresses
//   lobby_netns_peer host NAME ADDRESS SECONDS  announce with the real broadcast address, but
//                                               only if ADDRESS is this namespace's one address
//                                               ("none": only if there is no address at all)
//   lobby_netns_peer listen SECONDS             print the first lobby heard, exit 0; 1 if none
// The host refuses to run anywhere its address list is not exactly the one expected, so a
// mistaken run outside the namespace never broadcasts on a real network.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/net/net_interfaces.h"
#include "game/multiplayer/lobby_manager.h"

namespace {

int List() {
  std::vector<eng::LocalAddress> addresses;
  std::string error;
  if (!eng::ListLocalIPv4Addresses(addresses, &error)) {
    std::fprintf(stderr, "list failed: %s\n", error.c_str());
    return 2;
  }
  for (const auto& a : addresses)
    std::printf("%s %s\n", a.address.c_str(), a.interfaceName.c_str());
  return 0;
}

struct Peer {
  eng::Time time;
  eng::Services services;
  eng::Random random{std::random_device{}()};
  eng::Scene scene{"Peer", time, services};
  game::LobbyManager* lobby = nullptr;
  Peer() {
    services.Set(&random);
    lobby = &scene.CreateObject("Lobby").Add<game::LobbyManager>();
  }
  // Runs frames of real time until `done` or `seconds` pass.
  template <class Done>
  bool Run(double seconds, Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      scene.Frame(0.02f, false);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
};

int Host(const std::string& name, const std::string& expected, double seconds) {
  std::vector<eng::LocalAddress> addresses;
  std::string error;
  const bool listed = eng::ListLocalIPv4Addresses(addresses, &error);
  const bool inPlace = expected == "none"
                           ? addresses.empty()
                           : addresses.size() == 1 && addresses[0].address == expected;
  if (!listed || !inPlace) {
    std::fprintf(stderr, "refusing to announce: not inside the expected namespace\n");
    return 3;
  }
  Peer peer;
  peer.lobby->lobbyName = name;
  peer.lobby->lobbyData = "cooperative;1/4";
  peer.lobby->lobbyPort = 20202;
  peer.lobby->updateDelay = 0.1f;
  if (!peer.lobby->StartHost()) return 4;
  std::printf("sockets %zu id %d\n", peer.lobby->hostSocketCount(), peer.lobby->lobbyId());
  std::fflush(stdout);
  peer.Run(seconds, [] { return false; });
  peer.lobby->Stop();
  return 0;
}

int Listen(double seconds) {
  Peer peer;
  if (!peer.lobby->StartClient()) return 4;
  bool heard = peer.Run(seconds, [&] { return !peer.lobby->lobbyList().empty(); });
  if (!heard) return 1;
  const game::Lobby l = peer.lobby->lobbyList()[0];
  std::printf("lobby %d %s %s %s %d\n", l.id, l.name.c_str(), l.data.c_str(), l.ip.c_str(), l.port);
  peer.lobby->Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  eng::log::SetQuiet(true);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "list") return List();
  if (mode == "host" && argc == 5) return Host(argv[2], argv[3], std::atof(argv[4]));
  if (mode == "listen" && argc == 3) return Listen(std::atof(argv[2]));
  std::fprintf(stderr,
               "usage: lobby_netns_peer list | host NAME ADDRESS SECONDS | listen SECONDS\n");
  return 2;
}
