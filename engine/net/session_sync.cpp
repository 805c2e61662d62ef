// Position sync of a session.
//
// At each sync tick the owner of an object samples it; the host sends each client one or more
// packets (each under the MTU) with the host's own objects and the newest sample of every other
// client's object, never the client's own; a client sends its own objects to the host. An
// object that comes to rest says so on a few ticks, then only once a second, as a cheap guard
// against a lost last sample.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/net/network_session.h"
#include "engine/net/networked_object.h"
#include "engine/net/position_sync.h"

namespace eng {

namespace {

constexpr double kRestRepeat = 1.0;
// Ticks the first word at rest goes out again: sync packets are unreliable.
constexpr int kStopRepeats = 3;

struct Item {
  wire::SyncEntry entry;
  std::uint64_t owner;
};

bool SameOnWire(const wire::SyncEntry& a, const wire::SyncEntry& b) {
  return a.position == b.position && a.rotation == b.rotation && a.velocity == b.velocity;
}

}  // namespace

void NetworkSession::SendSync() {
  if (config_.syncRate <= 0 || (IsClient() && !server_)) return;
  const double now = Now();
  const double interval = 1.0 / config_.syncRate;
  if (now - lastSync_ < interval) return;
  // Keep a steady rate, but do not try to catch up after a stall.
  lastSync_ = now - lastSync_ < 2 * interval ? lastSync_ + interval : now;
  const double netNow = NetworkTime();
  const auto timeMs = static_cast<std::uint32_t>(std::llround(std::max(0.0, netNow) * 1000.0));

  std::vector<Item> items;
  for (NetworkedObject* o : SpawnedObjects()) {
    PositionSync* s = o->sync_;
    if (!s || !s->IsActiveAndEnabled()) continue;
    if (o->owner_ == localId_) {
      const PositionSync::Sample m = s->Measure(netNow);
      const wire::SyncEntry q = wire::Quantise({o->id_, 0, m.position, m.rotation, m.velocity});
      const bool resting = q.velocity == Vec2{} && s->hasSent && SameOnWire(q, s->lastSent);
      if (!resting) s->restRepeats = q.velocity == Vec2{} ? kStopRepeats : 0;
      if (resting && s->restRepeats > 0) {
        --s->restRepeats;
      } else if (resting && netNow - s->lastSentTime < kRestRepeat) {
        continue;
      }
      s->hasSent = true;
      s->lastSent = q;
      s->lastSentTime = netNow;
      items.push_back({q, o->owner_});
    } else if (IsHost() && s->relayPending) {
      s->relayPending = false;
      const double age = std::clamp((netNow - s->relay.time) * 1000.0, 0.0, 255.0);
      items.push_back({{o->id_, static_cast<std::uint8_t>(age), s->relay.position,
                        s->relay.rotation, s->relay.velocity},
                       o->owner_});
    }
  }
  if (items.empty()) return;

  auto sendTo = [&](PeerRef peer, std::uint64_t exceptOwner) {
    wire::Sync packet{timeMs, {}};
    std::size_t size = wire::kSyncHeaderSize;
    for (const Item& it : items) {
      if (it.owner == exceptOwner) continue;
      const std::size_t n = wire::SyncEntrySize(it.entry.id, it.entry.ageMs != 0);
      if (size + n > wire::kMaxSyncPacket || packet.entries.size() == wire::kMaxSyncEntries) {
        transport_.Send(peer, wire::kChannelSync, wire::Encode(packet), false);
        packet.entries.clear();
        size = wire::kSyncHeaderSize;
      }
      packet.entries.push_back(it.entry);
      size += n;
    }
    if (!packet.entries.empty())
      transport_.Send(peer, wire::kChannelSync, wire::Encode(packet), false);
  };
  if (IsHost()) {
    for (const Remote& r : remotes_) sendTo(r.peer, r.id);
  } else {
    sendTo(server_, ~0ull);
  }
}

void NetworkSession::HandleSync(std::uint64_t from, const wire::Sync& m) {
  const double packetTime = m.timeMs / 1000.0;
  bool refused = false;
  for (const wire::SyncEntry& e : m.entries) {
    NetworkedObject* o = FindObject(e.id);
    if (!o || !o->sync_) continue;
    PositionSync::Sample s{packetTime - e.ageMs / 1000.0, e.position, e.rotation, e.velocity};
    if (IsHost()) {
      if (o->owner_ != from) {
        refused = true;
        continue;
      }
      s = o->sync_->Bounded(s, NetworkTime());
      o->sync_->relayPending = true;
      o->sync_->relay = s;
    } else if (o->owner_ == localId_) {
      continue;  // our own object, echoed back by nobody; ignore
    }
    o->sync_->Push(s);
  }
  if (refused)
    RefusePeer(from, "position sync",
               "Network: refused position sync by client " + std::to_string(from) +
                   " for objects it does not own");
}

}  // namespace eng
