#pragma once
// A networked part: a behaviour on a networked object's scene object that declares networked
// variables, host calls and all-peers calls as members (NetVar, HostCall, PeersCall).
//
// Lifecycle: members register with their part while the part is constructed, in declaration
// order; that order (and the order of parts on the object) names them on the wire, so every
// peer must build the object from the same template. Parts must sit on the same scene object as
// the NetworkedObject. Outside a network game (no session running, or the object not spawned)
// every variable is a plain value and every call runs directly.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/net/net_value.h"

namespace eng {

class NetworkedObject;
class NetworkedPart;
class NetworkSession;

// Who may write a networked variable. Owner: the owning peer; the host may write it too, as the
// authority that keeps scores. Host: only the host.
enum class NetWrite { Owner, Host };

class NetVarBase {
 public:
  NetVarBase(NetworkedPart& part, NetType type, NetWrite permission);
  NetVarBase(const NetVarBase&) = delete;
  NetVarBase& operator=(const NetVarBase&) = delete;
  virtual ~NetVarBase() = default;

  NetType Type() const { return type_; }
  NetWrite Permission() const { return permission_; }
  NetworkedPart& Part() const { return part_; }
  // Whether this peer may write now (always, outside a network game).
  bool CanWrite() const;

  // Session side: the value on the wire, and a value received from it (type already checked).
  // `notify` raises the change callbacks when the value differs.
  virtual NetValue WireValue() const = 0;
  virtual void ApplyWire(const NetValue& v, bool notify) = 0;
  bool dirty = false;

 protected:
  // Checks the permission (logs a refusal); on success the caller stores the value.
  bool BeginWrite() const;
  // After a local change: queue it for the end of the frame when networked.
  void Changed();

 private:
  NetworkedPart& part_;
  NetType type_;
  NetWrite permission_;
};

enum class CallKind { Host, Peers };

struct CallOptions {
  // Any client may make this host call, not only the owner of the object.
  bool open = false;
  // Index of a 64-bit argument that names a client: the host refuses the call when it is not
  // the sender's own id. -1 for none.
  int clientIdArg = -1;
};

class CallBase {
 public:
  CallBase(NetworkedPart& part, std::string name, CallKind kind, CallOptions options);
  CallBase(const CallBase&) = delete;
  CallBase& operator=(const CallBase&) = delete;
  virtual ~CallBase() = default;

  const std::string& Name() const { return name_; }
  CallKind Kind() const { return kind_; }
  const CallOptions& Options() const { return options_; }
  NetworkedPart& Part() const { return part_; }
  std::uint8_t Index() const { return index_; }

  // Session side: runs the handler with arguments from the wire. False (nothing run) when the
  // count or a type does not match the declaration.
  virtual bool RunFromWire(const std::vector<NetValue>& args, std::optional<NetValue>& result) = 0;

 private:
  NetworkedPart& part_;
  std::string name_;
  CallKind kind_;
  CallOptions options_;
  std::uint8_t index_;
};

class NetworkedPart : public Behaviour {
 public:
  // The networked object on the same scene object, or null.
  NetworkedObject* NetObject() const;
  // The scene's session, or null when the scene has no network system.
  NetworkSession* Session() const;
  // A session runs and this object is spawned on it: variables replicate, calls travel.
  bool IsNetworked() const;
  // Shortcuts for game code (false / true when not networked, as a single player plays all
  // roles: host, owner and local player).
  bool IsHost() const;
  bool IsOwner() const;

  const std::vector<NetVarBase*>& Vars() const { return vars_; }
  const std::vector<CallBase*>& Calls() const { return calls_; }

 private:
  friend class NetVarBase;
  friend class CallBase;
  std::vector<NetVarBase*> vars_;
  std::vector<CallBase*> calls_;
};

}  // namespace eng
