#pragma once
// A scene: the owner of its objects, templates, stepped tasks and engine systems, and the one
// place where the frame order is written (Frame).
//
// Frame order:
//  1. platform events and input for this frame (systems' OnFrameBegin);
//  2. the fixed physics steps due, each delivering its contact calls after the step;
//  3. behaviours whose timed sleep has run out rejoin the frame pass; OnFirstFrame of behaviours
//     that have not had it, then OnFrame of every active behaviour, in scene order;
//  4. stepped tasks waiting for the next frame, a time or a condition resume;
//  5. OnAfterFrame calls (then systems' OnFrameEnd);
//  6. render (skipped headless);
//  7. tasks waiting for the end of the frame resume;
//  8. objects destroyed during the frame are removed.
// Objects created during a pass join the passes of the next frame.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/object_template.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene_system.h"
#include "engine/core/services.h"
#include "engine/core/task_scheduler.h"
#include "engine/core/time.h"
#include "engine/core/type_cast.h"

namespace eng {

class SceneRunner;

class Scene {
 public:
  Scene(std::string name, Time& time, Services& services, SceneRunner* runner = nullptr);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& Name() const { return name_; }
  Time& GetTime() { return time_; }
  const Time& GetTime() const { return time_; }
  Services& GetServices() { return services_; }
  template <class T>
  T* Service() const {
    return services_.Get<T>();
  }
  // The runner that loads scenes by name; null for a scene made by hand (tests).
  SceneRunner* Runner() const { return runner_; }
  TemplateSet& Templates() { return templates_; }
  TaskScheduler& Tasks() { return tasks_; }
  // The frame's passes visit every active object and each of its behaviours, not only those
  // with calls for the pass, and contact delivery calls even the empty default contact calls
  // (tests compare the two).
  bool visitEveryObject = false;

  // --- objects -----------------------------------------------------------------------------
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // Copies a template: the recipe runs, then the copy comes to life (OnCreate, OnEnable).
  SceneObject& Instantiate(const ObjectTemplate& t, Vec3 position = {}, float rotation = 0,
                           SceneObject* parent = nullptr);
  // Null, with an error line, when no template has that name.
  SceneObject* Instantiate(std::string_view templateName, Vec3 position = {}, float rotation = 0,
                           SceneObject* parent = nullptr);
  // Removed at the end of the frame (step 8), children too; from now on finds skip it, and its
  // disable and destroy calls run at the removal.
  void Destroy(SceneObject& object);
  // Removed now: gone from every find and every Ref at once.
  void DestroyNow(SceneObject& object);
  // Destroys only one behaviour, at the end of the frame.
  void Destroy(Behaviour& behaviour);

  // While a build is open, new objects wait to come to life until it closes (scene builders).
  void BeginBuild();
  void EndBuild();

  // Finds behaviours of a kind on active objects (or all objects), in scene order.
  // A miss is remembered until the scene could give a different answer (a behaviour added, an
  // object made, brought to life or switched on): many behaviours look for a kind the scene may
  // not have when they start, and each look would otherwise walk every object.
  template <class T>
  T* Find(bool includeInactive = false) const {
    struct Miss {
      std::uint64_t scene = 0, epoch = 0;
      std::size_t switchedOn = 0;  // entries of switchedOn_ already looked at
      bool inactiveToo = false;
    };
    thread_local Miss miss;
    if (miss.scene == serial_ && miss.epoch == findEpoch_) {
      // Switching objects on changes nothing when inactive ones were searched too; otherwise
      // only the objects switched on since can have become a hit.
      if (miss.inactiveToo) return nullptr;
      if (!includeInactive) {
        bool hit = false;
        for (std::size_t i = miss.switchedOn; i < switchedOn_.size() && !hit; ++i)
          hit = Findable(switchedOn_[i], false) && switchedOn_[i]->Get<T>();
        if (!hit) {
          miss.switchedOn = switchedOn_.size();
          return nullptr;
        }
      }
    }
    for (auto& o : objects_) {
      if (!Findable(o.get(), includeInactive)) continue;
      if (auto* t = o->Get<T>()) return t;
    }
    miss = {serial_, findEpoch_, switchedOn_.size(), includeInactive};
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects_) {
      if (!Findable(o.get(), includeInactive)) continue;
      for (auto& b : o->Behaviours())
        if (auto* t = MemoCast<T>(b.get())) out.push_back(t);
    }
    return out;
  }
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
  SceneObject* FindByName(std::string_view name) const;
  // Live objects in scene order (destroyed ones are skipped; inactive ones included).
  std::vector<SceneObject*> Objects() const;
  std::size_t ObjectCount() const;

