// Networked objects and networked variables of a session.
//
// Trust: the host believes nothing a client says about objects. Variable changes from a client
// are applied only to owner-written variables of objects that client owns; clients never spawn
// or unspawn. Whatever fails a check is dropped with a log line; the host relays only what it
// applied. Calls and named messages are in session_calls.cpp.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/net/network_session.h"
#include "engine/net/networked_object.h"
#include "engine/net/networked_part.h"
#include "engine/net/position_sync.h"

namespace eng {

// --- ids -----------------------------------------------------------------------------------

std::uint64_t NetworkSession::AllocateId() {
  // An id is the slot's generation in the high 32 bits and the slot in the low 32. Slot 3 first
  // gives id 3; once freed and taken again it gives 4294967299, so a late message with the old id
  // finds nothing. Freed slots are reused oldest first, which keeps a slot out of use as long as
  // possible.
  std::uint32_t slot;
  if (freeHead_ < freeSlots_.size()) {
    slot = freeSlots_[freeHead_++];
    // Taken entries stay in front of freeHead_ until they are over 1024 and more than half the
    // list, so the costly erase is rare. With 2000 entries it happens at the 1025th take and
    // leaves 975.
    if (freeHead_ > 1024 && freeHead_ * 2 > freeSlots_.size()) {
      freeSlots_.erase(freeSlots_.begin(), freeSlots_.begin() + freeHead_);
      freeHead_ = 0;
    }
  } else {
    if (generations_.empty()) generations_.push_back(0);  // slot 0 is never used
    slot = static_cast<std::uint32_t>(generations_.size());
    generations_.push_back(0);
  }
  return (static_cast<std::uint64_t>(generations_[slot]) << 32) | slot;
}

void NetworkSession::FreeId(std::uint64_t id) {
  const auto slot = static_cast<std::uint32_t>(id);
  // Slot 0 belongs to no object. DestroyOwnedBy relies on this test: its Unspawn has already set
  // the id to 0 when RemoveCopy calls Forget again.
  if (slot == 0 || slot >= generations_.size()) return;
  // Raising the generation retires the old id. Free an allocated id once: a second call would
  // queue the slot twice and give two objects the same id.
  ++generations_[slot];
  freeSlots_.push_back(slot);
}

// --- spawning ------------------------------------------------------------------------------

void NetworkSession::RegisterSpawnHandler(const std::string& templateName, SpawnHandler spawn,
                                          DestroyHandler destroy) {
  spawnHandlers_[templateName] = {std::move(spawn), std::move(destroy)};
}

void NetworkSession::UnregisterSpawnHandler(const std::string& templateName) {
  // RemoveCopy looks the handler up when a copy goes, so copies still spawned from this template
  // will then be destroyed through the scene instead of handed back.
  spawnHandlers_.erase(templateName);
}

bool NetworkSession::Spawn(NetworkedObject& object, std::uint64_t owner) {
  return SpawnImpl(object, owner, false);
}

bool NetworkSession::SpawnAsPlayerObject(NetworkedObject& object, std::uint64_t owner) {
  return SpawnImpl(object, owner, true);
}

bool NetworkSession::SpawnImpl(NetworkedObject& object, std::uint64_t owner, bool playerObject) {
  // Every check comes before AllocateId, so a refused spawn changes neither the object nor the
  // tables.
  if (!IsHost()) {
    log::Error("Network: only the host spawns networked objects");
    return false;
  }
  if (object.spawned_) {
    log::Error("Network: object " + object.Object().Name() + " is already spawned");
    return false;
  }
  if (!IsClientConnected(owner)) {
    log::Error("Network: cannot give an object to client " + std::to_string(owner) +
               ", who is not connected");
    return false;
  }
  const std::string& name = object.NetworkTemplateName();
  if (name.empty() || name.size() > wire::kMaxNameLength) {
    log::Error("Network: object " + object.Object().Name() +
               " has no template name a client could copy");
    return false;
  }
  object.id_ = AllocateId();
  object.owner_ = owner;
  object.playerObject_ = playerObject;
  object.spawned_ = true;
  object.spawnOrder_ = nextSpawnOrder_++;
  objects_[object.id_] = object.RefTo(&object);
  spawnOrder_[object.spawnOrder_] = object.id_;
  // An owner's first player object stays the one PlayerObject names (the host's own, not the
  // further ones it drives beside it).
  if (playerObject && !PlayerObject(owner)) playerObjects_[owner] = object.RefTo(&object);
  if (object.sync_) object.sync_->Reset();
  // Sent last, so that the message carries the id, the owner and the variable values as they stand
  // now.
  SendReliableToAll(wire::Encode(BuildSpawn(object)));
  return true;
}

wire::Spawn NetworkSession::BuildSpawn(NetworkedObject& object) const {
  wire::Spawn m;
  m.id = object.id_;
  m.owner = object.owner_;
  m.playerObject = object.playerObject_;
  m.templateName = object.NetworkTemplateName();
  m.position = object.Object().Position();
  m.rotation = object.Object().Rotation();
  // Values travel without names: their place in Parts() and Vars() tells ApplySpawnValues where
  // they belong. Past a limit the rest is cut off, which leaves the places of the earlier ones
  // unchanged.
  for (NetworkedPart* p : object.Parts()) {
    if (m.parts.size() == wire::kMaxParts) break;
    auto& values = m.parts.emplace_back();
    for (NetVarBase* v : p->Vars()) {
      if (values.size() == wire::kMaxValues) break;
      values.push_back(v->WireValue());
    }
  }
  return m;
}

void NetworkSession::SpawnPlayerFor(std::uint64_t clientId) {
  scene_.BeginBuild();
  SceneObject* o = scene_.Instantiate(playerTemplate_);
  NetworkedObject* no = o ? o->Get<NetworkedObject>() : nullptr;
  if (o && !no) {
    log::Error("Network: the player template " + playerTemplate_ + " has no networked object");
    // Destroyed before EndBuild, so the useless instance does not outlive the build. EndBuild
    // itself must run on every path to match BeginBuild.
    scene_.DestroyNow(*o);
  }
  if (no) SpawnAsPlayerObject(*no, clientId);
  scene_.EndBuild();
}

bool NetworkSession::Unspawn(NetworkedObject& object) {
  if (!IsHost()) {
    log::Error("Network: only the host unspawns networked objects");
    return false;
  }
  if (!object.spawned_) return false;
  // Must come before Forget, which sets the id to 0. The host's own scene object stays; a caller
  // that wants it gone removes it as DestroyOwnedBy does.
  SendReliableToAll(wire::Encode(wire::Unspawn{object.id_}));
  Forget(object);
  return true;
}

// Drops the object from the session's tables and clears its network state.
void NetworkSession::Forget(NetworkedObject& object) {
  // The tables are keyed by the object's own fields, so the erasing has to come before those
  // fields are cleared.
  objects_.erase(object.id_);
  spawnOrder_.erase(object.spawnOrder_);
  // An owner can have several player objects while playerObjects_ names one. The entry goes only
  // if it names this object, so losing a further one does not hide the first.
  if (object.playerObject_) {
    auto it = playerObjects_.find(object.owner_);
    if (it != playerObjects_.end() && it->second.Get() == &object) playerObjects_.erase(it);
  }
  // The host hands out the ids; a client merely received them and has no slot to give back.
  if (IsHost()) FreeId(object.id_);
  object.id_ = 0;
  object.owner_ = 0;
  object.spawnOrder_ = 0;
  object.spawned_ = false;
  object.playerObject_ = false;
}

// A client's copy goes: back to its pool through the destroy handler, or destroyed.
void NetworkSession::RemoveCopy(NetworkedObject& object) {
  const std::string name = object.NetworkTemplateName();
  // With spawned_ cleared first, an ObjectDestroyed call that follows from the removal returns at
  // once.
  Forget(object);
  auto it = spawnHandlers_.find(name);
  if (it != spawnHandlers_.end() && it->second.destroy)
    it->second.destroy(object);
  else
    scene_.Destroy(object.Object());
}

void NetworkSession::ObjectDestroyed(NetworkedObject& object) {
  // Covers objects already taken out by Forget, so their unspawn is not announced twice.
  if (!object.spawned_) return;
  if (IsHost()) {
    SendReliableToAll(wire::Encode(wire::Unspawn{object.id_}));
  }
  Forget(object);
}

void NetworkSession::DestroyOwnedBy(std::uint64_t clientId) {
  // SpawnedObjects returns a list of its own, so Unspawn can change the tables during the loop.
  for (NetworkedObject* o : SpawnedObjects()) {
    if (o->owner_ != clientId) continue;
    Unspawn(*o);
    RemoveCopy(*o);
  }
}

void NetworkSession::ClearObjects(bool removeCopies) {
  // Tells no peer anything. Clearing generations_ starts the ids over at slot 1, generation 0, so
  // no id from before may be used afterwards.
  for (NetworkedObject* o : SpawnedObjects()) {
    if (removeCopies)
      RemoveCopy(*o);
    else
      Forget(*o);
  }
  objects_.clear();
  spawnOrder_.clear();
  playerObjects_.clear();
  generations_.clear();
  freeSlots_.clear();
  freeHead_ = 0;
}

NetworkedObject* NetworkSession::FindObject(std::uint64_t id) const {
  auto it = objects_.find(id);
  // Null also when the table still has the id but the object behind the reference is gone.
  return it == objects_.end() ? nullptr : it->second.Get();
}

NetworkedObject* NetworkSession::FindObjectByLow32(std::uint32_t low) const {
  // The low half is the slot, which the host gives to one live object at a time: 3 matches id
  // 4294967299. This walks the whole table, unlike FindObject.
  for (const auto& [id, ref] : objects_)
    if (static_cast<std::uint32_t>(id) == low) return ref.Get();
  return nullptr;
}

NetworkedObject* NetworkSession::PlayerObject(std::uint64_t clientId) const {
  auto it = playerObjects_.find(clientId);
  return it == playerObjects_.end() ? nullptr : it->second.Get();
}

std::vector<NetworkedObject*> NetworkSession::SpawnedObjects() const {
  std::vector<NetworkedObject*> out;
  out.reserve(spawnOrder_.size());
  for (const auto& [order, id] : spawnOrder_)
    if (NetworkedObject* o = FindObject(id)) out.push_back(o);
  return out;
}

// Applies values of a spawn message part by part; a value whose type does not match the
// declaration is skipped with a log line (the two peers run different builds of a template).
static void ApplySpawnValues(NetworkedObject& o, const wire::Spawn& m) {
  const auto parts = o.Parts();
  // Differing counts do not stop the work; the places both sides have are still filled. With 3
  // values sent and 2 variables declared, the first 2 are applied and the third is ignored, with
  // one log line for the whole object.
  bool mismatch = parts.size() != m.parts.size();
  for (std::size_t p = 0; p < parts.size() && p < m.parts.size(); ++p) {
    const auto& vars = parts[p]->Vars();
    mismatch = mismatch || vars.size() != m.parts[p].size();
    for (std::size_t v = 0; v < vars.size() && v < m.parts[p].size(); ++v) {
      if (TypeOf(m.parts[p][v]) != vars[v]->Type()) {
        mismatch = true;
        continue;
      }
      vars[v]->ApplyWire(m.parts[p][v], false);
      // The value came from the host, so FlushVars must not send it back as a local change.
      vars[v]->dirty = false;
    }
  }
  if (mismatch)
    log::Error("Network: the variables of a spawned " + CleanText(m.templateName) +
               " do not match this game's template");
}

void NetworkSession::HandleSpawn(const wire::Spawn& m) {
  if (m.id == 0 || objects_.count(m.id)) {
    log::Error("Network: dropped a spawn with a used id " + std::to_string(m.id));
    return;
  }
  NetworkedObject* no = nullptr;
  auto handler = spawnHandlers_.find(m.templateName);
  // A handler registered without a spawn function counts as not pooled, and its template is
  // instantiated.
  const bool pooled = handler != spawnHandlers_.end() && handler->second.spawn;
  scene_.BeginBuild();
  if (pooled) {
    no = handler->second.spawn(m.position, m.rotation);
  } else if (SceneObject* o = scene_.Instantiate(m.templateName, m.position, m.rotation)) {
    no = o->Get<NetworkedObject>();
    if (!no) {
      log::Error("Network: template " + CleanText(m.templateName) + " has no networked object");
      scene_.DestroyNow(*o);
    }
  }
  // Taking an object that is still spawned would overwrite its id and leave its old table entry
  // pointing at it.
  if (!no || no->spawned_) {
    if (no)
      log::Error("Network: the spawn handler of " + CleanText(m.templateName) +
                 " gave a used object");
    scene_.EndBuild();
    return;
  }
  // RemoveCopy finds the destroy handler by this name, so it must be the one the spawn handler was
  // found by.
  no->SetNetworkTemplateName(m.templateName);
  no->id_ = m.id;
  no->owner_ = m.owner;
  no->playerObject_ = m.playerObject;
  no->spawned_ = true;
  // Numbered by this peer's own counter; the host's order number is not in the message.
  no->spawnOrder_ = nextSpawnOrder_++;
  objects_[m.id] = no->RefTo(no);
  spawnOrder_[no->spawnOrder_] = m.id;
  if (m.playerObject && !PlayerObject(m.owner)) playerObjects_[m.owner] = no->RefTo(no);
  ApplySpawnValues(*no, m);
  if (no->sync_) no->sync_->Reset();
  scene_.EndBuild();
}

void NetworkSession::HandleUnspawn(const wire::Unspawn& m) {
  // An id that is not here was already destroyed locally: nothing to do.
  if (NetworkedObject* o = FindObject(m.id)) RemoveCopy(*o);
}

// --- variables -----------------------------------------------------------------------------

void NetworkSession::MarkDirty(NetworkedObject& object) {
  // One entry per object is enough, since FlushVars looks through all its variables: three changed
  // variables make one entry and one message.
  if (object.dirtyQueued_) return;
  object.dirtyQueued_ = true;
  dirty_.push_back(object.RefTo(&object));
}

void NetworkSession::FlushVars() {
  auto dirty = std::move(dirty_);
  dirty_.clear();
  for (auto& ref : dirty) {
    NetworkedObject* o = ref.Get();
    if (!o) continue;
    // Cleared before the spawned test, or an object unspawned while queued could never be queued
    // again.
    o->dirtyQueued_ = false;
    if (!o->spawned_) continue;
    wire::Vars m{o->id_, {}};
    const auto parts = o->Parts();
    for (std::size_t p = 0; p < parts.size() && p < wire::kMaxParts; ++p) {
      const auto& vars = parts[p]->Vars();
      for (std::size_t v = 0; v < vars.size() && v < wire::kMaxValues; ++v) {
        if (!vars[v]->dirty) continue;
        // The value is read at the flush, so a variable set to 5 and then 7 since the last one
        // goes out once, as 7.
        vars[v]->dirty = false;
        m.entries.push_back(
            {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(v), vars[v]->WireValue()});
      }
    }
    if (m.entries.empty()) continue;
    const auto bytes = wire::Encode(m);
    if (IsHost())
      SendReliableToAll(bytes);
    else if (server_)
      SendReliable(server_, bytes);
  }
}

void NetworkSession::HandleVars(std::uint64_t from, const wire::Vars& m) {
  NetworkedObject* o = FindObject(m.id);
  if (!o) return;  // a late change of an object that has gone
  const bool host = IsHost();
  const auto parts = o->Parts();
  // Check every entry before applying any, so a bad message changes nothing.
  for (const auto& e : m.entries) {
    // The order matters: the part, then the index, then the type, as each test reads what the one
    // before has checked.
    if (e.part >= parts.size() || e.index >= parts[e.part]->Vars().size() ||
        TypeOf(e.value) != parts[e.part]->Vars()[e.index]->Type()) {
      RefusePeer(from, "variables",
                 "Network: dropped variable changes that do not match object " +
                     std::to_string(m.id) + " from client " + std::to_string(from));
      return;
    }
    const NetVarBase* var = parts[e.part]->Vars()[e.index];
    // Applies on the host alone; a client takes the host's changes to any variable, whoever may
    // write it.
    if (host && (var->Permission() != NetWrite::Owner || o->owner_ != from)) {
      RefusePeer(from, "variable write",
                 "Network: refused a variable write by client " + std::to_string(from) +
                     " on object " + std::to_string(m.id));
      return;
    }
  }
  for (const auto& e : m.entries) {
    parts[e.part]->Vars()[e.index]->ApplyWire(e.value, true);
    // The id is looked up again because a callback may also have spawned the object anew: spawned_
    // is then true, but m.id no longer leads to it. Leaving here skips the relay as well.
    if (!o->spawned_ || FindObject(m.id) != o) return;  // a callback unspawned it
  }
  // The sender is left out because it already has these values.
  if (host) SendReliableToAll(wire::Encode(m), from);
}

}  // namespace eng
