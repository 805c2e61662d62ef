/*
 * Mirrors a scene object into a Box2D body and keeps its settings usable whether or not that body
 * exists. Settings are stored in fields and forwarded when there is a body; EnsureCreated reads
 * the fields to build one, switched off until OnEnable. Position and Rotation come from the
 * object, and Teleport copies them into Box2D. Destruction hands the remaining colliders on before
 * the Box2D body goes.
 */
#include "engine/physics/body.h"

#include <box2d/box2d.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/math/angles.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace eng {
namespace {

b2BodyType ToB2(Body::Type t) {
  switch (t) {
    case Body::Type::Static:
      return b2_staticBody;
    case Body::Type::Kinematic:
      return b2_kinematicBody;
    case Body::Type::Dynamic:
      break;
  }
  return b2_dynamicBody;
}

}  // namespace

Body::Body(Type type) : type_(type) {}

Body::~Body() = default;  // OnDestroy freed the Box2D body

void Body::OnCreate() {
  if (!world_) world_ = PhysicsWorld::Of(GetScene());
  if (!world_) log::Error("\"" + Object().Name() + "\" has a body but its scene has no physics");
}

// Reached from OnEnable and Collider::Attach, whichever runs first; later calls return the same
// body. Once dying_ is set no new one is made.
b2Body* Body::EnsureCreated() {
  if (body_ || dying_) return body_;
  if (!world_) world_ = PhysicsWorld::Of(GetScene());
  if (!world_) return nullptr;
  SceneObject& o = Object();
  const Vec3 p = o.Position();
  b2BodyDef def;
  def.type = ToB2(type_);
  def.position.Set(p.x, p.y);
  def.angle = o.Rotation() * kDegToRad;
  def.linearVelocity.Set(velocity_.x, velocity_.y);
  def.angularVelocity = angularVelocity_ * kDegToRad;
  def.linearDamping = linearDamping_;
  def.angularDamping = angularDamping_;
  def.fixedRotation = fixedRotation_;
  def.bullet = continuous_;  // the physics library's name for it
  def.allowSleep = sleepingAllowed_;
  def.enabled = false;  // OnEnable turns it on
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  body_ = world_->world_->CreateBody(&def);
  seenVersion_ = o.TransformVersion();
  return body_;
}

void Body::OnEnable() {
  if (!EnsureCreated()) return;
  Teleport();  // the object may have moved while the body was off
  // Comes after Teleport, so Box2D enters the shapes into its broad phase at the current pose.
  body_->SetEnabled(true);
  awakeLast_ = true;
  world_->AddBody(*this);
  AdoptColliders();
}

void Body::OnDisable() {
  if (!body_) return;
  PhysicsWorld::Batch batch(world_);
  body_->SetEnabled(false);  // ends its contacts: the other sides hear their trigger ends
  restoreAngular_ = false;
  hasTurnTarget_ = false;
  world_->RemoveBody(*this);
}

void Body::OnDestroy() {
  // Set first: Collider::FindBody skips a dying body, so the Attach calls below can't pick this
  // one again.
  dying_ = true;
  if (!world_) return;
  PhysicsWorld::Batch batch(world_);
  // Colliders that stay (only this behaviour goes) move to the next body up, or their own.
  std::vector<Collider*> riders;
  // Detach erases from colliders_, which would invalidate a loop over it, so the loop runs on the
  // swapped-out list. body_ must still exist, as Detach destroys fixtures on it.
  riders.swap(colliders_);
  for (Collider* c : riders) {
    c->Detach();
    if (c->IsActiveAndEnabled() && !c->Object().IsDestroying()) c->Attach();
  }
  world_->RemoveBody(*this);
  world_->DestroyBody(body_);
  body_ = nullptr;
}

// Moves attached colliders whose nearest Body is now this one, such as a child that made its own
// static body earlier. Those with a nearer Body stay there.
void Body::AdoptColliders() {
  auto& found = world_->scratchColliders_;
  found.clear();
  Object().GetAllInChildren<Collider>(found);
  for (Collider* c : found)
    if (c->IsAttached() && c->body_ != this && Collider::FindBody(c->Object()) == this) {
      c->Detach();
      c->Attach();
    }
}

