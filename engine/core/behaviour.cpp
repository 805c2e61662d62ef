#include "engine/core/behaviour.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace eng {

Behaviour::~Behaviour() {
  life_.End();
}

// Adds the behaviour to, or takes it from, its object's count and mask of behaviours that a
// pass calls (the frame pass or the after-frame pass), and has the scene look at the object again.
void Behaviour::CountInPass(bool framePass, bool in) {
  std::uint32_t& count = framePass ? object_->framers_ : object_->afterFramers_;
  std::uint64_t& mask = framePass ? object_->frameMask_ : object_->afterMask_;
  count = in ? count + 1 : count - 1;
  if (const std::size_t j = object_->IndexOf(*this); j < SceneObject::kMaskedBehaviours) {
    const std::uint64_t bit = std::uint64_t{1} << j;
    mask = in ? mask | bit : mask & ~bit;
  }
  object_->scene_->MarkPasses(*object_);
}

// The empty defaults mark the behaviour, once, and tell its object's count of behaviours the
// scene still calls in that pass.
void Behaviour::OnFrame() {
  if (noFrame_) return;
  noFrame_ = true;
  if (frameAsleep_) {
    frameAsleep_ = false;  // out of the pass already, for good now
    return;
  }
  if (!object_) return;
  CountInPass(true, false);
}

void Behaviour::OnAfterFrame() {
  if (noAfterFrame_) return;
  noAfterFrame_ = true;
  if (afterAsleep_) {
    afterAsleep_ = false;  // out of the pass already, for good now
    return;
  }
  if (!object_) return;
  CountInPass(false, false);
}

void Behaviour::OnContactBegin(const Contact&) {
  noContactCalls_ |= kNoContactBegin;
}
void Behaviour::OnTriggerBegin(const Contact&) {
  noContactCalls_ |= kNoTriggerBegin;
}
void Behaviour::OnTriggerStay(const Contact&) {
  noContactCalls_ |= kNoTriggerStay;
}
void Behaviour::OnTriggerEnd(const Contact&) {
  noContactCalls_ |= kNoTriggerEnd;
}

void Behaviour::SleepAfterFrame() {
  if (afterAsleep_ || noAfterFrame_ || !object_) return;
  afterAsleep_ = true;
  CountInPass(false, false);
}

void Behaviour::WakeAfterFrame() {
  if (!afterAsleep_) return;
  afterAsleep_ = false;
  CountInPass(false, true);
}

void Behaviour::SleepFrame() {
  ++sleepTicket_;
  if (frameAsleep_ || noFrame_ || !object_) return;
  frameAsleep_ = true;
  CountInPass(true, false);
}

void Behaviour::SleepFrameUntil(double unscaledTime) {
  SleepFrame();
  if (frameAsleep_) scene_->WakeFrameAt(*this, unscaledTime);
}

void Behaviour::WakeFrame() {
  if (!frameAsleep_) return;
  frameAsleep_ = false;
  CountInPass(true, true);
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!object_ || destroyed_ || !object_->live_ || !object_->activeInHierarchy_) return;
  if (enabled)
    object_->GetScene().ActivateBehaviour(*this);
  else
    object_->GetScene().DeactivateBehaviour(*this);
}

bool Behaviour::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy_ && object_->live_;
}

TaskHandle Behaviour::StartTask(Task task) {
  if (!task.Valid()) return {};
  if (destroyed_ || !object_->activeInHierarchy_) {
    log::Error("a stepped task cannot start on the inactive object \"" + object_->Name() + "\"");
    return {};
  }
  std::erase_if(tasks_, [](const Task& t) { return t.Done(); });
  auto& promise = task.handle_.promise();
  promise.scheduler = &GetScene().Tasks();
  TaskHandle handle(promise.state);
  task.handle_.resume();
  if (!task.Done()) tasks_.push_back(std::move(task));
  return handle;
}

void Behaviour::StopAllTasks() {
  if (tasks_.empty()) return;
  auto& scheduler = GetScene().Tasks();
  for (auto& t : tasks_) {
    if (auto s = t.State()) *s->cancelled = true;
    scheduler.Bury(std::move(t));
  }
  tasks_.clear();
}

std::size_t Behaviour::RunningTaskCount() const {
  std::size_t n = 0;
  for (auto& t : tasks_) n += t.Done() ? 0 : 1;
  return n;
}

}  // namespace eng
