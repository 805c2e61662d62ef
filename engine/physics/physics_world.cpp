#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/type_cast.h"
#include "engine/math/angles.h"
#include "engine/physics/body.h"
#include "engine/physics/contact_queue.h"

namespace eng {

PhysicsWorld::PhysicsWorld(Scene& scene, PhysicsSettings settings)
    : scene_(scene),
      settings_(std::move(settings)),
      world_(std::make_unique<b2World>(b2Vec2(0, 0))),
      contacts_(std::make_unique<ContactQueue>()),
      filter_(std::make_unique<LayerFilter>(settings_.layers)) {
  world_->SetContactListener(contacts_.get());
  world_->SetContactFilter(filter_.get());
  settings_.velocityIterations = std::max(1, settings_.velocityIterations);
  settings_.positionIterations = std::max(1, settings_.positionIterations);
  layerSub_ =
      scene_.OnLayerChanged.Subscribe([this](SceneObject& o) { OnObjectLayerChanged(o); }, this);
}

PhysicsWorld::~PhysicsWorld() {
  scene_.OnLayerChanged.Unsubscribe(layerSub_);
  contacts_->SetOpen(false);
  world_->SetContactListener(nullptr);
  world_->SetContactFilter(nullptr);
}

PhysicsWorld* PhysicsWorld::Of(const Scene& scene) {
  return scene.System<PhysicsWorld>();
}

// --- the step ------------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float dt) {
  if (!(dt > 0) || closing_) return;
  inStep_ = true;  // ends caused from here on wait for this step's delivery
  // Walls first: a level's new props then go into a tree that already holds its walls.
  DestroyRetiredBodies();
  OnSync.Raise();
  BuildPendingBodies();
  SyncColliders();
  SyncBodies(dt);
  scene_.ClearMoved();  // all seen
  ENG_ASSERT(!world_->IsLocked(), "one step at a time: a step never starts inside another");
  // A step after new shapes begins with Box2D's pairing of the listed shapes; the same pairing
  // just before it skips the queries of static shapes with nothing to meet.
  if (madeShapes_ && !literalPairing) PairMovedShapes();
  madeShapes_ = false;
  world_->Step(dt, settings_.velocityIterations, settings_.positionIterations);
  ++steps_;
  // Bodies retired inside the step: their contacts end in this step's delivery.
  DestroyRetiredBodies();
  // The poses written back are no moves to sync.
  const std::size_t moved = scene_.Moved().size();
  WriteBack();
  scene_.ClearMoved(moved);
  contacts_->Deliver();
  inStep_ = false;
}

void PhysicsWorld::Sync() {
  if (closing_) return;
  Batch batch(this);
  DestroyRetiredBodies();
  OnSync.Raise();
  BuildPendingBodies();
  if (syncEverything) {
    SyncColliders();
    SyncBodies(0);
    scene_.ClearMoved();
  } else {
    SyncMoved();
  }
}

void PhysicsWorld::SyncMoved() {
  // What the whole walks would do, for the objects moved (or going) since the last sync alone:
  // the rest match their objects already. The same order as the walks, highest slot first.
  movedColliders_.clear();
  movedBodies_.clear();
  for (SceneObject* o : scene_.Moved()) {
    if (!o) continue;
    for (const auto& part : o->Behaviours()) {
      if (auto* c = MemoCast<Collider>(part.get()); c && c->index_ >= 0)
        movedColliders_.push_back(c);
      else if (auto* b = MemoCast<Body>(part.get()); b && b->index_ >= 0)
        movedBodies_.push_back(b);
    }
  }
  scene_.ClearMoved();
  std::sort(movedColliders_.begin(), movedColliders_.end(),
            [](const Collider* a, const Collider* b) { return a->index_ > b->index_; });
  std::sort(movedBodies_.begin(), movedBodies_.end(),
            [](const Body* a, const Body* b) { return a->index_ > b->index_; });
  for (Collider* c : movedColliders_)
    if (c->index_ >= 0) SyncCollider(*c);
  for (Body* b : movedBodies_)
    if (b->index_ >= 0) SyncBody(*b, 0);
}

void PhysicsWorld::FlushEnds() {
  if (inStep_ || flushing_ || closing_) return;
  flushing_ = true;
  contacts_->DeliverEnds();
  flushing_ = false;
}

void PhysicsWorld::SyncColliders() {
  // Backwards: Detach swaps the last collider into the freed slot, which was already visited.
  for (std::size_t i = colliders_.size(); i-- > 0;) {
    if (i >= colliders_.size()) continue;  // a wall rebuild's callbacks removed some
    SyncCollider(*colliders_[i]);
  }
}

