#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene_runner.h"
#include "tests/engine/core/core_fixture.h"

namespace {
struct Marker : eng::Behaviour {
  int id = 0;
};

// Counts the objects actually freed (a removal that missed its slot would keep one alive).
struct Freed : eng::Behaviour {
  explicit Freed(int& count) : count_(count) {}
  ~Freed() override { ++count_; }
  int& count_;
};

// Records the steps of the frame in which its hooks run.
struct StepSystem : eng::SceneSystem {
  std::vector<std::string>* j;
  void OnFrameBegin() override { j->push_back("1.input"); }
  void FixedStep(float) override { j->push_back("2.physics"); }
  void OnFrameEnd() override { j->push_back("5.end"); }
  void Render() override { j->push_back("6.render"); }
};
}  // namespace

TEST(Scene, FrameOrder) {
  std::vector<std::string> j;
  CoreFixture f;
  f.scene.AddSystem<StepSystem>().j = &j;
  struct TaskUser : Recorder {
    using Recorder::Recorder;
    void OnFirstFrame() override {
      Recorder::OnFirstFrame();
      StartTask(Run());
    }
    eng::Task Run() {
      for (;;) {
        co_await eng::NextFrame{};
        Note("4.task");
        co_await eng::EndOfFrame{};
        Note("7.endtask");
      }
    }
  };
  auto& o = f.scene.CreateObject("o");
  o.Add<TaskUser>(j, "3");
  j.clear();
  f.Frames(2, 0.02f);  // one physics step per frame
  EXPECT_EQ(
      j, (std::vector<std::string>{"1.input", "2.physics", "3.first", "3.frame", "3.after", "5.end",
                                   "6.render", "1.input", "2.physics", "3.frame", "3.4.task",
                                   "3.after", "5.end", "6.render", "3.7.endtask"}));
  // Behaviour notes carry the "3." prefix of the recorder's name.
}

TEST(Scene, PhysicsStepsFollowScaledTime) {
  CoreFixture f;
  int steps = 0;
  struct Counter : eng::SceneSystem {
    int* n;
    void FixedStep(float) override { ++*n; }
  };
  f.scene.AddSystem<Counter>().n = &steps;
  f.Frames(50, 0.02f);
  EXPECT_EQ(steps, 50);
  f.time.timeScale = 0;
  f.Frames(50, 0.02f);
  EXPECT_EQ(steps, 50) << "time scale 0 freezes physics";
  f.time.timeScale = 1;
  f.scene.Frame(5.0f, false);
  EXPECT_LE(steps, 50 + f.time.maxStepsPerFrame) << "a stall never runs unbounded steps";
}

TEST(Scene, FindByKindInSceneOrderAndByTag) {
  CoreFixture f;
  for (int i = 0; i < 4; ++i) {
    auto& o = f.scene.CreateObject("m" + std::to_string(i));
    o.Add<Marker>().id = i;
    o.SetTag(i % 2 ? "Enemy" : "Player");
  }
  f.scene.FindByName("m2")->SetActive(false);
  auto all = f.scene.FindAll<Marker>();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->id, 0);
  EXPECT_EQ(all[1]->id, 1);
  EXPECT_EQ(all[2]->id, 3);
  EXPECT_EQ(f.scene.FindAll<Marker>(true).size(), 4u);
  EXPECT_EQ(f.scene.FindAllWithTag("Enemy").size(), 2u);
  EXPECT_EQ(f.scene.FindWithTag("Player")->Name(), "m0");
  f.scene.DestroyNow(*f.scene.FindByName("m0"));
  EXPECT_EQ(f.scene.Find<Marker>()->id, 1);
}

