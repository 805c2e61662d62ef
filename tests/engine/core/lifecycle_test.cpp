#include <gtest/gtest.h>

#include "tests/engine/core/core_fixture.h"

using Journal = std::vector<std::string>;

TEST(Lifecycle, CallsOverAnObjectsLife) {
  Journal j;  // outlives the scene, which writes to it when it closes
  CoreFixture f;
  auto& o = f.scene.CreateObject("a");
  o.SetActive(false);
  o.Add<Recorder>(j, "a");
  EXPECT_TRUE(j.empty()) << "an inactive object's behaviour waits to be created";
  f.Frames(1);
  EXPECT_TRUE(j.empty());

  o.SetActive(true);
  EXPECT_EQ(j, (Journal{"a.create", "a.enable"}));
  j.clear();
  f.Frames(2);
  EXPECT_EQ(j, (Journal{"a.first", "a.frame", "a.after", "a.frame", "a.after"}));
  j.clear();

  o.Get<Recorder>()->SetEnabled(false);
  f.Frames(1);
  o.Get<Recorder>()->SetEnabled(true);
  f.Frames(1);
  EXPECT_EQ(j, (Journal{"a.disable", "a.enable", "a.frame", "a.after"}))
      << "started once only, no calls while disabled";
  j.clear();

  f.scene.Destroy(o);
  EXPECT_TRUE(j.empty()) << "plain destroy waits for the end of the frame";
  EXPECT_EQ(f.scene.FindByName("a"), nullptr);
  f.Frames(1);
  EXPECT_EQ(j, (Journal{"a.disable", "a.destroy"}));
}

TEST(Lifecycle, TemplateCopyComesToLifeAfterItsRecipe) {
  Journal j;  // outlives the scene, which writes to it when it closes
  CoreFixture f;
  int valueSeenAtCreate = -1;
  struct Tuned : eng::Behaviour {
    int value = 0;
    int* seen = nullptr;
    void OnCreate() override { *seen = value; }
  };
  auto& t = f.scene.Templates().Register("Bullet", [&](eng::SceneObject& o) {
    auto& b = o.Add<Tuned>();
    b.seen = &valueSeenAtCreate;
    b.value = 7;
    auto& child = f.scene.CreateObject("trail", &o);
    child.Add<Recorder>(j, "child");
    EXPECT_TRUE(j.empty());
  });
  auto& copy = f.scene.Instantiate(t, {1, 2, 0}, 90);
  EXPECT_EQ(valueSeenAtCreate, 7) << "OnCreate sees the recipe's values";
  EXPECT_EQ(j, (Journal{"child.create", "child.enable"}));
  EXPECT_EQ(copy.Name(), "Bullet");
  EXPECT_EQ(copy.TemplateName(), "Bullet");
  EXPECT_EQ(copy.Position(), eng::Vec3(1, 2, 0));
  EXPECT_FLOAT_EQ(copy.Rotation(), 90);
  EXPECT_EQ(f.scene.Instantiate("Missing"), nullptr);
}

TEST(Lifecycle, SceneBuildDefersCreationUntilItCloses) {
  Journal j;  // outlives the scene, which writes to it when it closes
  CoreFixture f;
  f.scene.BeginBuild();
  auto& a = f.scene.CreateObject("a");
  a.Add<Recorder>(j, "a");
  auto& b = f.scene.CreateObject("b", &a);
  b.Add<Recorder>(j, "b");
  EXPECT_TRUE(j.empty());
  f.scene.EndBuild();
  EXPECT_EQ(j, (Journal{"a.create", "a.enable", "b.create", "b.enable"}));
}

