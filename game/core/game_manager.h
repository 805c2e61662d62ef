#pragma once
// GameManager: the level scene's game controller. Before the first frame it finds the level and
// the interface and loads story level GameData.currentLevel (or, in multiplayer, clears the grid
// and hands over to the match flow); on every level load it resets the run; every frame it
// counts real play time; it toggles the pause, makes explosions and disconnects when the scene
// is left or the application quits.
//
// The match flow (hosting, joining, the named messages, the deathmatch clock) builds on this
// class through the MP_ methods below, which do nothing in a single-player game.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"

namespace eng {
class SceneObject;
}

namespace game {

class LevelManager;
class LobbyManager;
class UIController;

class GameManager : public eng::Behaviour {
 public:
  using GameEventHandler = eng::Event<>;

  // Names of the match's named messages.
  static constexpr const char* GameStartMessageName = "OnGameStart";
  static constexpr const char* GameEndMessageName = "OnGameEnd";
  static constexpr const char* LobbyStartMessageName = "OnLobbyStart";
  static constexpr const char* MakeExplodeMessageName = "MakeExplode";

  GameEventHandler OnGameStart;
  GameEventHandler OnLobbyStart;
  eng::Ref<eng::SceneObject> loadingCamera;
  int maxPlayers = 4;
  float offsetInLobby = 1.0f;
  bool isGameEnd = false;
  bool isPaused = false;
  float mp_gameStartTime = 0;
  LevelManager* level = nullptr;
  LobbyManager* lobbyManager = nullptr;
  UIController* ui = nullptr;

  // A level document file opened at scene start instead of the story level (launch option).
  std::string startLevelFile;

  bool mp_isGameStarted() const { return mp_isGameStarted_; }

  void TogglePause();
  // An explosion at (x, y, -0.75) that spares `ignoreObject`; on a multiplayer client only the
  // request goes to the host.
  void MakeExplosion(eng::Vec2 position, eng::SceneObject* ignoreObject);
  void Disconnect();

  // Match operations (host side); nothing in a single-player game.
  void StartGame();
  void EndGame();
  void MP_StartLobby();

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;

 protected:
  // Hooks of the match flow, called only when GameData.isMultiplayer.
  // The set-up after the single-player start: connecting screen, host or client start.
  virtual void MP_SetUp();
  // Each frame: the connection check and the deathmatch clock.
  virtual void MP_Frame() {}
  // A client's explosion request to the host (the "MakeExplode" named message).
  virtual void MP_SendExplosionRequest(eng::Vec2 position, eng::SceneObject* ignoreObject);
  // Makes the explosion a networked object so that every client shows it (host only).
  virtual void MP_SpawnExplosion(eng::SceneObject& /*explosion*/) {}
  // Stops the lobby announcement and the host, or the client.
  virtual void MP_StopNetwork() {}
  // Whether this peer hosts the match.
  virtual bool MP_IsHost() const;

  bool mp_isGameStarted_ = false;

 private:
  void OnLevelLoadedHandler();
  eng::SceneObject* TakeExplosion();
  eng::SubscriptionId quitSubscription_ = 0;
  eng::SubscriptionId levelSubscription_ = 0;
};

}  // namespace game
