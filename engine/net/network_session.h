#pragma once
// A network session: this peer's part in a match, as host (server plus its own client 0),
// client, or neither. One per scene (owned by its NetworkSystem), never process-wide, so a host
// and several clients can run side by side in one process.
//
// Frame contract: Receive (start of the frame) drains the transport and delivers, on the main
// thread and in arrival order, connection callbacks, spawns, variable changes, calls, named
// messages and position samples. Send (end of the frame) sends the frame's variable changes and,
// at the sync rate, position sync, then flushes. Calls and named messages are queued when made.
//
// Roles: StartHost / StartClient set the role at once (a client counts as a client while it
// connects). A lost connection, a refused or failed connect, a host that stops, or Stop, all
// return the session to None; on a client every spawned copy then goes (destroy handlers, or
// destroy). A host stop leaves its own objects in place, unspawned.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/peer_log.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/net/byte_stream.h"
#include "engine/net/transport.h"
#include "engine/net/wire.h"

namespace eng {

class Scene;
class CallBase;
class NetworkedObject;
class PositionSync;

enum class NetRole { None, Host, Client };

struct NetworkConfig {
  // Host: "" listens on every interface (the game); tests bind "127.0.0.1". Port 0 = any free.
  std::string listenAddress;
  std::uint16_t listenPort = 7777;
  std::string connectAddress = "127.0.0.1";
  std::uint16_t connectPort = 7777;
  // The most remote players a match allows; the host gets one slot more, so that one client
  // too many can still connect and be refused by the match flow.
  int maxRemoteClients = 3;
  float syncRate = 30;             // position sync packets per second
  float clockPingInterval = 1.0f;  // seconds between a client's clock pings
  TransportTimeouts timeouts;
};

class NetworkSession {
 public:
  using Clock = std::function<double()>;  // seconds, monotonic
  static constexpr std::uint64_t kServerClientId = 0;

  // `clock` defaults to the steady clock; tests may share a manual one between peers.
  explicit NetworkSession(Scene& scene, Clock clock = {});
  NetworkSession(const NetworkSession&) = delete;
  NetworkSession& operator=(const NetworkSession&) = delete;
  ~NetworkSession();

  NetworkConfig& Config() { return config_; }
  Scene& GetScene() const { return scene_; }

  // --- start and stop --------------------------------------------------------------------
  // False, with an error line, when the socket cannot be made; the role stays None.
  bool StartHost();
  bool StartClient();
  void StopHost();
  void StopClient();
  void Stop();
  // Like Stop, for a scene that is closing: no callbacks, no destroy handlers (the scene is
  // destroying every object anyway).
  void Shutdown();

  NetRole Role() const { return role_; }
  bool IsHost() const { return role_ == NetRole::Host; }
  bool IsClient() const { return role_ == NetRole::Client; }
  bool IsActive() const { return role_ != NetRole::None; }
  // Host, or a client that the host has accepted and sent everything spawned so far.
  bool IsConnected() const { return IsHost() || (IsClient() && joined_); }
  // The port the host listens on (the real one when port 0 was asked for).
  std::uint16_t ListenPort() const { return transport_.BoundPort(); }

  // --- clients ---------------------------------------------------------------------------
  std::uint64_t LocalClientId() const { return localId_; }
  std::uint64_t ServerClientId() const { return kServerClientId; }
  // Host: 0 then the remote clients in connection order. Client: the list the host last sent.
  const std::vector<std::uint64_t>& ConnectedClients() const { return clients_; }
  bool IsClientConnected(std::uint64_t id) const;
  // Host: for each remote client when its connection is accepted, and for 0 inside StartHost.
  // Client: for its own id once the host has accepted it and every object spawned so far (its
  // own player object included) has been made here.
  Event<std::uint64_t> OnClientConnected;
  // Host: when a remote client has gone. Client: for its own id when its connection ends.
  Event<std::uint64_t> OnClientDisconnected;
  // Host only: asks a remote client to leave (`reason` travels with it, one of wire's
  // kReason values); it stays listed until its disconnection is seen.
  bool DisconnectClient(std::uint64_t id, std::uint32_t reason = wire::kReasonKicked);
  // Client: why the host ended the last connection (wire's kReason values; kReasonNone when
  // it was lost or is still up).
  std::uint32_t EndReason() const { return endReason_; }
  // The host's clock in seconds (estimated on clients); local time when not connected.
  double NetworkTime() const;

