// Roles, the transport's events, the client list and the network clock.
//
// Handshake: a client connects with the protocol version as ENet's connect data; the host
// refuses another version, otherwise it gives the next client id and sends, in this order on the
// reliable channel, Welcome, the client list (to everyone), every spawn so far, the new player
// object's spawn (to everyone) and Joined; then it raises OnClientConnected. The client takes
// messages from Welcome on, and counts as connected (and raises its callback) at Joined.
//
// Clock: the host's network time is its own clock since StartHost. A client pings the host
// (a few times at once, then every clockPingInterval) and keeps, of its last samples, the offset
// measured with the shortest round trip, which on loopback is exact to well under a millisecond.
#include "engine/net/network_session.h"

#include <algorithm>
#include <chrono>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/net/networked_object.h"

namespace eng {

namespace {

// steady_clock does not jump when the system time is changed, so intervals stay right. Its epoch
// is arbitrary, which is why peers work with an offset and never compare raw values.
double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Tells which channel a kind has to arrive on; Dispatch refuses a mismatch. The three exceptions
// go stale quickly, so a lost one is not worth resending.
bool ReliableKind(wire::Kind k) {
  return k != wire::Kind::Sync && k != wire::Kind::TimePing && k != wire::Kind::TimePong;
}

constexpr std::size_t kClockSamples = 8;
// The first pings go out one per Send call once joined, which gives the clock several samples
// within a few frames.
constexpr int kQuickPings = 4;

}  // namespace

NetworkSession::NetworkSession(Scene& scene, Clock clock)
    : scene_(scene), clock_(clock ? std::move(clock) : Clock(SteadySeconds)) {
  // Gives NetworkTime a zero point before any session has started.
  startTime_ = Now();
}

// Quietly: the scene and the game's handlers may already be going.
NetworkSession::~NetworkSession() {
  Shutdown();
}

// Ends a running session first and takes the host role only once the port is open, so a failed
// Listen leaves the session stopped.
bool NetworkSession::StartHost() {
  Stop();
  const std::size_t slots = static_cast<std::size_t>(std::max(0, config_.maxRemoteClients)) + 1;
  if (!transport_.Listen(config_.listenAddress, config_.listenPort, slots, config_.timeouts))
    return false;
  ResetState();
  role_ = NetRole::Host;
  localId_ = kServerClientId;
  currentSender_ = localId_;
  clients_ = {kServerClientId};
  // Network time starts again at zero with each hosting.
  startTime_ = Now();
  log::Info("Network: hosting on port " + std::to_string(ListenPort()));
  // The role and id are set before this spawn, and the spawn comes before the event, so handlers
  // run with the host's own player already requested.
  if (!playerTemplate_.empty()) SpawnPlayerFor(kServerClientId);
  OnClientConnected.Raise(kServerClientId);
  return true;
}

// True means only that the attempt has begun. The client counts as connected when Joined arrives,
// and an attempt that fails later ends in ClientLost.
bool NetworkSession::StartClient() {
  Stop();
  // Cleared here and not in ResetState, so the reason for a lost connection stays readable after
  // Stop, until the next attempt.
  endReason_ = wire::kReasonNone;
  if (!transport_.Connect(config_.connectAddress, config_.connectPort, wire::kProtocolVersion,
                          config_.timeouts))
    return false;
  ResetState();
  role_ = NetRole::Client;
  log::Info("Network: connecting to " + config_.connectAddress + ":" +
            std::to_string(config_.connectPort));
  return true;
}

void NetworkSession::StopHost() {
  if (IsHost()) Stop();
}

void NetworkSession::StopClient() {
  if (IsClient()) Stop();
}

// Ends either role. The role, joined flag and id are saved first because the steps below wipe
// them. The event comes last, so its handlers see a session that is already stopped, and only a
// client that had joined raises it.
void NetworkSession::Stop() {
  if (role_ == NetRole::None) {
    transport_.Close(wire::kReasonStopped);
    return;
  }
  const NetRole was = role_;
  const bool wasJoined = joined_;
  const std::uint64_t id = localId_;
  transport_.Close(wire::kReasonStopped);
  role_ = NetRole::None;
  FailPending();
  ClearObjects(was == NetRole::Client);
  ResetState();
  if (was == NetRole::Client && wasJoined) OnClientDisconnected.Raise(id);
}

// Runs the teardown whatever the role is, but raises no OnClientDisconnected, unlike Stop.
void NetworkSession::Shutdown() {
  transport_.Close(wire::kReasonStopped);
  role_ = NetRole::None;
  FailPending();
  ClearObjects(false);
  ResetState();
}

// Leaves role_, startTime_ and endReason_ alone; the callers manage those.
void NetworkSession::ResetState() {
  localId_ = 0;
  currentSender_ = 0;
  clients_.clear();
  remotes_.clear();
  nextClientId_ = 1;
  server_ = nullptr;
  welcomed_ = false;
  joined_ = false;
  clockOffset_ = 0;
  clockSamples_.clear();
  // Far in the past, so an interval measured from it has already run out.
  lastPing_ = -1e9;
  quickPings_ = 0;
  lastSync_ = -1e9;
  dirty_.clear();
}

bool NetworkSession::IsClientConnected(std::uint64_t id) const {
  return std::find(clients_.begin(), clients_.end(), id) != clients_.end();
}

// Only asks the transport to disconnect. The client stays in the lists until HostDrop handles the
// Disconnect event. False for an unknown id.
bool NetworkSession::DisconnectClient(std::uint64_t id, std::uint32_t reason) {
  if (!IsHost()) {
    log::Error("Network: only the host disconnects clients");
    return false;
  }
  Remote* r = FindRemote(id);
  if (!r) return false;
  transport_.Disconnect(r->peer, reason);
  return true;
}

// A client adds the measured offset to its own clock. Before Welcome, or with no role, this is
// local time since construction or the last StartHost.
double NetworkSession::NetworkTime() const {
  if (IsHost()) return Now() - startTime_;
  if (IsClient() && welcomed_) return Now() + clockOffset_;
  return Now() - startTime_;
}

// The pointer goes into the remotes_ vector, so it is invalid once an entry is added or removed.
NetworkSession::Remote* NetworkSession::FindRemote(std::uint64_t id) {
  for (auto& r : remotes_)
    if (r.id == id) return &r;
  return nullptr;
}

NetworkSession::Remote* NetworkSession::FindRemote(PeerRef peer) {
  for (auto& r : remotes_)
    if (r.peer == peer) return &r;
  return nullptr;
}

std::vector<PeerRef> NetworkSession::RemotePeers(std::uint64_t except) const {
  std::vector<PeerRef> out;
  for (const auto& r : remotes_)
    if (r.id != except) out.push_back(r.peer);
  return out;
}

void NetworkSession::SendReliable(PeerRef peer, const std::vector<std::uint8_t>& bytes) {
  transport_.Send(peer, wire::kChannelReliable, bytes, true);
}

void NetworkSession::SendReliableToAll(const std::vector<std::uint8_t>& bytes,
                                       std::uint64_t except) {
  transport_.SendToMany(RemotePeers(except), wire::kChannelReliable, bytes, true);
}

// Sends the whole list rather than a change; the receiver replaces its copy.
void NetworkSession::BroadcastClients() {
  SendReliableToAll(wire::Encode(wire::Clients{clients_}));
}

// --- frame ---------------------------------------------------------------------------------

void NetworkSession::Receive() {
  if (!transport_.IsOpen()) return;
  // Handlers of incoming messages run inside this call, through OnTransportEvent.
  transport_.Service([this](const TransportEvent& ev) { OnTransportEvent(ev); });
  peerLog_.Tick();
}

// Logs something refused and, on the host, counts it against the client that sent it. Lines about
// the local peer go straight to the log and are not counted.
void NetworkSession::RefusePeer(std::uint64_t from, std::string_view kind, std::string_view line,
                                LogLevel level) {
  if (from == localId_) {
    if (level == LogLevel::Error)
      log::Error(line);
    else
      log::Info(line);
    return;
  }
  peerLog_.Write(level, from, kind, line);
  if (!IsHost()) return;
  Remote* r = FindRemote(from);
  if (!r || r->dropping) return;
  const double now = Now();
  // The window is fixed, not sliding: it opens at a refusal, and the first refusal after it has
  // run out opens a new one with the count back at zero.
  if (r->refusals == 0 || now - r->refusalWindowStart > kRefusalWindow) {
    r->refusalWindowStart = now;
    r->refusals = 0;
  }
  // With a limit of 3, for example, three refusals in a window are only logged and the fourth
  // disconnects.
  if (++r->refusals <= kRefusalLimit) return;
  // From here until HostDrop, OnTransportEvent ignores this client's messages, and further
  // refusals return early instead of disconnecting it again.
  r->dropping = true;
  log::Error("Network: disconnected client " + std::to_string(from) + " after more than " +
             std::to_string(kRefusalLimit) + " refused messages in " +
             std::to_string(static_cast<int>(kRefusalWindow)) + " s");
  transport_.Disconnect(r->peer, wire::kReasonKicked);
}

// Run after the frame's changes. Variables, the clock ping and position sync are handed over
// first, and Flush comes last so that they leave in this frame.
void NetworkSession::Send() {
  if (!IsActive()) return;
  FlushVars();
  if (IsClient() && joined_) SendClockPing();
  SendSync();
  transport_.Flush();
}

void NetworkSession::OnTransportEvent(const TransportEvent& ev) {
  if (IsHost()) {
    switch (ev.type) {
      case TransportEvent::Type::Connect:
        HostAccept(ev.peer, ev.data);
        break;
      case TransportEvent::Type::Disconnect:
        HostDrop(ev.peer);
        break;
      case TransportEvent::Type::Receive:
        // A peer that HostAccept refused has no Remote, so whatever it sends is ignored.
        if (Remote* r = FindRemote(ev.peer); r && !r->dropping)
          Dispatch(r->id, ev.channel, ev.bytes);
        break;
    }
    return;
  }
  if (!IsClient()) return;
  switch (ev.type) {
    case TransportEvent::Type::Connect:
      // Connected at transport level only; Welcome and Joined are still to come.
      server_ = ev.peer;
      break;
    case TransportEvent::Type::Disconnect:
      ClientLost(ev.data);
      break;
    case TransportEvent::Type::Receive:
      if (ev.peer == server_) Dispatch(kServerClientId, ev.channel, ev.bytes);
      break;
  }
}

// Takes in a new peer or refuses it. A refused peer never enters remotes_, so its later Disconnect
// event does nothing in HostDrop.
void NetworkSession::HostAccept(PeerRef peer, std::uint32_t version) {
  if (version != wire::kProtocolVersion) {
    log::Error("Network: refused a peer with protocol version " + std::to_string(version));
    transport_.Disconnect(peer, wire::kReasonVersion);
    return;
  }
  // Slots beyond the players serve handshakes in progress, not players.
  if (remotes_.size() >= static_cast<std::size_t>(std::max(0, config_.maxRemoteClients)) + 1) {
    log::Info("Network: refused a connection, every place is taken");
    transport_.Disconnect(peer, wire::kReasonFull);
    return;
  }
  // Ids count up and are not reused during one hosting, so a leftover id cannot come to mean a
  // newer client.
  const std::uint64_t id = nextClientId_++;
  remotes_.push_back({id, peer});
  clients_.push_back(id);
  log::Info("Network: client " + std::to_string(id) + " connected");
  // Has to be first, since a client drops everything that arrives before Welcome.
  SendReliable(peer, wire::Encode(wire::Welcome{id, NetworkTime()}));
  BroadcastClients();
  // Follows spawnOrder_ so that a late joiner receives the objects in the order the host spawned
  // them; entries without a live object are skipped.
  for (const auto& [order, objectId] : spawnOrder_) {
    auto it = objects_.find(objectId);
    if (it == objects_.end() || !it->second) continue;
    SendReliable(peer, wire::Encode(BuildSpawn(*it->second)));
  }
  if (!playerTemplate_.empty()) SpawnPlayerFor(id);
  // Last on the ordered channel, so the client raises its connected event after it has received
  // the world.
  SendReliable(peer, wire::Encode(wire::Joined{}));
  OnClientConnected.Raise(id);
}

void NetworkSession::HostDrop(PeerRef peer) {
  Remote* r = FindRemote(peer);
  if (!r) return;  // a refused peer
  const std::uint64_t id = r->id;
  // r dangles after this, hence the copied id. Removing the client before the broadcast below
  // keeps that from being sent to the departed peer.
  remotes_.erase(remotes_.begin() + (r - remotes_.data()));
  std::erase(clients_, id);
  log::Info("Network: client " + std::to_string(id) + " disconnected");
  peerLog_.Forget(id);
  DestroyOwnedBy(id);
  BroadcastClients();
  OnClientDisconnected.Raise(id);
}

// Known reasons are tested before joined_, so a refusal during the handshake gets its own message
// instead of the general connection error.
void NetworkSession::ClientLost(std::uint32_t reason) {
  if (reason == wire::kReasonVersion)
    log::Error("Network: the host refused this game's protocol version");
  else if (reason == wire::kReasonKicked)
    log::Info("Network: the host closed this client's connection");
  else if (reason == wire::kReasonFull)
    log::Info("Network: the host is full");
  else if (reason == wire::kReasonPlaying)
    log::Info("Network: the host is playing a game; join at its next lobby");
  else if (!joined_)
    log::Error("Network: could not connect to " + config_.connectAddress + ":" +
               std::to_string(config_.connectPort));
  else
    log::Info("Network: connection to the host ended");
  server_ = nullptr;  // the peer is gone; Stop must not disconnect it again
  // Set before Stop, so an OnClientDisconnected handler can already read it.
  endReason_ = reason;
  Stop();
}

// Checks a message in steps before it acts: it must decode, be on the right channel, and on a
// client not come ahead of Welcome. Only then does it reach Handle.
void NetworkSession::Dispatch(std::uint64_t from, std::uint8_t channel,
                              std::span<const std::uint8_t> bytes) {
  wire::Message m;
  std::string error;
  if (!wire::Decode(bytes, m, error)) {
    RefusePeer(from, "malformed",
               "Network: dropped a message from client " + std::to_string(from) + " (" +
                   CleanText(error, 120) + ", " + std::to_string(bytes.size()) + " bytes)");
    return;
  }
  const auto kind = static_cast<wire::Kind>(bytes[0]);
  // Works both ways: a Vars message on the sync channel is refused, and so is a TimePing on the
  // reliable one.
  if (ReliableKind(kind) != (channel == wire::kChannelReliable)) {
    RefusePeer(
        from, "wrong channel",
        "Network: dropped a message on the wrong channel from client " + std::to_string(from));
    return;
  }
  // Dropped without a refusal, because it is a matter of timing and not a malformed message.
  if (IsClient() && !welcomed_ && kind != wire::Kind::Welcome) return;
  const std::uint64_t previous = SwapSender(from);
  Handle(from, m);
  SwapSender(previous);
}

// Routes each message type to its handler after checking that this role may receive it. Vars,
// Named and Sync are accepted by both roles and carry `from`, so their handlers know the sender.
void NetworkSession::Handle(std::uint64_t from, wire::Message& m) {
  const bool host = IsHost();
  auto refuse = [this, from](const char* what) {
    RefusePeer(from, what,
               std::string("Network: dropped ") + what + " from client " + std::to_string(from));
  };
  std::visit(
      [&](auto& msg) {
        using T = std::decay_t<decltype(msg)>;
        if constexpr (std::is_same_v<T, wire::Welcome>) {
          if (host || welcomed_) return refuse("an unexpected welcome");
          welcomed_ = true;
          localId_ = msg.clientId;
          currentSender_ = localId_;
          // A first estimate that ignores the travel time, so the client's network time lags by
          // the one-way delay until the first TimePong is processed.
          clockOffset_ = msg.hostTime - Now();
        } else if constexpr (std::is_same_v<T, wire::Joined>) {
          // A second Joined is refused, so OnClientConnected is raised once per connection.
          if (host || joined_) return refuse("an unexpected join");
          joined_ = true;
          log::Info("Network: connected as client " + std::to_string(localId_));
          OnClientConnected.Raise(localId_);
        } else if constexpr (std::is_same_v<T, wire::Clients>) {
          if (host) return refuse("a client list");
          clients_ = msg.ids;
        } else if constexpr (std::is_same_v<T, wire::Spawn>) {
          if (host) return refuse("a spawn");
          HandleSpawn(msg);
        } else if constexpr (std::is_same_v<T, wire::Unspawn>) {
          if (host) return refuse("an unspawn");
          HandleUnspawn(msg);
        } else if constexpr (std::is_same_v<T, wire::Vars>) {
          HandleVars(from, msg);
        } else if constexpr (std::is_same_v<T, wire::HostCall>) {
          if (!host) return refuse("a host call");
          HandleHostCall(from, msg);
        } else if constexpr (std::is_same_v<T, wire::PeersCall>) {
          if (host) return refuse("an all-peers call");
          HandlePeersCall(msg);
        } else if constexpr (std::is_same_v<T, wire::CallReply>) {
          if (host) return refuse("a call reply");
          HandleReply(msg);
        } else if constexpr (std::is_same_v<T, wire::Named>) {
          HandleNamed(from, msg);
        } else if constexpr (std::is_same_v<T, wire::Sync>) {
          HandleSync(from, msg);
        } else if constexpr (std::is_same_v<T, wire::TimePing>) {
          if (!host) return refuse("a clock ping");
          HandleTimePing(from, msg);
        } else if constexpr (std::is_same_v<T, wire::TimePong>) {
          if (host) return refuse("a clock reply");
          HandleTimePong(msg);
        }
      },
      m);
}

// --- clock ---------------------------------------------------------------------------------

void NetworkSession::SendClockPing() {
  const double now = Now();
  const bool quick = quickPings_ < kQuickPings;
  if (!quick && now - lastPing_ < config_.clockPingInterval) return;
  ++quickPings_;
  lastPing_ = now;
  // Unreliable on purpose: a lost ping costs one sample, while a resent one would measure a
  // falsely long round trip.
  transport_.Send(server_, wire::kChannelSync, wire::Encode(wire::TimePing{now}), false);
}

// Echoes the client's own time, so the client can compute the round trip without remembering its
// pings.
void NetworkSession::HandleTimePing(std::uint64_t from, const wire::TimePing& m) {
  if (Remote* r = FindRemote(from))
    transport_.Send(r->peer, wire::kChannelSync,
                    wire::Encode(wire::TimePong{m.clientTime, NetworkTime()}), false);
}

void NetworkSession::HandleTimePong(const wire::TimePong& m) {
  const double now = Now();
  const double rtt = now - m.clientTime;
  if (rtt < 0 || rtt > 10) return;  // not one of ours
  // Assumes the reply took half the round trip. Sent at 100.00 and back at 100.04 with host time
  // 40.02, rtt is 0.04 and the offset is 40.02 + 0.02 - 100.04 = -60.00.
  clockSamples_.push_back({rtt, m.hostTime + rtt * 0.5 - now});
  // Drops the oldest sample, so an old short round trip does not hold the offset forever while the
  // clocks drift.
  if (clockSamples_.size() > kClockSamples) clockSamples_.erase(clockSamples_.begin());
  // The error of the halved trip is at most rtt / 2, so the shortest trip gives the tightest
  // offset: of 0.040, 0.012 and 0.030, the sample with 0.012 is used. The list is never empty
  // here, as a sample was just added.
  const auto best = std::min_element(clockSamples_.begin(), clockSamples_.end(),
                                     [](const auto& a, const auto& b) { return a.rtt < b.rtt; });
  clockOffset_ = best->offset;
}

}  // namespace eng
