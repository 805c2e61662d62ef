#pragma once
// The ENet transport under a network session: one ENet host, listening (host) or connected to
// one server (client), with the limits set explicitly rather than left at ENet's defaults.
//
// Ownership: the Transport owns its ENet host and destroys it in Close or its destructor. Peers
// are ENet's; a PeerRef is valid from its Connect event until its Disconnect event, and ENet
// reuses peer slots, so callers name players by their own ids, never by PeerRef.
// Service must be called every frame; it drains every pending ENet event.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

namespace eng {

using PeerRef = _ENetPeer*;

struct TransportTimeouts {
  // A peer that stops answering is dropped after about timeoutMaxMs (2-4 s, not ENet's 30 s).
  std::uint32_t timeoutLimit = 8;
  std::uint32_t timeoutMinMs = 2000;
  std::uint32_t timeoutMaxMs = 4000;
  std::uint32_t pingIntervalMs = 500;
};

struct TransportEvent {
  enum class Type { Connect, Disconnect, Receive } type;
  PeerRef peer;
  std::uint32_t data = 0;  // connect data (protocol version) or disconnect reason
  std::uint8_t channel = 0;
  std::span<const std::uint8_t> bytes;  // Receive only; valid during the callback
};

class Transport {
 public:
  Transport();
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;
  ~Transport();

  // Connections that have not completed their handshake: they get slots of their own beyond
  // the `peerSlots` of Listen, are dropped after kPendingSeconds, and one address holds at most
  // kPendingPerAddress of them, so that connect datagrams that never complete cannot keep
  // honest players out. Drops are summed up in one line every kPendingReportSeconds.
  static constexpr std::size_t kPendingSlots = 32;
  static constexpr double kPendingSeconds = 2.0;
  static constexpr int kPendingPerAddress = 8;
  static constexpr double kPendingReportSeconds = 10.0;

  // Binds `address` ("" = every interface) and `port` (0 = any free port) with `peerSlots`
  // slots (and the pending ones). False, with an error line, when the socket cannot be made.
  bool Listen(const std::string& address, std::uint16_t port, std::size_t peerSlots,
              const TransportTimeouts& timeouts);
  // Starts connecting to one server; the Connect event follows when it answers.
  bool Connect(const std::string& address, std::uint16_t port, std::uint32_t connectData,
               const TransportTimeouts& timeouts);
  // Tells every peer at once (`reason` as disconnect data), flushes, destroys the host.
  void Close(std::uint32_t reason);
  bool IsOpen() const { return host_ != nullptr; }
  // The bound port when listening (the real one when 0 was asked for).
  std::uint16_t BoundPort() const;

  // Drains ENet's events with enet_host_service(host, &event, 0) until none is left.
  void Service(const std::function<void(const TransportEvent&)>& onEvent);
  // Queues a packet (copied) on a channel; false when the peer refused it.
  bool Send(PeerRef peer, std::uint8_t channel, std::span<const std::uint8_t> bytes, bool reliable);
  // One packet to several peers (ENet shares the packet).
  void SendToMany(const std::vector<PeerRef>& peers, std::uint8_t channel,
                  std::span<const std::uint8_t> bytes, bool reliable);
  void Flush();
  // Graceful: the Disconnect event follows when the peer answers or times out.
  void Disconnect(PeerRef peer, std::uint32_t reason);
  // At once: no event follows.
  void DisconnectNow(PeerRef peer, std::uint32_t reason);
  void ApplyTimeouts(PeerRef peer) const;

  // ENet-level bytes (headers included, UDP/IP not) since the transport opened.
  std::uint64_t BytesSent() const;
  std::uint64_t BytesReceived() const;
  // UDP datagrams sent and received (each costs 28 more bytes of IPv4 and UDP headers).
  std::uint64_t DatagramsSent() const;
  std::uint64_t DatagramsReceived() const;
  // Mean round trip of a peer in milliseconds, as ENet measures it.
  std::uint32_t RoundTripMs(PeerRef peer) const;

 private:
  void Collect() const;
  // Listening: drops handshakes that take too long or crowd one address.
  void SweepPending();
  _ENetHost* host_ = nullptr;
  bool listening_ = false;
  std::vector<double> pendingSince_;  // per peer slot; 0 while it is not pending
  std::uint64_t pendingDropped_ = 0;  // since the last report
  double pendingReported_ = 0;
  TransportTimeouts timeouts_;
  mutable std::uint64_t sent_ = 0;
  mutable std::uint64_t received_ = 0;
  mutable std::uint64_t datagramsSent_ = 0;
  mutable std::uint64_t datagramsReceived_ = 0;
};

}  // namespace eng
