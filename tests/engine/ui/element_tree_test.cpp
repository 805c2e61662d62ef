// The element tree: copies of templates, moving, finding, destroying; links to scene objects.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/services.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element_link.h"
#include "engine/ui/text.h"

namespace eng::ui {
namespace {

// Exercises the element tree of one canvas: cloning, reparenting, reordering, searching and
// destroying. Destruction has two stages, as references and searches lose an element at once while
// the parent's child list is checked only after Sweep. The last test leaves the fixture and runs
// the canvas as a system of a scene, where a scene object drives a linked label.
class ElementTree : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so the services exist before the
  // canvas and outlive it.
  Services services;
  Canvas canvas{services, nullptr};
};

TEST_F(ElementTree, CloneCopiesSettingsChildrenAndHandlers) {
  auto& item = canvas.Root().Add<Button>("lobbyItem");
  item.rect.sizeDelta = {300, 60};
  item.Add<Text>("lobbyName", "Room");
  int clicks = 0;
  item.OnClick.Subscribe([&] { ++clicks; });
  item.SetActive(false);

  auto& list = canvas.Root().Add<Element>("lobbyList");
  auto& copy = list.AddClone(item);
  EXPECT_EQ(copy.Parent(), &list);
  EXPECT_EQ(copy.Name(), "lobbyItem");
  EXPECT_FALSE(copy.ActiveSelf());
  EXPECT_EQ(copy.rect.sizeDelta, Vec2(300, 60));
  Text* name = copy.Find<Text>("lobbyName");
  ASSERT_NE(name, nullptr);
  // The child must be a copy of its own; with a shared one, the change of text below would show up
  // in the template.
  EXPECT_NE(name, item.Find<Text>("lobbyName"));
  name->text = "Other";
  EXPECT_EQ(item.Find<Text>("lobbyName")->text, "Room");
  copy.SetActive(true);
  copy.Click();
  // The copied handler still captures the same counter by reference, so a click on the copy counts
  // here.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(copy.GetCanvas(), &canvas);
}

TEST_F(ElementTree, SetParentMovesAndRefusesCycles) {
  auto& a = canvas.Root().Add<Element>("a");
  auto& b = canvas.Root().Add<Element>("b");
  auto& c = a.Add<Element>("c");
  c.SetParent(b);
  EXPECT_EQ(c.Parent(), &b);
  EXPECT_EQ(a.ChildCount(), 0u);
  LogCapture log;
  // c is already inside b, so this move would close a loop; it is refused with one logged error
  // and b stays under the root.
  b.SetParent(c);
  EXPECT_EQ(b.Parent(), &canvas.Root());
  EXPECT_EQ(log.ErrorCount(), 1);
}

TEST_F(ElementTree, SiblingOrder) {
  auto& a = canvas.Root().Add<Element>("a");
  canvas.Root().Add<Element>("b");
  a.SetAsLastSibling();
  EXPECT_EQ(canvas.Root().Child(1), &a);
  a.SetAsFirstSibling();
  EXPECT_EQ(canvas.Root().Child(0), &a);
}

TEST_F(ElementTree, DestroyTurnsRefsNullAndFreesAtTheSweep) {
  auto& panel = canvas.Root().Add<Element>("panel");
  auto& inner = panel.Add<Text>("inner");
  Ref<Element> p = panel.GetRef(), i = inner.GetRef();
  panel.Destroy();
  EXPECT_FALSE(p);
  EXPECT_FALSE(i);
  // The name is gone from searches before any sweep, so a destroyed element cannot be picked up
  // again in between.
  EXPECT_EQ(canvas.Find("panel"), nullptr);
  canvas.Sweep();
  EXPECT_EQ(canvas.Root().ChildCount(), 0u);
}

TEST_F(ElementTree, FindAllActiveOrAll) {
  auto& menu = canvas.Root().Add<Element>("menu");
  menu.Add<Text>("t1");
  auto& hidden = canvas.Root().Add<Element>("hidden");
  hidden.SetActive(false);
  hidden.Add<Text>("t2");
  // t2 is active itself but sits under a hidden parent, so the default search leaves it out.
  EXPECT_EQ(canvas.FindAll<Text>().size(), 1u);
  EXPECT_EQ(canvas.FindAll<Text>(true).size(), 2u);
  // Find by name does reach hidden elements, but gives null when the name matches and the type
  // does not.
  EXPECT_NE(canvas.Find<Text>("t2"), nullptr);
  EXPECT_EQ(canvas.Find<Button>("t2"), nullptr);
}

TEST(ElementLinkTest, FollowsTheObjectsActivityAndLife) {
  Time time;
  Services services;
  Scene scene("test", time, services);
  auto& canvas = scene.AddSystem<Canvas>(scene);
  auto& label = canvas.Root().Add<Text>("floating", "100");
  SceneObject& o = scene.CreateObject("fadeText");
  o.Add<ElementLink>(&label);
  EXPECT_TRUE(label.ActiveSelf());
  o.SetActive(false);
  EXPECT_FALSE(label.ActiveSelf());
  o.SetActive(true);
  EXPECT_TRUE(label.ActiveSelf());
  Ref<Element> ref = label.GetRef();
  // Destroying the object takes the linked label with it, though the label belongs to the canvas
  // and not to the object.
  scene.DestroyNow(o);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace eng::ui
