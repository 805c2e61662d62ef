/*
 * Fills the empty places of a hosted match with bot tanks and takes them away again as people
 * join. Update does the work on the host: it drops entries whose tank is gone, works out how many
 * bots fit, then removes or adds until the list has that size. The list stays sorted by bot
 * number, which both the removal and the reuse of freed numbers build on.
 */
#include "game/flow/match_bots.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/net/network_session.h"
#include "engine/net/networked_object.h"
#include "game/actors/autopilot.h"
#include "game/actors/bot.h"
#include "game/actors/player_controller.h"
#include "game/base/game_data.h"
#include "game/base/localization.h"

namespace game {

namespace {
// A skin for bot `number` other than the host's own, going round the catalogue.
std::string BotSkin(int number) {
  // With skins A, B and C and the host wearing B, the list is A, C, and bots 1, 2 and 3 get A, C
  // and A. The empty case returns early because the modulo below would divide by zero.
  std::vector<std::string> names;
  for (const auto& s : GameData::skinsData.skins)
    if (s.name != GameData::currentSkin) names.push_back(s.name);
  if (names.empty()) return GameData::currentSkin;
  return names[static_cast<std::size_t>(number - 1) % names.size()];
}
}  // namespace

// With 3 wanted and 4 places, one person leaves room for 3 bots, two people for 2, and five people
// give -1, which is clamped to 0. The wanted count must not be negative, or the clamp bounds
// cross.
int MatchBots::Fitting(int wanted, int people, int maxPlayers) {
  // The host and its bots make 1 + wanted places; every other person takes one of them.
  const int room = std::min(1 + wanted, maxPlayers) - people;
  return std::clamp(room, 0, wanted);
}

std::string MatchBots::Name(int number) {
  std::string word = Localization::GetText("bot");
  if (word == Localization::kUndefined) word = "Bot";
  return word + " " + std::to_string(number);
}

void MatchBots::Prune() {
  std::erase_if(bots_, [](const Entry& e) { return !e.tank.Get(); });
}

int MatchBots::Count() const {
  return static_cast<int>(
      std::count_if(bots_.begin(), bots_.end(), [](const Entry& e) { return e.tank.Get(); }));
}

void MatchBots::Update(eng::NetworkSession& net, int maxPlayers) {
  if (!net.IsHost()) return;
  // The loops below compare bots_.size(), so entries with a destroyed tank must go first.
  Prune();
  const int people = static_cast<int>(net.ConnectedClients().size());
  const int fitting = Fitting(wanted, people, maxPlayers);
  while (static_cast<int>(bots_.size()) > fitting) {
    // Copied before the pop, and the last entry is the highest number, so low-numbered bots stay
    // longest.
    Entry last = bots_.back();
    bots_.pop_back();
    if (eng::SceneObject* tank = last.tank.Get()) {
      if (auto* n = tank->Get<eng::NetworkedObject>()) n->Unspawn();
      tank->GetScene().Destroy(*tank);
    }
    eng::log::Info("MatchBots: " + Name(last.number) + " gives its place to a player");
  }
  // Numbers restart at 1 to fill gaps: with bots 1 and 3 and room for three, number 2 is added. A
  // failed Add ends the update, since the list would not grow and the loop could run on without
  // end.
  for (int number = 1; static_cast<int>(bots_.size()) < fitting; ++number) {
    const bool taken = std::any_of(bots_.begin(), bots_.end(),
                                   [number](const Entry& e) { return e.number == number; });
    if (!taken && !Add(net, number, maxPlayers)) return;
  }
}

// Builds one bot tank and enters it in the list only once it has spawned; a failure destroys the
// tank and returns false. Both ways out close the build opened here. Slots count down from the
// top, so with four places bot 1 gets slot 3 and bot 2 slot 2.
bool MatchBots::Add(eng::NetworkSession& net, int number, int maxPlayers) {
  eng::Scene& scene = net.GetScene();
  scene.BeginBuild();
  eng::SceneObject* tank = scene.Instantiate(net.PlayerTemplate());
  auto* driver = tank ? tank->Get<PlayerController>() : nullptr;
  auto* n = tank ? tank->Get<eng::NetworkedObject>() : nullptr;
  if (!driver || !n) {
    eng::log::Error("MatchBots: the player template \"" + net.PlayerTemplate() +
                    "\" makes no networked player tank; no bot");
    if (tank) scene.DestroyNow(*tank);
    scene.EndBuild();
    return false;
  }
  if (!tank->Get<Autopilot>()) tank->Add<Autopilot>();
  Bot& bot = tank->Add<Bot>();
  bot.skill = skill;
  // Co-operative starts from the far end, clear of the people's.
  bot.slot = std::max(0, maxPlayers - number);
  driver->mp_nicknameVar = Name(number);
  driver->mp_skinNameVar = BotSkin(number);
  // Name, skin, skill and slot are set before this point, so the tank is complete when it spawns.
  // It is owned by the host's client id.
  const bool spawned = net.SpawnAsPlayerObject(*n, net.ServerClientId());
  scene.EndBuild();
  if (!spawned) {
    scene.DestroyNow(*tank);
    return false;
  }
  // Inserting before the first higher number keeps the order that Update relies on.
  auto it = std::find_if(bots_.begin(), bots_.end(),
                         [number](const Entry& e) { return e.number > number; });
  bots_.insert(it, Entry{number, tank->GetRef()});
  eng::log::Info("MatchBots: " + Name(number) + " takes a place");
  return true;
}

}  // namespace game
