#pragma once
// PlayerController: the driver of the player's tank. It turns the input (the interface's control
// state on a phone or in mobile mode, the named axes and buttons elsewhere, or the autopilot)
// into the tank's motion and fire; it reacts to the tank's events (the retry menu at death, the
// interface's power-up displays, a spawn point at a multiplayer respawn); and in network games it
// carries the player's nickname, skin name and score as networked variables, with a nickname
// label floating over the tank.
//
// Lifecycle: before the first frame it finds the game manager, the interface, the tank and the
// camera rig among its children, and loads the chosen skin. In a network game every peer has a
// copy of every player tank; only the local player's copy reads input and moves, the others
// follow the position sync. The nickname label lives under the canvas and goes with this object.
// A bot's tank (a Bot part, on the host) is driven by its bot through the same path as a
// person's input; the interface, the camera and the menus stay the local player's.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/net/net_var.h"
#include "engine/net/networked_part.h"

namespace eng {
class Body;
class Camera;
class Input;
class NetworkSession;
namespace ui {
class Text;
}
}  // namespace eng

namespace game {

class Autopilot;
class Bot;
class GameControl;
class PlayerCamera;
class TankController;
class Hud;

class PlayerController : public eng::NetworkedPart {
 public:
  // Nicknames "{name}_{j}" are tried for j = 1 .. this before a duplicate is kept.
  static constexpr int kMaxNicknameSuffix = 254;
  // The stick turns the tank with this smoothing time (seconds).
  static constexpr float kStickTurnSmoothTime = 0.1f;

  float normalSize = 7;
  float zoomSize = 15;
  std::shared_ptr<const eng::ui::Text> nicknameLabelTemplate;
  eng::Vec3 nicknameOffset;
  // Written by the host alone: it decides every hit, explosion and death.
  eng::NetVar<int> mp_score{*this, 0, eng::NetWrite::Host};
  eng::NetVar<std::string> mp_nicknameVar{*this, "", eng::NetWrite::Owner};
  eng::NetVar<std::string> mp_skinNameVar{*this, "", eng::NetWrite::Owner};
  // The player's place in the lobby row, handed out by the host (-1 until then); its number
  // and colour tell this player apart from the others (see player_mark.h).
  eng::NetVar<int> mp_lobbySlot{*this, -1, eng::NetWrite::Host};
  GameControl* gameManager = nullptr;
  Hud* ui = nullptr;
  TankController* tank = nullptr;
  eng::Camera* currentCamera = nullptr;
  PlayerCamera* playerCamera = nullptr;
  eng::Body* body = nullptr;
  eng::NetworkSession* networkManager = nullptr;
  eng::Ref<eng::ui::Text> mp_nicknameText;
  bool lastZoomButtonState = false;
  bool lastFireButtonState = false;
  float rotateVelocity = 0;

  // Called at every third loss. The interstitial ad service of the front end plugs in here.
  static inline std::function<void()> showInterstitialAdHook;

  // Whether this is the copy the local player drives (always outside a network game).
  bool IsLocalPlayer() const;
  // Whether this peer drives the tank: the local player's, or a bot of this host.
  bool Drives() const { return IsLocalPlayer() || bot_ != nullptr; }
  // The nickname chosen for `wanted` so that no other player's copy in the scene carries it.
  std::string ChooseNickname(const std::string& wanted) const;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnAfterFrame() override;
  void OnDestroy() override;

 private:
  void Move();
  void SetCameraSize(float size);
  void ShowLabel(bool show);
  void ApplySkin(const std::string& skinName);
  // The tank handlers.
  void HandleRespawn();
  void HandleDead();
  void HandlePowerUpTake(int powerUp);
  void HandlePowerUpEnd(int powerUp);
  // The match handlers.
  void HandleGameStart();
  void HandleLobbyStart();
  // The host gives a player without a lobby place the lowest free one.
  void AssignLobbySlot();
  // Moves the local player's tank to its lobby place.
  void PlaceInLobby();
  // The number badge by the label and the hull's tint when another player wears this skin.
  void RefreshMark(eng::ui::Text& label);
  // A spawn point's position and rotation for a multiplayer respawn; false when none fits.
  bool ChooseSpawnPoint(eng::Vec3& position, float& rotation);

  eng::Input* input_ = nullptr;
  Autopilot* autopilot_ = nullptr;
  Bot* bot_ = nullptr;
  eng::Ref<GameControl> gameManagerRef_;
  eng::Ref<TankController> tankRef_;
  bool started_ = false;
  bool inLobby_ = false;
};

}  // namespace game