// Removal finds an object's place in the scene list directly; the places shift at every sweep
// that closes holes, so removals before and after sweeps, in and out of creation order, must each
// take exactly the object named and keep the others in scene order.
TEST(Scene, RemovalsAcrossSweepsTakeExactlyTheirObject) {
  struct Step {
    const char* name;
    bool now;    // DestroyNow, else Destroy (removed at the frame's sweep)
    bool frame;  // run a frame (a sweep) after this step
  };
  const std::vector<Step> steps = {
      {"o0", false, true}, {"o5", true, false}, {"o2", true, true}, {"o9", false, false},
      {"o7", true, true},  {"o1", true, false}, {"o8", true, true}, {"o3", true, false},
  };
  CoreFixture f;
  std::vector<std::string> left, pending;
  int freed = 0;
  for (int i = 0; i < 10; ++i) {
    left.push_back("o" + std::to_string(i));
    auto& o = f.scene.CreateObject(left.back());
    o.Add<Marker>().id = i;
    o.Add<Freed>(freed);
  }
  int removed = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    eng::SceneObject* o = f.scene.FindByName(s.name);
    ASSERT_NE(o, nullptr);
    if (s.now) {
      f.scene.DestroyNow(*o);
      std::erase(left, std::string(s.name));
    } else {
      f.scene.Destroy(*o);  // listed until the sweep
      pending.push_back(s.name);
    }
    ++removed;
    if (s.frame) {
      f.Frames(1);
      for (const auto& p : pending) std::erase(left, p);
      pending.clear();
      EXPECT_EQ(freed, removed);  // everything removed so far is gone at the sweep
    }
    // Made between removals, so the list has fresh places at its end as well as holes.
    const std::string fresh = std::string("new_") + s.name;
    f.scene.CreateObject(fresh).Add<Freed>(freed);
    left.push_back(fresh);
    std::vector<std::string> names;
    for (auto* live : f.scene.Objects()) names.push_back(live->Name());
    EXPECT_EQ(names, left);
    EXPECT_EQ(f.scene.ObjectCount(), left.size());
  }
  f.Frames(1);
  for (auto* o : f.scene.Objects()) f.scene.DestroyNow(*o);
  EXPECT_EQ(f.scene.ObjectCount(), 0u);
  f.Frames(1);
  EXPECT_EQ(freed, 10 + static_cast<int>(steps.size()));
  EXPECT_EQ(f.scene.Find<Marker>(true), nullptr);
}

