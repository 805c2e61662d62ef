#include "game/actors/player_controller.h"

#include <algorithm>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/math/smoothing.h"
#include "engine/net/network_session.h"
#include "engine/net/network_system.h"
#include "engine/net/networked_object.h"
#include "engine/physics/body.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/actors/autopilot.h"
#include "game/actors/bot.h"
#include "game/actors/player_camera.h"
#include "game/actors/player_mark.h"
#include "game/actors/spawn_point.h"
#include "game/actors/tank_controller.h"
#include "game/actors/tank_registry.h"
#include "game/base/game_control.h"
#include "game/base/game_data.h"
#include "game/base/hud.h"
#include "game/base/localization.h"
#include "game/support/ad_banner.h"
#include "game/support/progress_bar.h"

namespace game {

namespace {

using TankPowerUp = TankController::PowerUp;

// The interface texts of the ammunition counters. The localised texts replace these once the
// localisation service is part of the level scene.
// Nicknames come from other peers: a label shows at most this many bytes, cut at a character.
constexpr std::size_t kMaxLabelBytes = 48;
// A spawn point with a tank this close is taken; so many draws look for a free one.
constexpr float kSpawnRoom = 1.0f;
constexpr int kSpawnTries = 8;

std::string LabelText(const std::string& nickname) {
  if (nickname.size() <= kMaxLabelBytes) return nickname;
  std::size_t cut = kMaxLabelBytes;
  while (cut > 0 && (static_cast<unsigned char>(nickname[cut]) & 0xC0) == 0x80) --cut;
  return nickname.substr(0, cut);
}

}  // namespace

bool PlayerController::IsLocalPlayer() const {
  if (!GameData::isMultiplayer) return true;
  const eng::NetworkedObject* net = NetObject();
  return net && net->IsLocalPlayer();
}

std::string PlayerController::ChooseNickname(const std::string& wanted) const {
  const auto players = GetScene().FindAll<PlayerController>(true);
  auto taken = [&](const std::string& name) {
    return std::any_of(players.begin(), players.end(), [&](const PlayerController* p) {
      return p != this && p->mp_nicknameVar.Value() == name;
    });
  };
  if (!taken(wanted)) return wanted;
  for (int j = 1; j <= kMaxNicknameSuffix; ++j) {
    std::string candidate = wanted + "_" + std::to_string(j);
    if (!taken(candidate)) return candidate;
  }
  return wanted;
}

// --- start -------------------------------------------------------------------------------------

void PlayerController::OnFirstFrame() {
  eng::Scene& scene = GetScene();
  gameManager = scene.Find<GameControl>();
  if (gameManager) gameManagerRef_ = gameManager->RefTo(gameManager);
  body = Get<eng::Body>();
  networkManager = eng::NetworkSystem::SessionOf(scene);
  input_ = scene.Service<eng::Input>();
  autopilot_ = Get<Autopilot>();
  bot_ = Get<Bot>();
  tank = Get<TankController>();
  if (tank) {
    tankRef_ = tank->RefTo(tank);
    tank->OnRespawn.Subscribe([this] { HandleRespawn(); }, this);
    tank->OnDead.Subscribe([this] { HandleDead(); }, this);
    tank->OnPowerUpTake.Subscribe([this](TankPowerUp p) { HandlePowerUpTake(static_cast<int>(p)); },
                                  this);
    tank->OnPowerUpEnd.Subscribe([this](TankPowerUp p) { HandlePowerUpEnd(static_cast<int>(p)); },
                                 this);
  }

  ui = scene.Find<Hud>();
  if (!GameData::isMultiplayer && ui) ui->SetMenu(Hud::MenuTypes::MAIN);
  if (gameManager)
    if (eng::SceneObject* loading = gameManager->loadingCamera.Get()) loading->SetActive(false);

  currentCamera = Object().GetInChildren<eng::Camera>(true);
  playerCamera = Object().GetInChildren<PlayerCamera>(true);
  if (ui) ui->zoomButton = false;
  lastZoomButtonState = false;
  SetCameraSize(normalSize);
  // The tank may have respawned before this driver listened: start the stick from its facing.
  if (ui && tank && IsLocalPlayer()) ui->angle = tank->Object().Rotation();
  started_ = true;

  eng::NetworkedObject* net = NetObject();
  if (!GameData::isMultiplayer || !net || !net->IsSpawned()) {
    ApplySkin(GameData::currentSkin);
    return;
  }

  // A player whose client left before its tank started has no one to drive it.
  if (networkManager && networkManager->IsHost() &&
      !networkManager->IsClientConnected(net->OwnerClientId())) {
    net->Unspawn();
    scene.Destroy(Object());
    return;
  }

  {
    eng::ui::Canvas& canvas = eng::ui::Canvas::ForScene(scene);
    eng::ui::Text* label = nullptr;
    if (nicknameLabelTemplate) {
      label = &canvas.Root().AddClone(*nicknameLabelTemplate);
    } else {
      label = &canvas.Root().Add<eng::ui::Text>("NicknameLabel", "", 30);
      label->align = eng::ui::HAlign::Center;
      label->verticalAlign = eng::ui::VAlign::Middle;
      label->shadow = true;
      label->rect.sizeDelta = {360, 50};
    }
    mp_nicknameText = label->GetRefAs(label);
  }
  mp_nicknameVar.OnChanged.Subscribe(
      [this](const std::string&, const std::string& now) {
        if (auto* label = mp_nicknameText.Get()) label->SetText(LabelText(now));
      },
      this);
  mp_skinNameVar.OnChanged.Subscribe(
      [this](const std::string&, const std::string& now) { ApplySkin(now); }, this);
  mp_lobbySlot.OnChanged.Subscribe(
      [this](const int&, const int&) {
        if (inLobby_ && Drives()) PlaceInLobby();
      },
      this);
  mp_score.OnChanged.Subscribe(
      [this](const int&, const int& now) {
        if (IsLocalPlayer()) GameData::currentScore = now;
        if (ui) ui->UpdateInterface();
      },
      this);
  if (gameManager) gameManager->OnGameStart.Subscribe([this] { HandleGameStart(); }, this);

  if (net->IsLocalPlayer()) {
    mp_nicknameVar = ChooseNickname(GameData::nickname);
    mp_skinNameVar = GameData::currentSkin;
    if (gameManager) gameManager->OnLobbyStart.Subscribe([this] { HandleLobbyStart(); }, this);
    HandleLobbyStart();
  } else if (bot_) {
    // Its name and skin came with it.
    ApplySkin(mp_skinNameVar.Value());
    if (auto* label = mp_nicknameText.Get()) label->SetText(LabelText(mp_nicknameVar.Value()));
    if (gameManager) gameManager->OnLobbyStart.Subscribe([this] { HandleLobbyStart(); }, this);
    // A bot that comes in during a game plays at once.
    if (gameManager && gameManager->mp_isGameStarted())
      HandleGameStart();
    else
      HandleLobbyStart();
  } else {
    // The host resets every player's score at a new lobby, not only its own.
    if (gameManager && IsHost())
      gameManager->OnLobbyStart.Subscribe([this] { mp_score = 0; }, this);
    if (!mp_skinNameVar.Value().empty()) ApplySkin(mp_skinNameVar.Value());
    if (!mp_nicknameVar.Value().empty())
      if (auto* label = mp_nicknameText.Get()) label->SetText(LabelText(mp_nicknameVar.Value()));
  }
  if (playerCamera) playerCamera->Object().SetActive(net->IsLocalPlayer());
}

void PlayerController::ApplySkin(const std::string& skinName) {
  if (!tank) return;
  if (skinName.empty()) {
    tank->LoadSkin();
    return;
  }
  if (auto skin = TankSkin::Load(GetScene().Service<eng::Resources>(), "Skins/" + skinName))
    tank->skin = *skin;
  tank->LoadSkin();
}

void PlayerController::OnDestroy() {
  if (auto* label = mp_nicknameText.Get()) label->Destroy();
  if (TankController* t = tankRef_.Get()) {
    t->OnRespawn.UnsubscribeAll(this);
    t->OnDead.UnsubscribeAll(this);
    t->OnPowerUpTake.UnsubscribeAll(this);
    t->OnPowerUpEnd.UnsubscribeAll(this);
  }
  if (GameControl* gm = gameManagerRef_.Get()) {
    gm->OnGameStart.UnsubscribeAll(this);
    gm->OnLobbyStart.UnsubscribeAll(this);
  }
}

// --- every frame -------------------------------------------------------------------------------

void PlayerController::OnFrame() {
  if (!started_ || !tank) return;
  if (GameData::isMultiplayer && !Drives()) return;
  Move();
  if (bot_) return;  // the interface below is the local player's

  if (!tank->isAlive) return;
  if (gameManager && (gameManager->isGameEnd || gameManager->isPaused)) return;
  if (GameData::isMultiplayer && !(gameManager && gameManager->mp_isGameStarted())) return;
  if (!ui) return;

  if (tank->speedPowerUpCounter > 0 && tank->HavePowerUp(TankPowerUp::SPEED) && ui->speedTimer) {
    if (!GameData::hideInterface) ui->speedTimer->Object().SetActive(true);
    ui->speedTimer->state = tank->speedPowerUpCounter / tank->speedPowerUpTime;
  }
  if (tank->bulletsLeft > 0 && tank->HavePowerUp(TankPowerUp::BULLET) && ui->bulletsText) {
    if (!GameData::hideInterface) ui->bulletsText->SetActive(true);
    ui->bulletsText->SetText(Localization::GetText("bullets") + " " +
                             std::to_string(tank->bulletsLeft));
  }
  if (tank->bombsLeft > 0 && tank->HavePowerUp(TankPowerUp::BOMBS) && ui->bombsText) {
    if (!GameData::hideInterface) ui->bombsText->SetActive(true);
    ui->bombsText->SetText(Localization::GetText("bombs") + " " + std::to_string(tank->bombsLeft));
  }
  if (ui->extraLifeIcon)
    ui->extraLifeIcon->SetActive(!GameData::hideInterface &&
                                 tank->HavePowerUp(TankPowerUp::HEALTH));
}

void PlayerController::SetCameraSize(float size) {
  if (currentCamera) currentCamera->orthographicSize = size;
}

void PlayerController::Move() {
  const bool started =
      GameData::isMultiplayer ? (gameManager && gameManager->mp_isGameStarted()) : true;
  const bool playingAnim = playerCamera && playerCamera->isPlayingAnim;
  const bool gameEnd = gameManager && gameManager->isGameEnd;

  // A bot reads no device, and leaves the person's presses to the person's tank.
  const bool pausePressed =
      !bot_ && ((input_ && input_->GetButtonDown("Pause")) || (ui && ui->isPauseDown));
  // The press is read here whether or not it counts: a press while it cannot count (dead, a
  // camera move, the game over) must not pause the game later.
  if (ui && !bot_) ui->isPauseDown = false;
  if (started && pausePressed && tank->isAlive && !playingAnim && !gameEnd) {
    if (ui) ui->zoomButton = false;
    lastZoomButtonState = false;
    SetCameraSize(normalSize);
    if (gameManager) gameManager->TogglePause();
  }

  const bool mayDrive =
      tank->isAlive && !(gameManager && gameManager->isPaused) && !playingAnim && !gameEnd;
  if (!(started && mayDrive)) {
    if (body) {
      body->SetVelocity({0, 0});
      body->SetAngularVelocity(0);
    }
    return;
  }
  if (!body) return;

  const eng::Vec2 u = tank->Facing();
  const float dt = GetScene().GetTime().deltaTime;
  // An autopilot may be put on the tank after it started.
  if (!autopilot_) autopilot_ = Get<Autopilot>();
  const bool mobile = input_ && input_->IsMobile();
  if (mobile && ui && !autopilot_ && !bot_) {
    body->SetVelocity(u * (tank->moveSpeed * ui->verticalAxis));
    if (GameData::controlType != 0) {
      // Positive axis turns clockwise.
      body->SetAngularVelocity(-(ui->horizontalAxis * tank->rotateSpeed));
    } else {
      body->SetAngularVelocity(0);
      body->MoveRotation(eng::DampedSmoothAngle(body->Rotation(), ui->angle, rotateVelocity,
                                                kStickTurnSmoothTime, dt));
    }
    // The wide view: the interface's zoom button, Z or the pad's right shoulder, while held.
    const bool zoomHeld =
        ui->zoomButton || (input_ && !input_->IsTextInputActive() &&
                           (input_->GetKey(SDL_SCANCODE_Z) ||
                            input_->Pads().Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)));
    if (zoomHeld && !lastZoomButtonState) {
      SetCameraSize(zoomSize);
      lastZoomButtonState = true;
    } else if (!zoomHeld && lastZoomButtonState) {
      SetCameraSize(normalSize);
      lastZoomButtonState = false;
    }
    // Fire on the press only: holding the button fires once.
    if (ui->fireButton && !lastFireButtonState) {
      tank->Shoot();
      lastFireButtonState = true;
      tank->mp_isInvulnerable = false;
    } else if (!ui->fireButton) {
      lastFireButtonState = false;
    }
    return;
  }

