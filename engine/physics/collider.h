#pragma once
// Collider: the shapes a scene object collides and triggers with.
//
// Lifecycle: when enabled (and its object active) a collider attaches its shapes to the nearest
// Body on its own object or an ancestor; with no Body it makes its own static body at its object.
// That static body and its shapes are built at the world's next sync (a step, a query), where
// the object stands by then: a level's props are placed once, and props removed before any step
// (a rebuild of the grid in the same frame) never reach Box2D. Nothing can meet them earlier.
// Disabling, deactivating or destroying it removes its shapes (touching triggers then end for the
// other side). The filter follows the object's layer (SceneObject::SetLayer refilters at once).
// Scale: sizes and the offset are multiplied by the object's scale, read when the shapes are built
// and when the object's own scale changes; call Refresh after scaling a parent.
// Contacts: behaviours on the collider's object, and on its body's object when that is another
// one, hear OnContactBegin / OnTriggerBegin / OnTriggerStay / OnTriggerEnd after each step.
#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/math/vec.h"

class b2Body;
class b2Fixture;

namespace eng {

class Body;
class PhysicsWorld;

// One shape of a collider: a circle or a (possibly turned) box.
struct ColliderShape {
  bool circle = true;
  Vec2 center;       // collider space (see Collider::WorldSpaceShapes)
  float radius = 0;  // circles
  Vec2 halfSize;     // boxes
  float angle = 0;   // boxes, degrees
};

class Collider : public Behaviour {
 public:
  ~Collider() override;

  // A trigger hears overlaps but does not push: OnTriggerBegin / Stay / End instead of contacts.
  bool IsTrigger() const { return trigger_; }
  void SetTrigger(bool trigger);
  // Where the shape sits in the object's own space (scaled with the object).
  Vec2 Offset() const { return offset_; }
  void SetOffset(Vec2 offset);
  float Density() const { return density_; }
  void SetDensity(float density);
  float Friction() const { return friction_; }
  void SetFriction(float friction);
  float Restitution() const { return restitution_; }
  void SetRestitution(float restitution);

  // The body the shapes are on (null while detached or when the collider made its own static
  // body), and the object whose behaviours the other side of a contact hears as `other`.
  Body* AttachedBody() const { return body_; }
  SceneObject& ContactObject() const { return *contactObject_; }
  bool IsAttached() const { return attached_; }
  // Rebuilds the shapes now (after changing a parent's scale, or a subclass's data).
  void Refresh();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  Collider() = default;
  // Appends this collider's shapes, scaled by `scale` (the object's absolute lossy scale).
  virtual void BuildShapes(std::vector<ColliderShape>& out, Vec2 scale) const = 0;
  // Shapes are given in world coordinates, independent of the object's transform (tile walls).
  bool worldSpaceShapes_ = false;
  PhysicsWorld* World() const { return world_; }

 private:
  friend class Body;
  friend class PhysicsWorld;
  friend class ContactQueue;
  static Body* FindBody(const SceneObject& o);
  void Attach();
  void Detach();
  void DestroyFixtures();
  void CreateFixtures();
  void ApplyFilter();
  void PlaceOwnBody();
  void BuildOwnBody();

  PhysicsWorld* world_ = nullptr;
  Body* body_ = nullptr;       // the Body the shapes are on
  b2Body* ownBody_ = nullptr;  // the static body made when there is no Body
  SceneObject* contactObject_ = nullptr;
  std::vector<b2Fixture*> fixtures_;
  Vec3 builtScale_{1, 1, 1};       // the object's local scale the shapes were built with
  std::uint64_t seenVersion_ = 0;  // object transform version seen (own bodies, child colliders)
  std::uint32_t generation_ = 0;   // bumped on every attach: stale queued contacts are dropped
  int index_ = -1;                 // slot in the world's collider list
  int pendingIndex_ = -1;          // slot in the world's list of own bodies still to build
  bool attached_ = false;
  bool trigger_ = false;
  Vec2 offset_;
  float density_ = 1;
  float friction_ = 0.4f;
  float restitution_ = 0;
};

}  // namespace eng
