// Ray casts and overlap tests of PhysicsWorld.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixture_owner.h"
#include "engine/physics/physics_world.h"

namespace eng {

bool PhysicsWorld::Queryable(const Collider& c, std::uint32_t mask, bool hitTriggers) const {
  if (c.IsTrigger() && !hitTriggers) return false;
  // The object's layer now, not the fixture's filter: both agree, but this needs no sync.
  const int layer = LayerTable::Clamp(c.Object().Layer());
  if (layer == settings_.layers.IgnoreRayLayer()) return false;
  return (mask & LayerTable::Bit(layer)) != 0;
}

std::optional<RayHit> PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance,
                                            std::uint32_t layerMask, bool hitTriggers) {
  const Vec2 d = direction.Normalized();
  if (d.SqrLength() == 0 || !(distance > 0) || !std::isfinite(origin.x) || !std::isfinite(origin.y))
    return std::nullopt;
  const float reach = std::min(distance, kRayReach);
  if (reach < 1e-6f) return std::nullopt;
  Sync();

  struct Nearest : b2RayCastCallback {
    const PhysicsWorld* world;
    std::uint32_t mask;
    bool triggers;
    Collider* collider = nullptr;
    b2Vec2 point, normal;
    float fraction = 2;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float t) override {
      Collider* c = ColliderOf(f);
      if (!c || !world->Queryable(*c, mask, triggers)) return -1;  // ignore, go on
      if (t < fraction) {
        collider = c;
        point = p;
        normal = n;
        fraction = t;
      }
      return t;  // clip the ray here: only nearer fixtures are reported from now on
    }
  } cb;
  cb.world = this;
  cb.mask = layerMask;
  cb.triggers = hitTriggers;
  const b2Vec2 p1(origin.x, origin.y);
  const b2Vec2 p2(origin.x + d.x * reach, origin.y + d.y * reach);
  world_->RayCast(&cb, p1, p2);
  if (!cb.collider) return std::nullopt;
  RayHit hit;
  hit.collider = cb.collider;
  hit.object = &cb.collider->ContactObject();
  hit.distance = cb.fraction * reach;
  hit.point = {cb.point.x, cb.point.y};
  hit.normal = {cb.normal.x, cb.normal.y};
  return hit;
}

template <class Each>
void PhysicsWorld::ForEachTargetBox(const SceneObject& target, Each each) const {
  // The colliders a hit reports as `target`: those on its Body, or its own when it has none
  // (they sit on their own static bodies).
  auto boxes = [&](const Collider& c) {
    for (b2Fixture* f : c.fixtures_) {
      if (!f->GetBody()->IsEnabled()) continue;  // no shapes in the tree
      for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) each(f->GetAABB(i));
    }
  };
  for (const auto& part : target.Behaviours()) {
    if (auto* body = MemoCast<Body>(part.get())) {
      for (const Collider* c : body->colliders_)
        if (&c->ContactObject() == &target) boxes(*c);
    } else if (auto* c = MemoCast<Collider>(part.get()); c && !c->body_) {
      if (&c->ContactObject() == &target) boxes(*c);
    }
  }
}

float PhysicsWorld::FarthestReach(Vec2 origin, const SceneObject& target) const {
  float farthest = -1;
  ForEachTargetBox(target, [&](const b2AABB& box) {
    const float dx =
        std::max(std::fabs(box.lowerBound.x - origin.x), std::fabs(box.upperBound.x - origin.x));
    const float dy =
        std::max(std::fabs(box.lowerBound.y - origin.y), std::fabs(box.upperBound.y - origin.y));
    farthest = std::max(farthest, std::sqrt(dx * dx + dy * dy));
  });
  return farthest;
}

float PhysicsWorld::NearestReach(Vec2 origin, const SceneObject& target) const {
  float nearest = -1;
  ForEachTargetBox(target, [&](const b2AABB& box) {
    const float dx = std::max({box.lowerBound.x - origin.x, 0.0f, origin.x - box.upperBound.x});
    const float dy = std::max({box.lowerBound.y - origin.y, 0.0f, origin.y - box.upperBound.y});
    const float d = std::sqrt(dx * dx + dy * dy);
    if (nearest < 0 || d < nearest) nearest = d;
  });
  return nearest;
}

