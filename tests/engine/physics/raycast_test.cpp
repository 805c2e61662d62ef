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