// Needs a body. The previous pose is set to the new one too, so interpolation has no distance to
// cover.
void Body::Teleport() {
  SceneObject& o = Object();
  const Vec3 p = o.Position();
  body_->SetTransform(b2Vec2(p.x, p.y), o.Rotation() * kDegToRad);
  body_->SetAwake(true);
  seenVersion_ = o.TransformVersion();
  previousPosition_ = p.xy();
  previousRotation_ = o.Rotation();
}

// From previous x 2 to current x 6, alpha 0.25 gives 2 + 4 * 0.25 = 3. Without an enabled body
// there is nothing to blend.
Vec2 Body::InterpolatedPosition(float alpha) const {
  const Vec2 now = Position();
  if (!body_ || !body_->IsEnabled()) return now;
  return previousPosition_ + (now - previousPosition_) * alpha;
}

float Body::InterpolatedRotation(float alpha) const {
  const float now = Rotation();
  if (!body_ || !body_->IsEnabled()) return now;
  return previousRotation_ + (now - previousRotation_) * alpha;
}

// Has to run again after fixtures or the type change, because Box2D then recomputes mass from
// densities and drops one set by hand.
void Body::ApplyMass() {
  if (!body_ || type_ != Type::Dynamic) return;
  body_->ResetMassData();
  if (mass_ <= 0) return;
  b2MassData md;
  body_->GetMassData(&md);
  // Inertia scales with mass: densities giving mass 2 and inertia 3, with mass_ at 4, end at
  // inertia 6.
  if (md.mass > 0) md.I *= mass_ / md.mass;
  md.mass = mass_;
  body_->SetMassData(&md);
}

// --- settings --------------------------------------------------------------------------------

void Body::SetType(Type type) {
  type_ = type;
  if (body_) {
    PhysicsWorld::Batch batch(world_);
    body_->SetType(ToB2(type));
    ApplyMass();
  }
}

Vec2 Body::Velocity() const {
  if (!body_) return velocity_;
  const b2Vec2& v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Body::SetVelocity(Vec2 v) {
  velocity_ = v;
  if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Body::AngularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kRadToDeg : angularVelocity_;
}

void Body::SetAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  if (body_) body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

Vec2 Body::Position() const {
  return Object().Position().xy();
}

void Body::SetPosition(Vec2 p) {
  Object().SetPosition(p);
  if (body_) Teleport();
}

float Body::Rotation() const {
  return Object().Rotation();
}

void Body::SetRotation(float degrees) {
  // Cancels a pending MoveRotation, which would otherwise turn the body away again.
  hasTurnTarget_ = false;
  Object().SetRotation(degrees);
  if (body_) Teleport();
}

void Body::MoveRotation(float degrees) {
  hasTurnTarget_ = true;
  turnTarget_ = degrees;
}

void Body::SetLinearDamping(float damping) {
  linearDamping_ = damping;
  if (body_) body_->SetLinearDamping(damping);
}

void Body::SetAngularDamping(float damping) {
  angularDamping_ = damping;
  if (body_) body_->SetAngularDamping(damping);
}

void Body::SetFixedRotation(bool fixed) {
  fixedRotation_ = fixed;
  if (body_) body_->SetFixedRotation(fixed);
}

void Body::SetContinuous(bool continuous) {
  continuous_ = continuous;
  if (body_) body_->SetBullet(continuous);
}

void Body::SetSleepingAllowed(bool allowed) {
  sleepingAllowed_ = allowed;
  if (body_) body_->SetSleepingAllowed(allowed);
}

float Body::Mass() const {
  return body_ ? body_->GetMass() : mass_;
}

void Body::SetMass(float mass) {
  mass_ = mass;
  ApplyMass();
}

// Without a body the force is dropped, not kept for later. Passing true wakes a sleeping body.
void Body::AddForce(Vec2 force) {
  if (body_) body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Body::AddImpulse(Vec2 impulse) {
  if (body_) body_->ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true);
}

bool Body::IsAwake() const {
  return body_ && body_->IsAwake();
}

void Body::WakeUp() {
  if (body_) body_->SetAwake(true);
}

}  // namespace eng
