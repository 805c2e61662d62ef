#pragma once
// LAN lobby discovery without a server. A host announces its lobby once per `updateDelay` by UDP
// on every local IPv4 network; a listener keeps the lobbies heard recently and drops one not heard
// for longer than `lobbyResponseDuration`.
//
// Threads: the receive completion runs on the socket's own thread and merges into the lobby list
// under `mutex_`; the main thread ages the list in OnFrame and raises `OnLobbyUpdate` outside the
// lock. Announcement sends run on a worker thread one socket at a time. Stop (and destruction)
// closes the sockets and joins their threads, so no callback reaches a dead manager.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/net/net_interfaces.h"

namespace eng {
class UdpSocket;
}

namespace game {

using eng::LocalAddress;

// One lobby heard by a listener.
struct Lobby {
  std::int32_t id = 0;  // the host's lobby id, the key for de-duplication
  std::string name;
  std::string data;
  std::string ip;  // source address of the last datagram of this lobby
  int port = 0;    // the host's match networking port
  float time = 0;  // seconds since last heard
};

class LobbyManager : public eng::Behaviour {
 public:
  enum class Mode { None = 0, Host = 1, Client = 2 };

  LobbyManager();
  ~LobbyManager() override;

  std::string lobbyData;
  std::string lobbyName;
  int lobbyPort = 0;
  int port = 9999;
  float updateDelay = 1;
  float lobbyResponseDuration = 1;
  // Raised on the main thread with the whole current list when it changed.
  eng::Event<const std::vector<Lobby>&> OnLobbyUpdate;

  // Injectable so tests never touch a real network: where announcements go, which local
  // addresses host sockets bind, and the address the listener binds.
  std::string broadcastAddress = "255.255.255.255";
  std::function<std::vector<LocalAddress>()> interfaces;  // default: eng::LocalIPv4Addresses
  std::string listenAddress = "0.0.0.0";

  // Begin announcing. False (after logging and closing what was made) when a socket cannot be
  // made or bound; the caller goes back to the menu. Stops whatever ran before.
  bool StartHost();
  // Begin listening. False (after logging) when the socket cannot be made or bound.
  bool StartClient();
  // End either; the lobby list is kept.
  void Stop();

  Mode mode() const { return mode_; }
  // A copy of the current list, taken under the lock.
  std::vector<Lobby> lobbyList() const;
  int lobbyId() const { return lobbyId_; }
  // Host sockets made by the last StartHost (one per local IPv4 address).
  std::size_t hostSocketCount() const;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void SendLobbyData();
  void ReceiveLobbyData(const std::uint8_t* bytes, std::size_t size, const std::string& from);
  void ClientFrame(float dt);
  void HostFrame(float dt);

  Mode mode_ = Mode::None;
  mutable std::mutex mutex_;  // guards lobbyList_ and hasUpdates_
  std::vector<Lobby> lobbyList_;
  bool hasUpdates_ = false;
  std::unique_ptr<eng::UdpSocket> client_;
  std::vector<std::shared_ptr<eng::UdpSocket>> server_;
  std::int32_t lobbyId_ = 0;
  float updateTimer_ = 0;
  struct Announcer;
  std::unique_ptr<Announcer> announcer_;  // the worker thread of the sends
};

}  // namespace game
