// Keys and gates over a real headless level: a key opens every gate of its colour at once, a
// closed gate blocks and hints, an open one neither blocks nor hints.
#include <gtest/gtest.h>

#include <set>

#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "game/actors/key.h"
#include "game/support/game_art.h"
#include "pickups_fixture.h"

namespace game::pickups_test {
namespace key_gate {

using Type = Gate::KeyType;

// Row 2 of a room, left to right: the player at x 2.5, a red key at 4.5; the wall at column 7
// has a red gate (row 2) and a blue gate (row 3); a second red gate closes column 11.
std::string GateRoom() {
  return Level({"WWWWWWWWWWWWWW", "WEEEEEEWEEEWEW", "WEEEEEErEEErEW", "WEEEEEEbEEEWEW",
                "WEEEEEEWEEEWEW", "WWWWWWWWWWWWWW"},
               {Entity("Player", 2.5f, 2.5f), Entity("Key", 4.5f, 1.5f, 0, "Red")});
}

class KeysAndGates : public ::testing::Test {
 protected:
  void SetUp() override { LoadHintTexts(); }
  void TearDown() override { Localization::Reset(); }

  static std::vector<Gate*> Gates(const ActorScene& s, Type type) {
    std::vector<Gate*> out;
    for (Gate* g : s.scene->FindAll<Gate>())
      if (g->wallType == type) out.push_back(g);
    return out;
  }
  static bool Solid(const Gate& g) {
    for (auto* box : g.Object().GetAll<eng::BoxCollider>())
      if (box->Enabled()) return true;
    return false;
  }
  // Drives the tank right along row 2 for `seconds`; its x afterwards.
  static float DriveRight(ActorScene& s, TankController& tank, float seconds) {
    ActorScene::Place(tank, {5.5f, 2.5f}, -90);
    for (int i = 0; i * ActorScene::kFrame < seconds; ++i) {
      tank.body->SetVelocity({4, 0});
      s.Frame();
    }
    return tank.Object().Position().x;
  }
};

TEST_F(KeysAndGates, OneKeyOpensBothGatesOfItsColourAtOnceAndNoOther) {
  ActorScene s(GateRoom());
  InterfaceProbe probe(*s.ui);
  ASSERT_EQ(Gates(s, Type::Red).size(), 2u);
  ASSERT_EQ(Gates(s, Type::Blue).size(), 1u);
  const eng::Color red = Gates(s, Type::Red)[0]->color;
  ActorScene::Place(*s.Player(), {4.5f, 1.5f});
  s.Frame(3);
  EXPECT_TRUE(s.scene->FindAll<Key>().empty());
  for (Gate* g : Gates(s, Type::Red)) {
    EXPECT_TRUE(g->isOpened);
    EXPECT_FALSE(Solid(*g));
    EXPECT_FLOAT_EQ(g->color.r, red.r * 0.5f);
    EXPECT_FLOAT_EQ(g->color.a, 1);
  }
  Gate& blue = *Gates(s, Type::Blue)[0];
  EXPECT_FALSE(blue.isOpened);
  EXPECT_TRUE(Solid(blue));
  EXPECT_TRUE(probe.Holds(Type::Red));
  EXPECT_FALSE(probe.Holds(Type::Blue));
}

TEST_F(KeysAndGates, AClosedGateBlocksAndHintsAndOnceOpenItDoesNeither) {
  ActorScene s(GateRoom());
  InterfaceProbe probe(*s.ui);
  TankController& tank = *s.Player();
  EXPECT_LT(DriveRight(s, tank, 1.5f), 7.0f) << "the red gate stops the tank";
  EXPECT_EQ(probe.hint.text, "red hint");
  EXPECT_TRUE(Gates(s, Type::Red)[0]->color.r > 0.99f);

  probe.hint.text.clear();
  ActorScene::Place(tank, {4.5f, 1.5f});  // the key
  s.Frame(3);
  EXPECT_GT(DriveRight(s, tank, 1.5f), 8.0f) << "through the open gate";
  EXPECT_EQ(probe.hint.text, "");
}

TEST_F(KeysAndGates, TouchingAGateOfAnotherColourOnlyHints) {
  ActorScene s(GateRoom());
  InterfaceProbe probe(*s.ui);
  TankController& tank = *s.Player();
  s.scene->Destroy(s.scene->Find<Key>()->Object());
  ActorScene::Place(tank, {5.5f, 3.5f}, -90);
  for (int i = 0; i < 90; ++i) {
    tank.body->SetVelocity({4, 0});
    s.Frame();
  }
  EXPECT_LT(tank.Object().Position().x, 7.0f);
  EXPECT_EQ(probe.hint.text, "blue hint");
  EXPECT_FALSE(Gates(s, Type::Blue)[0]->isOpened);
}

TEST_F(KeysAndGates, HintsComeFromTheTextsAndAGateOfNoColourOpensForNoKey) {
  struct Case {
    Type type;
    const char* hint;
  };
  const Case cases[] = {{Type::Red, "red hint"},
                        {Type::Green, "green hint"},
                        {Type::Blue, "blue hint"},
                        {Type::Yellow, "yellow hint"},
                        {Type::None, "Hello, You've found a bug!"},
                        {static_cast<Type>(17), "Hello, You've found a bug!"}};
  ActorScene s(GateRoom());
  Gate& gate = *s.scene->FindAll<Gate>()[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    EXPECT_EQ(Gate::HintText(c.type), c.hint);
  }
  gate.SetGateType(Type::None);
  EXPECT_EQ(gate.color, eng::Color::White());
  for (Type key : {Type::Red, Type::Green, Type::Blue, Type::Yellow}) gate.Open(key);
  EXPECT_FALSE(gate.isOpened);
  EXPECT_TRUE(Solid(gate));
}

// Colours alone fail players who see them differently: each colour has its own symbol on its
// keys and gates, square even on a gate squeezed into a passage.
TEST_F(KeysAndGates, EachColourCarriesItsOwnSymbolOnKeysAndGates) {
  ActorScene s(Level({"WWWWWWWWWWWW", "WEEEEEEEEEEW", "WErEgEbEyEEW", "WWWWWWWWWWWW"},
                     {Entity("Player", 10.5f, 1.5f), Entity("Key", 1.5f, 1.5f, 0, "Red"),
                      Entity("Key", 3.5f, 1.5f, 0, "Green"), Entity("Key", 5.5f, 1.5f, 0, "Blue"),
                      Entity("Key", 7.5f, 1.5f, 0, "Yellow")}));
  s.Frame(2);
  const auto markOf = [](const eng::SceneObject& o) {
    for (auto* sprite : o.GetAll<eng::SpriteRenderer>())
      if (Picture::IsMark(sprite->shape)) return sprite;
    return static_cast<eng::SpriteRenderer*>(nullptr);
  };
  std::set<eng::SpriteShape> gateMarks, keyMarks;
  for (Gate* g : s.scene->FindAll<Gate>()) {
    const eng::SpriteRenderer* mark = markOf(g->Object());
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->shape, KeyMark(g->wallType));
    const eng::Vec2 world = mark->WorldSize();
    EXPECT_NEAR(world.x, world.y, 1e-4f) << "the symbol keeps its proportions";
    gateMarks.insert(mark->shape);
  }
  for (Key* k : s.scene->FindAll<Key>()) {
    const eng::SpriteRenderer* mark = markOf(k->Object());
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->shape, KeyMark(k->keyType));
    keyMarks.insert(mark->shape);
  }
  EXPECT_EQ(gateMarks.size(), 4u);
  EXPECT_EQ(keyMarks, gateMarks);
}

}  // namespace key_gate
}  // namespace game::pickups_test