TEST(Lifecycle, DestroyNowRemovesAtOnceAndRefsTurnNull) {
  Journal j;  // outlives the scene, which writes to it when it closes
  CoreFixture f;
  auto& parent = f.scene.CreateObject("parent");
  auto& child = f.scene.CreateObject("child", &parent);
  child.Add<Recorder>(j, "child");
  auto parentRef = parent.GetRef();
  auto childRef = child.GetRef();
  auto* rec = child.Get<Recorder>();
  auto recRef = rec->RefTo(rec);
  f.scene.DestroyNow(parent);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef) << "children go with their parent";
  EXPECT_FALSE(recRef);
  EXPECT_EQ(j, (Journal{"child.create", "child.enable", "child.disable", "child.destroy"}));
  EXPECT_EQ(f.scene.ObjectCount(), 0u);
  f.Frames(1);  // the sweep frees the memory; nothing may touch it afterwards
  EXPECT_FALSE(childRef);
}

// A target makes its Refs' shared token only when the first one is asked for: a Ref taken late,
// from an object waiting for the sweep or already gone, must say what an early one says.
TEST(Lifecycle, RefsTakenBeforeOrAfterTheirTargetGoesAgree) {
  Journal j;  // outlives the scene, which writes to it when it closes
  CoreFixture f;
  auto& a = f.scene.CreateObject("a");
  auto& b = f.scene.CreateObject("b");
  auto* recA = &a.Add<Recorder>(j, "a");
  auto* recB = &b.Add<Recorder>(j, "b");
  auto early = a.GetRef();
  auto earlyRec = recA->RefTo(recA);
  f.scene.Destroy(a);  // at the end of the frame
  f.scene.Destroy(*recB);
  auto late = a.GetRef();
  auto lateRec = recA->RefTo(recA);
  auto lateB = recB->RefTo(recB);
  EXPECT_TRUE(early && late && earlyRec && lateRec && lateB) << "alive until the sweep";
  EXPECT_TRUE(a.IsDestroying());
  EXPECT_FALSE(a.IsDestroyed() || recA->IsDestroyed() || recB->IsDestroyed());
  f.scene.DestroyNow(b);
  EXPECT_TRUE(b.IsDestroyed() && recB->IsDestroyed());
  EXPECT_FALSE(lateB);
  EXPECT_FALSE(b.GetRef()) << "a Ref first taken from a destroyed object is null";
  EXPECT_FALSE(recB->RefTo(recB));
  f.Frames(1);
  EXPECT_FALSE(early || late || earlyRec || lateRec);
}

TEST(Lifecycle, ObjectsCreatedDuringAFrameStartOnTheNext) {
  Journal j;  // outlives the scene, which writes to it when it closes
  CoreFixture f;
  struct Spawner : eng::Behaviour {
    Journal* j;
    bool done = false;
    void OnFrame() override {
      if (done) return;
      done = true;
      GetScene().CreateObject("late").Add<Recorder>(*j, "late");
    }
  };
  f.scene.CreateObject("spawner").Add<Spawner>().j = &j;
  f.Frames(1);
  EXPECT_EQ(j, (Journal{"late.create", "late.enable"}));
  j.clear();
  f.Frames(1);
  EXPECT_EQ(j, (Journal{"late.first", "late.frame", "late.after"}));
}

TEST(Lifecycle, DeactivatingAParentDisablesChildren) {
  Journal j;  // outlives the scene, which writes to it when it closes
  CoreFixture f;
  auto& parent = f.scene.CreateObject("p");
  auto& child = f.scene.CreateObject("c", &parent);
  child.Add<Recorder>(j, "c");
  j.clear();
  parent.SetActive(false);
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(child.ActiveSelf());
  parent.SetActive(true);
  EXPECT_EQ(j, (Journal{"c.disable", "c.enable"}));
}

#ifndef NDEBUG
namespace {
TEST(LifecycleDeathTest, UsingARefWhoseTargetIsGoneStopsADebugBuild) {
  auto token = eng::MakeLifeToken();
  int target = 1;
  eng::Ref<int> ref(&target, token);
  EXPECT_EQ(*ref, 1);
  token->alive = false;
  EXPECT_DEATH(static_cast<void>(*ref), "engine invariant broken");
}
}  // namespace
#endif
