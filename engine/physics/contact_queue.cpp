#include "engine/physics/contact_queue.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/contact.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixture_owner.h"
#include "engine/physics/layers.h"

namespace eng {
namespace {

Vec2 ToVec(const b2Vec2& v) {
  return {v.x, v.y};
}

bool IsTriggerContact(const b2Contact* c) {
  return c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
}

template <class T>
void NullOut(std::vector<T>& entries, const Collider& c) {
  for (auto& e : entries) {
    if (e.a == &c) e.a = nullptr;
    if (e.b == &c) e.b = nullptr;
  }
}

}  // namespace

b2Filter LayerFilter::For(int layer) {
  b2Filter f;
  f.categoryBits = static_cast<uint16>(LayerTable::Clamp(layer));
  f.maskBits = 0xFFFF;
  f.groupIndex = 0;
  return f;
}

bool LayerFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  return layers_.Collides(a->GetFilterData().categoryBits, b->GetFilterData().categoryBits);
}

ContactQueue::Entry ContactQueue::Make(b2Contact* contact) {
  Entry e;
  e.a = ColliderOf(contact->GetFixtureA());
  e.b = ColliderOf(contact->GetFixtureB());
  e.genA = e.a ? e.a->generation_ : 0;
  e.genB = e.b ? e.b->generation_ : 0;
  e.contact = contact;
  return e;
}

void ContactQueue::BeginContact(b2Contact* contact) {
  if (!open_) return;
  Entry e = Make(contact);
  if (!e.a || !e.b) return;
  b2Body* bodyA = contact->GetFixtureA()->GetBody();
  b2Body* bodyB = contact->GetFixtureB()->GetBody();
  if (IsTriggerContact(contact)) {
    e.velocityA = ToVec(bodyA->GetLinearVelocity());
    e.velocityB = ToVec(bodyB->GetLinearVelocity());
    triggerBegins_.push_back(e);
    overlaps_.push_back(e);
    return;
  }
  b2WorldManifold wm;
  contact->GetWorldManifold(&wm);
  const bool hasPoint = contact->GetManifold()->pointCount > 0;
  b2Vec2 point = hasPoint ? wm.points[0] : 0.5f * (bodyA->GetPosition() + bodyB->GetPosition());
  e.point = ToVec(point);
  e.normal = ToVec(wm.normal);
  e.velocityA = ToVec(bodyA->GetLinearVelocityFromWorldPoint(point));
  e.velocityB = ToVec(bodyB->GetLinearVelocityFromWorldPoint(point));
  solidBegins_.push_back(e);
}

void ContactQueue::EndContact(b2Contact* contact) {
  if (!open_ || !IsTriggerContact(contact)) return;
  auto it = std::find_if(overlaps_.begin(), overlaps_.end(),
                         [&](const Entry& e) { return e.contact == contact; });
  if (it == overlaps_.end()) return;  // began while closed: never heard, never ends
  Entry e = *it;
  *it = overlaps_.back();
  overlaps_.pop_back();
  e.contact = nullptr;
  // The bodies may be on their way out (destroyed, disabled): their velocities now still hold.
  e.velocityA = ToVec(contact->GetFixtureA()->GetBody()->GetLinearVelocity());
  e.velocityB = ToVec(contact->GetFixtureB()->GetBody()->GetLinearVelocity());
  triggerEnds_.push_back(e);
}

bool ContactQueue::Live(const Collider* c, std::uint32_t generation) {
  return c && c->IsAttached() && c->generation_ == generation && c->IsActiveAndEnabled();
}

