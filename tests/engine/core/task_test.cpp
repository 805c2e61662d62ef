/*
 * Drives coroutine tasks hosted by a behaviour: StartTask runs the body up to its first wait, and
 * later frames resume it when that wait is over. The returned handle separates Done, which also
 * holds for a cancelled or throwing task, from Finished, checked here for bodies that ran to their
 * end. Tasks depend on their object, so deactivating or destroying it ends them.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/engine/core/core_fixture.h"

namespace {
struct Host : eng::Behaviour {};

// Has no end of its own, so only cancellation stops it. Starting it adds nothing; each resumed
// frame adds one to n, which must outlive the task.
eng::Task CountFrames(int& n) {
  for (;;) {
    co_await eng::NextFrame{};
    ++n;
  }
}
}  // namespace

TEST(Task, StartingRunsToTheFirstSuspension) {
  CoreFixture f;
  auto& h = f.scene.CreateObject("h").Add<Host>();
  std::vector<int> steps;
  auto run = [&]() -> eng::Task {
    steps.push_back(1);
    co_await eng::NextFrame{};
    steps.push_back(2);
  };
  auto handle = h.StartTask(run());
  EXPECT_EQ(steps, (std::vector<int>{1}));
  EXPECT_FALSE(handle.Done());
  f.Frames(1);
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
  EXPECT_TRUE(handle.Finished());
}

TEST(Task, TimeScaleZeroFreezesScaledWaitsOnly) {
  CoreFixture f;
  auto& h = f.scene.CreateObject("h").Add<Host>();
  bool scaled = false, real = false;
  // The flag is a parameter, not a capture: the coroutine keeps its parameters, but this temporary
  // lambda and its captures would be gone before the first resume.
  h.StartTask([](bool& done) -> eng::Task {
    co_await eng::WaitSeconds{0.5};
    done = true;
  }(scaled));
  h.StartTask([](bool& done) -> eng::Task {
    co_await eng::WaitRealSeconds{0.5};
    done = true;
  }(real));
  f.time.timeScale = 0;
  f.Frames(60);
  EXPECT_FALSE(scaled);
  EXPECT_TRUE(real);
  f.time.timeScale = 1;
  // The checks after 29 and 31 frames leave the frame between them open, so rounding in the summed
  // frame times cannot fail the test.
  f.Frames(29);
  EXPECT_FALSE(scaled);
  f.Frames(2);
  EXPECT_TRUE(scaled);
}

TEST(Task, DeactivationStopsTasksForGood) {
  CoreFixture f;
  auto& o = f.scene.CreateObject("h");
  auto& h = o.Add<Host>();
  int n = 0;
  auto handle = h.StartTask(CountFrames(n));
  f.Frames(3);
  EXPECT_EQ(n, 3);
  o.SetActive(false);
  EXPECT_TRUE(handle.Done());
  o.SetActive(true);
  f.Frames(3);
  EXPECT_EQ(n, 3) << "a stopped task does not come back on reactivation";
  eng::LogCapture log;
  h.Object().SetActive(false);
  EXPECT_FALSE(h.StartTask(CountFrames(n)).Finished());
  EXPECT_TRUE(log.Contains("inactive"));
}

TEST(Task, ChildTasksAndConditions) {
  CoreFixture f;
  auto& h = f.scene.CreateObject("h").Add<Host>();
  bool go = false;
  std::vector<std::string> j;
  auto child = [&]() -> eng::Task {
    j.push_back("child start");
    co_await eng::WaitUntil{[&] { return go; }};
    j.push_back("child end");
  };
  auto parent = [&]() -> eng::Task {
    co_await child();
    j.push_back("parent after child");
  };
  auto handle = h.StartTask(parent());
  f.Frames(5);
  EXPECT_EQ(j, (std::vector<std::string>{"child start"}));
  go = true;
  // One frame is enough for both: the child sees the condition, ends, and its parent continues
  // without waiting for another frame.
  f.Frames(1);
  EXPECT_EQ(j, (std::vector<std::string>{"child start", "child end", "parent after child"}));
  EXPECT_TRUE(handle.Finished());
}

TEST(Task, DestroyingTheObjectCancelsANestedChain) {
  CoreFixture f;
  auto& o = f.scene.CreateObject("h");
  auto& h = o.Add<Host>();
  int n = 0;
  auto parent = [&]() -> eng::Task {
    co_await CountFrames(n);
    ADD_FAILURE() << "never reached";
  };
  auto handle = h.StartTask(parent());
  f.Frames(2);
  f.scene.Destroy(o);
  f.Frames(3);
  // The count stays at 2 although Destroy removes the object only at the end of the next frame: a
  // task of an object marked for destruction is not resumed.
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(handle.Done());
  EXPECT_EQ(f.scene.Tasks().WaitingCount(), 0u);
}

TEST(Task, ATaskThatDeactivatesItsOwnObjectStopsAtItsNextSuspension) {
  CoreFixture f;
  auto& o = f.scene.CreateObject("h");
  auto& h = o.Add<Host>();
  std::vector<int> j;
  h.StartTask([](eng::SceneObject& self, std::vector<int>& out) -> eng::Task {
    co_await eng::NextFrame{};
    // The body is still running here, so it cannot be torn down on the spot; the next co_await is
    // where it stops.
    self.SetActive(false);
    out.push_back(1);  // runs on to the next suspension
    co_await eng::NextFrame{};
    out.push_back(2);
  }(o, j));
  f.Frames(3);
  EXPECT_EQ(j, (std::vector<int>{1}));
}

TEST(Task, ExceptionsEndTheTaskWithALogLine) {
  CoreFixture f;
  auto& h = f.scene.CreateObject("h").Add<Host>();
  eng::LogCapture log;
  auto handle = h.StartTask([]() -> eng::Task {
    co_await eng::NextFrame{};
    throw std::runtime_error("boom");
  }());
  f.Frames(1);
  EXPECT_TRUE(handle.Done());
  EXPECT_TRUE(log.Contains("boom"));
}
