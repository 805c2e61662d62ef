// The sync before a query touches only the objects moved since the last sync: two copies of one
// world, one walking everything before each query, meet the same teleports, scale changes,
// destroys and steps, and every ray cast and overlap between them agrees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics_fixture.h"

using namespace eng;

namespace {

struct World : PhysicsFixture {
  explicit World(bool everything) {
    world.syncEverything = everything;
    for (int i = 0; i < 12; ++i) {
      const float x = static_cast<float>(i % 4) * 3 - 4, y = static_cast<float>(i / 4) * 3 - 3;
      objects.push_back(&Ball(("ball" + std::to_string(i)).c_str(), {x, y}, 0.4f, {0.5f, -0.3f}));
      objects.push_back(&Wall(("wall" + std::to_string(i)).c_str(), {x + 1.5f, y}, {0.6f, 1.2f}));
    }
    // A collider on a child rides on its parent's body, and is moved relative to it.
    SceneObject& child = scene.CreateObject("child", objects[0]);
    child.SetLocalPosition(Vec3{0.8f, 0, 0});
    child.Add<BoxCollider>(Vec2{0.3f, 0.3f});
    objects.push_back(&child);
  }
  std::vector<SceneObject*> objects;
};

std::string Cast(World& w, Vec2 from, Vec2 direction) {
  const auto hit = w.world.Raycast(from, direction, 30);
  if (!hit) return "-";
  return hit->object->Name() + "@" + std::to_string(hit->distance);
}

std::string Overlap(World& w, Vec2 at) {
  std::vector<Collider*> found;
  w.world.OverlapCircle(at, 1.5f, found);
  std::string names;
  for (Collider* c : found) names += c->Object().Name() + ",";
  return names;
}

}  // namespace

TEST(QuerySync, OnlyWhatMovedMeetsTheSameQueriesAsAWalkOfEverything) {
  World moved(false), walked(true);
  std::uint32_t seed = 4242;
  auto next = [&](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  auto coord = [&] { return static_cast<float>(next(160)) / 10 - 8; };
  for (int step = 0; step < 400; ++step) {
    const std::uint32_t op = next(10);
    const std::size_t pick = next(static_cast<std::uint32_t>(moved.objects.size()));
    const Vec2 to{coord(), coord()};
    const float turn = static_cast<float>(next(360));
    for (World* w : {&moved, &walked}) {
      SceneObject* o = w->objects[pick];
      // A destroyed object's memory goes at the next frame: it is forgotten, not asked.
      if (!o) continue;
      switch (op) {
        case 0:
        case 1:
          o->SetPosition(to);
          break;
        case 2:
          o->SetRotation(turn);
          break;
        case 3:
          o->SetLocalScale(Vec3{1 + turn / 360, 1, 1});
          break;
        case 4:
          if (step % 9 == 0) {
            w->scene.Destroy(*o);
            w->objects[pick] = nullptr;
            // The child rides on the first ball and goes with it.
            if (pick == 0) w->objects.back() = nullptr;
          }
          break;
        case 5:
          w->Frames(1);
          break;
        default:
          break;
      }
    }
    const Vec2 from{coord(), coord()}, direction{coord() + 0.1f, coord()};
    ASSERT_EQ(Cast(moved, from, direction), Cast(walked, from, direction)) << "step " << step;
    ASSERT_EQ(Overlap(moved, from), Overlap(walked, from)) << "step " << step;
  }
}
