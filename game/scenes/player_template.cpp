/*
 * Assembles the player's tank on a given object: the shared tank body with a default skin, the
 * driver with its nickname label, an optional autopilot and a child object for the camera.
 */
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/actors/autopilot.h"
#include "game/actors/player_camera.h"
#include "game/actors/player_controller.h"
#include "game/actors/tank_controller.h"
#include "game/scenes/template_kit.h"

namespace game::recipes {

namespace {

TankSkin PlayerSkinDefault() {
  TankSkin s;
  s.baseColor = {0.2f, 0.55f, 0.95f, 1};
  s.powerUpColor = {1, 0.85f, 0.2f, 1};
  s.haveParticles = true;
  s.particlesColor = Fade({0.8f, 0.8f, 0.8f, 0.6f}, {0.5f, 0.5f, 0.5f, 0});
  s.haveTail = true;
  s.tailColor = {0.1f, 0.1f, 0.1f, 0.35f};
  return s;
}

}  // namespace

void PlayerTank(eng::SceneObject& o, const Kit& kit) {
  o.SetTag("Player");
  TankBody(o, kit, PlayerSkinDefault(), 1.0f);
  auto& driver = o.Add<PlayerController>();
  driver.nicknameOffset = {0, 0.95f, 0};
  auto label = std::make_shared<eng::ui::Text>("NicknameLabel", "", 30);
  label->align = eng::ui::HAlign::Center;
  label->verticalAlign = eng::ui::VAlign::Middle;
  label->bold = true;
  label->shadow = true;
  label->rect.sizeDelta = {360, 50};
  // The driver receives this label as a pattern with empty text; nothing here puts it on a canvas.
  driver.nicknameLabelTemplate = label;
  if (kit.options.autopilot) o.Add<Autopilot>();

  // The camera rig rides along without turning; its depth puts it above the loading camera.
  eng::SceneObject& rig = Child(o, "Camera", {0, 0, -10});
  auto& camera = rig.Add<eng::Camera>();
  // The starting view size is read from the driver, so the PlayerController has to be added before
  // the rig is set up.
  camera.orthographicSize = driver.normalSize;
  camera.depth = 10;
  rig.Add<PlayerCamera>();
}

}  // namespace game::recipes
