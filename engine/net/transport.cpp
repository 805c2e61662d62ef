/*
 * Runs one ENet host, either listening for many peers or connected to one server, and turns ENet's
 * events into TransportEvents for a callback. Listen and Connect first close whatever was open,
 * then create the host, set its limits and zero the traffic totals. Service does the recurring
 * work: it sweeps stalled handshakes, then drains events. Sends only queue, and the bytes leave on
 * a later Service or Flush. A null host_ means closed; methods that use it check it first, so a
 * callback may call Close.
 */
#include "engine/net/transport.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>

#include "engine/core/log.h"
#include "engine/net/wire.h"

namespace eng {

namespace {

// ENet's global set-up does nothing on Unix but must precede every use; it is done once per
// process and never undone, so sessions can come and go in any order.
bool InitialiseEnet() {
  // The outcome stays in a static, so a failed start is not retried: later calls return false and
  // log again.
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = enet_initialize() == 0; });
  if (!ok) log::Error("Network: ENet could not be initialised");
  return ok;
}

// Fills only the host part; both callers set the port afterwards. A literal IP is tried first, so
// the name lookup, which can block, runs only for other text.
bool ResolveAddress(const std::string& text, ENetAddress& address) {
  if (text.empty()) {
    address.host = ENET_HOST_ANY;
    return true;
  }
  if (enet_address_set_host_ip(&address, text.c_str()) == 0) return true;
  return enet_address_set_host(&address, text.c_str()) == 0;
}

// Monotonic, so a change of the system time cannot expire or prolong a handshake.
double TransportClock() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// CONNECTION_SUCCEEDED still counts as handshaking because ENet has not yet handed out the Connect
// event.
bool Handshaking(const ENetPeer& p) {
  switch (p.state) {
    case ENET_PEER_STATE_CONNECTING:
    case ENET_PEER_STATE_ACKNOWLEDGING_CONNECT:
    case ENET_PEER_STATE_CONNECTION_PENDING:
    case ENET_PEER_STATE_CONNECTION_SUCCEEDED:
      return true;
    default:
      return false;
  }
}

void SetLimits(ENetHost* host) {
  host->maximumPacketSize = wire::kMaxPacketSize;
  host->maximumWaitingData = wire::kMaxWaitingData;
}

}  // namespace

Transport::Transport() = default;

Transport::~Transport() {
  Close(wire::kReasonStopped);
}

bool Transport::Listen(const std::string& address, std::uint16_t port, std::size_t peerSlots,
                       const TransportTimeouts& timeouts) {
  Close(wire::kReasonStopped);
  if (!InitialiseEnet()) return false;
  ENetAddress addr{};
  if (!ResolveAddress(address, addr)) {
    log::Error("Network: cannot resolve listen address " + address);
    return false;
  }
  addr.port = port;
  // ENet keeps player and pending slots in one array: peerSlots 4 gives 4 + 32 = 36. The two zeros
  // leave the bandwidth unlimited.
  host_ = enet_host_create(&addr, peerSlots + kPendingSlots, wire::kChannelCount, 0, 0);
  if (!host_) {
    log::Error("Network: cannot listen on port " + std::to_string(port));
    return false;
  }
  SetLimits(host_);
  listening_ = true;
  // Runs parallel to host_->peers, one start time per slot, hence sized from the host and not from
  // peerSlots.
  pendingSince_.assign(host_->peerCount, 0);
  pendingDropped_ = 0;
  pendingReported_ = TransportClock();
  timeouts_ = timeouts;
  sent_ = received_ = datagramsSent_ = datagramsReceived_ = 0;
  return true;
}