void ContactQueue::CallObject(SceneObject& o, Call call, const Contact& contact,
                              std::uint32_t generation) {
  // A behaviour whose call is the empty default is skipped once that default has run (it does
  // nothing, so skipping changes nothing); a scene that visits every object calls them all.
  const std::uint8_t skipBit = call == Call::ContactBegin   ? Behaviour::kNoContactBegin
                               : call == Call::TriggerBegin ? Behaviour::kNoTriggerBegin
                               : call == Call::TriggerStay  ? Behaviour::kNoTriggerStay
                                                            : Behaviour::kNoTriggerEnd;
  const bool skipEmpty = !o.GetScene().visitEveryObject;
  // By index: a callback may add behaviours. Each call re-checks that the object and the
  // receiving collider are still on, so a callback can cancel the calls after it.
  for (std::size_t i = 0; i < o.Behaviours().size(); ++i) {
    if (o.IsDestroying() || !o.ActiveInHierarchy() || !Live(contact.ownCollider, generation))
      return;
    Behaviour& b = *o.Behaviours()[i];
    if (skipEmpty && b.SkipsContactCalls(skipBit)) continue;
    if (!b.IsActiveAndEnabled()) continue;
    switch (call) {
      case Call::ContactBegin:
        b.OnContactBegin(contact);
        break;
      case Call::TriggerBegin:
        b.OnTriggerBegin(contact);
        break;
      case Call::TriggerStay:
        b.OnTriggerStay(contact);
        break;
      case Call::TriggerEnd:
        b.OnTriggerEnd(contact);
        break;
    }
  }
}

void ContactQueue::DeliverSide(Collider* self, std::uint32_t genSelf, Collider* other, Call call,
                               Vec2 point, Vec2 normal, Vec2 relativeVelocity) {
  if (!other || !Live(self, genSelf)) return;
  SceneObject& own = self->Object();
  if (own.IsDestroying()) return;
  Contact contact;
  contact.other = &other->ContactObject();
  contact.otherCollider = other;
  contact.ownCollider = self;
  contact.point = point;
  contact.normal = normal;
  contact.relativeVelocity = relativeVelocity;
  SceneObject& bodyObject = self->ContactObject();
  CallObject(own, call, contact, genSelf);
  if (&bodyObject != &own) CallObject(bodyObject, call, contact, genSelf);
}

void ContactQueue::DeliverPair(const Entry& e, Call call) {
  // Box2D's normal points from A to B: B hears it as is, A hears it reversed, so each receiver
  // gets the normal pointing from the other collider towards its own.
  const bool solid = call == Call::ContactBegin;
  DeliverSide(e.a, e.genA, e.b, call, e.point, solid ? -e.normal : Vec2{},
              e.velocityB - e.velocityA);
  DeliverSide(e.b, e.genB, e.a, call, e.point, solid ? e.normal : Vec2{},
              e.velocityA - e.velocityB);
}

void ContactQueue::Deliver() {
  // Entries are copied before each call: a callback may destroy or disable colliders, which
  // appends trigger ends (delivered below, in this same pass) and may move vectors.
  for (std::size_t i = 0; i < solidBegins_.size(); ++i) {
    Entry e = solidBegins_[i];
    DeliverPair(e, Call::ContactBegin);
  }
  solidBegins_.clear();
  for (std::size_t i = 0; i < triggerBegins_.size(); ++i) {
    Entry e = triggerBegins_[i];
    DeliverPair(e, Call::TriggerBegin);
  }
  triggerBegins_.clear();
  stays_.assign(overlaps_.begin(), overlaps_.end());
  for (std::size_t i = 0; i < stays_.size(); ++i) {
    Entry e = stays_[i];
    // Still overlapping? A pair that ended during this pass is no longer in overlaps_.
    if (std::none_of(overlaps_.begin(), overlaps_.end(),
                     [&](const Entry& o) { return o.contact == e.contact; }))
      continue;
    DeliverPair(e, Call::TriggerStay);
  }
  stays_.clear();
  DeliverEnds();
}

void ContactQueue::DeliverEnds() {
  for (std::size_t i = 0; i < triggerEnds_.size(); ++i) {
    Entry e = triggerEnds_[i];
    DeliverPair(e, Call::TriggerEnd);
  }
  triggerEnds_.clear();
}

void ContactQueue::Forget(const Collider& c) {
  NullOut(solidBegins_, c);
  NullOut(triggerBegins_, c);
  NullOut(triggerEnds_, c);
  NullOut(overlaps_, c);
  NullOut(stays_, c);
}

void ContactQueue::SetOpen(bool open) {
  open_ = open;
  if (!open) Clear();
}

void ContactQueue::Clear() {
  solidBegins_.clear();
  triggerBegins_.clear();
  triggerEnds_.clear();
  overlaps_.clear();
  stays_.clear();
}

}  // namespace eng
