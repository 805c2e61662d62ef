// Ray casts and overlap tests of PhysicsWorld.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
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