bool Transport::Connect(const std::string& address, std::uint16_t port, std::uint32_t connectData,
                        const TransportTimeouts& timeouts) {
  Close(wire::kReasonStopped);
  if (!InitialiseEnet()) return false;
  ENetAddress addr{};
  // An empty address would resolve to ENET_HOST_ANY, which is a place to listen, not a
  // destination.
  if (address.empty() || !ResolveAddress(address, addr)) {
    log::Error("Network: cannot resolve address " + address);
    return false;
  }
  addr.port = port;
  host_ = enet_host_create(nullptr, 1, wire::kChannelCount, 0, 0);
  if (!host_) {
    log::Error("Network: cannot create the client socket");
    return false;
  }
  SetLimits(host_);
  listening_ = false;
  timeouts_ = timeouts;
  sent_ = received_ = datagramsSent_ = datagramsReceived_ = 0;
  ENetPeer* peer = enet_host_connect(host_, &addr, wire::kChannelCount, connectData);
  if (!peer) {
    log::Error("Network: cannot start connecting to " + address);
    Close(wire::kReasonStopped);
    return false;
  }
  // Set before any answer arrives, so an unanswered connect also gives up after about
  // timeoutMaxMs.
  ApplyTimeouts(peer);
  return true;
}

// Order matters: the disconnects must be flushed and the counters collected while the host still
// exists. No events follow for these peers, and their PeerRefs dangle afterwards. The traffic
// totals stay readable until the next Listen or Connect resets them.
void Transport::Close(std::uint32_t reason) {
  if (!host_) return;
  for (std::size_t i = 0; i < host_->peerCount; ++i) {
    ENetPeer* p = &host_->peers[i];
    if (p->state != ENET_PEER_STATE_DISCONNECTED) enet_peer_disconnect_now(p, reason);
  }
  enet_host_flush(host_);
  Collect();
  enet_host_destroy(host_);
  host_ = nullptr;
  listening_ = false;
  pendingSince_.clear();
}

