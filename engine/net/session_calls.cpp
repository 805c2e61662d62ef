// Host calls, all-peers calls and named messages of a session.
//
// A host call from a client runs only when the sender owns the object or the call is open, and
// when a declared client-id argument names the sender; a refusal answers a call that waits for
// a result with failure. Named messages go to one client; the host's own client hears none.
#include "engine/core/log.h"
#include "engine/net/network_session.h"
#include "engine/net/networked_object.h"
#include "engine/net/networked_part.h"

namespace eng {

// --- calls ---------------------------------------------------------------------------------

CallBase* NetworkSession::FindCall(NetworkedObject& object, std::uint8_t part,
                                   std::uint8_t index) const {
  // Both indexes come off the wire. The part is checked first because the second test reads
  // parts[part]: with 2 parts, part 2 gives null before any Calls() is touched. Whether the call
  // found is a host call or an all-peers call is left to the caller to check.
  const auto parts = object.Parts();
  if (part >= parts.size() || index >= parts[part]->Calls().size()) return nullptr;
  return parts[part]->Calls()[index];
}

// Finds a part's number by comparing addresses, since the wire names a part by its place in
// Parts(). Sender and receiver must therefore list their parts in the same order, or FindCall
// would pick another part's call.
static bool PartIndex(const CallBase& call, NetworkedObject& o, std::uint8_t& out) {
  const auto parts = o.Parts();
  for (std::size_t i = 0; i < parts.size() && i < wire::kMaxParts; ++i)
    if (parts[i] == &call.Part()) {
      out = static_cast<std::uint8_t>(i);
      return true;
    }
  return false;
}

void NetworkSession::SendHostCall(CallBase& call, std::vector<NetValue> args, ReplyFn onReply) {
  NetworkedObject* o = call.Part().NetObject();
  wire::HostCall m;
  // A call that cannot go out fails its callback right here, so a caller must be ready for onReply
  // to run before SendHostCall returns.
  if (!o || !server_ || !PartIndex(call, *o, m.part)) {
    if (onReply) onReply(false, std::nullopt);
    return;
  }
  m.id = o->id_;
  m.index = call.Index();
  m.args = std::move(args);
  // Request 0 means that nobody waits, and HandleHostCall sends no answer to it. The counter
  // therefore steps over 0: standing at 0, it gives the next waiting call 1 and the one after it
  // 2. The callback stays in pending_ until HandleReply or FailPending takes it.
  if (onReply) {
    if (nextRequest_ == 0) nextRequest_ = 1;
    m.request = nextRequest_++;
    pending_[m.request] = std::move(onReply);
  }
  SendReliable(server_, wire::Encode(m));
}

void NetworkSession::SendPeersCall(CallBase& call, std::vector<NetValue> args) {
  NetworkedObject* o = call.Part().NetObject();
  wire::PeersCall m;
  if (!o || !PartIndex(call, *o, m.part)) return;
  m.id = o->id_;
  m.index = call.Index();
  m.args = std::move(args);
  SendReliableToAll(wire::Encode(m));
}

void NetworkSession::HandleHostCall(std::uint64_t from, const wire::HostCall& m) {
  Remote* remote = FindRemote(from);
  // Holds `remote` by reference, so the second lookup after the handler has run takes effect here
  // too. With request 0 or no remote it sends nothing, which lets each check below end in the same
  // refusal.
  auto reply = [&](bool ok, std::optional<NetValue> value) {
    if (m.request != 0 && remote)
      SendReliable(remote->peer, wire::Encode(wire::CallReply{m.request, ok, std::move(value)}));
  };
  NetworkedObject* o = FindObject(m.id);
  if (!o) {
    // Normal when the object went while the call travelled.
    RefusePeer(from, "call on a gone object",
               "Network: host call from client " + std::to_string(from) + " on object " +
                   std::to_string(m.id) + ", which is gone",
               LogLevel::Info);
    return reply(false, std::nullopt);
  }
  CallBase* call = FindCall(*o, m.part, m.index);
  if (!call || call->Kind() != CallKind::Host) {
    RefusePeer(from, "unknown call",
               "Network: dropped an unknown host call from client " + std::to_string(from));
    return reply(false, std::nullopt);
  }
  if (!call->Options().open && o->owner_ != from) {
    RefusePeer(from, "foreign call",
               "Network: refused host call " + call->Name() + " from client " +
                   std::to_string(from) + ", who does not own object " + std::to_string(m.id));
    return reply(false, std::nullopt);
  }
  // A negative clientIdArg means the call declares no such argument. Otherwise the argument at
  // that place must exist, hold a 64-bit unsigned id and equal the sender: with clientIdArg 1,
  // client 7 may send (x, 7), while (x, 8) or a lone (x) is refused.
  const int idArg = call->Options().clientIdArg;
  if (idArg >= 0) {
    const auto i = static_cast<std::size_t>(idArg);
    const std::uint64_t* named =
        i < m.args.size() ? std::get_if<std::uint64_t>(&m.args[i]) : nullptr;
    if (!named || *named != from) {
      RefusePeer(from, "call naming another client",
                 "Network: refused host call " + call->Name() + " from client " +
                     std::to_string(from) + " naming another client");
      return reply(false, std::nullopt);
    }
  }
  // Stays empty when the call yields no value; the reply then still reports success.
  std::optional<NetValue> result;
  if (!call->RunFromWire(m.args, result)) {
    RefusePeer(from, "call arguments",
               "Network: dropped host call " + call->Name() + " from client " +
                   std::to_string(from) + " with wrong arguments");
    return reply(false, std::nullopt);
  }
  remote = FindRemote(from);  // the handler may have disconnected the sender
  reply(true, std::move(result));
}

void NetworkSession::HandlePeersCall(const wire::PeersCall& m) {
  NetworkedObject* o = FindObject(m.id);
  // The object may have gone while the call travelled, so this is not logged.
  if (!o) return;
  CallBase* call = FindCall(*o, m.part, m.index);
  std::optional<NetValue> unused;
  if (!call || call->Kind() != CallKind::Peers || !call->RunFromWire(m.args, unused))
    RefusePeer(
        kServerClientId, "all-peers call",
        "Network: dropped an all-peers call that does not match object " + std::to_string(m.id));
}

void NetworkSession::HandleReply(const wire::CallReply& m) {
  auto it = pending_.find(m.request);
  if (it == pending_.end()) return;
  // The callback is moved out and its entry erased before it runs, because it may make another
  // host call and so change pending_. A second reply to the same request finds no entry and is
  // ignored.
  ReplyFn fn = std::move(it->second);
  pending_.erase(it);
  fn(m.success, m.value);
}

void NetworkSession::FailPending() {
  // The callbacks run from a local map, so a new call made by one of them goes into the emptied
  // pending_ and does not disturb this loop.
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& [id, fn] : pending) fn(false, std::nullopt);
}

