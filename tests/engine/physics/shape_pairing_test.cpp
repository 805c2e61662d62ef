// New shapes paired without the tree queries of static shapes that have no dynamic shape near
// them: two copies of one world, one paired as Box2D does, meet the same batches of new walls,
// triggers, balls and moves, and Box2D's contact lists, in order, and every body's pose, bit for
// bit, agree after every frame.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "physics_fixture.h"

using namespace eng;

namespace shape_pairing_test {

struct PairedWorld : PhysicsFixture {
  explicit PairedWorld(bool literal) { world.literalPairing = literal; }
  // A shape of a kind the tests draw: walls 0-5, triggers 6-7, a static ball 8, a kinematic
  // ball 9, a dynamic ball from 10.
  void Make(std::uint32_t kind, const std::string& name, Vec2 at, Vec2 size, Vec2 velocity) {
    if (kind < 6)
      objects.push_back(&Wall(name.c_str(), at, size));
    else if (kind < 8)
      objects.push_back(&TriggerBox(name.c_str(), at, size));
    else if (kind == 8)
      objects.push_back(&Ball(name.c_str(), at, 0.4f, {}, Body::Type::Static));
    else if (kind == 9)
      objects.push_back(&Ball(name.c_str(), at, 0.4f, velocity, Body::Type::Kinematic));
    else
      objects.push_back(&Ball(name.c_str(), at, size.x * 0.5f, velocity));
  }
  std::vector<SceneObject*> objects;
};

// Box2D's contacts in its own order, each by its two objects' names and whether it touches.
std::string Contacts(PairedWorld& w) {
  std::string out;
  for (b2Contact* c = w.world.Native().GetContactList(); c; c = c->GetNext()) {
    auto name = [](b2Fixture* f) {
      auto* collider = reinterpret_cast<Collider*>(f->GetUserData().pointer);
      return collider ? collider->Object().Name() : std::string("?");
    };
    out +=
        name(c->GetFixtureA()) + "/" + name(c->GetFixtureB()) + (c->IsTouching() ? "+" : "") + " ";
  }
  return out;
}

// Every body's position and angle, as bits.
std::vector<std::uint32_t> Poses(PairedWorld& w) {
  std::vector<std::uint32_t> out;
  for (b2Body* b = w.world.Native().GetBodyList(); b; b = b->GetNext())
    for (float v : {b->GetPosition().x, b->GetPosition().y, b->GetAngle()}) {
      std::uint32_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      out.push_back(bits);
    }
  return out;
}

TEST(ShapePairing, SkippingLoneStaticShapesMakesBox2DsContactsInItsOrder) {
  PairedWorld quick(false), literal(true);
  std::uint32_t seed = 1717;
  auto next = [&](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  auto coord = [&] { return static_cast<float>(next(400)) / 10 - 20; };
  int made = 0;
  for (int round = 0; round < 12; ++round) {
    // A batch of statics, as a level's load makes them: walls, triggers, a few kinematic
    // bodies; dynamic balls among them, some touching walls from the start.
    const int statics = round % 3 == 2 ? 20 : 150;
    for (int i = 0; i < statics + 12; ++i) {
      const std::uint32_t kind = i < statics ? next(8) : 9 + next(3);
      const Vec2 at{coord(), coord()};
      const Vec2 size{0.3f + static_cast<float>(next(20)) / 10,
                      0.3f + static_cast<float>(next(20)) / 10};
      const Vec2 velocity{static_cast<float>(next(21)) - 10, static_cast<float>(next(21)) - 10};
      const std::string name = "o" + std::to_string(made++);
      for (PairedWorld* w : {&quick, &literal}) w->Make(kind, name, at, size, velocity);
    }
    // Some objects go, some are teleported, then frames run.
    for (int i = 0; i < 10; ++i) {
      const std::size_t pick = next(static_cast<std::uint32_t>(quick.objects.size()));
      const bool destroy = next(3) == 0;
      const Vec2 to{coord(), coord()};
      for (PairedWorld* w : {&quick, &literal}) {
        SceneObject*& o = w->objects[pick];
        if (!o) continue;
        if (destroy) {
          w->scene.Destroy(*o);
          o = nullptr;
        } else {
          o->SetPosition(to);
        }
      }
    }
    for (int frame = 0; frame < 8; ++frame) {
      quick.Frames(1);
      literal.Frames(1);
      ASSERT_EQ(Contacts(quick), Contacts(literal)) << "round " << round << " frame " << frame;
      ASSERT_EQ(Poses(quick), Poses(literal)) << "round " << round << " frame " << frame;
    }
  }
  // The quick pairing really skipped static queries, and the literal one never did.
  EXPECT_GT(quick.world.Pairing().skipped, 500);
  EXPECT_GT(quick.world.Pairing().queried, 0);
  EXPECT_EQ(literal.world.Pairing().skipped, 0);
  // The walls met the balls: there were contacts to keep in order.
  EXPECT_NE(Contacts(quick).find('+'), std::string::npos);
}

// Static bodies that touched nothing go at the next step, when a reload has listed the new
// level's shapes as moved: destroyed with that list set aside, against destroyed one by one as
// Box2D does. The new shapes must still be paired, in the same order, and nothing else change.
TEST(ShapePairing, RetiredBodiesDestroyedWithTheMovedListSetAsideLeaveBox2DAsItsOwnDestroy) {
  PairedWorld quick(false), literal(false);
  literal.world.literalRetiring = true;
  std::uint32_t seed = 2024;
  auto next = [&](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  auto coord = [&] { return static_cast<float>(next(400)) / 10 - 20; };
  int made = 0;
  std::size_t retiredAtOnce = 0;
  for (int round = 0; round < 10; ++round) {
    // As a reload: most of the standing statics go at once, between frames (lone ones are
    // retired, those with contacts go now) ...
    for (std::size_t i = 0; i < quick.objects.size(); ++i) {
      if (!quick.objects[i] || !quick.objects[i]->Get<BoxCollider>() || next(4) == 0) continue;
      ++retiredAtOnce;
      for (PairedWorld* w : {&quick, &literal}) {
        w->scene.DestroyNow(*w->objects[i]);
        w->objects[i] = nullptr;
      }
    }
    // ... and a new level's walls, triggers and bodies are made, some where old ones stood,
    // while a few bodies that stay are teleported.
    for (int i = 0; i < 140; ++i) {
      const std::uint32_t kind = i < 110 ? next(8) : 8 + next(4);
      const Vec2 at{coord(), coord()};
      const Vec2 size{0.3f + static_cast<float>(next(20)) / 10,
                      0.3f + static_cast<float>(next(20)) / 10};
      const Vec2 velocity{static_cast<float>(next(21)) - 10, static_cast<float>(next(21)) - 10};
      const std::string name = "o" + std::to_string(made++);
      for (PairedWorld* w : {&quick, &literal}) w->Make(kind, name, at, size, velocity);
    }
    for (int i = 0; i < 12; ++i) {
      const std::size_t pick = next(static_cast<std::uint32_t>(quick.objects.size()));
      const Vec2 to{coord(), coord()};
      for (PairedWorld* w : {&quick, &literal})
        if (SceneObject* o = w->objects[pick]; o && o->Get<Body>()) o->SetPosition(to);
    }
    for (int frame = 0; frame < 6; ++frame) {
      quick.Frames(1);
      literal.Frames(1);
      ASSERT_EQ(Contacts(quick), Contacts(literal)) << "round " << round << " frame " << frame;
      ASSERT_EQ(Poses(quick), Poses(literal)) << "round " << round << " frame " << frame;
    }
  }
  EXPECT_GT(retiredAtOnce, 500u);
  EXPECT_NE(Contacts(quick).find('+'), std::string::npos);
}

}  // namespace shape_pairing_test