  DriveCommand command;
  if (bot_) {
    command = bot_->Decide(dt);
  } else if (autopilot_ && autopilot_->IsActiveAndEnabled()) {
    command = autopilot_->Decide(dt);
  } else if (input_) {
    command.vertical = input_->GetAxis("Vertical");
    command.horizontal = input_->GetAxis("Horizontal");
    command.fire = input_->GetButtonDown("Fire");
  }
  body->SetVelocity(u * (tank->moveSpeed * command.vertical));
  body->SetAngularVelocity(-(command.horizontal * tank->rotateSpeed));
  if (command.fire) {
    // Any shot attempt ends the invulnerability, whether or not a bullet leaves.
    tank->Shoot();
    tank->EndInvulnerability();
  }
}

void PlayerController::OnAfterFrame() {
  if (!tank || !GameData::isMultiplayer) return;
  const eng::NetworkedObject* net = NetObject();
  if (!net || !net->IsSpawned()) return;
  AssignLobbySlot();
  auto* label = mp_nicknameText.Get();
  if (!tank->isAlive || !label) return;
  RefreshMark(*label);
  // Every second place has its name under the tank, so neighbours' names never meet.
  eng::Vec3 offset = nicknameOffset;
  if (mp_lobbySlot.Value() % 2 == 1) offset.y = -offset.y;
  if (const auto* camera = eng::Camera::Main(GetScene()))
    label->SetPosition(camera->WorldToScreen(tank->Object().Position() + offset));
}

