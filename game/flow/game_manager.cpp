/*
 * Runs a level scene from entry to exit: it loads or clears the level, resets the run after each
 * load, and serves pause and explosion requests. OnCreate hooks the quit event and makes the file
 * transfer, and OnFirstFrame then looks up the other controllers and starts the level. In a
 * multiplayer game control passes on to the MP_ methods, with the single-player steps done first.
 * Pause state is shared between isPaused and the scene's time scale, which have to change
 * together.
 */
#include "game/flow/game_manager.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_runner.h"
#include "engine/net/network_session.h"
#include "engine/net/network_system.h"
#include "game/actors/explode.h"
#include "game/base/game_data.h"
#include "game/base/game_outcome.h"
#include "game/flow/match_bots.h"
#include "game/flow/ui_controller.h"
#include "game/level/level_manager.h"
#include "game/multiplayer/file_transfer_manager.h"
#include "game/multiplayer/lobby_manager.h"
#include "game/support/pool_manager.h"

namespace game {

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

Hud* GameManager::Interface() const {
  return ui;
}

void GameManager::OnCreate() {
  if (auto* runner = GetScene().Runner())
    quitSubscription_ = runner->OnQuit.Subscribe([this] { Disconnect(); }, this);
  // The file transfer registers its named messages with the session as it is made.
  if (eng::NetworkSession* session = eng::NetworkSystem::SessionOf(GetScene()))
    fileTransfer = std::make_unique<FileTransferManager>(*session);
}

void GameManager::OnDestroy() {
  if (auto* runner = GetScene().Runner()) runner->OnQuit.Unsubscribe(quitSubscription_);
  if (level) level->OnLevelLoaded.Unsubscribe(levelSubscription_);
  // Leaving the scene leaves the match.
  Disconnect();
}

void GameManager::OnFirstFrame() {
  ui = GetScene().Find<UIController>();
  level = GetScene().Find<LevelManager>();
  if (!level) {
    eng::log::Error("GameManager: the level scene has no LevelManager");
  } else {
    // Subscribed before the load calls below, so a load that finishes inside the call still resets
    // the run.
    levelSubscription_ = level->OnLevelLoaded.Subscribe([this] { OnLevelLoadedHandler(); }, this);
    // Set on every entry to the scene: a menu start after a file run plays the story again.
    GameData::isLevelFile = !GameData::isMultiplayer && !startLevelFile.empty();
    if (GameData::gamemode == GameData::GameMode::SINGLE) {
      if (!startLevelFile.empty())
        level->LoadFile(startLevelFile);
      else
        level->Load(GameData::currentLevel);
    } else {
      level->ClearLevel();
    }
  }
  lobbyManager = GetScene().Find<LobbyManager>();
  if (lobbyManager) lobbyRef_ = lobbyManager->RefTo(lobbyManager);
  if (!GameData::isMultiplayer) return;
  MP_SetUp();
}

void GameManager::OnLevelLoadedHandler() {
  isGameEnd = false;
  isPaused = false;
  // A level reloaded from the pause menu would otherwise start frozen, as TogglePause leaves the
  // scale at 0.
  GetScene().GetTime().timeScale = 1;
  GameData::currentScore = 0;
  GameData::isNewRecord = false;
  GameOutcome::Set(GameOutcome::None);
  GameData::LoadProgress();
}

void GameManager::OnFrame() {
  // Real time: the counter runs on while paused or frozen.
  GameData::gameTime += GetScene().GetTime().unscaledDeltaTime;
  if (GameData::isMultiplayer) MP_Frame();
}

void GameManager::TogglePause() {
  UIController::MenuTypes menu;
  if (isPaused) {
    GetScene().GetTime().timeScale = 1;
    menu = UIController::MenuTypes::MAIN;
  } else {
    menu = UIController::MenuTypes::PAUSE;
    // A multiplayer game keeps running behind its pause menu.
    if (!GameData::isMultiplayer) GetScene().GetTime().timeScale = 0;
  }
  if (ui) ui->SetMenu(menu);
  // Flipped last, because the branches above test the old state.
  isPaused = !isPaused;
}

eng::SceneObject* GameManager::TakeExplosion() {
  if (!level || !level->explosionTemplate) return nullptr;
  // The explosion pool is named after the explosion template.
  return PoolManager::GetObject(level->explosionTemplate->name, {0, 0, 0}, 0);
}

void GameManager::MakeExplosion(eng::Vec2 position, eng::SceneObject* ignoreObject) {
  // A client returns before touching its pool; the host makes the explosion.
  if (GameData::isMultiplayer && !MP_IsHost()) {
    MP_SendExplosionRequest(position, ignoreObject);
    return;
  }
  eng::SceneObject* explosion = TakeExplosion();
  if (!explosion) {
    eng::log::Error("GameManager: no explosion pool to make an explosion from");
    return;
  }
  // Written even when there is nothing to spare: a pooled explosion can still carry the object its
  // previous use ignored.
  if (auto* explode = explosion->Get<Explode>())
    explode->ignoreObject = ignoreObject ? ignoreObject->GetRef() : eng::Ref<eng::SceneObject>();
  // TakeExplosion hands the object out at the origin, so it has to be moved before it is spawned
  // for the clients.
  explosion->SetPosition(eng::Vec3(position, -0.75f));
  if (GameData::isMultiplayer) {
    MP_SpawnExplosion(*explosion);
    // A ring of eight entries: after index 7, (7 + 1) % 8 gives 0 and the oldest blast is
    // overwritten. Without a session the time is recorded as 0.
    recentBlasts_[nextBlast_] = {position, net_ ? net_->NetworkTime() : 0};
    nextBlast_ = (nextBlast_ + 1) % recentBlasts_.size();
  }
}

void GameManager::Disconnect() {
  // Reachable from both the quit event and OnDestroy, so MP_StopNetwork has to bear being called
  // twice.
  if (!GameData::isMultiplayer) return;
  MP_StopNetwork();
}

}  // namespace game
