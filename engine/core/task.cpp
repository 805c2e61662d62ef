/*
 * Connects coroutines to the frame loop. Each awaitable passes its suspended handle to the
 * scheduler found in the promise, while awaiting a child task transfers control straight into it
 * and back to the parent at its end. A shared TaskState lets outside holders see whether the frame
 * still exists.
 */
#include "engine/core/task.h"

#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/task_scheduler.h"

namespace eng {

Task::promise_type::promise_type() {
  state->handle = Handle::from_promise(*this);
  state->cancelled = std::make_shared<bool>(false);
}

Task::promise_type::~promise_type() {
  // Waiters and TaskHandles may outlive the frame; a null handle makes Alive() false for them.
  state->handle = {};
}

void Task::promise_type::unhandled_exception() {
  try {
    // Rethrowing recovers the exception's type. Returning normally then leads to final_suspend, so
    // an awaiting parent resumes as after a normal end.
    throw;
  } catch (const std::exception& e) {
    log::Error(std::string("stepped task ended by an exception: ") + e.what());
  } catch (...) {
    log::Error("stepped task ended by an unknown exception");
  }
}

std::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  p.state->done = true;
  // A cancelled chain does not wake its parent: it stops where it is.
  if (p.continuation && !*p.state->cancelled) return p.continuation;
  return std::noop_coroutine();
}

std::coroutine_handle<> Task::ChildAwaiter::await_suspend(Handle parent) noexcept {
  auto& cp = child.promise();
  cp.scheduler = parent.promise().scheduler;
  cp.continuation = parent;
  // Replaces the child's own flag with the parent's, so one write cancels the whole chain.
  cp.state->cancelled = parent.promise().state->cancelled;
  return child;
}

namespace {
TaskScheduler* SchedulerOf(Task::Handle h) {
  return h.promise().scheduler;
}
}  // namespace

void NextFrame::await_suspend(Task::Handle h) const {
  if (auto* s = SchedulerOf(h)) s->Wait(h, TaskScheduler::Kind::NextFrame);
}
void EndOfFrame::await_suspend(Task::Handle h) const {
  if (auto* s = SchedulerOf(h)) s->Wait(h, TaskScheduler::Kind::EndOfFrame);
}
void WaitSeconds::await_suspend(Task::Handle h) const {
  if (auto* s = SchedulerOf(h)) s->Wait(h, TaskScheduler::Kind::Scaled, seconds);
}
void WaitRealSeconds::await_suspend(Task::Handle h) const {
  if (auto* s = SchedulerOf(h)) s->Wait(h, TaskScheduler::Kind::Real, seconds);
}
void WaitUntil::await_suspend(Task::Handle h) const {
  if (auto* s = SchedulerOf(h)) s->Wait(h, TaskScheduler::Kind::Condition, 0, std::move(condition));
}
void WaitTask::await_suspend(Task::Handle h) const {
  // Polled as a condition, so the waiter wakes on a later frame, not at the moment the other task
  // ends.
  TaskHandle t = std::move(task);
  if (auto* s = SchedulerOf(h))
    s->Wait(h, TaskScheduler::Kind::Condition, 0, [t] { return t.Done(); });
}

}  // namespace eng
