/*
 * Ties networked variables and calls to the part that declares them, and decides whether a write
 * or call stays on this peer or goes through the session. The constructors append to the part's
 * lists, so construction order fixes a call's wire index. Writes and call routing both start from
 * IsNetworked, which needs a spawned object and an active session; without these, writes are free
 * and calls run locally.
 */
#include "engine/net/networked_part.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/net/net_call.h"
#include "engine/net/network_session.h"
#include "engine/net/networked_object.h"
#include "engine/net/wire.h"

namespace eng {

NetVarBase::NetVarBase(NetworkedPart& part, NetType type, NetWrite permission)
    : part_(part), type_(type), permission_(permission) {
  if (part.vars_.size() >= wire::kMaxValues)
    log::Error("Network: too many networked variables on one part; the extra ones stay local");
  part.vars_.push_back(this);
}

bool NetVarBase::CanWrite() const {
  // Past this check the object and the session are known to exist, so the lines below use them
  // without testing for null.
  if (!part_.IsNetworked()) return true;
  const NetworkSession* s = part_.Session();
  if (s->IsHost()) return true;
  return permission_ == NetWrite::Owner && part_.NetObject()->IsOwner();
}

bool NetVarBase::BeginWrite() const {
  if (CanWrite()) return true;
  log::Error(permission_ == NetWrite::Host
                 ? "Network: write refused, only the host writes this networked variable"
                 : "Network: write refused, only the owner writes this networked variable");
  return false;
}

void NetVarBase::Changed() {
  if (!part_.IsNetworked()) return;
  // The flag marks this one variable, while the session is told only which object has changes.
  dirty = true;
  part_.Session()->MarkDirty(*part_.NetObject());
}

CallBase::CallBase(NetworkedPart& part, std::string name, CallKind kind, CallOptions options)
    : part_(part), name_(std::move(name)), kind_(kind), options_(options) {
  if (part.calls_.size() >= wire::kMaxValues)
    log::Error("Network: too many calls on one part; call " + name_ + " stays local");
  // Taken before the push, so the first call gets index 0 and the index matches its place in the
  // list.
  index_ = static_cast<std::uint8_t>(part.calls_.size());
  part.calls_.push_back(this);
}

NetworkedObject* NetworkedPart::NetObject() const {
  return Object().Get<NetworkedObject>();
}

NetworkSession* NetworkedPart::Session() const {
  const NetworkedObject* o = NetObject();
  return o ? o->Session() : nullptr;
}

bool NetworkedPart::IsNetworked() const {
  const NetworkedObject* o = NetObject();
  if (!o || !o->IsSpawned()) return false;
  const NetworkSession* s = o->Session();
  return s && s->IsActive();
}

bool NetworkedPart::IsHost() const {
  const NetworkSession* s = Session();
  return !s || !s->IsActive() || s->IsHost();
}

bool NetworkedPart::IsOwner() const {
  const NetworkedObject* o = NetObject();
  return !o || o->IsOwner();
}

namespace net_detail {

Route RouteOf(const CallBase& call) {
  const NetworkedPart& part = call.Part();
  // A call whose index reaches the limit runs locally even in a network game, whatever its kind.
  if (!part.IsNetworked() || call.Index() >= wire::kMaxValues) return Route::Local;
  const NetworkSession* s = part.Session();
  if (call.Kind() == CallKind::Host) return s->IsHost() ? Route::Local : Route::ToHost;
  if (s->IsHost()) return Route::ToPeers;
  log::Error("Network: a client cannot make the all-peers call " + call.Name());
  return Route::Refused;
}

void SendToHost(CallBase& call, std::vector<NetValue> args, ReplyFn onReply) {
  call.Part().Session()->SendHostCall(call, std::move(args), std::move(onReply));
}

void SendToPeers(CallBase& call, std::vector<NetValue> args) {
  call.Part().Session()->SendPeersCall(call, std::move(args));
}

LocalRun::LocalRun(const CallBase& call) : session_(call.Part().Session()) {
  // The old sender is kept for the destructor, so nested local runs restore their senders in
  // reverse order.
  if (session_) previous_ = session_->SwapSender(session_->LocalClientId());
}

LocalRun::~LocalRun() {
  if (session_) session_->SwapSender(previous_);
}

}  // namespace net_detail
}  // namespace eng
