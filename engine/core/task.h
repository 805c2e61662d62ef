#pragma once
// Stepped tasks: C++20 coroutines that suspend and resume on later frames.
//
// Lifecycle contract:
// - A task belongs to the behaviour that started it (Behaviour::StartTask). Starting runs it at
//   once up to its first suspension.
// - `co_await NextFrame{}` resumes in step 4 of the next frame; `WaitSeconds` / `WaitRealSeconds`
//   in step 4 of the first later frame whose scaled / real clock has passed the wait; `WaitUntil`
//   in step 4 of the first later frame where the condition holds; `EndOfFrame{}` in step 7 of the
//   current frame. `co_await OtherTask()` runs the child at once and resumes when it finishes.
// - When the owner's object is deactivated or destroyed, or the owner stops its tasks, the whole
//   chain of the task is cancelled: it never resumes again, and its frames are freed at the end of
//   the frame (never while a coroutine is running). A cancelled task that is still running goes on
//   to its next suspension, and stops there.
// - An exception escaping a task is logged and ends that task.
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

class TaskScheduler;
class Behaviour;

// Shared between a task's coroutine frame, its handles and the scheduler's wait lists.
struct TaskState {
  std::coroutine_handle<> handle;   // null once the frame is gone
  bool done = false;                // ran to its end
  std::shared_ptr<bool> cancelled;  // shared by the whole chain, root and children
  bool Alive() const { return handle && !done && !*cancelled; }
};

class [[nodiscard]] Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    TaskScheduler* scheduler = nullptr;
    std::coroutine_handle<> continuation;  // the parent task awaiting this one
    std::shared_ptr<TaskState> state = std::make_shared<TaskState>();

    promise_type();
    ~promise_type();
    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.promise().state->done; }
  std::shared_ptr<TaskState> State() const { return handle_ ? handle_.promise().state : nullptr; }

  // Awaiting a task runs it as a child of the awaiting task.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.promise().state->done; }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{handle_}; }

 private:
  friend class Behaviour;
  friend class TaskScheduler;
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// A weak handle on a running task, for tests and for waiting on a task started elsewhere.
class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::shared_ptr<TaskState> s) : state_(std::move(s)) {}
  // True once the task has finished, or was cancelled or freed.
  bool Done() const { return !state_ || !state_->Alive(); }
  bool Finished() const { return state_ && state_->done; }

 private:
  std::shared_ptr<TaskState> state_;
};

// --- awaitables ------------------------------------------------------------------------------

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

// Scaled seconds: frozen while the time scale is 0.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

// Real seconds: run on under any time scale.
struct WaitRealSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

// GCC 12 may destroy a co_await operand twice; awaitables that own resources hand them to the
// scheduler in await_suspend, leaving an empty shell whose second destruction is harmless.
struct WaitUntil {
  mutable std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits for a task started elsewhere (by its handle) to end.
struct WaitTask {
  mutable TaskHandle task;
  bool await_ready() const noexcept { return task.Done(); }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

}  // namespace eng
