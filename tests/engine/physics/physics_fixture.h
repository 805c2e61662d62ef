#pragma once
// A headless scene with a physics world, stepped frame by frame, and a behaviour that records
// the contact calls it hears.
#include <functional>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/physics_world.h"

struct PhysicsFixture {
  eng::Time time;
  eng::Services services;
  eng::Scene scene{"Test", time, services};
  eng::PhysicsWorld& world = scene.AddSystem<eng::PhysicsWorld>(scene);

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(1.0f / 60.0f, false);
  }
  // Runs frames until exactly `n` more physics steps have happened (at most one per frame).
  void Steps(int n) {
    const auto target = world.StepCount() + static_cast<std::uint64_t>(n);
    while (world.StepCount() < target) scene.Frame(1.0f / 60.0f, false);
  }

  eng::SceneObject& Ball(const char* name, eng::Vec2 at, float radius, eng::Vec2 velocity = {},
                         eng::Body::Type type = eng::Body::Type::Dynamic) {
    eng::SceneObject& o = scene.CreateObject(name);
    o.SetPosition(at);
    auto& body = o.Add<eng::Body>(type);
    body.SetVelocity(velocity);
    o.Add<eng::CircleCollider>(radius);
    return o;
  }
  // A static box without a Body: the collider makes its own static body.
  eng::SceneObject& Wall(const char* name, eng::Vec2 center, eng::Vec2 size) {
    eng::SceneObject& o = scene.CreateObject(name);
    o.SetPosition(center);
    o.Add<eng::BoxCollider>(size);
    return o;
  }
  eng::SceneObject& TriggerBox(const char* name, eng::Vec2 center, eng::Vec2 size) {
    eng::SceneObject& o = Wall(name, center, size);
    o.Get<eng::BoxCollider>()->SetTrigger(true);
    return o;
  }
};

// Records every contact call; optional hooks run inside the calls.
class ContactLog : public eng::Behaviour {
 public:
  std::vector<eng::Contact> begins, triggerBegins, stays, ends;
  std::vector<std::uint64_t> stayFrames;  // the step count at each stay
  std::function<void(const eng::Contact&)> onBegin, onTriggerBegin, onStay, onEnd;

  void OnContactBegin(const eng::Contact& c) override {
    begins.push_back(c);
    if (onBegin) onBegin(c);
  }
  void OnTriggerBegin(const eng::Contact& c) override {
    triggerBegins.push_back(c);
    if (onTriggerBegin) onTriggerBegin(c);
  }
  void OnTriggerStay(const eng::Contact& c) override {
    stays.push_back(c);
    if (onStay) onStay(c);
  }
  void OnTriggerEnd(const eng::Contact& c) override {
    ends.push_back(c);
    if (onEnd) onEnd(c);
  }
  std::size_t Calls() const {
    return begins.size() + triggerBegins.size() + stays.size() + ends.size();
  }
};