// Scans the peer array because ENet raises no event for an incoming handshake until it completes.
// The first pass stamps new handshakes and drops overdue ones; the second thins crowded addresses.
// enet_peer_reset frees a slot without an event or a notice to the other side.
void Transport::SweepPending() {
  if (!host_ || !listening_) return;
  const double now = TransportClock();
  // Per address, the handshakes in progress, oldest first once sorted.
  std::map<std::uint32_t, std::vector<std::pair<double, ENetPeer*>>> perAddress;
  for (std::size_t i = 0; i < host_->peerCount && i < pendingSince_.size(); ++i) {
    ENetPeer* p = &host_->peers[i];
    if (!Handshaking(*p)) {
      pendingSince_[i] = 0;
      continue;
    }
    // Age counts from the first sweep that sees the handshake. One first seen at 100.0 s is
    // dropped by the first sweep after 102.0 s.
    if (pendingSince_[i] == 0) {
      pendingSince_[i] = now;
      ApplyTimeouts(p);  // ENet's own are tens of seconds
    }
    if (now - pendingSince_[i] > kPendingSeconds) {
      enet_peer_reset(p);
      pendingSince_[i] = 0;
      ++pendingDropped_;
      continue;
    }
    perAddress[p->address.host].push_back({pendingSince_[i], p});
  }
  // A crowded address loses its oldest handshakes: a flood's, while the newest (an honest
  // joiner's, which completes within a round trip) stays.
  for (auto& [address, peers] : perAddress) {
    if (peers.size() <= static_cast<std::size_t>(kPendingPerAddress)) continue;
    std::sort(peers.begin(), peers.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    // With 10 handshakes and a limit of 8, k takes 0 and 1: the two oldest go and eight remain.
    for (std::size_t k = 0; k + kPendingPerAddress < peers.size(); ++k) {
      ENetPeer* p = peers[k].second;
      pendingSince_[static_cast<std::size_t>(p - host_->peers)] = 0;
      enet_peer_reset(p);
      ++pendingDropped_;
    }
  }
  // pendingReported_ moves only when a line is written, so a drop after a long quiet spell is
  // reported at once, while a steady flood gives one line per interval.
  if (pendingDropped_ > 0 && now - pendingReported_ >= kPendingReportSeconds) {
    log::Info("Network: dropped " + std::to_string(pendingDropped_) +
              " connections that did not complete in time");
    pendingDropped_ = 0;
    pendingReported_ = now;
  }
}

std::uint16_t Transport::BoundPort() const {
  return host_ ? host_->address.port : 0;
}

void Transport::Service(const std::function<void(const TransportEvent&)>& onEvent) {
  if (!host_) return;
  SweepPending();
  ENetEvent ev;
  for (;;) {
    // A handler may close the transport (a stop from a callback); check before every call.
    if (!host_) return;
    const int r = enet_host_service(host_, &ev, 0);
    if (r == 0) break;
    if (r < 0) {
      // Retrying here could spin on the same error within one frame; the next Service tries again.
      log::Error("Network: ENet service failed");
      break;
    }
    TransportEvent out{TransportEvent::Type::Receive, ev.peer, 0, 0, {}};
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT:
        out.type = TransportEvent::Type::Connect;
        out.data = ev.data;
        // A peer whose handshake began and finished between two sweeps was not touched by
        // SweepPending and would keep ENet's own timeouts.
        ApplyTimeouts(ev.peer);
        onEvent(out);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        out.type = TransportEvent::Type::Disconnect;
        out.data = ev.data;
        onEvent(out);
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        out.channel = ev.channelID;
        // A view into ENet's packet, so the packet is destroyed only after the handler returns. It
        // is ours by then, even if the handler closed the transport.
        out.bytes = std::span<const std::uint8_t>(ev.packet->data, ev.packet->dataLength);
        onEvent(out);
        enet_packet_destroy(ev.packet);
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
  Collect();
}

// True means queued, not delivered. Once ENet accepts the packet, it also frees it.
bool Transport::Send(PeerRef peer, std::uint8_t channel, std::span<const std::uint8_t> bytes,
                     bool reliable) {
  if (!host_ || !peer) return false;
  ENetPacket* packet =
      enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (!packet) return false;
  // On failure the packet is still ours to free.
  if (enet_peer_send(peer, channel, packet) < 0) {
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

void Transport::SendToMany(const std::vector<PeerRef>& peers, std::uint8_t channel,
                           std::span<const std::uint8_t> bytes, bool reliable) {
  if (!host_ || peers.empty()) return;
  ENetPacket* packet =
      enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (!packet) return;
  for (PeerRef p : peers) enet_peer_send(p, channel, packet);
  // Accepting peers raise the count, and ENet frees the packet with the last reference. Zero means
  // that no peer took it, so it is still ours; if two of three accept, it must be left alone.
  if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

void Transport::Flush() {
  if (host_) enet_host_flush(host_);
  Collect();
}

// ENet empties the peer's queues here, so packets queued just before, even reliable ones, may
// never arrive.
void Transport::Disconnect(PeerRef peer, std::uint32_t reason) {
  if (host_ && peer) enet_peer_disconnect(peer, reason);
}

void Transport::DisconnectNow(PeerRef peer, std::uint32_t reason) {
  if (host_ && peer) enet_peer_disconnect_now(peer, reason);
}

// ENet detects a dead peer by unacknowledged reliable traffic; on an idle link the pings provide
// it, so the interval must stay well below the timeouts.
void Transport::ApplyTimeouts(PeerRef peer) const {
  enet_peer_timeout(peer, timeouts_.timeoutLimit, timeouts_.timeoutMinMs, timeouts_.timeoutMaxMs);
  enet_peer_ping_interval(peer, timeouts_.pingIntervalMs);
}

// Const, with mutable totals, so that the getters can call it. Zeroing ENet's counters after
// adding them keeps the next call from counting the same traffic twice.
void Transport::Collect() const {
  if (!host_) return;
  // ENet's counters are 32-bit; move them into ours before they can wrap.
  sent_ += host_->totalSentData;
  received_ += host_->totalReceivedData;
  host_->totalSentData = 0;
  host_->totalReceivedData = 0;
  datagramsSent_ += host_->totalSentPackets;
  datagramsReceived_ += host_->totalReceivedPackets;
  host_->totalSentPackets = 0;
  host_->totalReceivedPackets = 0;
}

std::uint64_t Transport::DatagramsSent() const {
  Collect();
  return datagramsSent_;
}

std::uint64_t Transport::DatagramsReceived() const {
  Collect();
  return datagramsReceived_;
}

std::uint64_t Transport::BytesSent() const {
  Collect();
  return sent_;
}

std::uint64_t Transport::BytesReceived() const {
  Collect();
  return received_;
}

std::uint32_t Transport::RoundTripMs(PeerRef peer) const {
  return peer ? peer->roundTripTime : 0;
}

}  // namespace eng
