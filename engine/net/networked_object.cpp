/*
 * Answers who owns an object and forwards spawn requests to the scene's session, which is looked
 * up on each use; without a session the requests return false and ownership falls to the local
 * peer.
 */
#include "engine/net/networked_object.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/net/network_session.h"
#include "engine/net/network_system.h"
#include "engine/net/networked_part.h"

namespace eng {

bool NetworkedObject::IsOwner() const {
  if (!spawned_) return true;
  const NetworkSession* s = Session();
  return !s || !s->IsActive() || s->LocalClientId() == owner_;
}

bool NetworkedObject::IsLocalPlayer() const {
  if (!IsPlayerObject()) return false;
  const NetworkSession* s = Session();
  // Owning a player object is not enough: the session must name this very object, which rules out
  // further player objects of the same owner.
  return s && s->IsActive() && s->LocalClientId() == owner_ && s->PlayerObject(owner_) == this;
}

const std::string& NetworkedObject::NetworkTemplateName() const {
  return templateName_.empty() ? Object().TemplateName() : templateName_;
}

bool NetworkedObject::Spawn(std::uint64_t ownerClientId) {
  NetworkSession* s = Session();
  return s && s->Spawn(*this, ownerClientId);
}

bool NetworkedObject::SpawnAsPlayerObject(std::uint64_t ownerClientId) {
  NetworkSession* s = Session();
  return s && s->SpawnAsPlayerObject(*this, ownerClientId);
}

bool NetworkedObject::Unspawn() {
  NetworkSession* s = Session();
  return s && s->Unspawn(*this);
}

NetworkSession* NetworkedObject::Session() const {
  return NetworkSystem::SessionOf(GetScene());
}

std::vector<NetworkedPart*> NetworkedObject::Parts() const {
  return Object().GetAll<NetworkedPart>();
}

void NetworkedObject::OnDestroy() {
  // An object that was never spawned has nothing to withdraw, so the session hears only about
  // spawned ones.
  if (!spawned_) return;
  if (NetworkSession* s = Session()) s->ObjectDestroyed(*this);
}

}  // namespace eng
