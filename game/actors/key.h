#pragma once
// Key: a coloured key entity. A player's tank that drives over it takes it: every gate of its
// colour opens, the interface adds it to the key inventory and a pickup sound plays, on every
// peer; then the key is destroyed. Its entity record is the colour's name.
//
// Roles in a network game: only the host decides the take (OnTake is then an all-peers call,
// and destroying the spawned key removes the clients' copies); a key that a spawn point
// produced learns its colour and place from SyncOnClients. Outside a network game both calls
// are direct.
#include <string>
#include <string_view>

#include "engine/core/object_template.h"
#include "engine/net/net_call.h"
#include "engine/net/networked_part.h"
#include "game/actors/gate.h"

namespace eng {
class AudioClip;
}

namespace game {

class Key : public eng::NetworkedPart {
 public:
  Gate::KeyType keyType = Gate::KeyType::Red;
  const eng::ObjectTemplate* soundTemplate = nullptr;  // the one-shot sound pool's template
  const eng::AudioClip* powerUpSound = nullptr;        // played when taken

  // "Red", "Green", "Blue", "Yellow"; "Zorbane" for any other colour.
  std::string GetData() const;
  // Exactly one of the four names (letter case matters) sets the colour; any other text keeps
  // the template's colour. Never fails.
  bool FromData(std::string_view data, std::string* error = nullptr);

  // Made by the spawn point on the host: places the key and sets its colour everywhere.
  eng::PeersCall<void(eng::Vec3, int)> SyncOnClients{
      *this, "SyncOnClients", [this](eng::Vec3 p, int type) { SyncOnClientsRun(p, type); }};

  // Whether it has been taken (it is destroyed at the end of that frame).
  bool Taken() const { return taken_; }

  void OnFirstFrame() override { UpdateColor(); }
  void OnTriggerBegin(const eng::Contact& contact) override;

 private:
  // Tints the key's sprite by its colour.
  void UpdateColor();
  void SyncOnClientsRun(eng::Vec3 position, int type);
  void OnTakeRun();

  eng::PeersCall<void()> OnTake{*this, "OnTake", [this] { OnTakeRun(); }};
  bool taken_ = false;
};

}  // namespace game
