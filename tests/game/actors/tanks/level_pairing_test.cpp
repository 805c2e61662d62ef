// Story levels played with the physics pairing that skips the tree queries of lone static
// shapes (and with retired bodies destroyed aside from the list of moved shapes), against the
// same play paired (and destroyed) as Box2D does: the autopilot drives the player, the
// enemies drive and shoot, the walls and props are built again in mid-play, the level is
// reloaded as Retry does and played on, and every tank and bullet stands at the same place, bit
// for bit, all the way. The frame's own shortcuts are checked the same way.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "actor_fixture.h"
#include "engine/physics/physics_world.h"
#include "engine/render/particle_system.h"
#include "engine/tilemap/tilemap.h"
#include "game/actors/autopilot.h"
#include "game/support/particle_controller.h"

namespace game {
namespace level_pairing_test {

using testing::ActorScene;

std::string Shipped(int n) {
  std::ifstream in(TANKS_SOURCE_DIR "/assets/Levels/level_" + std::to_string(n) + ".json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Play {
  std::vector<std::uint32_t> trace;
  eng::PairingCount pairing;
  std::size_t bulletsSeen = 0;
  std::size_t burstsSeen = 0;
  std::size_t burstsAsleepWhenDone = 0;
};

void Record(ActorScene& s, Play& play) {
  auto bits = [&](float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    play.trace.push_back(b);
  };
  for (TankController* t : s.scene->FindAll<TankController>(true)) {
    const eng::Vec3 p = t->Object().Position();
    bits(p.x);
    bits(p.y);
    bits(t->Object().Rotation());
    play.trace.push_back(t->isAlive ? 1 : 0);
  }
  const std::vector<Bullet*> bullets = s.Bullets();
  play.bulletsSeen += bullets.size();
  for (Bullet* b : bullets) {
    bits(b->Object().Position().x);
    bits(b->Object().Position().y);
  }
  // Pooled bursts out: one whose systems are all dead after a frame must be back in the frame
  // pass, to give itself back in the next. (Whether it is out is not compared: its sparks'
  // lifetimes are drawn from each system's address.)
  for (ParticleController* c : s.scene->FindAll<ParticleController>()) {
    ++play.burstsSeen;
    if (!c->IsAlive() && c->AsleepFrame()) ++play.burstsAsleepWhenDone;
  }
  // Box2D's contacts, touching or about to: a lost pair shows here before it moves anything.
  std::uint32_t contacts = 0, touching = 0;
  for (b2Contact* c = eng::PhysicsWorld::Of(*s.scene)->Native().GetContactList(); c;
       c = c->GetNext()) {
    ++contacts;
    touching += c->IsTouching() ? 1 : 0;
  }
  play.trace.push_back(contacts);
  play.trace.push_back(touching);
}

Play PlayLevel(const std::string& text, bool literal, bool keepWalls = true,
               bool literalRetiring = false, bool literalFrame = false) {
  ActorScene s(text);
  eng::PhysicsWorld& world = *eng::PhysicsWorld::Of(*s.scene);
  world.literalPairing = literal;
  world.literalRetiring = literalRetiring;
  s.scene->visitEveryObject = literalFrame;
  world.literalRays = literalFrame;
  s.level->tilemap->keepUnchangedWalls = keepWalls;
  const int skippedBefore = world.Pairing().skipped;
  Play play;
  for (int round = 0; round < 2; ++round) {
    // Retry: the same level into the same scene; its tanks start in the next frame.
    s.level->LoadFromString(text);
    s.Frame();
    s.Player()->Object().Add<Autopilot>();
    s.LetEnemiesDrive();
    for (int frame = 0; frame < 900; ++frame) {
      // Walls and props built again in mid-play, as a stamped section of a generated level
      // does, with tanks against them.
      if (frame == 450) s.level->RefreshTiles();
      s.Frame();
      if (frame % 10 == 0 || (frame > 445 && frame < 460)) Record(s, play);
    }
  }
  play.pairing = world.Pairing();
  play.pairing.skipped -= skippedBefore;
  return play;
}

TEST(LevelPairing, StoryLevelsPlayAsWithBox2DsOwnPairing) {
  std::size_t bullets = 0;
  for (const int n : {21, 29}) {
    SCOPED_TRACE(n);
    const std::string text = Shipped(n);
    ASSERT_FALSE(text.empty());
    // Walls built again at every reload: more new static shapes to pair.
    const Play quick = PlayLevel(text, false, false);
    const Play literal = PlayLevel(text, true, false);
    ASSERT_EQ(quick.trace.size(), literal.trace.size());
    EXPECT_TRUE(quick.trace == literal.trace);
    // The reloads skipped static queries.
    EXPECT_GT(quick.pairing.skipped, 0);
    EXPECT_EQ(literal.pairing.skipped, 0);
    bullets += quick.bulletsSeen;
  }
  // The tanks fought.
  EXPECT_GT(bullets, 0u);
}

// Retry keeps the wall shapes it would build again: the same play as a Retry that builds them.
TEST(LevelPairing, ARetryThatKeepsItsWallsPlaysAsOneThatBuildsThem) {
  for (const int n : {21, 29}) {
    SCOPED_TRACE(n);
    const std::string text = Shipped(n);
    const Play kept = PlayLevel(text, false, true);
    const Play built = PlayLevel(text, false, false);
    ASSERT_EQ(kept.trace.size(), built.trace.size());
    EXPECT_TRUE(kept.trace == built.trace);
  }
}

// The old level's lone static bodies (pickups, props, spawn points) destroyed with Box2D's list of
// moved shapes set aside, against destroyed one by one as Box2D does, at every Retry and whenever
// a pickup is taken or a prop rebuilt in play.
TEST(LevelPairing, RetiredBodiesDestroyedAsideFromTheMovedListPlayAsBox2DsOwnDestroy) {
  for (const int n : {21, 29}) {
    SCOPED_TRACE(n);
    const std::string text = Shipped(n);
    const Play aside = PlayLevel(text, false, false, false);
    const Play literal = PlayLevel(text, false, false, true);
    ASSERT_EQ(aside.trace.size(), literal.trace.size());
    EXPECT_TRUE(aside.trace == literal.trace);
  }
}

// The frame's shortcuts (passes that step over objects and behaviours with nothing to do, idle
// particle systems out of the after-frame pass, bursts waiting out of the frame pass for their
// particles to die, ricochet aim rays cut short) against every
// object and behaviour visited and every aim ray cast whole.
TEST(LevelPairing, StoryLevelsPlayAsWithEveryBehaviourVisitedAndWholeRays) {
  for (const int n : {21, 29}) {
    SCOPED_TRACE(n);
    const std::string text = Shipped(n);
    const Play quick = PlayLevel(text, false, true, false, false);
    const Play literal = PlayLevel(text, false, true, false, true);
    ASSERT_EQ(quick.trace.size(), literal.trace.size());
    EXPECT_TRUE(quick.trace == literal.trace);
    EXPECT_GT(quick.bulletsSeen, 0u);
    EXPECT_GT(quick.burstsSeen, 0u);
    EXPECT_EQ(quick.burstsAsleepWhenDone, 0u);
  }
}

}  // namespace level_pairing_test
}  // namespace game
