// The multiplayer side of GameManager: the match flow.
//
// Host and clients: the host does its own part of every step locally and then sends the step's
// named message to each connected client, because a message the host addresses to its own
// client is never delivered. Clients follow the host's messages and take them only from the
// host; the host takes only explosion requests, and only from clients. Every payload is checked
// before it is used (see match_messages.h); a bad one is dropped with a log line.
//
// States: lobby (OnLobbyStart: the level cleared, the lobby screen) → game (StartGame; in a
// co-operative game the level's arrival) → ended (EndGame: result or level complete) → lobby
// (MP_StartLobby) → ... A lost session, on either side, leaves for "MainMenu" on the next frame.
#include <algorithm>
#include <random>

#include "engine/core/log.h"
#include "engine/core/peer_log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_runner.h"
#include "engine/net/network_session.h"
#include "engine/net/network_system.h"
#include "engine/net/networked_object.h"
#include "engine/ui/text.h"
#include "game/actors/bullet.h"
#include "game/actors/explode_barrel.h"
#include "game/actors/player_controller.h"
#include "game/actors/tank_controller.h"
#include "game/actors/tank_registry.h"
#include "game/base/game_data.h"
#include "game/base/localization.h"
#include "game/base/nickname.h"
#include "game/flow/game_manager.h"
#include "game/flow/match_bots.h"
#include "game/flow/ui_controller.h"
#include "game/generation/level_generator.h"
#include "game/level/level_manager.h"
#include "game/multiplayer/file_transfer_manager.h"
#include "game/multiplayer/lobby_manager.h"
#include "game/multiplayer/match_messages.h"
#include "game/support/pool_manager.h"
#include "game/support/pool_object.h"