// --- named messages ------------------------------------------------------------------------

void NetworkSession::RegisterNamedMessage(const std::string& name, MessageHandler handler) {
  // Registering a name again replaces its handler.
  messageHandlers_[name] = std::move(handler);
}

void NetworkSession::UnregisterNamedMessage(const std::string& name) {
  messageHandlers_.erase(name);
}

bool NetworkSession::SendNamedMessage(std::uint64_t clientId, std::string_view name,
                                      std::span<const std::uint8_t> payload) {
  if (name.empty() || name.size() > wire::kMaxNameLength ||
      payload.size() > wire::kMaxNamedPayload) {
    log::Error("Network: named message " + std::string(name.substr(0, 64)) +
               " has a bad name or is too large (" + std::to_string(payload.size()) + " bytes)");
    return false;
  }
  PeerRef to = nullptr;
  // The host can reach any remote client. A client can reach the server alone, and not before it
  // has joined; any other target leaves `to` null and the send fails below.
  if (IsHost()) {
    // The host's own client hears nothing: the match flow does its own part locally.
    if (clientId == localId_) return false;
    if (Remote* r = FindRemote(clientId)) to = r->peer;
  } else if (IsClient() && joined_ && clientId == kServerClientId) {
    to = server_;
  }
  if (!to) {
    log::Error("Network: cannot send named message " + std::string(name) + " to client " +
               std::to_string(clientId));
    return false;
  }
  SendReliable(to, wire::Encode(wire::Named{std::string(name), payload}));
  return true;
}

void NetworkSession::HandleNamed(std::uint64_t from, const wire::Named& m) {
  auto it = messageHandlers_.find(m.name);
  if (it == messageHandlers_.end()) {
    RefusePeer(from, "unknown named message",
               "Network: no handler for named message " + CleanText(m.name) + " from client " +
                   std::to_string(from),
               LogLevel::Info);
    return;
  }
  MessageHandler handler = it->second;  // a copy: the handler may replace itself
  ByteReader reader(m.payload);
  // Nothing here ties a message to an object or an owner, so the handler gets the sender's id to
  // judge by.
  handler(from, reader);
}

}  // namespace eng
