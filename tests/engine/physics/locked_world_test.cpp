// Box2D locks its world during a step and ignores a body destroyed then. A static collider's own
// body retired inside a step is destroyed as the step ends, and the overlap it had ends there
// for the other side, instead of staying in the world and going on being heard.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "physics_fixture.h"

using namespace eng;

namespace {

// Stands in the world for its own contact listener, passing every call on, and runs `inside`
// once, right after the first begin: inside b2World::Step, with the world locked.
class InsideStep : public b2ContactListener {
 public:
  InsideStep(b2World& world, std::function<void()> inside)
      : world_(world),
        inner_(world.GetContactManager().m_contactListener),
        inside_(std::move(inside)) {
    world_.SetContactListener(this);
  }
  ~InsideStep() override { world_.SetContactListener(inner_); }
  InsideStep(const InsideStep&) = delete;
  InsideStep& operator=(const InsideStep&) = delete;
  void BeginContact(b2Contact* contact) override {
    inner_->BeginContact(contact);
    if (!inside_) return;
    auto run = std::move(inside_);
    inside_ = nullptr;
    run();
    ran = true;
  }
  void EndContact(b2Contact* contact) override { inner_->EndContact(contact); }
  bool ran = false;

 private:
  b2World& world_;
  b2ContactListener* inner_;
  std::function<void()> inside_;
};

}  // namespace

TEST(LockedWorld, AColliderDisabledInsideAStepLeavesNoBodyAndEndsItsOverlapThere) {
  PhysicsFixture f;
  SceneObject& zone = f.TriggerBox("zone", {0, 0}, {1, 1});
  SceneObject& mover = f.Ball("mover", {-3, 0}, 0.25f, {5, 0});
  auto& log = mover.Add<ContactLog>();
  f.Steps(1);  // the zone's own body is built
  b2World& world = f.world.Native();
  const int bodies = world.GetBodyCount();
  bool lockedThen = false;
  InsideStep hook(world, [&] {
    lockedThen = world.IsLocked();
    zone.Get<BoxCollider>()->SetEnabled(false);
  });
  for (int i = 0; i < 60 && !hook.ran; ++i) f.Steps(1);
  ASSERT_TRUE(hook.ran) << "the mover reached the zone";
  EXPECT_TRUE(lockedThen);
  EXPECT_EQ(world.GetBodyCount(), bodies - 1) << "gone when the step ended";
  f.Steps(20);
  EXPECT_EQ(log.triggerBegins.size(), 1u);
  EXPECT_EQ(log.ends.size(), 1u) << "the overlap ended with the zone's body";
  EXPECT_TRUE(log.stays.empty()) << "a zone switched off is not heard";
}
