#pragma once
// PhysicsWorld: the scene system that runs one Box2D world for its scene (top-down: no gravity).
//
// Add it once per scene: scene.AddSystem<PhysicsWorld>(scene). Bodies and colliders find it
// through their scene, so it must be added before they are created.
//
// Each FixedStep(dt):
//  1. sync: tile maps rebuild their walls (OnSync); static bodies of colliders attached since
//     the last sync are built, in the order of attachment, where their objects stand; objects
//     moved by game code since the last step are teleported, colliders follow layer and scale
//     changes, turn targets are set. A query's sync does the same for the objects the scene
//     lists as moved since the last sync, which are all that can differ;
//  2. b2World::Step(dt) with the configured iterations. Box2D only queues contacts here. When
//     shapes were made since the last step, the step's first act, pairing them, is done just
//     before it by the quicker pairing of shape_pairing.h (the same contacts in the same order);
//  3. body poses are written back into their objects (not counted as teleports);
//  4. contact calls, in this order: solid contact begins (both sides), trigger begins, trigger
//     stays (every pair still overlapping after this step, the begin step included), trigger ends.
// Outside the step, disabling or destroying a collider or body (or its object) ends its trigger
// overlaps at once: the other side hears OnTriggerEnd as soon as that call has finished, while
// the object is still there to look at; the side going away hears nothing.
// A call reaches a behaviour only if it, its object and its collider are still active, enabled
// and not being destroyed at that moment, so an earlier callback can cancel later ones.
// The Contact a behaviour hears: `other` is the other collider's body's object (its own object
// when it has no Body), `normal` the first contact point's normal pointing from the other
// collider towards the receiver's, `relativeVelocity` the other's velocity minus the receiver's
// when the contact began; triggers carry no point or normal.
// Sensors only meet dynamic bodies (a Box2D rule): a trigger and a static or kinematic body with
// no dynamic side never overlap.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/scene_system.h"
#include "engine/math/vec.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/shape_pairing.h"

class b2World;
class b2Body;

namespace eng {

class Body;
class ContactQueue;
class LayerFilter;
class Scene;
class SceneObject;

struct PhysicsSettings {
  int velocityIterations = 8;
  int positionIterations = 3;
  LayerTable layers;
};

// The first collider met by a ray.
struct RayHit {
  Collider* collider = nullptr;
  SceneObject* object = nullptr;  // the collider's body's object (its own object without a Body)
  float distance = 0;
  Vec2 point;
  Vec2 normal;  // the hit surface's outward normal
};

class PhysicsWorld : public SceneSystem {
 public:
  // A ray cast of unlimited length reaches this far.
  static constexpr float kRayUnlimited = std::numeric_limits<float>::infinity();
  static constexpr float kRayReach = 4096;

  explicit PhysicsWorld(Scene& scene, PhysicsSettings settings = {});
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  ~PhysicsWorld() override;

  // The world of a scene, or null.
  static PhysicsWorld* Of(const Scene& scene);

  void FixedStep(float dt) override;
  void OnSceneClosing() override;

  // --- layers --------------------------------------------------------------------------------
  const LayerTable& Layers() const { return settings_.layers; }
  bool DefineLayer(int layer, std::string name);
  void SetLayerCollision(int a, int b, bool collide);
  int NameToLayer(std::string_view name) const { return settings_.layers.NameToLayer(name); }
  // Moves an object to the named layer; false, with an error line, for an unknown name.
  bool SetLayer(SceneObject& object, std::string_view layerName);

  // --- queries -------------------------------------------------------------------------------
  // The nearest collider along `direction` from `origin` within `distance`, on the layers of
  // `layerMask`, never on the ignore-ray layer; triggers only when `hitTriggers`. A collider the
  // ray starts inside is not hit. Pending teleports and wall rebuilds are applied first.
  std::optional<RayHit> Raycast(Vec2 origin, Vec2 direction, float distance = kRayUnlimited,
                                std::uint32_t layerMask = LayerTable::kAll,
                                bool hitTriggers = false);
  // Whether Raycast(origin, direction, kRayUnlimited, ...) would hit one of `target`'s colliders
  // (those whose RayHit::object is `target`) first. The same ray stops just past the farthest
  // of them, since nothing beyond can be nearer: the answer is the same, the tree walk shorter.
  bool RayHitsFirst(Vec2 origin, Vec2 direction, const SceneObject& target,
                    std::uint32_t layerMask = LayerTable::kAll, bool hitTriggers = false);
  // How far Raycast(origin, direction, distance, ...) goes before it hits one of `target`'s
  // colliders first; nullopt when it hits something else first or nothing. The ray is not cast
  // when none of the target's shapes comes within its reach, which spares the tree walk.
  std::optional<float> RayDistanceTo(Vec2 origin, Vec2 direction, float distance,
                                     const SceneObject& target,
                                     std::uint32_t layerMask = LayerTable::kAll,
                                     bool hitTriggers = false);
  // RayHitsFirst casts the whole ray, and RayDistanceTo casts every ray (tests compare them).
  bool literalRays = false;
  // Every collider overlapping the circle, with the same filters as Raycast (the ignore-ray
  // layer included); `out` is cleared first.
  void OverlapCircle(Vec2 center, float radius, std::vector<Collider*>& out,
                     std::uint32_t layerMask = LayerTable::kAll, bool hitTriggers = false);

