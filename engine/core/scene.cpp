/*
 * Runs a scene's objects from creation to removal and steps them through each frame. New objects
 * come to life at once or, inside a build, when the outermost build closes; the frame passes then
 * make the per-frame calls on their behaviours. Removal has two stages: DestroyNow makes the
 * disable and destroy calls and leaves a null hole in objects_, and Sweep later frees the memory
 * and closes the holes. Passes can therefore walk by index while behaviours create and destroy
 * objects. The arrays active_ and passes_ share the indexes of objects_ and must change together
 * with it.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <atomic>
#include <bit>

#include "engine/core/log.h"

namespace eng {

namespace {
// Starts at 1 because a fresh Miss in Scene::Find holds scene 0, which must match no scene.
std::atomic<std::uint64_t> nextSceneSerial{1};
}

Scene::Scene(std::string name, Time& time, Services& services, SceneRunner* runner)
    : name_(std::move(name)),
      serial_(nextSceneSerial++),
      time_(time),
      services_(services),
      runner_(runner),
      tasks_(time) {}

Scene::~Scene() {
  // Runs while the systems still exist, because it calls OnSceneClosing on them and destroy calls
  // may look them up.
  Close();
  systems_.clear();
}

// --- objects -----------------------------------------------------------------------------------

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
  auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
  SceneObject& o = *owned;
  BumpFindEpoch();
  o.slot_ = objects_.size();
  objects_.push_back(std::move(owned));
  if (parent) {
    o.parent_ = parent;
    if (parent->children_.empty()) parent->children_.reserve(4);
    parent->children_.push_back(&o);
  }
  o.activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  active_.push_back(o.activeInHierarchy_);
  passes_.push_back(PassesOf(o));
  // Inside a build (scene builder, template recipe) objects wait to come to life; a child of an
  // object that is not live yet comes to life with it.
  const bool parentLive = !parent || parent->live_;
  if (buildDepth_ > 0 || !parentLive) {
    // A child of an object that is not live is left out, since BringToLife reaches it through its
    // parent.
    if (parentLive) built_.push_back(&o);
  } else {
    o.live_ = true;
  }
  return o;
}

SceneObject& Scene::Instantiate(const ObjectTemplate& t, Vec3 position, float rotation,
                                SceneObject* parent) {
  ++buildDepth_;
  std::vector<SceneObject*> outer = TakeScratch();
  // The recipe gets an empty list of its own, so what it makes stays apart from what an enclosing
  // build has gathered.
  outer.swap(built_);
  SceneObject& o = CreateObject(t.name, parent);
  o.templateName_ = t.name;
  o.SetPosition(position);
  o.SetRotation(rotation);
  if (t.build) t.build(o);
  std::vector<SceneObject*> made = TakeScratch();
  made.swap(built_);
  built_.swap(outer);
  GiveScratch(std::move(outer));
  --buildDepth_;
  if (buildDepth_ > 0) {
    built_.insert(built_.end(), made.begin(), made.end());  // the outer build brings them up
  } else {
    // The depth is back at 0, so an Instantiate inside OnCreate completes its own build at once.
    // An earlier object's calls may destroy a later one, which stays allocated until the sweep and
    // is skipped here.
    for (auto* m : made)
      if (!m->IsDestroyed()) BringToLife(*m);
  }
  GiveScratch(std::move(made));
  return o;
}

SceneObject* Scene::Instantiate(std::string_view templateName, Vec3 position, float rotation,
                                SceneObject* parent) {
  const ObjectTemplate* t = templates_.Find(templateName);
  if (!t) {
    log::Error("no object template named \"" + std::string(templateName) + "\"");
    return nullptr;
  }
  return &Instantiate(*t, position, rotation, parent);
}

void Scene::BeginBuild() {
  ++buildDepth_;
}

void Scene::EndBuild() {
  if (buildDepth_ == 0) return;
  if (--buildDepth_ > 0) return;
  std::vector<SceneObject*> made;
  made.swap(built_);
  for (auto* m : made)
    if (!m->IsDestroyed()) BringToLife(*m);
}

void Scene::BringToLife(SceneObject& root) {
  // Keeps the calls from repeating when an object is reached twice, as when one listed root was
  // put under another during the build.
  if (root.live_) return;
  root.live_ = true;
  // Written directly rather than through RefreshActive, so the object is not put on switchedOn_;
  // the epoch bump below stands in for that.
  root.activeInHierarchy_ =
      root.activeSelf_ && (root.parent_ ? root.parent_->activeInHierarchy_ : true);
  MarkActive(root);
  if (root.activeInHierarchy_) {
    BumpFindEpoch();
    RunLifecycle(root);
  }
  for (std::size_t i = 0; i < root.children_.size(); ++i) BringToLife(*root.children_[i]);
}

void Scene::RunLifecycle(SceneObject& o) {
  // The calls may add behaviours, which can move the vector's storage, hence the index; switching
  // the object off ends the loop.
  for (std::size_t i = 0; i < o.behaviours_.size() && o.activeInHierarchy_; ++i)
    ActivateBehaviour(*o.behaviours_[i]);
}

void Scene::ActivateBehaviour(Behaviour& b) {
  if (b.destroyed_) return;
  if (!b.created_) {
    // Set before the call so that a nested activation, such as SetActive toggled inside OnCreate,
    // does not create twice.
    b.created_ = true;
    b.OnCreate();
  }
  // Checked afresh because OnCreate may have disabled or destroyed the behaviour, switched its
  // object off, or already led to OnEnable.
  if (b.enabled_ && !b.enableCalled_ && !b.destroyed_ && b.object_->activeInHierarchy_) {
    b.enableCalled_ = true;
    b.OnEnable();
  }
}

void Scene::DeactivateBehaviour(Behaviour& b) {
  if (!b.enableCalled_) return;
  b.enableCalled_ = false;
  b.OnDisable();
}

void Scene::DestroyBehaviourCalls(Behaviour& b) {
  if (b.destroyed_) return;
  DeactivateBehaviour(b);
  // OnDisable has run by now, while the behaviour did not yet count as destroyed. OnDestroy goes
  // only to a behaviour that had OnCreate.
  b.destroyed_ = true;
  if (b.created_) b.OnDestroy();
  b.life_.End();
}

void Scene::Destroy(SceneObject& object) {
  if (object.IsDestroyed() || object.destroying_) return;
  std::vector<SceneObject*> subtree = TakeScratch();
  subtree.push_back(&object);
  for (std::size_t i = 0; i < subtree.size(); ++i) {
    subtree[i]->destroying_ = true;
    NoteMoved(*subtree[i]);
    for (auto& b : subtree[i]->behaviours_) b->StopAllTasks();  // dead from now on
    for (auto* c : subtree[i]->children_) subtree.push_back(c);
  }
  GiveScratch(std::move(subtree));
  // The root alone is queued, since DestroyNow gathers the subtree again. A child queued earlier
  // in its own right is destroyed once, as the sweep checks IsDestroyed.
  pendingDestroy_.push_back(&object);
}

void Scene::Destroy(Behaviour& behaviour) {
  if (behaviour.destroyed_) return;
  pendingBehaviourDestroy_.push_back(&behaviour);
}

void Scene::DestroyNow(SceneObject& object) {
  if (object.IsDestroyed()) return;
  // Disable calls for the whole subtree first, then destroy calls, as a unit.
  std::vector<SceneObject*> subtree = TakeScratch();
  subtree.push_back(&object);
  for (std::size_t i = 0; i < subtree.size(); ++i)
    for (auto* c : subtree[i]->children_) subtree.push_back(c);
  for (auto* o : subtree) {
    o->destroying_ = true;
    if (o->live_ && o->activeInHierarchy_)
      for (std::size_t i = 0; i < o->behaviours_.size(); ++i)
        DeactivateBehaviour(*o->behaviours_[i]);
    for (auto& b : o->behaviours_) b->StopAllTasks();
  }
  for (auto* o : subtree)
    for (std::size_t i = 0; i < o->behaviours_.size(); ++i)
      DestroyBehaviourCalls(*o->behaviours_[i]);
  if (object.parent_) {
    // An object is its parent's child once: stop at it rather than scan the whole list. A
    // level's props share one parent and go last to first, so each leaves from the end.
    auto& siblings = object.parent_->children_;
    if (!siblings.empty() && siblings.back() == &object)
      siblings.pop_back();
    else if (auto it = std::find(siblings.begin(), siblings.end(), &object); it != siblings.end())
      siblings.erase(it);
  }
  object.parent_ = nullptr;
  // Marked after the calls, so an OnDestroy can still reach its object through the scene's slots.
  for (auto* o : subtree) MarkDestroyed(*o);
  GiveScratch(std::move(subtree));
}

// The caller holds the vector until GiveScratch, so nested walks do not share one; the capacity
// survives the round trip.
std::vector<SceneObject*> Scene::TakeScratch() {
  if (scratch_.empty()) return {};
  std::vector<SceneObject*> v = std::move(scratch_.back());
  scratch_.pop_back();
  return v;
}

void Scene::GiveScratch(std::vector<SceneObject*>&& v) {
  v.clear();
  scratch_.push_back(std::move(v));
}

void Scene::ClearMoved(std::size_t from) {
  for (std::size_t i = from; i < moved_.size(); ++i)
    if (moved_[i]) moved_[i]->movedSlot_ = -1;
  if (from < moved_.size()) moved_.resize(from);
  if (from == 0) movedHoles_ = 0;
}

void Scene::CompactMoved() {
  // Without a physics world nobody clears the list: the holes of freed objects go now and then.
  if (movedHoles_ < 64 || movedHoles_ * 2 < moved_.size()) return;
  std::size_t w = 0;
  for (SceneObject* o : moved_)
    if (o) {
      o->movedSlot_ = static_cast<std::int64_t>(w);
      moved_[w++] = o;
    }
  moved_.resize(w);
  movedHoles_ = 0;
}

void Scene::MarkDestroyed(SceneObject& o) {
  BumpFindEpoch();  // it may be listed as switched on
  if (o.movedSlot_ >= 0) {
    // Nulled rather than erased, which would shift later entries and make their movedSlot_ wrong.
    moved_[static_cast<std::size_t>(o.movedSlot_)] = nullptr;
    o.movedSlot_ = -1;
    ++movedHoles_;
  }
  o.life_.End();
  o.activeInHierarchy_ = false;
  // Must come before the move below: MarkActive writes the flag only while the slot still holds
  // this object.
  MarkActive(o);
  if (o.slot_ >= objects_.size()) return;
  auto& slot = objects_[o.slot_];
  if (slot.get() == &o) dead_.push_back(std::move(slot));
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (Findable(o.get(), false) && o->tag_ == tag) return o.get();
  return nullptr;
}

std::vector<SceneObject*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (auto& o : objects_)
    if (Findable(o.get(), false) && o->tag_ == tag) out.push_back(o.get());
  return out;
}

SceneObject* Scene::FindByName(std::string_view name) const {
  for (auto& o : objects_)
    if (Findable(o.get(), false) && o->name_ == name) return o.get();
  return nullptr;
}

std::vector<SceneObject*> Scene::Objects() const {
  std::vector<SceneObject*> out;
  // Objects queued by Destroy still count until the sweep, though the finds already skip them.
  for (auto& o : objects_)
    if (o && !o->IsDestroyed()) out.push_back(o.get());
  return out;
}

std::size_t Scene::ObjectCount() const {
  return static_cast<std::size_t>(std::count_if(objects_.begin(), objects_.end(),
                                                [](auto& o) { return o && !o->IsDestroyed(); }));
}

// --- the frame ---------------------------------------------------------------------------------

void Scene::Frame(float realSeconds, bool render) {
  Time& t = time_;
  t.unscaledDeltaTime = std::clamp(realSeconds, 0.0f, t.maxDeltaTime);
  t.deltaTime = t.unscaledDeltaTime * t.timeScale;
  t.unscaledTime += t.unscaledDeltaTime;
  t.time += t.deltaTime;
  ++t.frameCount;

  // 1. platform events and input
  for (auto& s : systems_) s->OnFrameBegin();

  // 2. fixed physics steps, each followed by its contact calls (delivered by the system)
  accumulator_ += t.deltaTime;
  int steps = 0;
  // With fixedDeltaTime 0.02 and 0.05 s gathered, two steps run and about 0.01 stays for the next
  // frame, so fixedAlpha is about 0.5.
  while (accumulator_ >= t.fixedDeltaTime && steps < t.maxStepsPerFrame) {
    for (auto& s : systems_) s->FixedStep(t.fixedDeltaTime);
    t.fixedTime += t.fixedDeltaTime;
    accumulator_ -= t.fixedDeltaTime;
    ++steps;
    OnFixedStep.Raise();
  }
  // With steps of 0.02, 5 allowed and 0.3 s gathered, the steps use 0.1 and the 0.2 left is cut to
  // 0.02.
  if (steps == t.maxStepsPerFrame && accumulator_ > t.fixedDeltaTime)
    accumulator_ = t.fixedDeltaTime;  // drop what a stall left behind rather than spiral
  t.fixedAlpha = t.fixedDeltaTime > 0 ? static_cast<float>(accumulator_ / t.fixedDeltaTime) : 0;

  // 3. first-frame calls, then every-frame calls
  RunFirstFrameAndFrame();
  // 4. stepped tasks
  tasks_.ResumeFrameWaits();
  // 5. after-every-frame calls
  RunAfterFrame();
  for (auto& s : systems_) s->OnFrameEnd();
  // 6. render
  if (render)
    for (auto& s : systems_) s->Render();
  // 7. end-of-frame tasks
  tasks_.ResumeEndOfFrame();
  // 8. removal
  Sweep();
}

bool Scene::WakesLater(const TimedWake& a, const TimedWake& b) {
  // The standard heap keeps its largest element in front; the reversed comparison puts the
  // earliest time there.
  return a.at > b.at;
}

void Scene::WakeFrameAt(Behaviour& b, double unscaledTime) {
  // Cancelling needs no search of the heap: the entry carries the ticket and token of this moment,
  // and WakeDue drops it when either is out of date.
  timedWakes_.push_back({unscaledTime, b.sleepTicket_, &b, b.life_.Token()});
  std::push_heap(timedWakes_.begin(), timedWakes_.end(), WakesLater);
}

void Scene::WakeDue() {
  // Unscaled time, so sleepers wake even when timeScale is 0.
  const double now = time_.unscaledTime;
  while (!timedWakes_.empty() && timedWakes_.front().at <= now) {
    std::pop_heap(timedWakes_.begin(), timedWakes_.end(), WakesLater);
    // Taken off the heap before WakeFrame runs. The token is tested before the behaviour pointer
    // is followed, as that may have been freed.
    const TimedWake w = std::move(timedWakes_.back());
    timedWakes_.pop_back();
    // Void when the behaviour is gone or has had a later sleep call, which decides.
    if (w.token->alive && w.behaviour->sleepTicket_ == w.ticket) w.behaviour->WakeFrame();
  }
}

// A pass is bound by memory, not by work: an object visited, its list of behaviours and the
// behaviour called are three cache misses, each waiting for the one before. This keeps the next
// few objects the pass will visit and asks for their lines ahead, a step further each visit.
// It only reads and fetches: a guess gone stale by the visit (an object switched off, woken or
// destroyed at once meanwhile; objects stay allocated until the sweep) costs only the fetch.
class Scene::Lookahead {
 public:
  Lookahead(const Scene& scene, std::uint8_t pass, std::uint64_t SceneObject::*mask)
      : scene_(scene), pass_(pass), mask_(mask), count_(scene.objects_.size()) {}

  // Called at the visit of slot `i`.
  void At(std::size_t i) {
    while (n_ > 0 && slots_[head_] <= i) {
      head_ = (head_ + 1) % kDepth;
      --n_;
    }
    if (scan_ <= i) scan_ = i + 1;
    // Reads the two byte arrays instead of the objects, so the search for candidates does not
    // cause the misses it is there to hide.
    while (n_ < kDepth && scan_ < count_) {
      if (scene_.active_[scan_] && (scene_.passes_[scan_] & pass_))
        slots_[(head_ + n_++) % kDepth] = scan_;
      ++scan_;
    }
    // Entry k is k + 1 visits ahead: an object's own line is asked for eight visits early, its
    // list entry five and its behaviour two. Each later fetch reads what an earlier one brought
    // in.
    if (n_ > kObjectAhead) __builtin_prefetch(Object(kObjectAhead));
    if (n_ > kListAhead)
      if (const SceneObject* o = Object(kListAhead))
        if (const std::size_t j = First(*o); j < o->behaviours_.size())
          __builtin_prefetch(&o->behaviours_[j]);
    if (n_ > kBehaviourAhead)
      if (const SceneObject* o = Object(kBehaviourAhead))
        if (const std::size_t j = First(*o); j < o->behaviours_.size())
          __builtin_prefetch(o->behaviours_[j].get());
  }

 private:
  static constexpr std::size_t kDepth = 8, kObjectAhead = 7, kListAhead = 4, kBehaviourAhead = 1;
  const SceneObject* Object(std::size_t k) const {
    const std::size_t slot = slots_[(head_ + k) % kDepth];
    return slot < scene_.objects_.size() ? scene_.objects_[slot].get() : nullptr;
  }
  std::size_t First(const SceneObject& o) const {
    const std::uint64_t m = o.*mask_;
    return m ? static_cast<std::size_t>(std::countr_zero(m)) : o.behaviours_.size();
  }
  const Scene& scene_;
  const std::uint8_t pass_;
  std::uint64_t SceneObject::*const mask_;
  const std::size_t count_;
  std::size_t slots_[kDepth] = {};
  std::size_t head_ = 0, n_ = 0, scan_ = 0;
};

void Scene::RunFirstFrameAndFrame() {
  WakeDue();
  // Objects and behaviours made from here on wait for the next frame. If the next serial is 12, a
  // behaviour added by an OnFrame gets 12 or more and fails the test in eligible.
  const std::uint64_t cutoff = nextBehaviourSerial_;
  const std::size_t count = objects_.size();
  auto eligible = [&](SceneObject* o, Behaviour& b) {
    return b.serial_ < cutoff && b.enabled_ && !b.destroyed_ && o->activeInHierarchy_ && o->live_ &&
           !o->destroying_;
  };
  // A loop of its own, so that the OnFirstFrame calls are done before the first OnFrame of this
  // frame.
  for (std::size_t i = 0; i < count; ++i) {
    if (!active_[i] || !(visitEveryObject || (passes_[i] & kPassFirst))) continue;
    SceneObject* o = objects_[i].get();
    if (!o || !o->activeInHierarchy_ || o->unstarted_ == 0) continue;
    for (std::size_t j = 0; j < o->behaviours_.size(); ++j) {
      Behaviour& b = *o->behaviours_[j];
      if (!b.started_ && eligible(o, b)) {
        // The flag and the count change before the call, so a nested change or a destroy inside it
        // finds them up to date.
        b.started_ = true;
        --o->unstarted_;
        MarkPasses(*o);
        b.OnFirstFrame();
      }
      if (!objects_[i]) break;  // destroyed at once by its own call
    }
  }
  Lookahead ahead(*this, kPassFrame, &SceneObject::frameMask_);
  for (std::size_t i = 0; i < count; ++i) {
    if (!active_[i] || !(visitEveryObject || (passes_[i] & kPassFrame))) continue;
    if (!visitEveryObject) ahead.At(i);
    SceneObject* o = objects_[i].get();
    if (!o || !o->activeInHierarchy_) continue;
    for (std::size_t j = NextInPass(o->frameMask_, 0); j < o->behaviours_.size();
         j = NextInPass(o->frameMask_, j + 1)) {
      Behaviour& b = *o->behaviours_[j];
      if (b.started_ && !b.noFrame_ && eligible(o, b)) b.OnFrame();
      if (!objects_[i]) break;
    }
  }
}

std::size_t Scene::NextInPass(std::uint64_t mask, std::size_t j) const {
  // A behaviour whose bit is clear has the empty default: the literal visit would call nothing.
  if (visitEveryObject || j >= SceneObject::kMaskedBehaviours) return j;
  // Clears the bits below j: mask 10100 in binary with j = 3 leaves 10000, so the answer is 4.
  // With no bit left the answer is kMaskedBehaviours, which ends the caller's loop for a shorter
  // list and otherwise leads on to the behaviours without a bit, visited one by one.
  const std::uint64_t left = mask & (~std::uint64_t{0} << j);
  return left ? static_cast<std::size_t>(std::countr_zero(left)) : SceneObject::kMaskedBehaviours;
}

void Scene::RunAfterFrame() {
  const std::size_t count = objects_.size();
  Lookahead ahead(*this, kPassAfter, &SceneObject::afterMask_);
  for (std::size_t i = 0; i < count; ++i) {
    if (!active_[i] || !(visitEveryObject || (passes_[i] & kPassAfter))) continue;
    if (!visitEveryObject) ahead.At(i);
    SceneObject* o = objects_[i].get();
    if (!o || !o->activeInHierarchy_ || o->destroying_) continue;
    for (std::size_t j = NextInPass(o->afterMask_, 0); j < o->behaviours_.size();
         j = NextInPass(o->afterMask_, j + 1)) {
      Behaviour& b = *o->behaviours_[j];
      // No serial cutoff is needed: a behaviour added during this frame's passes has not had
      // OnFirstFrame, so started_ is false.
      if (b.started_ && !b.noAfterFrame_ && b.enabled_ && !b.destroyed_ && o->activeInHierarchy_)
        b.OnAfterFrame();
      if (!objects_[i]) break;
    }
  }
}

void Scene::Sweep() {
  // Destroy calls may destroy more: repeat until nothing is pending.
  while (!pendingDestroy_.empty() || !pendingBehaviourDestroy_.empty()) {
    std::vector<SceneObject*> objs;
    objs.swap(pendingDestroy_);
    for (auto* o : objs)
      if (!o->IsDestroyed()) DestroyNow(*o);
    std::vector<Behaviour*> behs;
    behs.swap(pendingBehaviourDestroy_);
    for (auto* b : behs) {
      if (b->destroyed_) continue;
      SceneObject* o = b->object_;
      if (o->IsDestroyed()) continue;
      b->StopAllTasks();
      DestroyBehaviourCalls(*b);
      // Looked up after the destroy calls, which may add behaviours and invalidate an iterator
      // taken earlier.
      auto it = std::find_if(o->behaviours_.begin(), o->behaviours_.end(),
                             [&](auto& p) { return p.get() == b; });
      if (it != o->behaviours_.end()) {
        o->framers_ -= b->noFrame_ || b->frameAsleep_ ? 0 : 1;
        o->afterFramers_ -= b->noAfterFrame_ || b->afterAsleep_ ? 0 : 1;
        MarkPasses(*o);
        // Kept allocated past the loop, because a second entry for the same behaviour still reads
        // destroyed_.
        deadBehaviours_.push_back(std::move(*it));
        o->behaviours_.erase(it);
        // The erase shifts later behaviours down: with index 1 gone, the one at 3 is now at 2 and
        // needs that bit.
        o->RefreshPassMasks();
      }
    }
  }
  tasks_.FreeCancelled();
  deadBehaviours_.clear();
  dead_.clear();
  std::size_t w = 0;
  // Closes the holes without changing the order. With a hole at slot 1, the object at 2 moves to 1
  // and slot_ follows; with a stale slot_, MarkActive and MarkPasses would ignore the object.
  for (std::size_t r = 0; r < objects_.size(); ++r) {
    if (!objects_[r]) continue;
    if (w != r) {
      objects_[w] = std::move(objects_[r]);
      objects_[w]->slot_ = w;
      active_[w] = active_[r];
      passes_[w] = passes_[r];
    }
    ++w;
  }
  objects_.resize(w);
  active_.resize(w);
  passes_.resize(w);
  CompactMoved();
}

void Scene::Close() {
  if (closing_) return;
  closing_ = true;
  for (auto& s : systems_) s->OnSceneClosing();
  // Destroy calls may make objects: index, do not iterate.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    SceneObject* o = objects_[i].get();
    // Roots are enough, since DestroyNow takes the subtree with it.
    if (o && !o->IsDestroyed() && !o->parent_) DestroyNow(*o);
  }
  // These lists hold raw pointers, so they are emptied before the objects are freed below.
  pendingDestroy_.clear();
  pendingBehaviourDestroy_.clear();
  ClearMoved();
  timedWakes_.clear();
  tasks_.FreeCancelled();
  deadBehaviours_.clear();
  dead_.clear();
  objects_.clear();
  active_.clear();
  passes_.clear();
}

}  // namespace eng