void PlayerController::AssignLobbySlot() {
  if (mp_lobbySlot.Value() >= 0 || !networkManager || !networkManager->IsHost()) return;
  std::vector<int> taken;
  const auto players = GetScene().FindAll<PlayerController>(true);
  for (const PlayerController* p : players)
    if (p != this && p->mp_lobbySlot.Value() >= 0) taken.push_back(p->mp_lobbySlot.Value());
  mp_lobbySlot = FirstFreeLobbySlot(taken, static_cast<int>(players.size()));
}

void PlayerController::PlaceInLobby() {
  if (!tank) return;
  const float offset = gameManager ? gameManager->offsetInLobby : 2.2f;
  const int maxPlayers = gameManager ? gameManager->maxPlayers : 4;
  // Until the host has given a place, the client id stands in (it differs from every other).
  const int slot = mp_lobbySlot.Value() >= 0 ? mp_lobbySlot.Value()
                   : networkManager          ? static_cast<int>(networkManager->LocalClientId())
                                             : 0;
  const float x = LobbySlotX(slot, maxPlayers, offset);
  tank->Object().SetPosition(eng::Vec3(x, 0, tank->Object().Position().z));
  tank->Object().SetRotation(0);
}

void PlayerController::RefreshMark(eng::ui::Text& label) {
  const int slot = mp_lobbySlot.Value();
  ShowPlayerBadge(label, slot >= 0 ? slot + 1 : 0);
  if (!tank->sprite) return;
  auto* sprite = tank->sprite->Get<eng::SpriteRenderer>();
  if (!sprite) return;
  bool shared = false;
  for (const PlayerController* p : GetScene().FindAll<PlayerController>(true))
    if (p != this && p->mp_skinNameVar.Value() == mp_skinNameVar.Value()) shared = true;
  sprite->color =
      shared && slot >= 0 ? SharedSkinTint(tank->skin.baseColor, slot + 1) : tank->skin.baseColor;
}