// A miss of Find is remembered; every change that can make the kind findable must be seen.
TEST(Scene, FindAfterAMissSeesEveryWayTheKindCanAppear) {
  struct Case {
    const char* what;
    std::function<void(CoreFixture&)> prepare;  // before the first (missing) find
    std::function<void(CoreFixture&)> change;   // after it: the kind is findable from here on
  };
  auto named = [](CoreFixture& f, const char* n) { return f.scene.FindByName(n); };
  const std::vector<Case> cases = {
      {"behaviour added to a live object", [](CoreFixture& f) { f.scene.CreateObject("a"); },
       [&](CoreFixture& f) { named(f, "a")->Add<Marker>(); }},
      {"object made with it", [](CoreFixture&) {},
       [](CoreFixture& f) { f.scene.CreateObject("a").Add<Marker>(); }},
      {"object switched on",
       [](CoreFixture& f) {
         auto& o = f.scene.CreateObject("a");
         o.Add<Marker>();
         o.SetActive(false);
       },
       [](CoreFixture& f) {
         for (auto* o : f.scene.Objects()) o->SetActive(true);
       }},
      {"parent switched on",
       [](CoreFixture& f) {
         auto& p = f.scene.CreateObject("p");
         f.scene.CreateObject("c", &p).Add<Marker>();
         p.SetActive(false);
       },
       [](CoreFixture& f) {
         for (auto* o : f.scene.Objects())
           if (o->Name() == "p") o->SetActive(true);
       }},
      {"copy of a template brought to life", [](CoreFixture&) {},
       [](CoreFixture& f) {
         eng::ObjectTemplate t;
         t.name = "T";
         t.build = [](eng::SceneObject& o) {
           o.GetScene().CreateObject("child", &o).Add<Marker>();
         };
         f.scene.Instantiate(t);
       }},
      {"build closed", [](CoreFixture& f) { f.scene.BeginBuild(); },
       [](CoreFixture& f) {
         f.scene.CreateObject("a").Add<Marker>();
         f.scene.EndBuild();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoreFixture f;
    c.prepare(f);
    EXPECT_EQ(f.scene.Find<Marker>(), nullptr);
    EXPECT_EQ(f.scene.Find<Marker>(), nullptr);  // the remembered miss
    c.change(f);
    EXPECT_NE(f.scene.Find<Marker>(), nullptr);
  }
  // A miss among active objects says nothing about inactive ones; removals keep a miss a miss.
  CoreFixture f;
  auto& off = f.scene.CreateObject("off");
  off.Add<Marker>();
  off.SetActive(false);
  EXPECT_EQ(f.scene.Find<Marker>(), nullptr);
  EXPECT_NE(f.scene.Find<Marker>(true), nullptr);
  f.scene.DestroyNow(off);
  EXPECT_EQ(f.scene.Find<Marker>(true), nullptr);
  EXPECT_EQ(f.scene.Find<Marker>(), nullptr);
  // Objects switched on after a miss are looked at, one after another, and many of them.
  auto& plain = f.scene.CreateObject("plain");
  auto& marked = f.scene.CreateObject("marked");
  marked.Add<Marker>().id = 7;
  marked.SetActive(false);
  EXPECT_EQ(f.scene.Find<Marker>(), nullptr);
  for (int i = 0; i < 300; ++i) {
    plain.SetActive(false);
    plain.SetActive(true);
    ASSERT_EQ(f.scene.Find<Marker>(), nullptr);
  }
  marked.SetActive(true);
  ASSERT_NE(f.scene.Find<Marker>(), nullptr);
  EXPECT_EQ(f.scene.Find<Marker>()->id, 7);
  marked.SetActive(false);
  EXPECT_EQ(f.scene.Find<Marker>(), nullptr);
  marked.SetActive(true);
  f.scene.DestroyNow(marked);  // listed as switched on, then gone
  EXPECT_EQ(f.scene.Find<Marker>(), nullptr);
  f.Frames(1);
  EXPECT_EQ(f.scene.Find<Marker>(), nullptr);
  // Another scene has its own answer.
  CoreFixture g;
  g.scene.CreateObject("m").Add<Marker>();
  EXPECT_NE(g.scene.Find<Marker>(), nullptr);
  EXPECT_EQ(f.scene.Find<Marker>(), nullptr);
}

TEST(Scene, HierarchyTransforms) {
  CoreFixture f;
  auto& parent = f.scene.CreateObject("p");
  parent.SetPosition(eng::Vec3{10, 0, 0});
  parent.SetRotation(90);
  auto& child = f.scene.CreateObject("c", &parent);
  child.SetLocalPosition({1, 0, 0});
  EXPECT_NEAR(child.Position().x, 10, 1e-5);
  EXPECT_NEAR(child.Position().y, 1, 1e-5);
  EXPECT_NEAR(child.Rotation(), 90, 1e-5);
  child.SetParent(nullptr);
  EXPECT_NEAR(child.Position().y, 1, 1e-5) << "keeps the world pose";
  EXPECT_NEAR(child.Up().x, -1, 1e-5) << "up turns counter-clockwise";
}

TEST(SceneRunner, LoadsRegisteredScenesAtTheEndOfTheFrame) {
  std::vector<std::string> j;
  eng::Services services;
  eng::SceneRunner runner(services);
  runner.RegisterScene("A", [&](eng::Scene& s) { s.CreateObject("a").Add<Recorder>(j, "a"); });
  runner.RegisterScene("B", [&](eng::Scene& s) { s.CreateObject("b").Add<Recorder>(j, "b"); });
  EXPECT_FALSE(runner.LoadScene("Nope"));
  ASSERT_TRUE(runner.LoadScene("A"));
  runner.Frame(0.016f, false);
  struct Loader : eng::Behaviour {
    void OnFrame() override { GetScene().Runner()->LoadScene("B"); }
  };
  runner.Current()->CreateObject("loader").Add<Loader>();
  j.clear();
  runner.Frame(0.016f, false);
  EXPECT_EQ(runner.Current()->Name(), "B");
  EXPECT_EQ(j, (std::vector<std::string>{"a.frame", "a.after", "a.disable", "a.destroy", "b.create",
                                         "b.enable"}));
}
