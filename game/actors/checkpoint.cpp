/*
 * Ends the level when player tanks enter a trigger area. OnTriggerBegin splits by game mode: a
 * single game finishes at the first touch, while a co-operative one keeps a head count on the
 * host, which OnTriggerEnd lowers again. Both paths test GameControl's isGameEnd, so a level that
 * has ended is not ended a second time.
 */
#include "game/actors/checkpoint.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/net/network_session.h"
#include "engine/net/network_system.h"
#include "game/actors/bot.h"
#include "game/actors/pickup_contact.h"
#include "game/base/game_control.h"
#include "game/base/game_data.h"
#include "game/base/hud.h"
#include "game/base/localization.h"
#include "game/support/event_sounds.h"
#include "game/support/sound_controller.h"

namespace game {

namespace {

using Menu = Hud::MenuTypes;

bool Cooperative() {
  return GameData::isMultiplayer && GameData::gamemode == GameData::GameMode::COOPERATIVE;
}

const eng::NetworkSession* HostSession(const eng::Scene& scene) {
  const eng::NetworkSession* s = eng::NetworkSystem::SessionOf(scene);
  return s && s->IsHost() ? s : nullptr;
}

}  // namespace

void Checkpoint::OnTriggerBegin(const eng::Contact& contact) {
  if (!PlayerTankOf(contact)) return;
  eng::Scene& scene = GetScene();
  if (IsLocalPlayer(*contact.other))
    SoundController::PlayNamed(scene, sounds::kCheckpoint, Object().Position());
  if (!GameData::isMultiplayer) {
    if (GameData::gamemode != GameData::GameMode::SINGLE) return;
    auto* manager = scene.Find<GameControl>();
    if (manager && manager->isGameEnd) return;
    // Set before the freeze and the menu, so a second touch returns at the test above and starts
    // no second coin count-up.
    if (manager) manager->isGameEnd = true;
    scene.GetTime().timeScale = 0;
    auto* ui = scene.Find<Hud>();
    if (!ui) return;
    ui->SetMenu(GameData::currentLevel == GameData::maxLevel ? Menu::END : Menu::COMPLETE);
    StartTask(ui->ShowCoinAnimation());
    return;
  }
  if (!Cooperative()) return;
  if (IsLocalPlayer(*contact.other))
    if (auto* ui = scene.Find<Hud>()) ui->ShowHint(Localization::GetText("checkpointHint"));
  const eng::NetworkSession* host = HostSession(scene);
  if (!host) return;
  ++coop_playerCounter;
  // Every player: the people and the host's bots.
  const std::size_t players = host->ConnectedClients().size() + scene.FindAll<Bot>().size();
  // With two connected clients and one bot, only the entry that raises the counter to 3 gets past
  // this line.
  if (coop_playerCounter != static_cast<int>(players)) return;
  // A level that has ended already is not ended again (that would skip a level).
  auto* manager = scene.Find<GameControl>();
  if (!manager || manager->isGameEnd) return;
  eng::log::Info("Checkpoint: every player stands in the checkpoint");
  manager->EndGame();
}

void Checkpoint::OnTriggerEnd(const eng::Contact& contact) {
  // The same mode and host conditions as the counting in OnTriggerBegin, so that entries and exits
  // balance.
  if (!PlayerTankOf(contact) || !Cooperative() || !HostSession(GetScene())) return;
  // An exit whose entry was not counted leaves the counter at 0.
  if (coop_playerCounter > 0) --coop_playerCounter;
}

}  // namespace game
