// Ray casts: the nearest hit, layers, the ignore-ray layer, triggers, limits and odd input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "physics_fixture.h"

using namespace eng;

TEST(Raycast, ReturnsTheNearestHitWithDistancePointAndNormal) {
  PhysicsFixture f;
  // Made far one first, so creation order cannot be what picks the nearest.
  f.Wall("far", {8, 0}, {1, 4});
  SceneObject& near = f.Wall("near", {4, 0}, {1, 4});
  f.Wall("behind", {-4, 0}, {1, 4});
  auto hit = f.world.Raycast({0, 0}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &near);
  EXPECT_EQ(hit->collider, near.Get<BoxCollider>());
  EXPECT_NEAR(hit->distance, 3.5f, 1e-4f);
  EXPECT_NEAR(hit->point.x, 3.5f, 1e-4f);
  EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);
  EXPECT_NEAR(hit->normal.x, -1.0f, 1e-5f);

  auto up = f.world.Raycast({4, -5}, {0, 3});  // direction need not be a unit vector
  ASSERT_TRUE(up);
  EXPECT_NEAR(up->distance, 3.0f, 1e-4f);
  EXPECT_NEAR(up->normal.y, -1.0f, 1e-5f);
}

TEST(Raycast, DistanceLimitAndUnlimitedReach) {
  PhysicsFixture f;
  f.Wall("wall", {1000, 0}, {1, 1});
  EXPECT_FALSE(f.world.Raycast({0, 0}, {1, 0}, 900));
  auto hit = f.world.Raycast({0, 0}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 999.5f, 1e-2f);
  EXPECT_TRUE(f.world.Raycast({0, 0}, {1, 0}, 999.6f));
}

TEST(Raycast, HonoursTheLayerMaskAndNeverHitsTheIgnoreRayLayer) {
  PhysicsFixture f;
  ASSERT_TRUE(f.world.DefineLayer(9, "Walls"));
  SceneObject& a = f.Wall("ignored", {2, 0}, {1, 4});
  a.SetLayer(LayerTable::kIgnoreRaycast);
  SceneObject& b = f.Wall("walls", {4, 0}, {1, 4});
  ASSERT_TRUE(f.world.SetLayer(b, "Walls"));
  SceneObject& c = f.Wall("default", {6, 0}, {1, 4});

  auto all = f.world.Raycast({0, 0}, {1, 0});
  ASSERT_TRUE(all);
  EXPECT_EQ(all->object, &b) << "the ignore-ray layer is skipped even with every layer asked";
  auto onlyDefault = f.world.Raycast({0, 0}, {1, 0}, PhysicsWorld::kRayUnlimited,
                                     LayerTable::Bit(LayerTable::kDefault));
  ASSERT_TRUE(onlyDefault);
  EXPECT_EQ(onlyDefault->object, &c);
  EXPECT_FALSE(f.world.Raycast({0, 0}, {1, 0}, PhysicsWorld::kRayUnlimited,
                               LayerTable::Bit(LayerTable::kIgnoreRaycast)));

  // A layer change is seen by the next ray at once.
  b.SetLayer(LayerTable::kIgnoreRaycast);
  auto after = f.world.Raycast({0, 0}, {1, 0});
  ASSERT_TRUE(after);
  EXPECT_EQ(after->object, &c);
}

TEST(Raycast, TriggersOnlyWhenAsked) {
  PhysicsFixture f;
  SceneObject& zone = f.TriggerBox("zone", {2, 0}, {1, 1});
  SceneObject& wall = f.Wall("wall", {5, 0}, {1, 1});
  EXPECT_EQ(f.world.Raycast({0, 0}, {1, 0})->object, &wall);
  EXPECT_EQ(f.world.Raycast({0, 0}, {1, 0}, 100, LayerTable::kAll, true)->object, &zone);
}

TEST(Raycast, AColliderTheRayStartsInIsNotHit) {
  PhysicsFixture f;
  f.Ball("self", {0, 0}, 0.5f);
  SceneObject& wall = f.Wall("wall", {3, 0}, {1, 1});
  auto hit = f.world.Raycast({0, 0}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &wall);
}

TEST(Raycast, SeesTeleportsAndDisabledCollidersBeforeTheNextStep) {
  PhysicsFixture f;
  SceneObject& wall = f.Wall("wall", {3, 0}, {1, 1});
  SceneObject& ball = f.Ball("ball", {10, 10}, 0.5f);
  ball.SetPosition(Vec2{1.5f, 0});
  auto hit = f.world.Raycast({0, 0}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &ball);
  EXPECT_NEAR(hit->distance, 1.0f, 1e-4f);
  ball.Get<CircleCollider>()->SetEnabled(false);
  EXPECT_EQ(f.world.Raycast({0, 0}, {1, 0})->object, &wall);
  wall.SetActive(false);
  EXPECT_FALSE(f.world.Raycast({0, 0}, {1, 0}));
}

TEST(Raycast, OddInputFindsNothing) {
  PhysicsFixture f;
  f.Wall("wall", {0, 0}, {100, 100});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(f.world.Raycast({-200, 0}, {0, 0}));
  EXPECT_FALSE(f.world.Raycast({-200, 0}, {1, 0}, 0));
  EXPECT_FALSE(f.world.Raycast({-200, 0}, {1, 0}, -5));
  EXPECT_FALSE(f.world.Raycast({-200, 0}, {1, 0}, nan));
  EXPECT_FALSE(f.world.Raycast({nan, 0}, {1, 0}));
  EXPECT_FALSE(f.world.Raycast({-200, 0}, {nan, 1}));
}

