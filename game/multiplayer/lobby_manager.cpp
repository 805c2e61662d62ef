#include "game/multiplayer/lobby_manager.h"

#include <algorithm>
#include <condition_variable>
#include <random>
#include <set>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/peer_log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/net/udp_socket.h"

namespace game {

namespace {
constexpr const char* kLoopbackAddress = "127.0.0.1";
constexpr const char* kLoopbackBroadcast = "127.255.255.255";
}  // namespace

// The worker thread of the announcements. One announcement at a time: a period that comes
// while the last one is still sending is skipped. It shares with the main thread only the
// payload (made before posting, never changed) and the sockets, which Stop may close under it.
struct LobbyManager::Announcer {
  Announcer() : thread([this] { Run(); }) {}
  ~Announcer() {
    {
      std::lock_guard lock(mutex);
      quit = true;
    }
    wake.notify_all();
    thread.join();
  }

  bool Post(std::string payloadBytes, std::vector<HostSocket> to, std::string destination,
            int destinationPort) {
    {
      std::lock_guard lock(mutex);
      if (busy) return false;
      busy = true;
      payload = std::move(payloadBytes);
      sockets = std::move(to);
      address = std::move(destination);
      port = destinationPort;
    }
    wake.notify_all();
    return true;
  }

  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return quit || busy; });
      if (quit) return;
      lock.unlock();
      // One socket that fails (its network went away, say) must not silence the others, and an
      // address that keeps failing is reported once, not every period.
      for (const HostSocket& s : sockets) {
        std::string error;
        const std::string& to = s.destination.empty() ? address : s.destination;
        const bool sent = s.socket->SendTo(payload.data(), payload.size(), to, port, &error);
        if (sent) {
          failing.erase(s.socket.get());
        } else if (failing.insert(s.socket.get()).second) {
          eng::log::Error("Can't send lobby data from " + s.address + ": " + error);
        }
      }
      lock.lock();
      sockets.clear();
      busy = false;
    }
  }

  std::mutex mutex;
  std::condition_variable wake;
  bool quit = false;
  bool busy = false;
  std::string payload;
  std::vector<HostSocket> sockets;
  std::string address;
  int port = 0;
  std::set<const eng::UdpSocket*> failing;  // sockets whose last send failed; worker thread only
  std::thread thread;                       // last: starts after the fields above exist
};

LobbyManager::LobbyManager() = default;

LobbyManager::~LobbyManager() {
  Stop();
}

void LobbyManager::OnDestroy() {
  Stop();
}

bool LobbyManager::StartHost() {
  Stop();
  mode_ = Mode::Host;
  if (auto* random = GetScene().Service<eng::Random>()) {
    lobbyId_ = random->Range(0, 9999);
  } else {
    std::random_device device;
    lobbyId_ = std::uniform_int_distribution<int>(0, 9998)(device);
  }
  std::vector<LocalAddress> addresses;
  if (interfaces) {
    addresses = interfaces();
  } else if (std::string error; !eng::ListLocalIPv4Addresses(addresses, &error)) {
    eng::log::Error("Can't list network interfaces: " + error);
    mode_ = Mode::None;
    return false;
  }

  eng::UdpSocket::Options options;
  options.doNotRoute = true;  // each socket speaks only on the network of its own address
  std::vector<HostSocket> sockets;
  std::string announced;
  for (const LocalAddress& a : addresses) {
    auto socket = std::make_shared<eng::UdpSocket>();
    std::string error;
    // Any free port, never the discovery port itself: a host socket bound there would take the
    // announcements meant for a listener on the same machine (the more specific binding wins).
    if (!socket->Open(a.address, 0, options, &error)) {
      // Sockets made so far close as `sockets` goes out of scope.
      eng::log::Error("Can't open lobby socket on " + a.address + ": " + error);
      mode_ = Mode::None;
      return false;
    }
    sockets.push_back({std::move(socket), a.address, {}});
    announced += (announced.empty() ? "" : ", ") + a.address + " (" + a.interfaceName + ")";
  }
  if (sockets.empty()) {
    // No network to announce on: copies of the game on this machine still find this one. The
    // loopback network's broadcast address reaches every listener here, and nothing else.
    auto socket = std::make_shared<eng::UdpSocket>();
    eng::UdpSocket::Options local;
    if (std::string error; socket->Open(kLoopbackAddress, 0, local, &error)) {
      sockets.push_back({std::move(socket), kLoopbackAddress, kLoopbackBroadcast});
      announced = std::string(kLoopbackAddress) + " (this machine only)";
    } else {
      eng::log::Error("Can't open lobby socket on " + std::string(kLoopbackAddress) + ": " + error);
    }
  }
  server_ = std::move(sockets);
  // One line: where others can hear this game.
  if (!announced.empty()) eng::log::Info("Lobby: announced on " + announced);
  announcer_ = std::make_unique<Announcer>();
  return true;
}