  // --- networked objects -----------------------------------------------------------------
  // Host: the template copied as each client's player object (and client 0's at StartHost).
  void SetPlayerTemplate(std::string templateName) { playerTemplate_ = std::move(templateName); }
  const std::string& PlayerTemplate() const { return playerTemplate_; }
  using SpawnHandler = std::function<NetworkedObject*(Vec3 position, float rotation)>;
  using DestroyHandler = std::function<void(NetworkedObject&)>;
  // A client makes its copies of `templateName` with `spawn` and gives them back with `destroy`
  // (pools); the host calls `destroy` for objects of a client that leaves. Replaces an earlier one.
  void RegisterSpawnHandler(const std::string& templateName, SpawnHandler spawn,
                            DestroyHandler destroy);
  void UnregisterSpawnHandler(const std::string& templateName);
  // Host only. `owner` must be a connected client id. False, with a log line, otherwise.
  bool Spawn(NetworkedObject& object, std::uint64_t owner = kServerClientId);
  // Clients see a player object as the object of a player. An owner may have several; the first
  // spawned is the one PlayerObject names.
  bool SpawnAsPlayerObject(NetworkedObject& object, std::uint64_t owner);
  bool Unspawn(NetworkedObject& object);
  NetworkedObject* FindObject(std::uint64_t id) const;
  // The live object whose id has these low 32 bits (its slot), for payloads that carry only
  // 32 bits of an id; at most one live object has a given slot.
  NetworkedObject* FindObjectByLow32(std::uint32_t low) const;
  NetworkedObject* PlayerObject(std::uint64_t clientId) const;
  // Spawned objects in spawn order.
  std::vector<NetworkedObject*> SpawnedObjects() const;

  // --- named messages --------------------------------------------------------------------
  using MessageHandler = std::function<void(std::uint64_t sender, ByteReader& payload)>;
  // A later registration under the same name replaces an earlier one.
  void RegisterNamedMessage(const std::string& name, MessageHandler handler);
  void UnregisterNamedMessage(const std::string& name);
  // Reliable and ordered. Host: to a remote client; a message to its own client 0 is dropped.
  // Client: to the host (id 0) only. False when not sent.
  bool SendNamedMessage(std::uint64_t clientId, std::string_view name,
                        std::span<const std::uint8_t> payload);

  // The sender of the call or message being handled (the local id for local calls).
  std::uint64_t CurrentSender() const { return currentSender_; }

  // --- misbehaving peers -----------------------------------------------------------------
  // A message from `from` was refused: `line` is logged, limited per peer and `kind` (see
  // PeerLog). On the host a remote client that has more than kRefusalLimit messages refused
  // within kRefusalWindow seconds is disconnected, with one line naming it. Refusals by the
  // local peer are logged plainly.
  static constexpr int kRefusalLimit = 200;
  static constexpr double kRefusalWindow = 10;
  void RefusePeer(std::uint64_t from, std::string_view kind, std::string_view line,
                  LogLevel level = LogLevel::Error);
  // Lines caused by other peers (the game's handlers log theirs here too).
  PeerLog& PeerLines() { return peerLog_; }

  // --- frame -----------------------------------------------------------------------------
  void Receive();
  void Send();

  // ENet-level traffic of this peer (benchmarks).
  std::uint64_t BytesSent() const { return transport_.BytesSent(); }
  std::uint64_t BytesReceived() const { return transport_.BytesReceived(); }
  std::uint64_t DatagramsSent() const { return transport_.DatagramsSent(); }
  std::uint64_t DatagramsReceived() const { return transport_.DatagramsReceived(); }

  // --- used by the networked parts (not game code) ---------------------------------------
  using ReplyFn = std::function<void(bool success, const std::optional<NetValue>& value)>;
  void SendHostCall(CallBase& call, std::vector<NetValue> args, ReplyFn onReply);
  void SendPeersCall(CallBase& call, std::vector<NetValue> args);
  void MarkDirty(NetworkedObject& object);
  void ObjectDestroyed(NetworkedObject& object);
  std::uint64_t SwapSender(std::uint64_t sender) {
    std::swap(sender, currentSender_);
    return sender;
  }

 private:
  struct Remote {
    std::uint64_t id;
    PeerRef peer;
    double refusalWindowStart = 0;
    int refusals = 0;
    bool dropping = false;  // disconnected for misbehaving, its messages are ignored
  };
  struct SpawnHandlers {
    SpawnHandler spawn;
    DestroyHandler destroy;
  };

