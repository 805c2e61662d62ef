#pragma once
// A networked object: the behaviour that gives a scene object its network identity.
//
// Lifecycle: the host spawns it (NetworkSession::Spawn), which gives it a network id and an
// owner and sends its template name, transform and variables to every client; each client makes
// its copy with the spawn handler registered for the template name (pools) or from the template
// itself, with the id, owner and values set before the copy's creation calls run. Unspawning
// removes every client's copy (destroy handler, or destroy) and leaves the host's object alone.
// Destroying a spawned object on the host unspawns it. The host's own client is 0.
//
// Network ids: the low 32 bits name a slot, the high 32 bits the slot's generation, which grows
// each time the slot is freed, so a late message naming a dead object never reaches a new one.
// Id 0 is never used.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace eng {

class NetworkSession;
class NetworkedPart;
class PositionSync;

class NetworkedObject : public Behaviour {
 public:
  std::uint64_t NetworkId() const { return id_; }
  std::uint64_t OwnerClientId() const { return owner_; }
  bool IsSpawned() const { return spawned_; }
  bool IsPlayerObject() const { return spawned_ && playerObject_; }
  // This peer owns the object; an object that is not spawned belongs to the peer that has it.
  bool IsOwner() const;
  // The player object of this peer's own client (its first: a host may spawn more player objects
  // of its own, for players it drives itself).
  bool IsLocalPlayer() const;

  // The template a client copies; the scene object's template name unless set.
  const std::string& NetworkTemplateName() const;
  void SetNetworkTemplateName(std::string name) { templateName_ = std::move(name); }

  // Host only; see NetworkSession.
  bool Spawn(std::uint64_t ownerClientId = 0);
  bool SpawnAsPlayerObject(std::uint64_t ownerClientId);
  bool Unspawn();

  // The scene's session, or null.
  NetworkSession* Session() const;
  // Networked parts on the same scene object, in order (their index names them on the wire).
  std::vector<NetworkedPart*> Parts() const;
  PositionSync* Sync() const { return sync_; }

  void OnDestroy() override;

 private:
  friend class NetworkSession;
  friend class PositionSync;
  friend class NetVarBase;
  std::uint64_t id_ = 0;
  std::uint64_t owner_ = 0;
  std::uint64_t spawnOrder_ = 0;
  bool spawned_ = false;
  bool playerObject_ = false;
  bool dirtyQueued_ = false;  // has changed variables waiting for the end of the frame
  std::string templateName_;
  PositionSync* sync_ = nullptr;
};

}  // namespace eng