bool LobbyManager::StartClient() {
  Stop();
  mode_ = Mode::Client;
  auto socket = std::make_unique<eng::UdpSocket>();
  std::string error;
  if (!socket->Open(listenAddress, port, eng::UdpSocket::Options{}, &error)) {
    eng::log::Error("Can't open lobby listener on " + listenAddress + ":" + std::to_string(port) +
                    ": " + error);
    mode_ = Mode::None;
    return false;
  }
  client_ = std::move(socket);
  client_->StartReceive([this](const std::uint8_t* bytes, std::size_t size, const std::string& from,
                               int) { ReceiveLobbyData(bytes, size, from); },
                        [](const std::string& message) {
                          // Listening has ended; the lobbies heard expire from the list.
                          eng::log::Error("Lobby receive failed: " + message);
                        });
  return true;
}

void LobbyManager::Stop() {
  // Close first: a send in flight then fails at once instead of keeping the join waiting.
  for (auto& s : server_) s.socket->Close();
  announcer_.reset();
  server_.clear();
  if (client_) client_->Close();  // joins the receive thread: no merge after this
  client_.reset();
  mode_ = Mode::None;
}

std::vector<Lobby> LobbyManager::lobbyList() const {
  std::lock_guard lock(mutex_);
  return lobbyList_;
}

void LobbyManager::OnFrame() {
  const float dt = GetScene().GetTime().unscaledDeltaTime;
  if (mode_ == Mode::Client) {
    std::vector<Lobby> changed;
    {
      std::lock_guard lock(mutex_);
      const bool removed = AgeLobbies(lobbyList_, dt, lobbyResponseDuration);
      if (!removed && !hasUpdates_) return;
      hasUpdates_ = false;
      changed = lobbyList_;
    }
    OnLobbyUpdate.Raise(changed);  // outside the lock: handlers may read lobbyList()
  } else if (mode_ == Mode::Host) {
    updateTimer_ += dt;
    if (updateTimer_ > updateDelay) {
      SendLobbyData();
      updateTimer_ = 0;
    }
  }
}

void LobbyManager::SendLobbyData() {
  if (lobbyName.empty()) {
    eng::log::Error("Lobby name shouldn't be empty");
    return;
  }
  if (!announcer_ || server_.empty()) return;
  announcer_->Post(FormatLobbyDatagram(lobbyId_, lobbyPort, lobbyName, lobbyData), server_,
                   broadcastAddress, port);
}

void LobbyManager::ReceiveLobbyData(const std::uint8_t* bytes, std::size_t size,
                                    const std::string& from) {
  const auto heard =
      ParseLobbyDatagram(std::string_view(reinterpret_cast<const char*>(bytes), size));
  if (!heard) return;  // malformed: ignored without a line, so junk cannot flood the log
  std::lock_guard lock(mutex_);
  // One line when a lobby first appears, not one per datagram: announcements repeat every
  // second and anyone on the network can send them.
  const bool known = std::any_of(lobbyList_.begin(), lobbyList_.end(),
                                 [&](const auto& l) { return l.id == heard->id; });
  if (MergeLobby(lobbyList_, *heard, from)) hasUpdates_ = true;
  if (!known && heardLines_ < kHeardLines) {
    ++heardLines_;
    eng::log::Info("Lobby: heard \"" + eng::CleanText(heard->name) + "\" at " +
                   eng::CleanText(from) + ":" + std::to_string(heard->port));
  }
}

}  // namespace game
