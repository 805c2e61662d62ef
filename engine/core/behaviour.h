#pragma once
// A behaviour is a piece of logic attached to a scene object and called by the engine.
//
// Lifecycle contract (all on the main thread):
// - OnCreate: once, the first time the object is active in the hierarchy after the behaviour is
//   added. A copy of a template or a scene being built gets it only after the whole recipe ran.
// - OnEnable / OnDisable: whenever "enabled and object active in hierarchy" turns true / false.
// - OnFirstFrame: once, in step 3 of the first frame the behaviour is enabled and active, just
//   before its first OnFrame. Behaviours added during a frame's pass start on the next frame.
// - OnFrame (step 3) and OnAfterFrame (step 5): every frame while enabled and active.
// - OnDestroy: once, when the behaviour or its object is destroyed, if OnCreate ran.
// - Contact calls: after the physics step that produced them (step 2), while enabled and active.
// Deactivating or destroying the object cancels the stepped tasks of its behaviours.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/contact.h"
#include "engine/core/ref.h"
#include "engine/core/task.h"

namespace eng {

class Scene;
class SceneObject;

class Behaviour {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour&) = delete;
  Behaviour& operator=(const Behaviour&) = delete;
  virtual ~Behaviour();

  SceneObject& Object() const { return *object_; }
  Scene& GetScene() const { return *scene_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const { return !life_.Alive(); }

  // Starts a stepped task owned by this behaviour: it runs at once to its first suspension.
  TaskHandle StartTask(Task task);
  void StopAllTasks();
  std::size_t RunningTaskCount() const;

  template <class T>
  T* Get() const;

  // Whether the behaviour has left the after-frame pass (SleepAfterFrame) or the frame pass
  // (SleepFrame).
  bool AsleepAfterFrame() const { return afterAsleep_; }
  bool AsleepFrame() const { return frameAsleep_; }
  template <class T>
  Ref<T> RefTo(T* self) const {
    return Ref<T>(self, life_.Token());
  }

  // Engine calls; see the lifecycle contract above.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnFirstFrame() {}
  // The empty defaults mark the behaviour: the scene stops calling what it does not override
  // (most behaviours of a crowd have nothing to do every frame).
  virtual void OnFrame();
  virtual void OnAfterFrame();
  virtual void OnDestroy() {}
  // The same for contact calls: contact delivery skips the empty defaults once they ran.
  virtual void OnContactBegin(const Contact&);
  virtual void OnTriggerBegin(const Contact&);
  virtual void OnTriggerStay(const Contact&);
  virtual void OnTriggerEnd(const Contact&);

  // Bits of the contact calls that are the empty default (noContactCalls_).
  static constexpr std::uint8_t kNoContactBegin = 1, kNoTriggerBegin = 2, kNoTriggerStay = 4,
                                kNoTriggerEnd = 8;
  // Whether every call in `bits` is known to be the empty default.
  bool SkipsContactCalls(std::uint8_t bits) const { return (noContactCalls_ & bits) == bits; }

 protected:
  // Leaves the after-frame pass until WakeAfterFrame, for a behaviour whose OnAfterFrame would
  // change nothing until something it hears wakes it (an idle particle system). A scene that
  // visits every behaviour still calls it, so its OnAfterFrame must then do nothing.
  void SleepAfterFrame();
  void WakeAfterFrame();
  // The same for the frame pass (a pooled burst waiting for its particles to die).
  void SleepFrame();
  void WakeFrame();
  // Leaves the frame pass as SleepFrame, and the scene wakes it at the start of the first
  // frame pass whose unscaled time (Time::unscaledTime) has reached `unscaledTime`: for a
  // behaviour whose OnFrame would change nothing before then (a sound playing out its length).
  // The last sleep call decides: a later SleepFrame or SleepFrameUntil replaces the wake time.
  void SleepFrameUntil(double unscaledTime);

 private:
  friend class SceneObject;
  void CountInPass(bool framePass, bool in);
  friend class Scene;
  // What the frame's passes read first, together at the front.
  SceneObject* object_ = nullptr;
  Scene* scene_ = nullptr;    // its object's scene, kept here to spare a look at the object
  std::uint64_t serial_ = 0;  // order of addition: decides which frame it starts in
  bool enabled_ = true;
  bool noFrame_ = false;       // OnFrame is the empty default
  bool noAfterFrame_ = false;  // OnAfterFrame is the empty default
  bool afterAsleep_ = false;   // out of the after-frame pass until woken
  bool frameAsleep_ = false;   // out of the frame pass until woken
  bool created_ = false;       // OnCreate ran
  bool enableCalled_ = false;  // last call was OnEnable
  bool started_ = false;       // OnFirstFrame ran
  bool destroyed_ = false;
  std::uint8_t noContactCalls_ = 0;  // kNo* bits of the contact calls found empty
  // Bumped by every sleep call: a timed wake-up acts only for the sleep that asked for it.
  std::uint32_t sleepTicket_ = 0;
  Life life_;
  std::vector<Task> tasks_;
};

}  // namespace eng