void PlayerController::ShowLabel(bool show) {
  if (auto* label = mp_nicknameText.Get()) label->SetActive(show);
}

// --- tank events -------------------------------------------------------------------------------

bool PlayerController::ChooseSpawnPoint(eng::Vec3& position, float& rotation) {
  const eng::Scene& scene = GetScene();
  std::optional<SpawnPoint::Placement> at;
  if (GameData::gamemode == GameData::GameMode::COOPERATIVE) {
    const auto id = bot_             ? static_cast<std::uint64_t>(bot_->slot)
                    : networkManager ? networkManager->LocalClientId()
                                     : 0;
    at = SpawnPoint::GetRespawnByPlayerId(scene, static_cast<std::int32_t>(id));
    // Client ids keep growing as players leave and join again: a player past the level's
    // starts still starts at one of them, not at the origin, which may be inside a wall.
    if (!at) at = SpawnPoint::GetRandomRespawnByType(scene, SpawnPoint::SpawnType::Player);
  } else {
    // Two tanks put on one point at one moment (a game start) would sit inside each other:
    // another point is drawn while a living tank stands on the one drawn.
    auto taken = [&](const SpawnPoint::Placement& p) {
      for (const TankController* t : TankRegistry::Of(GetScene()).Tanks())
        if (t != tank && t->isAlive &&
            eng::Distance(t->Object().Position().xy(), p.position.xy()) < kSpawnRoom)
          return true;
      return false;
    };
    for (int tries = 0; tries < kSpawnTries && (!at || taken(*at)); ++tries)
      at = SpawnPoint::GetRandomRespawnByType(scene, SpawnPoint::SpawnType::Player);
  }
  if (!at) return false;
  position = at->position;
  rotation = at->rotation;
  return true;
}

