#pragma once
// Private to engine/physics: the contact listener that only queues during b2World::Step, and the
// delivery of the queued contacts to behaviours after it.
//
// Box2D calls BeginContact / EndContact inside the step (world locked) and EndContact also when
// a fixture or body is destroyed or disabled outside it (game code, scene teardown). Nothing here
// calls a behaviour from inside Box2D: every call waits for Deliver. Queued entries keep raw
// collider pointers plus the collider's attach generation; a freed collider is nulled out by
// Forget (its destructor), a re-attached one no longer matches its generation.
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/math/vec.h"

namespace eng {

class Collider;
class SceneObject;
struct Contact;

class LayerTable;

// Box2D 2.4 filters have 16 category bits, too few for 32 layers: each fixture's filter carries
// its layer index instead, and this filter asks the world's collision matrix.
class LayerFilter : public b2ContactFilter {
 public:
  explicit LayerFilter(const LayerTable& layers) : layers_(layers) {}
  static b2Filter For(int layer);
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

 private:
  const LayerTable& layers_;
};

class ContactQueue : public b2ContactListener {
 public:
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

  // Delivers solid begins, trigger begins, trigger stays and trigger ends, in that order.
  void Deliver();
  // Delivers the queued trigger ends only (those caused outside the step), until none is left.
  void DeliverEnds();
  void Forget(const Collider& c);
  // While closed (scene teardown) nothing is queued and everything queued is dropped.
  void SetOpen(bool open);
  std::size_t OverlapCount() const { return overlaps_.size(); }

 private:
  struct Entry {
    Collider* a = nullptr;
    Collider* b = nullptr;
    std::uint32_t genA = 0, genB = 0;
    Vec2 point;
    Vec2 normal;  // from a towards b (Box2D's manifold normal)
    Vec2 velocityA, velocityB;
    b2Contact* contact = nullptr;  // overlaps only
  };
  enum class Call { ContactBegin, TriggerBegin, TriggerStay, TriggerEnd };
  static Entry Make(b2Contact* contact);
  static bool Live(const Collider* c, std::uint32_t generation);
  static void DeliverSide(Collider* self, std::uint32_t genSelf, Collider* other, Call call,
                          Vec2 point, Vec2 normal, Vec2 relativeVelocity);
  static void CallObject(SceneObject& o, Call call, const Contact& contact,
                         std::uint32_t generation);
  static void DeliverPair(const Entry& e, Call call);
  void Clear();

  std::vector<Entry> solidBegins_;
  std::vector<Entry> triggerBegins_;
  std::vector<Entry> triggerEnds_;
  std::vector<Entry> overlaps_;  // trigger pairs overlapping now
  std::vector<Entry> stays_;     // the overlaps being delivered
  bool open_ = true;
};

}  // namespace eng