namespace game {

namespace {

using Menu = UIController::MenuTypes;

bool Deathmatch() {
  return GameData::gamemode == GameData::GameMode::DEATHMATCH;
}

int RandomRange(eng::Scene& scene, int minInclusive, int maxExclusive) {
  if (auto* random = scene.Service<eng::Random>()) return random->Range(minInclusive, maxExclusive);
  static eng::Random fallback{std::random_device{}()};
  return fallback.Range(minInclusive, maxExclusive);
}

eng::NetworkedObject* NetOf(const eng::SceneObject& o) {
  return o.Get<eng::NetworkedObject>();
}

}  // namespace

// --- set-up ------------------------------------------------------------------------------------

void GameManager::MP_SetUp() {
  // First, so that it runs before the player tanks' own lobby handlers.
  OnLobbyStart.Subscribe([this] { MP_LobbyHandler(); }, this);
  if (eng::SceneObject* camera = loadingCamera.Get()) camera->SetActive(true);
  if (ui) ui->SetMenu(Menu::CONNECTING);

  net_ = eng::NetworkSystem::SessionOf(GetScene());
  if (!net_) {
    MP_LeaveToMenu("a multiplayer game needs the level scene's network session", true);
    return;
  }
  if (level) {
    // Networked entities belong to the network: a clear or load unspawns them, and the players'
    // tanks stay through every level change.
    level->network.isSpawned = [](const eng::SceneObject& o) {
      const auto* n = NetOf(o);
      return n && n->IsSpawned();
    };
    level->network.isClientPlayerObject = [](const eng::SceneObject& o) {
      const auto* n = NetOf(o);
      return n && n->IsPlayerObject();
    };
    level->network.unspawn = [](eng::SceneObject& o) {
      auto* n = NetOf(o);
      if (n && n->Session() && n->Session()->IsHost()) n->Unspawn();
    };
  }

  const bool started = MP_Start();
  net_->OnClientConnected.Subscribe([this](std::uint64_t id) { OnClientConnected(id); }, this);
  net_->OnClientDisconnected.Subscribe([this](std::uint64_t id) { OnClientDisconnected(id); },
                                       this);
  if (!started) MP_LeaveToMenu("the multiplayer game could not start", true);
  MP_RegisterHandlers();
  if (started && net_->IsHost() && BotChoice::count > 0) {
    bots_ = std::make_unique<MatchBots>();
    bots_->wanted = std::clamp(BotChoice::count, 0, BotChoice::kMaxBots);
    bots_->skill = BotChoice::skill;
    bots_->Update(*net_, maxPlayers);
  }
}

bool GameManager::MP_Start() {
  if (!GameData::isHost) {
    net_->Config().connectAddress = GameData::ipAddress;
    net_->Config().connectPort = static_cast<std::uint16_t>(GameData::port);
    return net_->StartClient();
  }
  const int port =
      matchPort > 0 ? matchPort : RandomRange(GetScene(), kMinMatchPort, kMaxMatchPort);
  net_->Config().listenPort = static_cast<std::uint16_t>(port);
  if (lobbyManager) {
    lobbyManager->lobbyName = CleanNickname(GameData::nickname);
    lobbyManager->lobbyData = match::LobbyData(GameData::mp_currentLevel, 1, maxPlayers);
    lobbyManager->lobbyPort = port;
    if (!lobbyManager->StartHost()) return false;
  } else {
    eng::log::Error("GameManager: the level scene has no LobbyManager; the lobby is not announced");
  }
  if (!net_->StartHost()) {
    if (lobbyManager) lobbyManager->Stop();
    return false;
  }
  OnLobbyStart.Raise();
  return true;
}

void GameManager::MP_RegisterHandlers() {
  if (level) {
    for (const eng::ObjectTemplate* t : {level->bulletTemplate, level->explosionTemplate}) {
      if (!t) continue;
      net_->RegisterSpawnHandler(
          t->name,
          [this, t](eng::Vec3 position, float rotation) {
            return MP_SpawnFromPool(t, position, rotation);
          },
          [](eng::NetworkedObject& object) {
            // A copy of this scene's pool goes back to it; one made from the template (the pools
            // are another scene's) goes away.
            const eng::SceneObject* pool = PoolManager::parent();
            auto* pooled = object.Get<PoolObject>();
            if (pooled && pool && &pool->GetScene() == &object.GetScene())
              pooled->ReturnToPool();
            else
              object.GetScene().Destroy(object.Object());
          });
    }
  }
  auto handler = [this](void (GameManager::*member)(std::uint64_t, eng::ByteReader&)) {
    return [this, member](std::uint64_t sender, eng::ByteReader& payload) {
      (this->*member)(sender, payload);
    };
  };
  net_->RegisterNamedMessage(GameStartMessageName, handler(&GameManager::OnGameStartMessage));
  net_->RegisterNamedMessage(GameEndMessageName, handler(&GameManager::OnGameEndMessage));
  net_->RegisterNamedMessage(LobbyStartMessageName, handler(&GameManager::OnLobbyStartMessage));
  net_->RegisterNamedMessage(MakeExplodeMessageName, handler(&GameManager::OnMakeExplodeMessage));
  if (fileTransfer) {
    fileTransfer->OnFileReceive.Subscribe(
        [this](const std::string& name, const std::vector<std::uint8_t>& bytes) {
          if (name == CoopLevelFileName)
            MP_OnLevelGenerated(bytes);
          else
            eng::log::Info("GameManager: ignored a received file \"" + eng::CleanText(name) + "\"");
        },
        this);
  }
}

eng::NetworkedObject* GameManager::MP_SpawnFromPool(const eng::ObjectTemplate* templ,
                                                    eng::Vec3 position, float rotation) {
  eng::SceneObject* object = nullptr;
  // The pools are process-wide; only this scene's may serve its copies.
  const eng::SceneObject* pool = PoolManager::parent();
  if (pool && &pool->GetScene() == &GetScene())
    object = PoolManager::GetObject(templ->name, position, rotation);
  if (!object) object = &GetScene().Instantiate(*templ, position, rotation);
  return NetOf(*object);
}

// --- lobby -------------------------------------------------------------------------------------

void GameManager::MP_LobbyHandler() {
  if (level) level->ClearLevel();
  if (ui) ui->SetMenu(MP_IsHost() ? Menu::LOBBY_HOST : Menu::LOBBY_CLIENT);
  inLobby_ = true;
  gameEnded_ = false;
  scriptedWait_ = 0;
}

void GameManager::MP_UpdateLobbyData() {
  if (!net_ || !net_->IsHost() || !lobbyManager) return;
  lobbyManager->lobbyData =
      match::LobbyData(GameData::mp_currentLevel, net_->ConnectedClients().size(), maxPlayers);
}

void GameManager::OnClientConnected(std::uint64_t id) {
  if (!net_) return;
  if (net_->IsClient()) {
    // This is how a joining client enters the lobby.
    if (id == net_->LocalClientId()) OnLobbyStart.Raise();
    return;
  }
  if (!net_->IsHost()) return;
  MP_UpdateLobbyData();
  if (id == net_->ServerClientId()) return;
  const std::size_t count = net_->ConnectedClients().size();
  if (mp_isGameStarted_ || count > static_cast<std::size_t>(maxPlayers)) {
    eng::log::Info("GameManager: refused client " + std::to_string(id) +
                   (mp_isGameStarted_ ? " (a game is running)" : " (the match is full)"));
    net_->DisconnectClient(id,
                           mp_isGameStarted_ ? eng::wire::kReasonPlaying : eng::wire::kReasonFull);
    return;
  }
  // A person takes a bot's place.
  if (bots_) bots_->Update(*net_, maxPlayers);
}

void GameManager::OnClientDisconnected(std::uint64_t /*id*/) {
  MP_UpdateLobbyData();
  // ... and gives it back.
  if (bots_ && net_ && net_->IsHost()) bots_->Update(*net_, maxPlayers);
}

void GameManager::MP_SendToClients(const char* name, const std::vector<std::uint8_t>& payload) {
  if (!net_ || !net_->IsHost()) return;
  // A copy: a send may not change the list, but a handler further down might.
  const std::vector<std::uint64_t> clients = net_->ConnectedClients();
  for (std::uint64_t id : clients) net_->SendNamedMessage(id, name, payload);
}

// --- start -------------------------------------------------------------------------------------

void GameManager::StartGame() {
  if (!GameData::isMultiplayer || !net_ || !MP_IsHost()) return;
  std::vector<std::string> data;
  if (Deathmatch()) {
    data = {GameData::mp_currentLevel, match::GameTimeText(GameData::dm_gameTime)};
    std::string why;
    if (!match::ReadDeathmatchStart(data, GameData::dm_levelNames, why)) {
      eng::log::Error("GameManager: cannot start the game: " + why);
      return;
    }
  }
  if (lobbyManager) lobbyManager->Stop();
  const std::vector<std::uint8_t> payload = match::BuildGameStartPayload(data);
  MP_StartGame(data);
  MP_SendToClients(GameStartMessageName, payload);
}

void GameManager::MP_StartGame(const std::vector<std::string>& data) {
  if (Deathmatch()) {
    std::string why;
    const auto start = match::ReadDeathmatchStart(data, GameData::dm_levelNames, why);
    if (!start) {
      eng::log::Error("GameManager: refused a game start (" + eng::CleanText(why, 160) +
                      "); staying in the lobby");
      return;
    }
    GameData::dm_gameTime = start->gameTime;
    if (!level || !level->Load(start->map)) {
      eng::log::Error("GameManager: could not load the map \"" + start->map +
                      "\"; staying in the lobby");
      return;
    }
    GameData::mp_currentLevel = start->map;  // a client's too: the map it plays now
    mp_isGameStarted_ = true;
    mp_gameStartTime = net_ ? net_->NetworkTime() : 0;
    inLobby_ = false;
    if (ui) ui->SetMenu(Menu::MAIN);
    eng::log::Info("GameManager: the deathmatch on \"" + start->map + "\" started");
    OnGameStart.Raise();
    return;
  }
  // Co-operative: everyone waits on the loading screen for the host's level.
  isGameEnd = false;
  inLobby_ = false;
  if (ui) ui->SetMenu(Menu::LOADING);
  if (MP_IsHost()) MP_GenerateLevel();
}

void GameManager::MP_GenerateLevel() {
  auto* generator = GetScene().Find<LevelGenerator>();
  if (!generator) {
    eng::log::Error(
        "GameManager: the level scene has no LevelGenerator; the co-operative level waits");
    return;
  }
  // However many games the scene plays, the handler is subscribed once.
  generator->OnLevelGenerated.UnsubscribeAll(this);
  generator->OnLevelGenerated.Subscribe([this] { OnLevelGenerationComplete(); }, this);
  if (const Difficulty* options = FindCoopDifficulty(coopDifficulties, GameData::currentLevel))
    generator->options = *options;
  StartTask(generator->Generate());
}

void GameManager::OnLevelGenerationComplete() {
  if (!net_ || !net_->IsHost() || !level) return;
  MP_OnLevelGenerated({});
  const std::vector<std::uint8_t> bytes = level->ConvertToByteArray();
  if (!fileTransfer) return;
  const std::vector<std::uint64_t> clients = net_->ConnectedClients();
  for (std::uint64_t id : clients) {
    if (id == net_->LocalClientId()) continue;  // the host plays the level it has
    if (!fileTransfer->SendFile(id, CoopLevelFileName, bytes))
      eng::log::Error("GameManager: could not send the level to client " + std::to_string(id));
  }
}

void GameManager::MP_OnLevelGenerated(const std::vector<std::uint8_t>& levelData) {
  if (net_ && net_->IsClient()) {
    if (!level || !level->Load(levelData)) {
      // A level this game cannot build (damaged, or beyond a level's bounds) ends the match
      // here rather than leaving the player on the loading screen.
      MP_LeaveToMenu("the co-operative level from the host could not be loaded", true);
      return;
    }
  }
  mp_isGameStarted_ = true;
  mp_gameStartTime = net_ ? net_->NetworkTime() : 0;
  inLobby_ = false;
  if (ui) ui->SetMenu(Menu::MAIN);
  eng::log::Info("GameManager: the co-operative level " + std::to_string(GameData::currentLevel) +
                 " started");
  OnGameStart.Raise();
}

// --- end ---------------------------------------------------------------------------------------

void GameManager::EndGame() {
  if (!GameData::isMultiplayer || !net_ || !MP_IsHost()) return;
  MP_GameEnd();
  MP_SendToClients(GameEndMessageName, {});
}

void GameManager::MP_GameEnd() {
  if (Deathmatch()) {
    const std::vector<PlayerController*> players = GetScene().FindAll<PlayerController>(true);
    std::vector<int> scores;
    for (const PlayerController* p : players) scores.push_back(p->mp_score.Value());
    const auto winner = match::DeathmatchWinner(scores);
    const std::string result =
        winner ? players[*winner]->mp_nicknameVar.Value() + " " + Localization::GetText("iswinner")
               : Localization::GetText("draw");
    if (ui && ui->dm_completeText) ui->dm_completeText->SetText(result);
    eng::log::Info("GameManager: the deathmatch ended: " + result);
    GameData::SaveProgress();
    if (ui) ui->SetMenu(Menu::END);
  } else {
    GameData::currentLevel += 1;
    isGameEnd = true;
    if (ui) {
      ui->SetMenu(Menu::COMPLETE);
      StartTask(ui->ShowCoinAnimation());
    }
    eng::log::Info("GameManager: the co-operative level was completed");
  }
  mp_isGameStarted_ = false;
  gameEnded_ = true;
  scriptedWait_ = 0;
}

void GameManager::MP_StartLobby() {
  mp_isGameStarted_ = false;
  if (!GameData::isMultiplayer || !net_ || !MP_IsHost()) return;
  if (Deathmatch()) {
    const auto& maps = GameData::dm_levelNames;
    if (maps.empty()) {
      eng::log::Error("GameManager: the map list is empty; the next game keeps its map");
    } else {
      const int n = static_cast<int>(maps.size());
      const int i = std::clamp(RandomRange(GetScene(), 0, n), 0, n - 1);
      GameData::mp_currentLevel = maps[static_cast<std::size_t>(i)];
    }
  }
  // The announcement names the next game's map from its first datagram on.
  MP_UpdateLobbyData();
  if (lobbyManager && !lobbyManager->StartHost())
    eng::log::Error("GameManager: the lobby announcement could not restart");
  OnLobbyStart.Raise();
  MP_SendToClients(LobbyStartMessageName, {});
}

// --- named messages ----------------------------------------------------------------------------

namespace {

// Clients take the match's messages from the host only.
bool FromHost(eng::NetworkSession* net, std::uint64_t sender, const char* name) {
  if (net && net->IsClient() && sender == net->ServerClientId()) return true;
  const std::string line = std::string("GameManager: dropped \"") + name + "\" from client " +
                           std::to_string(sender) + " (only the host sends it)";
  if (net)
    net->RefusePeer(sender, name, line);
  else
    eng::log::Error(line);
  return false;
}

bool Empty(eng::NetworkSession* net, std::uint64_t sender, eng::ByteReader& payload,
           const char* name) {
  if (payload.Remaining() == 0) return true;
  net->RefusePeer(sender, name,
                  std::string("GameManager: dropped \"") + name + "\" with " +
                      std::to_string(payload.Remaining()) + " payload bytes (none expected)");
  return false;
}

}  // namespace

void GameManager::OnGameStartMessage(std::uint64_t sender, eng::ByteReader& payload) {
  if (!FromHost(net_, sender, GameStartMessageName)) return;
  const std::vector<std::string> data = match::SplitGameStartLine(payload.ReadRest());
  // The start line tells the mode. The client's own idea of it (a lobby heard earlier, or none
  // at all when it joined by address) gives way to the host's.
  const auto mode = match::IsCooperativeStart(data) ? GameData::GameMode::COOPERATIVE
                                                    : GameData::GameMode::DEATHMATCH;
  if (mode != GameData::gamemode) {
    eng::log::Info(std::string("GameManager: the host plays ") +
                   (mode == GameData::GameMode::COOPERATIVE ? "co-operative" : "deathmatch") +
                   "; this client follows");
    if (mode == GameData::GameMode::COOPERATIVE) GameData::currentLevel = 0;
    GameData::gamemode = mode;
  }
  MP_StartGame(data);
}

void GameManager::OnGameEndMessage(std::uint64_t sender, eng::ByteReader& payload) {
  if (!FromHost(net_, sender, GameEndMessageName) ||
      !Empty(net_, sender, payload, GameEndMessageName))
    return;
  MP_GameEnd();
}

void GameManager::OnLobbyStartMessage(std::uint64_t sender, eng::ByteReader& payload) {
  if (!FromHost(net_, sender, LobbyStartMessageName) ||
      !Empty(net_, sender, payload, LobbyStartMessageName))
    return;
  OnLobbyStart.Raise();
}

void GameManager::OnMakeExplodeMessage(std::uint64_t sender, eng::ByteReader& payload) {
  if (!net_ || !net_->IsHost() || sender == net_->ServerClientId()) {
    if (net_)
      net_->RefusePeer(sender, "MakeExplode",
                       "GameManager: dropped \"MakeExplode\" from client " +
                           std::to_string(sender) +
                           " (only the host makes explosions for clients)");
    return;
  }
  std::string why;
  const auto request = match::ReadMakeExplode(payload.ReadRest(), why);
  if (!request) {
    net_->RefusePeer(
        sender, "MakeExplode",
        "GameManager: dropped \"MakeExplode\" from client " + std::to_string(sender) + ": " + why);
    return;
  }
  const eng::Vec2 at{request->x, request->y};
  // The host believes an explosion only where it knows one: a bomb of that client near the
  // point (the one bomb explodes once, sparing its own tank whatever the request names), or a
  // barrel next to one of that client's bullets.
  std::vector<TankController*> tanks;
  for (TankController* tank : TankRegistry::Of(GetScene()).Tanks()) {
    const eng::NetworkedObject* n = tank->NetObject();
    if (n && n->IsSpawned() && n->OwnerClientId() == sender) tanks.push_back(tank);
  }
  for (TankController* tank : tanks) {
    if (Bullet* bomb = tank->TakeBombNear(at, Bullet::kHitPlausibleDistance)) {
      MakeExplosion(at, bomb->creator.Get());
      return;
    }
  }
  for (TankController* tank : tanks) {
    if (!tank->HasBulletNear(at, Bullet::kHitPlausibleDistance)) continue;
    for (ExplodeBarrel* barrel : GetScene().FindAll<ExplodeBarrel>()) {
      if (barrel->exploded || eng::Distance(barrel->Object().Position().xy(), at) > 0.5f) continue;
      barrel->Explode();
      return;
    }
  }
  // Already made: the host's copy of its bullet set the barrel off first, or a bomb did.
  const double now = net_->NetworkTime();
  for (const Blast& b : recentBlasts_)
    if (now - b.time <= 1.0 && eng::Distance(b.at, at) <= 0.5f) return;
  // Honest play should not meet this (a bomb names itself, and only a bullet's owner asks for
  // a barrel), but lag may still bring one now and then: an info line; a flood still counts.
  net_->RefusePeer(sender, "MakeExplode",
                   "GameManager: refused \"MakeExplode\" from client " + std::to_string(sender) +
                       ": no bomb or barrel of that client is there",
                   eng::LogLevel::Info);
}

void GameManager::MP_SendExplosionRequest(eng::Vec2 position, eng::SceneObject* ignoreObject) {
  if (!net_ || !net_->IsClient()) return;
  match::ExplodeRequest request{position.x, position.y, match::kNoObject};
  if (ignoreObject)
    if (const eng::NetworkedObject* n = NetOf(*ignoreObject); n && n->IsSpawned())
      request.spare = static_cast<std::int32_t>(static_cast<std::uint32_t>(n->NetworkId()));
  net_->SendNamedMessage(net_->ServerClientId(), MakeExplodeMessageName,
                         match::BuildMakeExplodePayload(request));
}

void GameManager::MP_SpawnExplosion(eng::SceneObject& explosion) {
  if (!net_ || !net_->IsHost()) return;
  eng::NetworkedObject* n = NetOf(explosion);
  if (n && !n->IsSpawned()) net_->Spawn(*n);
}

// --- every frame, leaving ----------------------------------------------------------------------

void GameManager::MP_Frame() {
  if (!net_) return;
  // The connection was lost, the host stopped, or the start failed.
  if (!net_->IsActive()) {
    const std::uint32_t reason = net_->EndReason();
    MP_LeaveToMenu(reason == eng::wire::kReasonFull      ? "the host is full"
                   : reason == eng::wire::kReasonPlaying ? "the host is playing a game"
                                                         : "the match connection ended",
                   false);
    return;
  }
  if (Deathmatch() && mp_isGameStarted_) {
    const double left = GameData::dm_gameTime - (net_->NetworkTime() - mp_gameStartTime);
    if (const auto text = match::TimerText(left)) {
      if (ui && ui->dm_timerText) ui->dm_timerText->SetText(*text);
    } else if (net_->IsHost()) {
      EndGame();
    }
  }
  MP_ScriptedPresses(GetScene().GetTime().unscaledDeltaTime);
}

void GameManager::MP_ScriptedPresses(float realSeconds) {
  if (autoStartPlayers <= 0 || !net_ || !net_->IsHost()) return;
  const bool startDue =
      inLobby_ && !mp_isGameStarted_ &&
      net_->ConnectedClients().size() >= static_cast<std::size_t>(autoStartPlayers);
  const bool continueDue = gameEnded_ && !mp_isGameStarted_;
  if (!startDue && !continueDue) {
    scriptedWait_ = 0;
    return;
  }
  scriptedWait_ += realSeconds;
  if (startDue && scriptedWait_ >= autoStartDelay) {
    scriptedWait_ = 0;
    eng::log::Info("GameManager: scripted start with " +
                   std::to_string(net_->ConnectedClients().size()) + " players");
    StartGame();
  } else if (continueDue && scriptedWait_ >= autoContinueDelay) {
    scriptedWait_ = 0;
    MP_StartLobby();
  }
}

void GameManager::MP_LeaveToMenu(const std::string& why, bool failure) {
  if (leaving_) return;
  leaving_ = true;
  const std::string line = "GameManager: " + why + "; back to the main menu";
  if (failure)
    eng::log::Error(line);
  else
    eng::log::Info(line);
  if (auto* runner = GetScene().Runner()) runner->LoadScene("MainMenu");
}

void GameManager::MP_StopNetwork() {
  if (LobbyManager* lobby = lobbyRef_.Get(); lobby && lobby->mode() != LobbyManager::Mode::None)
    lobby->Stop();
  if (!net_) return;
  if (net_->IsHost())
    net_->StopHost();
  else if (net_->IsClient())
    net_->StopClient();
}

bool GameManager::MP_IsHost() const {
  return net_ && net_->IsActive() ? net_->IsHost() : GameData::isHost;
}

}  // namespace game
