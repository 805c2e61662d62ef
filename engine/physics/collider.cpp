/*
 * Turns the shapes a subclass describes into Box2D fixtures and moves them between bodies as the
 * object changes. Attach picks the target: the nearest Body, or else a static body of the
 * collider's own, built at once for world-space shapes and queued for BuildOwnBody otherwise.
 * CreateFixtures converts the shapes into the target's space, and Detach undoes whichever route
 * was taken. Changes that fixtures can't absorb go through Refresh, which rebuilds them.
 */
#include "engine/physics/collider.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/math/angles.h"
#include "engine/physics/body.h"
#include "engine/physics/contact_queue.h"
#include "engine/physics/physics_world.h"

namespace eng {
namespace {

// Box2D needs polygons with some area; smaller boxes are made this big.
constexpr float kMinHalfSize = 0.005f;

bool Finite(float v) {
  return std::isfinite(v);
}

}  // namespace

Collider::~Collider() {
  if (world_) world_->Forget(*this);
}

// Starts at the object itself and climbs, so the nearest Body wins. A disabled Body still counts:
// the shapes ride on it and stay off until it is enabled.
Body* Collider::FindBody(const SceneObject& from) {
  for (const SceneObject* o = &from; o; o = o->Parent())
    for (auto& b : o->Behaviours())
      if (auto* body = MemoCast<Body>(b.get()); body && !body->dying_ && !body->IsDestroyed())
        return body;
  return nullptr;
}

void Collider::OnCreate() {
  world_ = PhysicsWorld::Of(GetScene());
  if (!world_)
    log::Error("\"" + Object().Name() + "\" has a collider but its scene has no physics");
  contactObject_ = &Object();
}

void Collider::OnEnable() {
  Attach();
}
void Collider::OnDisable() {
  Detach();
}
void Collider::OnDestroy() {
  Detach();
}

void Collider::Attach() {
  if (!world_ || attached_) return;
  ++generation_;
  attached_ = true;
  Body* body = FindBody(Object());
  if (body && body->EnsureCreated()) {
    body_ = body;
    body->colliders_.push_back(this);
    contactObject_ = &body->Object();
  } else {
    body_ = nullptr;
    contactObject_ = &Object();
    if (!worldSpaceShapes_) {
      world_->AddCollider(*this);
      world_->AddPendingBody(*this);  // built by BuildOwnBody at the next sync
      return;
    }
    ownBody_ = world_->CreateStaticBody({}, 0);
    PlaceOwnBody();
  }
  world_->AddCollider(*this);
  CreateFixtures();
}

void Collider::BuildOwnBody() {
  ownBody_ = world_->CreateStaticBody({}, 0);
  PlaceOwnBody();
  CreateFixtures();
}

void Collider::Detach() {
  if (!attached_) return;
  PhysicsWorld::Batch batch(world_);
  attached_ = false;
  if (pendingIndex_ >= 0) {
    world_->DropPendingBody(*this);  // never built: nothing touched it
  } else if (ownBody_) {
    // Only the pointers are dropped; the fixtures are still on the body handed to RetireBody.
    fixtures_.clear();
    world_->RetireBody(ownBody_);  // ends its contacts (queued, heard after the next step)
    ownBody_ = nullptr;
  } else {
    DestroyFixtures();
  }
  if (body_) {
    std::erase(body_->colliders_, this);
    // Removing fixtures made Box2D recompute the mass, so a mass set by hand is put back.
    body_->ApplyMass();
    body_ = nullptr;
  }
  world_->RemoveCollider(*this);
}

void Collider::Refresh() {
  if (!attached_ || pendingIndex_ >= 0) return;  // a pending body is built as things are then
  PhysicsWorld::Batch batch(world_);
  DestroyFixtures();
  if (ownBody_) PlaceOwnBody();
  CreateFixtures();
}

void Collider::PlaceOwnBody() {
  SceneObject& o = Object();
  seenVersion_ = o.TransformVersion();
  if (worldSpaceShapes_) return;  // stays at the origin
  const Vec3 p = o.Position();
  ownBody_->SetTransform(b2Vec2(p.x, p.y), o.Rotation() * kDegToRad);
}

void Collider::DestroyFixtures() {
  b2Body* target = body_ ? body_->body_ : ownBody_;
  if (fixtures_.size() > 64) world_->PairMovedShapes();  // a wall body: see PairMovedShapes
  // Newest first: Box2D keeps a body's fixtures newest first and walks that list to unlink
  // each, so this order finds every one at the head (a wall body holds thousands).
  if (target)
    for (auto it = fixtures_.rbegin(); it != fixtures_.rend(); ++it) target->DestroyFixture(*it);
  fixtures_.clear();
}

void Collider::CreateFixtures() {
  b2Body* target = body_ ? body_->body_ : ownBody_;
  if (!target) return;
  SceneObject& o = Object();
  builtScale_ = o.LocalScale();
  seenVersion_ = o.TransformVersion();
  const Vec3 s = o.LossyScale();
  auto& shapes = world_->scratchShapes_;
  shapes.clear();
  BuildShapes(shapes, {s.x, s.y});

  // Where collider space sits in the target body's space.
  Vec2 shift;
  float turn = 0;
  if (worldSpaceShapes_) {
    // Inverse of the body's transform, so world coordinates survive it. For a body at (10, 0)
    // turned 90 degrees, shift is (0, 10), which the body maps back to the world origin.
    const b2Transform& xf = target->GetTransform();
    shift = Rotate(Vec2(-xf.p.x, -xf.p.y), -xf.q.GetAngle() * kRadToDeg);
    turn = -xf.q.GetAngle() * kRadToDeg;
  } else if (body_ && &body_->Object() != &o) {
    // The child's pose as seen from the body: a child at (3, 1) under a body at (1, 1) turned 90
    // degrees gets shift (0, -2). On the body's own object both values stay zero.
    SceneObject& bo = body_->Object();
    const float bodyTurn = bo.Rotation();
    shift = Rotate((o.Position() - bo.Position()).xy(), -bodyTurn);
    turn = o.Rotation() - bodyTurn;
  }

  b2FixtureDef def;
  def.density = density_;
  def.friction = friction_;
  def.restitution = restitution_;
  def.isSensor = trigger_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  def.filter = LayerFilter::For(o.Layer());
  for (const ColliderShape& sh : shapes) {
    const Vec2 c = shift + Rotate(sh.center, turn);
    if (!Finite(c.x) || !Finite(c.y)) continue;
    b2CircleShape circle;
    b2PolygonShape box;
    if (sh.circle) {
      // Written as a negated test so that NaN is skipped along with zero and negative radii.
      if (!(sh.radius > 0) || !Finite(sh.radius)) continue;
      circle.m_p.Set(c.x, c.y);
      circle.m_radius = sh.radius;
      def.shape = &circle;
    } else {
      // A zero-width box becomes 0.01 wide. The value comes first in std::max because NaN then
      // passes through and the Finite test below catches it.
      const float hx = std::max(std::fabs(sh.halfSize.x), kMinHalfSize);
      const float hy = std::max(std::fabs(sh.halfSize.y), kMinHalfSize);
      if (!Finite(hx) || !Finite(hy)) continue;
      box.SetAsBox(hx, hy, b2Vec2(c.x, c.y), (sh.angle + turn) * kDegToRad);
      def.shape = &box;
    }
    // CreateFixture copies the shape, so the locals may go out of scope. Appending keeps the list
    // oldest first, the order DestroyFixtures walks backwards.
    fixtures_.push_back(target->CreateFixture(&def));
    world_->madeShapes_ = true;
  }
  if (body_) body_->ApplyMass();
}

// A collider still waiting for its own body has no fixtures, so nothing happens here;
// CreateFixtures reads the layer later.
void Collider::ApplyFilter() {
  const b2Filter filter = LayerFilter::For(Object().Layer());
  for (b2Fixture* f : fixtures_) f->SetFilterData(filter);  // Box2D re-tests its contacts
}

// --- settings --------------------------------------------------------------------------------

void Collider::SetTrigger(bool trigger) {
  if (trigger_ == trigger) return;
  trigger_ = trigger;
  Refresh();  // new fixtures: Box2D keeps a contact's kind otherwise
}

void Collider::SetOffset(Vec2 offset) {
  offset_ = offset;
  Refresh();
}

void Collider::SetDensity(float density) {
  density_ = density;
  // Box2D doesn't update the body's mass on a density change, hence ApplyMass afterwards.
  for (b2Fixture* f : fixtures_) f->SetDensity(density);
  if (body_) body_->ApplyMass();
}

void Collider::SetFriction(float friction) {
  friction_ = friction;
  // Box2D mixes friction when a contact is made, so existing contacts keep their old value.
  for (b2Fixture* f : fixtures_) f->SetFriction(friction);
}

void Collider::SetRestitution(float restitution) {
  restitution_ = restitution;
  for (b2Fixture* f : fixtures_) f->SetRestitution(restitution);
}

}  // namespace eng
