// A level start is silent: warming the pools makes every copy once, and a copy that a pool makes
// or takes back plays no sound and sets off nothing. A copy handed out for a real explosion
// still sounds, once.
#include <gtest/gtest.h>

#include "actor_fixture.h"
#include "engine/audio/sound_source.h"
#include "game/actors/explode.h"
#include "game/scenes/level_scene.h"

namespace game {
namespace pool_silence_test {

using testing::ActorScene;
using testing::Entity;
using testing::Level;
using testing::Room;

// One-shot sounds played so far: copies of the sound pool that were ever given a clip (the
// level load takes every copy back, so counting those still sounding would miss them).
int SoundsPlayed() {
  int n = 0;
  for (auto& part : PoolManager::pools())
    if (part.name == templates::kSound && part.ferula)
      for (auto& ref : part.ferula->objects())
        if (const auto* source = ref ? ref->Object().Get<eng::SoundSource>() : nullptr)
          n += source->clip != nullptr;
  return n;
}

TEST(PoolSilence, ALevelLoadPlaysNoSoundAndSetsOffNoExplosion) {
  ActorScene s(Level(Room(12, 6), {Entity("Player", 2.5f, 2.5f)}));
  EXPECT_EQ(SoundsPlayed(), 0) << "the pools' warm-up is silent";
  EXPECT_EQ(s.ActiveCopies(templates::kExplosion), 0);
  for (const Explode* e : s.scene->FindAll<Explode>(true)) EXPECT_LE(e->timer, 0);
  // A reload takes every copy back and makes the level again: silent too.
  ASSERT_TRUE(s.level->LoadFromString(Level(Room(12, 6), {Entity("Player", 2.5f, 2.5f)})));
  s.Frame(2);
  EXPECT_EQ(SoundsPlayed(), 0);
}

TEST(PoolSilence, AnExplosionHandedOutSoundsOnceAlsoFromACopyThePoolHadToMake) {
  ActorScene s(Level(Room(12, 6), {Entity("Player", 2.5f, 2.5f)}));
  const std::size_t made = s.scene->FindAll<Explode>(true).size();
  // More explosions at once than the pool holds: the last ones are new copies.
  const int count = static_cast<int>(made) + 2;
  for (int i = 0; i < count; ++i) s.game->MakeExplosion({9.5f, 1.5f + 0.5f * i}, nullptr);
  EXPECT_GT(s.scene->FindAll<Explode>(true).size(), made);
  EXPECT_EQ(SoundsPlayed(), count) << "one sound per explosion, none for the making";
  EXPECT_EQ(s.ActiveCopies(templates::kSound), count);
}

}  // namespace pool_silence_test
}  // namespace game
