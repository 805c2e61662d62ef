#pragma once
// The wait lists of stepped tasks of one scene, resumed by the frame loop at steps 4 and 7.
#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/task.h"
#include "engine/core/time.h"

namespace eng {

class TaskScheduler {
 public:
  explicit TaskScheduler(const Time& time) : time_(time) {}
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;
  ~TaskScheduler();

  // Step 4: next-frame, timed and condition waits due this frame.
  void ResumeFrameWaits();
  // Step 7: end-of-frame waits.
  void ResumeEndOfFrame();
  // Frees cancelled task frames; called at the sweep, when no task is running.
  void FreeCancelled();

  // Takes a cancelled root task to free it at the next sweep.
  void Bury(Task task);
  std::size_t WaitingCount() const;

  // Used by the awaitables.
  enum class Kind { NextFrame, EndOfFrame, Scaled, Real, Condition };
  void Wait(Task::Handle h, Kind kind, double seconds = 0, std::function<bool()> condition = {});
  const Time& GetTime() const { return time_; }

 private:
  struct Waiter {
    std::shared_ptr<TaskState> state;
    Kind kind;
    std::uint64_t frame;  // frame the wait began in; frame waits resume only on later frames
    double until;
    std::function<bool()> condition;
  };
  static void Resume(const std::shared_ptr<TaskState>& state);
  const Time& time_;
  std::vector<Waiter> waiters_;
  std::vector<Waiter> endOfFrame_;
  std::vector<Task> graveyard_;
};

}  // namespace eng