std::optional<float> PhysicsWorld::RayDistanceTo(Vec2 origin, Vec2 direction, float distance,
                                                 const SceneObject& target, std::uint32_t layerMask,
                                                 bool hitTriggers) {
  if (!literalRays) {
    // Raycast's own checks first: it syncs nothing when it casts nothing.
    const Vec2 d = direction.Normalized();
    if (d.SqrLength() == 0 || !(distance > 0) || !std::isfinite(origin.x) ||
        !std::isfinite(origin.y))
      return std::nullopt;
    const float reach = std::min(distance, kRayReach);
    if (reach < 1e-6f) return std::nullopt;
    Sync();  // as the ray would: the boxes are read where the shapes now are
    // A shape whose box lies wholly beyond the ray's end cannot be hit, with room for rounding.
    const float nearest = NearestReach(origin, target);
    if (nearest < 0 || nearest > reach * 1.01f + 0.05f) return std::nullopt;
  }
  const auto hit = Raycast(origin, direction, distance, layerMask, hitTriggers);
  if (!hit || hit->object != &target) return std::nullopt;
  return hit->distance;
}

bool PhysicsWorld::RayHitsFirst(Vec2 origin, Vec2 direction, const SceneObject& target,
                                std::uint32_t layerMask, bool hitTriggers) {
  if (literalRays) {
    const auto hit = Raycast(origin, direction, kRayUnlimited, layerMask, hitTriggers);
    return hit && hit->object == &target;
  }
  // Raycast's ray, from the same two points.
  const Vec2 d = direction.Normalized();
  if (d.SqrLength() == 0 || !std::isfinite(origin.x) || !std::isfinite(origin.y)) return false;
  const float reach = kRayReach;
  Sync();
  const float farthest = FarthestReach(origin, target);
  if (farthest < 0) return false;  // nothing of it to hit
  // Box2D measures a hit as a share of the whole ray; the walk starts with that share already
  // cut to just past the target, with room for rounding. Every fixture it still meets is tested
  // against the same ray and reports the same share, and a nearer one was nearer all along.
  const float share = std::min(1.0f, (farthest * 1.01f + 0.05f) / reach);

  struct Nearest {
    const PhysicsWorld* world;
    const b2BroadPhase* broadPhase;
    std::uint32_t mask;
    bool triggers;
    Collider* collider = nullptr;
    float fraction = 2;
    // As b2World::RayCast's own wrapper: the fixture's child against the ray, then the report.
    float RayCastCallback(const b2RayCastInput& input, int proxyId) {
      auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
      b2RayCastOutput output;
      if (!proxy->fixture->RayCast(&output, input, proxy->childIndex)) return input.maxFraction;
      Collider* c = ColliderOf(proxy->fixture);
      if (!c || !world->Queryable(*c, mask, triggers)) return -1;  // ignore, go on
      if (output.fraction < fraction) {
        collider = c;
        fraction = output.fraction;
      }
      return output.fraction;
    }
  } cb{this, &world_->GetContactManager().m_broadPhase, layerMask, hitTriggers};
  b2RayCastInput input;
  input.p1.Set(origin.x, origin.y);
  input.p2.Set(origin.x + d.x * reach, origin.y + d.y * reach);
  input.maxFraction = share;
  cb.broadPhase->RayCast(&cb, input);
  return cb.collider && &cb.collider->ContactObject() == &target;
}

void PhysicsWorld::OverlapCircle(Vec2 center, float radius, std::vector<Collider*>& out,
                                 std::uint32_t layerMask, bool hitTriggers) {
  out.clear();
  if (!(radius > 0) || !std::isfinite(center.x) || !std::isfinite(center.y)) return;
  Sync();
  b2CircleShape circle;
  circle.m_radius = radius;
  const b2Transform at(b2Vec2(center.x, center.y), b2Rot(0));

  struct Query : b2QueryCallback {
    const PhysicsWorld* world;
    std::uint32_t mask;
    bool triggers;
    const b2CircleShape* circle;
    const b2Transform* at;
    std::vector<Collider*>* out;
    bool ReportFixture(b2Fixture* f) override {
      Collider* c = ColliderOf(f);
      if (!c || !world->Queryable(*c, mask, triggers)) return true;
      if (std::find(out->begin(), out->end(), c) != out->end()) return true;
      const b2Shape* shape = f->GetShape();
      for (int i = 0; i < shape->GetChildCount(); ++i) {
        if (b2TestOverlap(circle, 0, shape, i, *at, f->GetBody()->GetTransform())) {
          out->push_back(c);
          break;
        }
      }
      return true;
    }
  } q;
  q.world = this;
  q.mask = layerMask;
  q.triggers = hitTriggers;
  q.circle = &circle;
  q.at = &at;
  q.out = &out;
  b2AABB box;
  box.lowerBound.Set(center.x - radius, center.y - radius);
  box.upperBound.Set(center.x + radius, center.y + radius);
  world_->QueryAABB(&q, box);
}

}  // namespace eng