void PlayerController::HandleRespawn() {
  if (GameData::isMultiplayer && !IsLocalPlayer()) ShowLabel(true);
  const bool matchStarted =
      GameData::isMultiplayer && gameManager && gameManager->mp_isGameStarted();
  if (GameData::isMultiplayer && Drives() && matchStarted) {
    SetCameraSize(normalSize);
    if (ui && ui->bulletsText) ui->bulletsText->SetText("");
    if (ui && ui->bombsText) ui->bombsText->SetText("");
    eng::Vec3 position{0, 0, tank->Object().Position().z};
    float rotation = 0;
    const bool modeHasPoints = GameData::gamemode == GameData::GameMode::DEATHMATCH ||
                               GameData::gamemode == GameData::GameMode::COOPERATIVE;
    if (!(modeHasPoints && ChooseSpawnPoint(position, rotation))) {
      position = {0, 0, tank->Object().Position().z};
      rotation = 0;
    }
    tank->Object().SetPosition(position);
    tank->Object().SetRotation(rotation);
    tank->GiveInvulnerability();
  }
  if (IsLocalPlayer() && ui) ui->angle = tank->Object().Rotation();
}

void PlayerController::HandleDead() {
  if (GameData::isMultiplayer) {
    ShowLabel(false);
    // The host keeps every score.
    if (IsHost()) mp_score = 0;
    if (!IsLocalPlayer()) return;  // a bot comes back by itself
  } else {
    GameData::SaveProgress();
  }
  GameData::loseCounter += 1;
  if (GameData::loseCounter == 3) {
    eng::log::Info("Show interstitial ad");
    if (showInterstitialAdHook)
      showInterstitialAdHook();
    else
      AdBanner::ShowInterstitialAd();
    GameData::loseCounter = 0;
  }
  if (gameManager && gameManager->isPaused) gameManager->TogglePause();
  if (ui) ui->SetMenu(Hud::MenuTypes::RETRY);
}

void PlayerController::HandlePowerUpTake(int p) {
  if (!IsLocalPlayer() || !ui) return;
  if (static_cast<TankPowerUp>(p) == TankPowerUp::SPEED && ui->speedTimer) {
    ui->speedTimer->state = 1;
    ui->speedTimer->currentState = 1;
  }
}

void PlayerController::HandlePowerUpEnd(int p) {
  if (!IsLocalPlayer() || !ui) return;
  switch (static_cast<TankPowerUp>(p)) {
    case TankPowerUp::SPEED:
      if (ui->speedTimer) ui->speedTimer->Object().SetActive(false);
      break;
    case TankPowerUp::BULLET:
      if (ui->bulletsText) ui->bulletsText->SetActive(false);
      break;
    case TankPowerUp::BOMBS:
      if (ui->bombsText) ui->bombsText->SetActive(false);
      break;
    case TankPowerUp::HEALTH:
      if (ui->extraLifeIcon) ui->extraLifeIcon->SetActive(false);
      break;
  }
}

// --- match events ------------------------------------------------------------------------------

void PlayerController::HandleGameStart() {
  inLobby_ = false;
  if (!tank) return;
  // The respawn that follows a game start is invulnerable; the host grants it.
  if (IsHost()) tank->AllowInvulnerability();
  if (GameData::gamemode == GameData::GameMode::DEATHMATCH) {
    tank->powerUps.fill(false);
    tank->bulletsLeft = 0;
    tank->bombsLeft = 0;
    tank->speedPowerUpCounter = 0;
    tank->fireGate.Clear();
    tank->UpdatePowerUps();
  }
  if (!Drives()) return;
  // Once the match has started, the respawn moves the tank to its spawn point.
  tank->Respawn();
  if (playerCamera) {
    const eng::Vec3 local = playerCamera->Object().LocalPosition();
    playerCamera->Object().SetLocalPosition({0, 0, local.z});
    playerCamera->isPlayingAnim = false;
  }
  if (!bot_) ShowLabel(false);
}

void PlayerController::HandleLobbyStart() {
  if (!tank) return;
  tank->Respawn();
  if (!bot_) GameData::currentScore = 0;
  ShowLabel(true);
  if (IsHost()) mp_score = 0;

  inLobby_ = true;
  PlaceInLobby();

  if (playerCamera) {
    // The camera stays on the lobby's centre and the player waits for the start.
    playerCamera->isPlayingAnim = true;
    const float z = playerCamera->Object().Position().z;
    playerCamera->Object().SetPosition(eng::Vec3(0, 0, z));
    playerCamera->target = {0, 0};
  }
}

}  // namespace game
