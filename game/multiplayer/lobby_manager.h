#pragma once
// LAN lobby discovery without a server. A host announces its lobby once per `updateDelay` by UDP
// from every local IPv4 address; a listener keeps the lobbies heard recently, in order of first
// arrival, and drops one not heard for longer than `lobbyResponseDuration`.
//
// Threads: a receive completion runs on the listener socket's own thread and merges into the
// lobby list under `mutex_`; the main thread ages the list in OnFrame and raises `OnLobbyUpdate`
// outside the lock. An announcement's sends run on a worker thread, one socket after the other.
// Stop (and destruction) closes the sockets and joins both threads, so no callback outlives the
// manager.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/net/net_interfaces.h"
#include "game/multiplayer/lobby_datagram.h"

namespace eng {
class UdpSocket;
}

namespace game {

using eng::LocalAddress;

class LobbyManager : public eng::Behaviour {
 public:
  enum class Mode { None = 0, Host = 1, Client = 2 };

  LobbyManager();
  ~LobbyManager() override;

  std::string lobbyData;  // host: the data field announced
  std::string lobbyName;  // host: the lobby name announced; never empty when announcing
  int lobbyPort = 0;      // host: the match networking port announced
  int port = 9999;        // discovery port: announcements are sent to it, and the listener binds it
  float updateDelay = 1;  // host: seconds between announcements, unscaled
  float lobbyResponseDuration = 1;  // listener: a lobby silent for longer is dropped
  // Raised on the main thread with the whole current list when it changed.
  eng::Event<const std::vector<Lobby>&> OnLobbyUpdate;

  // Injectable so tests never touch a real network: where announcements go, which local
  // addresses host sockets bind (null: the machine's up, non-loopback IPv4 addresses), and the
  // address the listener binds.
  std::string broadcastAddress = "255.255.255.255";
  std::function<std::vector<LocalAddress>()> interfaces;
  std::string listenAddress = "0.0.0.0";

  // Begins announcing with a new lobby id; stops whatever ran before. False (after an error
  // line, with every socket made so far closed and the mode None) when the interfaces cannot be
  // listed or a socket cannot be made or bound; the caller goes back to the menu.
  bool StartHost();
  // Begins listening. False (after an error line, mode None) when the socket cannot be bound.
  bool StartClient();
  // Ends either and joins the socket threads; the lobby list is kept.
  void Stop();

  Mode mode() const { return mode_; }
  // A copy of the current list, taken under the lock.
  std::vector<Lobby> lobbyList() const;
  int lobbyId() const { return lobbyId_; }
  // Host sockets made by the last StartHost, one per local IPv4 address, each on a free port;
  // with no IPv4 network, one on loopback that announces to the copies on this machine.
  std::size_t hostSocketCount() const { return server_.size(); }

  void OnFrame() override;
  void OnDestroy() override;

 private:
  struct Announcer;
  struct HostSocket {
    std::shared_ptr<eng::UdpSocket> socket;
    std::string address;      // the local address it is bound to, for the log
    std::string destination;  // where it announces; empty: `broadcastAddress`
  };
  void SendLobbyData();
  void ReceiveLobbyData(const std::uint8_t* bytes, std::size_t size, const std::string& from);

  Mode mode_ = Mode::None;
  mutable std::mutex mutex_;  // guards lobbyList_ and hasUpdates_
  std::vector<Lobby> lobbyList_;
  bool hasUpdates_ = false;
  // Lines about newly heard lobbies: a flood of made-up ids gets only the first few.
  static constexpr int kHeardLines = 16;
  int heardLines_ = 0;
  std::unique_ptr<eng::UdpSocket> client_;
  std::vector<HostSocket> server_;
  std::int32_t lobbyId_ = 0;
  float updateTimer_ = 0;
  std::unique_ptr<Announcer> announcer_;
};

}  // namespace game
