/*
 * Tests pools of ready-made scene objects, mostly through the static PoolManager and at the end
 * through a single ObjectPooling. A test hands Init a list of parts (name, template, number of
 * copies), then asks for a copy by name. A copy counts as taken while it is active and is free
 * again once it is inactive, unless a network session still has it spawned. The manager's state is
 * static and shared between tests, so it has to be cleared before the scene that holds the copies
 * goes away.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/net/network_system.h"
#include "engine/net/networked_object.h"
#include "game/support/object_pooling.h"
#include "game/support/pool_manager.h"
#include "game/support/pool_setup.h"

namespace pool_test {
struct Pools : ::testing::Test {
  eng::Time time;
  eng::Services services;
  // Built from time and services, so it must stay declared after them: members are initialised in
  // the order of declaration.
  eng::Scene scene{"Pools", time, services};
  const eng::ObjectTemplate* bullet = nullptr;
  const eng::ObjectTemplate* hit = nullptr;
  // Counts runs of the Bullet builder, and so the copies really created; registering the template
  // runs nothing. The BulletHit builder leaves it alone.
  int made = 0;

  void SetUp() override {
    bullet = &scene.Templates().Register("Bullet", [this](eng::SceneObject& o) {
      o.Add<game::PoolObject>();
      ++made;
    });
    hit = &scene.Templates().Register("BulletHit",
                                      [](eng::SceneObject& o) { o.Add<game::PoolObject>(); });
  }
  // Runs while the fixture's members still exist, so the manager drops its pools before the scene
  // is destroyed.
  void TearDown() override { game::PoolManager::Clear(); }

  void Init(std::vector<game::PoolPart> parts) {
    game::PoolManager::Initialize(scene, std::move(parts));
  }
};
}  // namespace pool_test
using pool_test::Pools;

TEST_F(Pools, NamesMatchIgnoringCaseAndTheRequestsOuterSpaces) {
  // Only the request is trimmed, not the pool's own name. The request " BulletHit" becomes
  // "BulletHit", which still differs from the stored " BulletHit", so neither spelling finds the
  // second pool.
  Init({{"Bullet", false, bullet, 2, nullptr}, {" BulletHit", false, hit, 1, nullptr}});
  struct Case {
    const char* request;
    bool found;
  } cases[] = {{"Bullet", true},   {"bullet", true},     {"  BULLET \t", true},
               {"Bul let", false}, {"BulletHit", false}, {" BulletHit", false},
               {"Nothing", false}};
  for (auto& c : cases) {
    auto* o = game::PoolManager::GetObject(c.request, {1, 2, 0}, 45);
    EXPECT_EQ(o != nullptr, c.found) << c.request;
    if (o) {
      EXPECT_EQ(o->Name(), "Bullet");
      EXPECT_TRUE(o->ActiveSelf());
      EXPECT_EQ(o->Position(), eng::Vec3(1, 2, 0));
      EXPECT_FLOAT_EQ(o->Rotation(), 45);
      // Given back each time, so the three matching requests never need more than the two copies
      // made at the start.
      o->SetActive(false);
    }
  }
}

TEST_F(Pools, TheFirstOfTwoEqualNamesServes) {
  // The names differ only in case, so both parts match; an answer named "BulletHit" would mean the
  // later one had won.
  Init({{"Bullet", false, bullet, 1, nullptr}, {"bullet", false, hit, 1, nullptr}});
  auto* o = game::PoolManager::GetObject("bullet", {}, 0);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->Name(), "Bullet");
}

TEST_F(Pools, AFullPoolGrowsByOneAndKeepsIt) {
  Init({{"Bullet", false, bullet, 2, nullptr}});
  EXPECT_EQ(made, 2);
  auto* a = game::PoolManager::GetObject("Bullet", {}, 0);
  auto* b = game::PoolManager::GetObject("Bullet", {}, 0);
  // Both first copies are active by now, so this request has to create one: 2 + 1 = 3.
  auto* c = game::PoolManager::GetObject("Bullet", {}, 0);
  EXPECT_EQ(made, 3);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_EQ(game::PoolManager::GetLastObject("Bullet"), c);
  EXPECT_EQ(game::PoolManager::pools()[0].ferula->objects().size(), 3u);
  // The last object is the one handed out most recently, whatever its state. With a and b still
  // active, c is also the only free copy, so the next request takes it and made stays at 3.
  c->SetActive(false);
  EXPECT_EQ(game::PoolManager::GetLastObject("BULLET"), c) << "even once given back";
  EXPECT_EQ(game::PoolManager::GetObject("Bullet", {}, 0), c) << "the free copy is reused";
  EXPECT_EQ(made, 3);
}

TEST_F(Pools, APoolOfNoCopiesStillGrows) {
  Init({{"Bullet", false, bullet, 0, nullptr}});
  EXPECT_NE(game::PoolManager::GetObject("Bullet", {}, 0), nullptr);
  EXPECT_EQ(made, 1);
}

TEST_F(Pools, ReturnAllSkipsDestroyedCopies) {
  Init({{"Bullet", false, bullet, 3, nullptr}, {"NoTemplate", false, nullptr, 3, nullptr}});
  auto* a = game::PoolManager::GetObject("Bullet", {}, 0);
  auto* b = game::PoolManager::GetObject("Bullet", {}, 0);
  // Destroyed while handed out, so the walk over the copies has to pass it by and still reach b.
  scene.DestroyNow(*a);
  game::PoolManager::ReturnAllToPool();
  game::PoolManager::ReturnAllToPool();  // twice is harmless
  EXPECT_FALSE(b->ActiveSelf());
  // Without a template there is nothing to copy: the three requested copies don't exist and the
  // pool can't grow on demand either.
  EXPECT_EQ(game::PoolManager::GetObject("NoTemplate", {}, 0), nullptr);
  EXPECT_EQ(game::PoolManager::GetLastObject("NoTemplate"), nullptr);
}

TEST_F(Pools, NothingBeforeAnyPoolExists) {
  EXPECT_EQ(game::PoolManager::GetObject("Bullet", {}, 0), nullptr);
  EXPECT_EQ(game::PoolManager::GetLastObject("Bullet"), nullptr);
}

TEST_F(Pools, SetupBuildsThePoolsWhenItsObjectIsCreated) {
  // Between BeginBuild and EndBuild the new component does not act yet, which leaves time to fill
  // in its pools after Add. The copies appear at EndBuild, when made goes from 0 to 4.
  scene.BeginBuild();
  auto& setup = scene.CreateObject("PoolSetup").Add<game::PoolSetup>();
  setup.pools = {{"", false, bullet, 4, nullptr}};
  EXPECT_EQ(made, 0);
  scene.EndBuild();
  EXPECT_EQ(made, 4);
  ASSERT_NE(game::PoolManager::parent(), nullptr);
  EXPECT_EQ(game::PoolManager::parent()->Name(), "Pool");
  EXPECT_NE(game::PoolManager::GetObject("bullet", {}, 0), nullptr);
}

// A networked copy that has ended here while the host still has it spawned stays taken until
// its unspawn: a new spawn handed that copy would be dropped by the session.
TEST(NetworkedPool, ASpawnedCopyIsNotFreeUntilItIsUnspawned) {
  eng::Time time;
  eng::Services services;
  eng::Scene scene{"Pools", time, services};
  eng::NetworkSession& net = scene.AddSystem<eng::NetworkSystem>(scene).Session();
  net.Config().listenAddress = "127.0.0.1";
  // Port 0 conventionally asks the system for a free port, so the test needs no particular one.
  net.Config().listenPort = 0;
  ASSERT_TRUE(net.StartHost());
  const auto& bullet = scene.Templates().Register("Bullet", [](eng::SceneObject& o) {
    o.Add<game::PoolObject>();
    o.Add<eng::NetworkedObject>().SetNetworkTemplateName("Bullet");
  });
  game::PoolManager::Initialize(scene, {{"Bullet", false, &bullet, 2, nullptr}});
  eng::SceneObject* a = game::PoolManager::GetObject("Bullet", {}, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(net.Spawn(*a->Get<eng::NetworkedObject>()));
  // Makes a inactive but leaves it spawned, so the next request must pass over it and take the
  // second copy.
  a->Get<game::PoolObject>()->ReturnToPool();
  eng::SceneObject* b = game::PoolManager::GetObject("Bullet", {}, 0);
  EXPECT_NE(b, a) << "still spawned";
  // With b returned too, both copies are inactive, and after the unspawn both are free. The
  // request below then expects a, the copy that was handed out first.
  b->Get<game::PoolObject>()->ReturnToPool();
  ASSERT_TRUE(net.Unspawn(*a->Get<eng::NetworkedObject>()));
  EXPECT_EQ(game::PoolManager::GetObject("Bullet", {}, 0), a) << "free once unspawned";
  // This test has no fixture to clear the manager, so it does so itself while the scene is still
  // alive.
  game::PoolManager::Clear();
  net.Shutdown();
}

// The free list against the look at every copy, through a long run of hand-outs, returns
// (whole runs and single copies, in any order) and destroyed copies.
TEST_F(Pools, TheFreeListHandsOutTheCopyALookAtEveryCopyFinds) {
  game::ObjectPooling pool;
  pool.Initialize(scene, 6, *bullet, nullptr);
  scene.Frame(0.02f, false);
  // A fixed seed repeats the same run every time, so a failing step number can be reproduced. The
  // unsigned product wraps at 32 bits, and the shift drops the lowest bits, which vary least in
  // this kind of generator.
  std::uint32_t seed = 99;
  auto next = [&](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int step = 0; step < 600; ++step) {
    // Of six rolls, three hand out a copy, two return one and the last is for the rarer events, so
    // the pool tends to fill up and has to grow.
    switch (next(6)) {
      case 0:
      case 1:
      case 2: {
        // Both lookups must answer before the copy is activated: activating it in between would
        // make it taken, and the two would differ.
        game::PoolObject* literal = pool.GetObjectByScan();
        game::PoolObject* listed = pool.GetObject();
        ASSERT_EQ(listed, literal) << "step " << step;
        if (listed) listed->Object().SetActive(true);
        break;
      }
      case 3:
      case 4: {
        const auto& all = pool.objects();
        // The pick may already be inactive, so returning a copy twice is part of the run; a
        // destroyed copy reads as null and is skipped.
        if (game::PoolObject* p = all[next(static_cast<std::uint32_t>(all.size()))].Get())
          p->ReturnToPool();
        break;
      }
      default:
        // Needs a roll of 5 as well as a multiple of 50, so at most 12 of the 600 steps destroy a
        // copy. Step 350 is also a multiple of 7, but this branch takes it first.
        if (step % 50 == 0) {
          const auto& all = pool.objects();
          if (game::PoolObject* p = all[next(static_cast<std::uint32_t>(all.size()))].Get())
            scene.DestroyNow(p->Object());
        } else if (step % 7 == 0) {
          pool.ReturnAllToPool();
        }
    }
    if (step % 10 == 0) scene.Frame(0.02f, false);
  }
  // More than the six starting copies shows that the comparison also covered growth.
  EXPECT_GT(pool.objects().size(), 6u);
}