  // --- systems -----------------------------------------------------------------------------
  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *s;
    systems_.push_back(std::move(s));
    return ref;
  }
  template <class T>
  T* System() const {
    for (auto& s : systems_)
      if (auto* t = MemoCast<T>(s.get())) return t;
    return nullptr;
  }

  // --- the frame ---------------------------------------------------------------------------
  // Runs one frame of `realSeconds` (clamped to Time::maxDeltaTime). `render` is false headless.
  void Frame(float realSeconds, bool render);
  // Destroys every object (disable and destroy calls) and frees tasks; the destructor calls it.
  void Close();

  // Raised after each fixed physics step's contact calls; tests and systems may listen.
  Event<> OnFixedStep;
  // Raised when an object's layer changes (the physics bridge refilters its colliders).
  Event<SceneObject&> OnLayerChanged;

  // Objects whose transform was set, or that began to be destroyed, since the list was last
  // cleared, in that order (null where one has been freed since): the physics world syncs only
  // these before a query.
  const std::vector<SceneObject*>& Moved() const { return moved_; }
  void NoteMoved(SceneObject& o) {
    if (o.movedSlot_ >= 0) return;
    o.movedSlot_ = static_cast<std::int64_t>(moved_.size());
    moved_.push_back(&o);
  }
  // Forgets the entries from `from` on.
  void ClearMoved(std::size_t from = 0);

 private:
  friend class SceneObject;
  friend class Behaviour;
  static bool Findable(const SceneObject* o, bool includeInactive) {
    // The flags at the object's front first.
    return o && !o->destroying_ && (includeInactive || o->activeInHierarchy_) && !o->IsDestroyed();
  }
  void BringToLife(SceneObject& root);
  void RunLifecycle(SceneObject& o);
  void ActivateBehaviour(Behaviour& b);
  void DeactivateBehaviour(Behaviour& b);
  void DestroyBehaviourCalls(Behaviour& b);
  void MarkDestroyed(SceneObject& o);
  void Sweep();
  void RunFirstFrameAndFrame();
  void RunAfterFrame();
  // Timed wake-ups of the frame pass (Behaviour::SleepFrameUntil): a min-heap on the time.
  struct TimedWake {
    double at;
    std::uint32_t ticket;
    Behaviour* behaviour;
    std::shared_ptr<LifeToken> token;  // says whether the behaviour is still there
  };
  std::vector<TimedWake> timedWakes_;
  static bool WakesLater(const TimedWake& a, const TimedWake& b);
  void WakeFrameAt(Behaviour& b, double unscaledTime);
  void WakeDue();
  // Fetches ahead what the next visits of a pass will read (scene.cpp).
  class Lookahead;
  // The first behaviour from `j` on that a pass calls, by the object's mask for the pass.
  std::size_t NextInPass(std::uint64_t mask, std::size_t j) const;
  // Cleared vectors kept for the subtree walks of builds and destroys, which nest: each takes
  // one and gives it back, so loads that make and destroy thousands of objects do not allocate.
  std::vector<SceneObject*> TakeScratch();
  void GiveScratch(std::vector<SceneObject*>&& v);

  std::string name_;
  const std::uint64_t serial_;  // tells scenes apart for the remembered misses of Find
  // Bumped by everything that can turn a miss of Find into a hit, except switching an object on:
  // those objects are listed instead (until the next bump). Removals bump it too, as they end
  // the objects listed.
  std::uint64_t findEpoch_ = 0;
  std::vector<SceneObject*> switchedOn_;
  void BumpFindEpoch() {
    ++findEpoch_;
    switchedOn_.clear();
  }
  Time& time_;
  Services& services_;
  SceneRunner* runner_;
  TemplateSet templates_;
  TaskScheduler tasks_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  // Scene order (creation order); holes left by destroyed objects are compacted at the sweep,
  // never during a pass. Each object knows its slot.
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<std::unique_ptr<SceneObject>> dead_;  // freed at the sweep
  std::vector<std::unique_ptr<Behaviour>> deadBehaviours_;
  std::vector<Behaviour*> pendingBehaviourDestroy_;
  std::vector<SceneObject*> pendingDestroy_;
  std::vector<SceneObject*> moved_;
  // Whether each slot's object is active in the hierarchy, side by side, so that the frame's
  // passes skip the many inactive ones (pooled copies) without visiting them.
  std::vector<std::uint8_t> active_;
  void MarkActive(const SceneObject& o) {
    if (o.slot_ < active_.size() && objects_[o.slot_].get() == &o)
      active_[o.slot_] = o.activeInHierarchy_ ? 1 : 0;
  }
  // Which of the frame's passes each slot's object has behaviours for (its unstarted, framers
  // and after-framers counts), side by side for the same reason: most active objects of a crowd
  // (sprites, bodies, colliders) have nothing to do every frame.
  static constexpr std::uint8_t kPassFirst = 1, kPassFrame = 2, kPassAfter = 4;
  std::vector<std::uint8_t> passes_;
  static std::uint8_t PassesOf(const SceneObject& o) {
    return static_cast<std::uint8_t>((o.unstarted_ ? kPassFirst : 0) |
                                     (o.framers_ ? kPassFrame : 0) |
                                     (o.afterFramers_ ? kPassAfter : 0));
  }
  void MarkPasses(const SceneObject& o) {
    if (o.slot_ < passes_.size() && objects_[o.slot_].get() == &o) passes_[o.slot_] = PassesOf(o);
  }
  std::size_t movedHoles_ = 0;
  void CompactMoved();
  std::uint64_t nextBehaviourSerial_ = 0;
  double accumulator_ = 0;
  int buildDepth_ = 0;
  std::vector<SceneObject*> built_;  // roots made while a build was open
  bool closing_ = false;
  std::vector<std::vector<SceneObject*>> scratch_;
};

}  // namespace eng