void PhysicsWorld::SyncCollider(Collider& collider) {
  Collider* c = &collider;
  SceneObject& o = c->Object();
  if (o.IsDestroying()) {
    c->Detach();  // gone at the end of the frame: nothing should meet it meanwhile
    return;
  }
  if (o.LocalScale() != c->builtScale_) {
    c->Refresh();
    return;
  }
  const bool ownPose = c->ownBody_ || (c->body_ && &c->body_->Object() != &o);
  if (ownPose && !c->worldSpaceShapes_ && o.TransformVersion() != c->seenVersion_) {
    if (c->ownBody_)
      c->PlaceOwnBody();
    else
      c->Refresh();
  }
}

void PhysicsWorld::SyncBodies(float dt) {
  // Each body and its object are cache misses of their own: asked for a few places ahead (as in
  // WriteBack). Only reads: a body removed meanwhile costs only the fetch.
  constexpr std::size_t kBodyAhead = 8, kObjectAhead = 4;
  for (std::size_t i = bodies_.size(); i-- > 0;) {
    if (i >= bodies_.size()) continue;
    if (i >= kBodyAhead) __builtin_prefetch(bodies_[i - kBodyAhead]);
    if (i >= kObjectAhead) __builtin_prefetch(&bodies_[i - kObjectAhead]->Object());
    SyncBody(*bodies_[i], dt);
  }
}

void PhysicsWorld::SyncBody(Body& body, float dt) {
  {
    Body* b = &body;
    SceneObject& o = b->Object();
    if (o.IsDestroying()) {
      b->body_->SetEnabled(false);
      RemoveBody(*b);
      return;
    }
    if (o.TransformVersion() != b->seenVersion_) b->Teleport();
    if (dt > 0 && b->hasTurnTarget_) {
      b->hasTurnTarget_ = false;
      b2Body* n = b->body_;
      const float current = n->GetAngle() * kRadToDeg;
      const float delta = AngleDelta(current, b->turnTarget_);
      if (std::fabs(delta) < 80 && b->type_ != Body::Type::Static) {
        // Turn by velocity so contacts push back; Box2D damps before it integrates.
        float w = delta * kDegToRad / dt;
        if (b->type_ == Body::Type::Dynamic) w *= 1 + dt * b->angularDamping_;
        b->savedAngular_ = n->GetAngularVelocity();
        b->restoreAngular_ = true;
        n->SetAngularVelocity(w);
      } else {
        // Box2D caps a step's turn at 90 degrees: a large turn is a teleport of the rotation.
        n->SetTransform(n->GetPosition(), (current + delta) * kDegToRad);
        n->SetAwake(true);
      }
    }
  }
}

void PhysicsWorld::WriteBack() {
  // Bound by memory: each body, its Box2D body and its object are cache misses of their own.
  // The body a few places on is asked for ahead, and its other two once it is at hand.
  constexpr std::size_t kBodyAhead = 8, kPartsAhead = 4;
  const std::size_t count = bodies_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kBodyAhead < count) __builtin_prefetch(bodies_[i + kBodyAhead]);
    if (i + kPartsAhead < count) {
      const Body* ahead = bodies_[i + kPartsAhead];
      __builtin_prefetch(ahead->body_);
      __builtin_prefetch(&ahead->Object());
    }
    Body* b = bodies_[i];
    if (b->type_ == Body::Type::Static) continue;
    b2Body* n = b->body_;
    if (b->restoreAngular_) {
      b->restoreAngular_ = false;
      n->SetAngularVelocity(b->savedAngular_);
    }
    const bool awake = n->IsAwake();
    SceneObject& o = b->Object();
    // A body that fell asleep in this step still moved in it.
    if (!awake && !b->awakeLast_) {
      b->previousPosition_ = o.Position().xy();
      b->previousRotation_ = o.Rotation();
      continue;
    }
    b->awakeLast_ = awake;
    const Vec3 before = o.Position();
    b->previousPosition_ = before.xy();
    b->previousRotation_ = o.Rotation();
    const b2Vec2& p = n->GetPosition();
    o.SetPosition(Vec3(p.x, p.y, before.z));
    o.SetRotation(n->GetAngle() * kRadToDeg);
    b->seenVersion_ = o.TransformVersion();
  }
}

void PhysicsWorld::OnSceneClosing() {
  // Teardown destroys every body: the end contacts that fires reach nobody.
  closing_ = true;
  contacts_->SetOpen(false);
}

// --- bookkeeping -----------------------------------------------------------------------------

void PhysicsWorld::AddBody(Body& b) {
  if (b.index_ >= 0) return;
  b.index_ = static_cast<int>(bodies_.size());
  bodies_.push_back(&b);
}

