#pragma once
// A small boss arena over a real headless level: an open room with the player's tank at the
// left end and the boss at the right end facing it, 19 units apart. Helpers reach the boss, the
// camera rig and the shots the boss fires.
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/actors/boss_controller.h"
#include "game/actors/player_camera.h"
#include "game/navigation/nav_agent_2d.h"
#include "game/support/progress_bar.h"
#include "tests/game/actors/tanks/actor_fixture.h"

namespace game::boss_test {

using testing::ActorScene;
using testing::Entity;
using testing::Level;
using testing::Room;

inline constexpr eng::Vec2 kPlayerStart{3.5f, 4.5f};
inline constexpr eng::Vec2 kBossStart{22.5f, 4.5f};

// The boss faces left (90 degrees), straight at the player. Extra rows replace the room's.
inline std::string Arena(std::vector<std::string> rows = Room(26, 9)) {
  return Level(std::move(rows), {Entity("Player", kPlayerStart.x, kPlayerStart.y),
                                 Entity("Boss", kBossStart.x, kBossStart.y, 90, "")});
}

// The arena with a wall across the middle: the boss cannot see the player.
inline std::string WalledArena() {
  std::vector<std::string> rows = Room(26, 9);
  for (auto& row : rows) row[13] = 'W';
  return Arena(rows);
}

struct BossArena : ActorScene {
  explicit BossArena(const std::string& text = Arena()) : ActorScene(text) {
    boss = scene->Find<BossController>();
  }
  PlayerCamera* Camera() const { return scene->Find<PlayerCamera>(); }
  ProgressBar* Bar() const { return ui->healthBar; }
  bool BarShown() const { return Bar() && Bar()->Object().ActiveSelf(); }
  // The fight without its introduction: the boss knows the player and, unless asked to move,
  // stands its ground.
  void StartFight(bool standStill = true) {
    boss->rememberPlayerFlag = true;
    if (standStill) {
      boss->speed = 0;
      boss->fastMoveSpeed = 0;
    }
  }
  BossController* boss = nullptr;
};

// Every bullet the boss launched, recorded and taken out of play in the frame it appeared, so
// that no shot blocks the boss's sight or reaches the player.
struct ShotLog {
  struct Shot {
    float time = 0;
    eng::Vec3 position;
    eng::Vec2 velocity;
    eng::Color color;
    bool explosive = false;
  };

  void Frames(BossArena& a, float seconds) {
    for (int i = 0; i * ActorScene::kFrame < seconds; ++i) {
      a.Frame();
      now += ActorScene::kFrame;
      for (Bullet* b : a.Bullets()) {
        if (b->creator.Get() != &a.boss->Object()) continue;
        shots.push_back({now, b->Object().Position(), b->body ? b->body->Velocity() : eng::Vec2{},
                         b->color(), b->isExplode.Value()});
        b->Object().SetActive(false);
      }
    }
  }

  float now = 0;
  std::vector<Shot> shots;
};

}  // namespace game::boss_test
