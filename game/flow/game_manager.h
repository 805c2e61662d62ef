#pragma once
// GameManager: the level scene's game controller. Before the first frame it finds the level and
// the interface and loads story level GameData.currentLevel (or, in multiplayer, clears the grid
// and hands over to the match flow); on every level load it resets the run; every frame it
// counts real play time; it toggles the pause, makes explosions and disconnects when the scene
// is left or the application quits.
//
// The match flow (game/flow/match_flow.cpp) is the multiplayer side: the set-up of the
// host or client, the lobby, the start and end of each game in both modes, the four named
// messages, the deathmatch clock and the pooled networked bullets and explosions. It runs only
// when GameData.isMultiplayer and the scene has a network system; once set up, the session says
// whether this peer hosts. Everything runs on the main thread: the session delivers its
// callbacks and messages in the frame's receive step.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "game/base/game_control.h"
#include "game/generation/coop_difficulty.h"

namespace eng {
class ByteReader;
class NetworkSession;
class NetworkedObject;
struct ObjectTemplate;
class SceneObject;
}  // namespace eng

namespace game {

class FileTransferManager;
class LevelManager;
class LobbyManager;
class MatchBots;
class UIController;

class GameManager : public GameControl {
 public:
  using CoopDifficulty = game::CoopDifficulty;

  // Names of the match's named messages.
  static constexpr const char* GameStartMessageName = "OnGameStart";
  static constexpr const char* GameEndMessageName = "OnGameEnd";
  static constexpr const char* LobbyStartMessageName = "OnLobbyStart";
  static constexpr const char* MakeExplodeMessageName = "MakeExplode";
  // The file a co-operative level travels as.
  static constexpr const char* CoopLevelFileName = "cooperative";
  // The host draws its match port from [kMinMatchPort, kMaxMatchPort).
  static constexpr int kMinMatchPort = 20000;
  static constexpr int kMaxMatchPort = 40000;

  // Generator options per range of co-operative level numbers (the level scene fills it).
  std::vector<CoopDifficulty> coopDifficulties;
  // Network time in seconds. Kept in double: the host's clock counts from its own start, and a
  // float would lose the seconds of a long session.
  double mp_gameStartTime = 0;
  LevelManager* level = nullptr;
  LobbyManager* lobbyManager = nullptr;
  UIController* ui = nullptr;
  // The level file transfer of the match; made with the scene's network session (none without).
  std::unique_ptr<FileTransferManager> fileTransfer;

  // A level document file opened at scene start instead of the story level (launch option).
  std::string startLevelFile;
  // The host's match port; 0 draws one from [kMinMatchPort, kMaxMatchPort).
  int matchPort = 0;
  // Scripted matches: the host presses start by itself once this many players are in the lobby
  // (after autoStartDelay real seconds), and continue autoContinueDelay real seconds after each
  // game ended. 0 leaves both to the player.
  int autoStartPlayers = 0;
  float autoStartDelay = 2;
  float autoContinueDelay = 4;

  GameManager();
  ~GameManager() override;

  void TogglePause() override;
  // An explosion at (x, y, -0.75) that spares `ignoreObject`; on a multiplayer client only the
  // request goes to the host.
  void MakeExplosion(eng::Vec2 position, eng::SceneObject* ignoreObject) override;
  void Disconnect();

  // Match operations (host side); nothing in a single-player game.
  void StartGame();
  void EndGame() override;
  Hud* Interface() const override;
  void MP_StartLobby();

  // --- the match flow's steps, public for the named-message handlers' tests ------------------
  // Every peer: start the game the start line describes (deathmatch: map and length).
  void MP_StartGame(const std::vector<std::string>& data);
  // Every peer: the game is over (deathmatch result, or co-operative level complete).
  void MP_GameEnd();
  // Every peer: the co-operative level is here (a client loads it from `levelData`).
  void MP_OnLevelGenerated(const std::vector<std::uint8_t>& levelData);
  // Host: the generator has finished the level now in `level`; play it and send it.
  void OnLevelGenerationComplete();
  // The handlers of the four named messages; `sender` is the client id it came from.
  void OnGameStartMessage(std::uint64_t sender, eng::ByteReader& payload);
  void OnGameEndMessage(std::uint64_t sender, eng::ByteReader& payload);
  void OnLobbyStartMessage(std::uint64_t sender, eng::ByteReader& payload);
  void OnMakeExplodeMessage(std::uint64_t sender, eng::ByteReader& payload);
  // The session's connection callbacks.
  void OnClientConnected(std::uint64_t id);
  void OnClientDisconnected(std::uint64_t id);
  // The host's bots (none on a client or outside a match).
  const MatchBots* Bots() const { return bots_.get(); }
  // The match's session once set up, else null.
  eng::NetworkSession* Session() const { return net_; }
  // "MainMenu" has been asked for (the connection ended or the start failed).
  bool LeavingToMenu() const { return leaving_; }

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;

 protected:
  // Hooks of the match flow, called only when GameData.isMultiplayer.
  // The set-up after the single-player start: connecting screen, host or client start.
  virtual void MP_SetUp();
  // Each frame: the connection check and the deathmatch clock.
  virtual void MP_Frame();
  // A client's explosion request to the host (the "MakeExplode" named message).
  virtual void MP_SendExplosionRequest(eng::Vec2 position, eng::SceneObject* ignoreObject);
  // Makes the explosion a networked object so that every client shows it (host only).
  virtual void MP_SpawnExplosion(eng::SceneObject& explosion);
  // Stops the lobby announcement and the host, or the client.
  virtual void MP_StopNetwork();
  // Whether this peer hosts the match: the session's role once set up, else GameData.isHost.
  virtual bool MP_IsHost() const;
  // Host, co-operative: starts the scene's level generator with the difficulty of the current
  // level; its completion calls OnLevelGenerationComplete.
  virtual void MP_GenerateLevel();

 private:
  void OnLevelLoadedHandler();
  eng::SceneObject* TakeExplosion();
  // match_flow.cpp
  bool MP_Start();
  void MP_RegisterHandlers();
  void MP_LobbyHandler();
  void MP_UpdateLobbyData();
  void MP_SendToClients(const char* name, const std::vector<std::uint8_t>& payload);
  void MP_LeaveToMenu(const std::string& why, bool failure);
  void MP_ScriptedPresses(float realSeconds);
  eng::NetworkedObject* MP_SpawnFromPool(const eng::ObjectTemplate* templ, eng::Vec3 position,
                                         float rotation);

  eng::SubscriptionId quitSubscription_ = 0;
  eng::SubscriptionId levelSubscription_ = 0;
  eng::NetworkSession* net_ = nullptr;
  // Host side: where and when (network time) the last explosions went off, so that a client's
  // request for one already made (its barrel set off by the host's copy of its bullet, or by a
  // bomb) is no refusal.
  struct Blast {
    eng::Vec2 at;
    double time = -1e9;
  };
  std::array<Blast, 8> recentBlasts_{};
  std::size_t nextBlast_ = 0;
  eng::Ref<LobbyManager> lobbyRef_;  // the scene may destroy it before this manager
  std::unique_ptr<MatchBots> bots_;  // host: the bots filling empty places
  bool leaving_ = false;             // "MainMenu" already asked for
  bool inLobby_ = false;             // the lobby is open (no game starting or running)
  bool gameEnded_ = false;           // a game ended and the lobby has not opened again
  float scriptedWait_ = 0;           // real seconds a scripted press has waited
};

}  // namespace game
