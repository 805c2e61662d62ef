// Named layers and the collision matrix.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "physics_fixture.h"

using namespace eng;

// A new table already names layers 0 and 2, and a lookup that finds no name, the empty one
// included, gives -1 rather than a usable index.
TEST(LayerTable, NamesAndMatrix) {
  LayerTable t;
  EXPECT_EQ(t.NameToLayer("Default"), 0);
  EXPECT_EQ(t.NameToLayer("IgnoreRaycast"), 2);
  EXPECT_EQ(t.IgnoreRayLayer(), 2);
  EXPECT_EQ(t.NameToLayer("Nope"), -1);
  EXPECT_EQ(t.NameToLayer(""), -1);
  EXPECT_TRUE(t.Define(31, "Last"));
  EXPECT_EQ(t.LayerName(31), "Last");
  EXPECT_TRUE(t.Collides(31, 0));
  t.SetCollision(31, 4, false);
  EXPECT_FALSE(t.Collides(31, 4));
  EXPECT_FALSE(t.Collides(4, 31)) << "symmetric";
  EXPECT_TRUE(t.Collides(31, 31));
  EXPECT_EQ(t.MaskOf({"Default", "Last"}), LayerTable::Bit(0) | LayerTable::Bit(31));
}

TEST(LayerTable, RefusesBadIndicesAndDuplicateNames) {
  LayerTable t;
  LogCapture log;
  // Indices run from 0 to 31, so 32 is the first one too high. Each refused call logs one error,
  // which makes four below.
  EXPECT_FALSE(t.Define(32, "Big"));
  EXPECT_FALSE(t.Define(-1, "Small"));
  EXPECT_FALSE(t.Define(5, "Default"));
  EXPECT_FALSE(t.Define(5, ""));
  EXPECT_EQ(log.ErrorCount(), 4);
  EXPECT_TRUE(t.Define(0, "Default")) << "a layer may keep or change its own name";
  EXPECT_EQ(t.MaskOf({"Missing"}), 0u);
  // Out-of-range indices fall back to the default layer, not to the nearest end: 40 becomes 0
  // rather than 31, and Bit(-3) follows the same rule.
  EXPECT_EQ(LayerTable::Clamp(40), LayerTable::kDefault);
  EXPECT_EQ(LayerTable::Bit(-3), LayerTable::Bit(0));
}

TEST(Layers, PairsTheMatrixSeparatesPassThroughEachOther) {
  struct Case {
    bool collide;
    bool expectBlocked;
  };
  for (Case c : {Case{true, true}, Case{false, false}}) {
    PhysicsFixture f;
    ASSERT_TRUE(f.world.DefineLayer(10, "Tanks"));
    ASSERT_TRUE(f.world.DefineLayer(11, "Invulnerable"));
    f.world.SetLayerCollision(10, 11, c.collide);
    SceneObject& a = f.Ball("a", {-2, 0}, 0.5f, {10, 0});
    SceneObject& b = f.Ball("b", {2, 0}, 0.5f, {-10, 0});
    ASSERT_TRUE(SetLayerByName(a, "Tanks"));
    ASSERT_TRUE(SetLayerByName(b, "Invulnerable"));
    f.Steps(25);
    // The balls start with a on the left and move head-on. Solid balls cannot swap sides, so a
    // staying left of b means blocked, and a reversed order means they passed through.
    EXPECT_EQ(a.Position().x < b.Position().x, c.expectBlocked) << "collide " << c.collide;
  }
}

TEST(Layers, LayerChangeOfALiveObjectRefiltersItsColliders) {
  PhysicsFixture f;
  ASSERT_TRUE(f.world.DefineLayer(11, "Invulnerable"));
  f.world.SetLayerCollision(11, LayerTable::kDefault, false);
  f.Wall("wall", {0, 0}, {1, 4});
  SceneObject& ball = f.Ball("ball", {-3, 0}, 0.4f, {5, 0});
  ASSERT_TRUE(f.world.SetLayer(ball, "Invulnerable"));
  f.Steps(40);
  // The wall spans x from -0.5 to 0.5, so a centre beyond 0.5 has crossed it.
  EXPECT_GT(ball.Position().x, 0.5f) << "passes the wall while on the separate layer";
  ASSERT_TRUE(f.world.SetLayer(ball, "Default"));
  // Only the position is reset. The second run relies on the rightward velocity left from the
  // first.
  ball.SetPosition(Vec2{-3, 0});
  f.Steps(30);
  EXPECT_LT(ball.Position().x, -0.5f) << "stopped by the wall again";
}

TEST(Layers, MatrixChangeAppliesToExistingColliders) {
  PhysicsFixture f;
  ASSERT_TRUE(f.world.DefineLayer(12, "Bullets"));
  f.Wall("wall", {0, 0}, {1, 4});
  SceneObject& ball = f.Ball("ball", {-3, 0}, 0.4f, {5, 0});
  ball.SetLayer(12);
  // Set after both objects exist, so the new rule has to reach colliders made under the old one.
  f.world.SetLayerCollision(12, LayerTable::kDefault, false);
  f.Steps(40);
  EXPECT_GT(ball.Position().x, 0.5f);
}

TEST(Layers, UnknownLayerNameIsRefusedWithALogLine) {
  PhysicsFixture f;
  SceneObject& o = f.scene.CreateObject("o");
  LogCapture log;
  EXPECT_FALSE(SetLayerByName(o, "NoSuchLayer"));
  EXPECT_TRUE(log.Contains("NoSuchLayer"));
  EXPECT_EQ(o.Layer(), 0);
}

TEST(Layers, OutOfRangeLayerCollidesAsDefault) {
  PhysicsFixture f;
  f.Wall("wall", {0, 0}, {1, 4});
  SceneObject& ball = f.Ball("ball", {-3, 0}, 0.4f, {5, 0});
  ball.SetLayer(99);
  f.Steps(30);
  // A blocked ball of radius 0.4 rests with its centre near -0.9, left of the wall's face at -0.5.
  EXPECT_LT(ball.Position().x, -0.5f);
}