void PhysicsWorld::RemoveBody(Body& b) {
  if (b.index_ < 0) return;
  auto i = static_cast<std::size_t>(b.index_);
  bodies_[i] = bodies_.back();
  bodies_[i]->index_ = b.index_;
  bodies_.pop_back();
  b.index_ = -1;
}

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.index_ >= 0) return;
  c.index_ = static_cast<int>(colliders_.size());
  colliders_.push_back(&c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  if (c.index_ < 0) return;
  auto i = static_cast<std::size_t>(c.index_);
  colliders_[i] = colliders_.back();
  colliders_[i]->index_ = c.index_;
  colliders_.pop_back();
  c.index_ = -1;
}

void PhysicsWorld::Forget(Collider& c) {
  contacts_->Forget(c);
  DropPendingBody(c);
  RemoveCollider(c);
}

void PhysicsWorld::AddPendingBody(Collider& c) {
  if (c.pendingIndex_ >= 0) return;
  c.pendingIndex_ = static_cast<int>(pending_.size());
  pending_.push_back(&c);
}

void PhysicsWorld::DropPendingBody(Collider& c) {
  if (c.pendingIndex_ < 0) return;
  pending_[static_cast<std::size_t>(c.pendingIndex_)] = nullptr;
  c.pendingIndex_ = -1;
}

void PhysicsWorld::BuildPendingBodies() {
  DestroyRetiredBodies();
  // Building calls no behaviour, so the list does not change under the loop.
  for (Collider* c : pending_) {
    if (!c) continue;
    c->pendingIndex_ = -1;
    c->BuildOwnBody();
  }
  pending_.clear();
}

b2Body* PhysicsWorld::CreateStaticBody(Vec2 position, float degrees) {
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position.Set(position.x, position.y);
  def.angle = degrees * kDegToRad;
  ENG_ASSERT(!world_->IsLocked(), "bodies are made between steps, not inside one");
  return world_->CreateBody(&def);
}

void PhysicsWorld::DestroyBody(b2Body* body) {
  ENG_ASSERT(!body || !world_->IsLocked(), "bodies are destroyed between steps, not inside one");
  if (body) world_->DestroyBody(body);
}

void PhysicsWorld::RetireBody(b2Body* body) {
  if (!body) return;
  const bool locked = world_->IsLocked();
  // A body with contacts ends them now, so that their ends are heard as before; inside a step
  // Box2D ignores a destroy, so there it waits for the step's end.
  if (body->GetContactList() && !locked) {
    world_->DestroyBody(body);
    return;
  }
  // Nothing reads it before it goes (every step and query syncs first); its shapes no longer
  // name their collider, which is about to be freed.
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->GetUserData().pointer = 0;
  retired_.push_back(body);
}

void PhysicsWorld::PairMovedShapes() {
  if (world_->IsLocked()) return;
  // New pairs become contacts that touch nothing yet; a step's collide decides when they begin.
  const PairingCount n = PairListedShapes(*world_, literalPairing, pairingMarks_);
  pairing_.queried += n.queried;
  pairing_.skipped += n.skipped;
}

void PhysicsWorld::DestroyRetiredBodies() {
  if (retired_.empty()) return;
  if (literalRetiring) {
    for (b2Body* body : retired_) world_->DestroyBody(body);
  } else {
    DestroyBodies(*world_, retired_, retiringScratch_);
  }
  retired_.clear();
}

// --- layers ----------------------------------------------------------------------------------

bool PhysicsWorld::DefineLayer(int layer, std::string name) {
  return settings_.layers.Define(layer, std::move(name));
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  settings_.layers.SetCollision(a, b, collide);
  RefilterAll();
}

bool PhysicsWorld::SetLayer(SceneObject& object, std::string_view layerName) {
  int layer = settings_.layers.NameToLayer(layerName);
  if (layer < 0) {
    log::Error("no physics layer named \"" + std::string(layerName) + "\" for \"" + object.Name() +
               "\"");
    return false;
  }
  object.SetLayer(layer);
  return true;
}

void PhysicsWorld::RefilterAll() {
  for (Collider* c : colliders_) c->ApplyFilter();
}

void PhysicsWorld::OnObjectLayerChanged(SceneObject& object) {
  for (std::size_t i = 0; i < object.Behaviours().size(); ++i) {
    auto* c = MemoCast<Collider>(object.Behaviours()[i].get());
    if (c && c->IsAttached()) c->ApplyFilter();
  }
}

bool SetLayerByName(SceneObject& object, std::string_view layerName) {
  PhysicsWorld* world = PhysicsWorld::Of(object.GetScene());
  if (!world) {
    log::Error("no physics world to name layer \"" + std::string(layerName) + "\"");
    return false;
  }
  return world->SetLayer(object, layerName);
}

}  // namespace eng