  // session.cpp: roles, transport events, clients, clock
  void OnTransportEvent(const TransportEvent& ev);
  void HostAccept(PeerRef peer, std::uint32_t version);
  void HostDrop(PeerRef peer);
  void ClientLost(std::uint32_t reason);
  void Dispatch(std::uint64_t from, std::uint8_t channel, std::span<const std::uint8_t> bytes);
  void Handle(std::uint64_t from, wire::Message& m);
  Remote* FindRemote(std::uint64_t id);
  Remote* FindRemote(PeerRef peer);
  std::vector<PeerRef> RemotePeers(std::uint64_t except = ~0ull) const;
  void SendReliable(PeerRef peer, const std::vector<std::uint8_t>& bytes);
  void SendReliableToAll(const std::vector<std::uint8_t>& bytes, std::uint64_t except = ~0ull);
  void BroadcastClients();
  void HandleTimePing(std::uint64_t from, const wire::TimePing& m);
  void HandleTimePong(const wire::TimePong& m);
  void SendClockPing();
  void ResetState();
  double Now() const { return clock_(); }

  // session_objects.cpp: spawns, variables, calls, named messages
  std::uint64_t AllocateId();
  void FreeId(std::uint64_t id);
  bool SpawnImpl(NetworkedObject& object, std::uint64_t owner, bool playerObject);
  wire::Spawn BuildSpawn(NetworkedObject& object) const;
  void SpawnPlayerFor(std::uint64_t clientId);
  void Forget(NetworkedObject& object);
  void RemoveCopy(NetworkedObject& object);
  void DestroyOwnedBy(std::uint64_t clientId);
  // Client copies go through RemoveCopy when `removeCopies`, else they are only forgotten.
  void ClearObjects(bool removeCopies);
  void HandleSpawn(const wire::Spawn& m);
  void HandleUnspawn(const wire::Unspawn& m);
  void HandleVars(std::uint64_t from, const wire::Vars& m);
  void HandleHostCall(std::uint64_t from, const wire::HostCall& m);
  void HandlePeersCall(const wire::PeersCall& m);
  void HandleReply(const wire::CallReply& m);
  void HandleNamed(std::uint64_t from, const wire::Named& m);
  void FlushVars();
  void FailPending();
  CallBase* FindCall(NetworkedObject& object, std::uint8_t part, std::uint8_t index) const;

  // session_sync.cpp: position sync
  void SendSync();
  void HandleSync(std::uint64_t from, const wire::Sync& m);

  Scene& scene_;
  Clock clock_;
  NetworkConfig config_;
  Transport transport_;
  NetRole role_ = NetRole::None;
  std::uint64_t localId_ = 0;
  std::uint64_t currentSender_ = 0;
  std::vector<std::uint64_t> clients_;
  // host
  std::vector<Remote> remotes_;
  std::uint64_t nextClientId_ = 1;
  std::string playerTemplate_;
  std::vector<std::uint32_t> generations_;  // per slot; slot 0 unused
  std::vector<std::uint32_t> freeSlots_;    // oldest freed first
  std::size_t freeHead_ = 0;
  // client
  PeerRef server_ = nullptr;
  bool welcomed_ = false;  // has its client id: takes messages
  bool joined_ = false;    // has every spawn so far: connected
  std::unordered_map<std::uint32_t, ReplyFn> pending_;
  std::uint32_t nextRequest_ = 1;
  double clockOffset_ = 0;  // network time - local clock
  double lastPing_ = -1e9;
  int quickPings_ = 0;
  struct ClockSample {
    double rtt;
    double offset;
  };
  std::vector<ClockSample> clockSamples_;
  double startTime_ = 0;
  // both
  std::unordered_map<std::uint64_t, Ref<NetworkedObject>> objects_;
  std::map<std::uint64_t, std::uint64_t> spawnOrder_;  // order → id
  std::uint64_t nextSpawnOrder_ = 1;
  std::unordered_map<std::uint64_t, Ref<NetworkedObject>> playerObjects_;
  std::unordered_map<std::string, SpawnHandlers> spawnHandlers_;
  std::unordered_map<std::string, MessageHandler> messageHandlers_;
  std::vector<Ref<NetworkedObject>> dirty_;
  double lastSync_ = -1e9;
  bool inCallbacks_ = false;
  PeerLog peerLog_{[this] { return Now(); }};
  std::uint32_t endReason_ = 0;
};

}  // namespace eng