  // Applies what game code changed since the last step (own static bodies still to build,
  // teleports, layers, scales, walls).
  void Sync();
  // Raised by Sync: tile maps rebuild their wall shapes here when they changed.
  Event<> OnSync;
  // A query's sync walks every body and collider instead of the moved objects alone (tests
  // compare the two).
  bool syncEverything = false;
  // Pairs new shapes as Box2D does, every listed static shape querying the tree (tests compare
  // the contacts made with those of the quicker pairing, see shape_pairing.h).
  bool literalPairing = false;
  // Destroys the retired bodies one by one as Box2D does, each of their shapes looked for in the
  // list of shapes moved since the last step, instead of with that list set aside (tests compare
  // the two, see DestroyBodies in shape_pairing.h).
  bool literalRetiring = false;
  // Tree queries run and skipped by the quicker pairing so far.
  const PairingCount& Pairing() const { return pairing_; }

  std::uint64_t StepCount() const { return steps_; }
  b2World& Native() {
    DestroyRetiredBodies();
    return *world_;
  }
  Scene& GetScene() const { return scene_; }

 private:
  friend class Body;
  friend class Collider;
  void AddBody(Body& b);
  void RemoveBody(Body& b);
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void Forget(Collider& c);
  void AddPendingBody(Collider& c);
  void DropPendingBody(Collider& c);
  void BuildPendingBodies();
  b2Body* CreateStaticBody(Vec2 position, float degrees);
  void DestroyBody(b2Body* body);
  // Own static bodies that touch nothing are destroyed at the next sync, with the next level's
  // new ones: clearing a level then costs its load nothing in the physics tree.
  void RetireBody(b2Body* body);
  void DestroyRetiredBodies();
  std::vector<std::int32_t> retiringScratch_;
  // Box2D looks for every shape it destroys in its list of shapes moved since the last step,
  // which holds every shape made since then too: destroying thousands after a load made
  // thousands costs their product. Pairing the moved shapes now, as the next step would first
  // do anyway, empties that list.
  void PairMovedShapes();
  PairingCount pairing_;
  std::vector<std::uint8_t> pairingMarks_;
  // Shapes were made since the last step, so the step begins by pairing them (see FixedStep).
  bool madeShapes_ = false;
  void SyncBodies(float dt);
  void SyncColliders();
  void SyncBody(Body& b, float dt);
  void SyncCollider(Collider& c);
  // Syncs only the objects the scene lists as moved since the last sync.
  void SyncMoved();
  void WriteBack();
  void RefilterAll();
  void OnObjectLayerChanged(SceneObject& object);
  bool Queryable(const Collider& c, std::uint32_t mask, bool hitTriggers) const;
  // How far from `origin` the farthest point of `target`'s colliders can be (their shapes' boxes
  // in the tree); negative when it has none a ray can meet.
  float FarthestReach(Vec2 origin, const SceneObject& target) const;
  // How near to `origin` the nearest of those boxes comes; negative when there is none.
  float NearestReach(Vec2 origin, const SceneObject& target) const;
  // Calls `each` with every tree box of the colliders a hit reports as `target`.
  template <class Each>
  void ForEachTargetBox(const SceneObject& target, Each each) const;

  Scene& scene_;
  PhysicsSettings settings_;
  std::unique_ptr<b2World> world_;
  std::unique_ptr<ContactQueue> contacts_;
  std::unique_ptr<LayerFilter> filter_;
  std::vector<Body*> bodies_;         // enabled bodies
  std::vector<Collider*> colliders_;  // attached colliders
  std::vector<Collider*> pending_;    // own static bodies to build, in attach order (null: gone)
  std::vector<b2Body*> retired_;      // own static bodies to destroy at the next sync
  std::vector<ColliderShape> scratchShapes_;
  std::vector<Collider*> scratchColliders_;
  std::vector<Collider*> movedColliders_;
  std::vector<Body*> movedBodies_;
  SubscriptionId layerSub_ = 0;
  std::uint64_t steps_ = 0;
  bool closing_ = false;
  bool inStep_ = false;
  bool flushing_ = false;
  int busy_ = 0;

  // Held by every operation that may end contacts outside the step: when the outermost one
  // finishes, the trigger ends it caused are delivered.
  class Batch {
   public:
    explicit Batch(PhysicsWorld* w) : w_(w) {
      if (w_) ++w_->busy_;
    }
    ~Batch() {
      if (w_ && --w_->busy_ == 0) w_->FlushEnds();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    PhysicsWorld* w_;
  };
  void FlushEnds();
};

// Moves an object to the named layer of its scene's physics world (see PhysicsWorld::SetLayer).
bool SetLayerByName(SceneObject& object, std::string_view layerName);

}  // namespace eng
