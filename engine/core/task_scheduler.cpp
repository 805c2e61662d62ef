/*
 * Parks suspended coroutines and resumes them when due. Wait files each one in the frame list or
 * the end-of-frame list, and the two resume passes drain those lists. Both passes work on a
 * swapped-out copy, because a resumed task may call Wait again. Cancelled root tasks sit in the
 * graveyard until FreeCancelled destroys them.
 */
#include "engine/core/task_scheduler.h"

namespace eng {

TaskScheduler::~TaskScheduler() {
  waiters_.clear();
  endOfFrame_.clear();
  graveyard_.clear();
}

void TaskScheduler::Wait(Task::Handle h, Kind kind, double seconds,
                         std::function<bool()> condition) {
  auto& state = h.promise().state;
  if (*state->cancelled) return;  // a cancelled chain stops at its next suspension
  Waiter w{state, kind, time_.frameCount, 0, std::move(condition)};
  // The deadline is absolute: a 0.5 second wait begun at time 10 is due on the first later frame
  // with time at 10.5 or more.
  if (kind == Kind::Scaled) w.until = time_.time + seconds;
  if (kind == Kind::Real) w.until = time_.unscaledTime + seconds;
  (kind == Kind::EndOfFrame ? endOfFrame_ : waiters_).push_back(std::move(w));
}

void TaskScheduler::Resume(const std::shared_ptr<TaskState>& state) {
  if (state->Alive()) state->handle.resume();
}

void TaskScheduler::ResumeFrameWaits() {
  // Resuming may add waiters (to this list too): take the list first, keep what is not due.
  std::vector<Waiter> current;
  current.swap(waiters_);
  std::vector<Waiter> keep;
  keep.reserve(current.size());
  for (auto& w : current) {
    // Checked per waiter, since a task resumed earlier in this loop may have cancelled this one.
    if (!w.state->Alive()) continue;
    bool due = false;
    // A wait begun in frame 7 is first considered in frame 8, even for zero seconds or a condition
    // that already holds.
    if (w.frame < time_.frameCount) {
      switch (w.kind) {
        case Kind::NextFrame:
          due = true;
          break;
        case Kind::Scaled:
          due = time_.time >= w.until;
          break;
        case Kind::Real:
          due = time_.unscaledTime >= w.until;
          break;
        case Kind::Condition:
          // An empty condition counts as met; calling an empty std::function would throw.
          due = !w.condition || w.condition();
          break;
        case Kind::EndOfFrame:
          due = true;
          break;
      }
    }
    if (!due) {
      keep.push_back(std::move(w));
      continue;
    }
    Resume(w.state);
  }
  // Waiters added while resuming were put into waiters_; keep the older ones first.
  keep.insert(keep.end(), std::make_move_iterator(waiters_.begin()),
              std::make_move_iterator(waiters_.end()));
  waiters_.swap(keep);
}

void TaskScheduler::ResumeEndOfFrame() {
  std::vector<Waiter> current;
  // A task that awaits EndOfFrame again lands in the fresh list and waits for the next call.
  current.swap(endOfFrame_);
  for (auto& w : current) Resume(w.state);
}

void TaskScheduler::Bury(Task task) {
  if (task.Valid()) graveyard_.push_back(std::move(task));
}

void TaskScheduler::FreeCancelled() {
  std::erase_if(waiters_, [](const Waiter& w) { return !w.state->Alive(); });
  std::erase_if(endOfFrame_, [](const Waiter& w) { return !w.state->Alive(); });
  graveyard_.clear();
}

std::size_t TaskScheduler::WaitingCount() const {
  std::size_t n = 0;
  for (auto& w : waiters_) n += w.state->Alive() ? 1 : 0;
  for (auto& w : endOfFrame_) n += w.state->Alive() ? 1 : 0;
  return n;
}

}  // namespace eng