TEST(OverlapCircle, FindsTheCollidersItTouches) {
  PhysicsFixture f;
  SceneObject& a = f.Wall("a", {0, 0}, {1, 1});
  f.Wall("b", {5, 0}, {1, 1});
  SceneObject& c = f.Ball("c", {1.5f, 0}, 0.5f);
  SceneObject& zone = f.TriggerBox("zone", {0, 1.5f}, {1, 1});
  std::vector<Collider*> out;
  f.world.OverlapCircle({1, 0}, 0.6f, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_NE(std::find(out.begin(), out.end(), a.Get<Collider>()), out.end());
  EXPECT_NE(std::find(out.begin(), out.end(), c.Get<Collider>()), out.end());
  f.world.OverlapCircle({0, 1.2f}, 0.1f, out, LayerTable::kAll, true);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], zone.Get<Collider>());
}

// RayHitsFirst against the whole ray it shortens, and RayDistanceTo against the limited ray it
// may leave uncast: random worlds of balls, boxes, turned walls, triggers, colliders riding on a
// parent's body and a moving crowd, rays from near and far, many of them grazing a target's edge,
// passing a blocker by a hair or ending about where the target begins. Every answer is the one
// the literal ray gives.
TEST(Raycast, RayHitsFirstAnswersAsTheUnlimitedRay) {
  std::uint32_t seed = 99;
  auto next = [&](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  int asked = 0, seen = 0, grazing = 0, seenWithin = 0;
  for (int world = 0; world < 6; ++world) {
    PhysicsFixture f;
    f.world.literalRays = false;
    std::vector<SceneObject*> targets;
    for (int i = 0; i < 40; ++i) {
      const Vec2 at{next(-30, 30), next(-30, 30)};
      switch (i % 5) {
        case 0:
        case 1: {
          SceneObject& b = f.Ball("ball", at, next(0.1f, 1.5f), {next(-8, 8), next(-8, 8)});
          if (i % 10 == 1) {  // a child collider on the ball's body: a hit on it is the ball's
            SceneObject& c = f.scene.CreateObject("arm", &b);
            c.SetLocalPosition({next(0.5f, 2), 0, 0});
            c.Add<BoxCollider>(Vec2{next(0.2f, 1), next(0.2f, 1)});
          }
          targets.push_back(&b);
          break;
        }
        case 2: {
          SceneObject& w = f.Wall("wall", at, {next(0.2f, 6), next(0.2f, 6)});
          w.SetRotation(next(0, 360));
          targets.push_back(&w);
          break;
        }
        case 3: {
          SceneObject& t = f.TriggerBox("trigger", at, {next(1, 4), next(1, 4)});
          targets.push_back(&t);
          break;
        }
        default: {
          // A rider: its own collider sits on the parent's body, so rays never report it.
          SceneObject& p = f.Ball("carrier", at, 0.4f, {next(-3, 3), next(-3, 3)});
          SceneObject& r = f.scene.CreateObject("rider", &p);
          r.SetLocalPosition({0, 1, 0});
          r.Add<CircleCollider>(0.3f);
          targets.push_back(&p);
          targets.push_back(&r);
          break;
        }
      }
    }
    targets.push_back(&f.scene.CreateObject("bare"));  // no colliders at all
    for (int frame = 0; frame < 30; ++frame) {
      f.Frames(1);
      for (int k = 0; k < 60; ++k) {
        SceneObject* target =
            targets[static_cast<std::size_t>(next(0, 0.999f) * static_cast<float>(targets.size()))];
        const Vec2 aim = target->Position().xy();
        const float far = next(0, 1) < 0.2f ? 300.0f : 40.0f;
        const Vec2 origin{next(-far, far), next(-far, far)};
        Vec2 dir = (aim - origin).Normalized();
        if (k % 3 == 0) {
          // Past the centre by about a shape's size: edges, corners and near misses.
          const Vec2 side{-dir.y, dir.x};
          dir = (aim + side * next(-2, 2) - origin).Normalized();
          ++grazing;
        }
        for (bool triggers : {false, true}) {
          f.world.literalRays = true;
          const bool literal =
              f.world.RayHitsFirst(origin, dir, *target, LayerTable::kAll, triggers);
          const auto hit =
              f.world.Raycast(origin, dir, PhysicsWorld::kRayUnlimited, LayerTable::kAll, triggers);
          ASSERT_EQ(literal, hit && hit->object == target);
          f.world.literalRays = false;
          ASSERT_EQ(f.world.RayHitsFirst(origin, dir, *target, LayerTable::kAll, triggers), literal)
              << "world " << world << " frame " << frame << " ray " << k << " to "
              << target->Name();
          ++asked;
          seen += literal ? 1 : 0;
          // A ray of limited length, often ending about at the target's near edge.
          const float reach = k % 2 ? next(0.2f, 12) : (aim - origin).Length() + next(-3, 1);
          f.world.literalRays = true;
          const auto literalTo =
              f.world.RayDistanceTo(origin, dir, reach, *target, LayerTable::kAll, triggers);
          const auto limited = f.world.Raycast(origin, dir, reach, LayerTable::kAll, triggers);
          ASSERT_EQ(literalTo.has_value(), limited && limited->object == target);
          f.world.literalRays = false;
          ASSERT_EQ(f.world.RayDistanceTo(origin, dir, reach, *target, LayerTable::kAll, triggers),
                    literalTo)
              << "world " << world << " frame " << frame << " ray " << k << " of " << reach
              << " to " << target->Name();
          seenWithin += literalTo ? 1 : 0;
        }
      }
    }
  }
  // Many rays reached their target, many were blocked or missed.
  EXPECT_GT(seen, asked / 5);
  EXPECT_LT(seen, asked * 4 / 5);
  EXPECT_GT(grazing, 1000);
  EXPECT_GT(seenWithin, asked / 20);
  EXPECT_LT(seenWithin, seen);
}
