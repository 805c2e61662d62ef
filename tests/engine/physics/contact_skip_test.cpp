// Contact delivery skips behaviours whose contact call is the empty default: two copies of one
// scene, one calling every behaviour of an object for each contact, see balls bounce in a walled
// box and through trigger zones, their behaviours kicking balls, switching siblings off and on
// and adding new ones from inside the calls, and hear the same calls in the same order and end
// with every ball at the same place, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace contact_skip_test {

struct Bounce;

// What a behaviour hears: 1 solid begins, 2 trigger begins, 4 stays, 8 ends; 0 none (all four
// calls keep the empty defaults).
template <int Hears>
class Hearer;

struct Bounce : PhysicsFixture {
  explicit Bounce(bool every) { scene.visitEveryObject = every; }
  std::vector<std::string> journal;
  std::vector<eng::SceneObject*> balls;
  std::uint32_t seed = 77;

  std::uint32_t Next(std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  }
  void AddHearer(eng::SceneObject& o);
  // A heard call: written down, then now and then it acts on the scene.
  void Heard(eng::Behaviour& b, const char* call, const eng::Contact& c) {
    journal.push_back(b.Object().Name() + "#" + std::to_string(Index(b)) + " " + call + " " +
                      c.other->Name());
    eng::SceneObject& own = b.Object();
    switch (Next(8)) {
      case 0:
        if (auto* body = own.Get<eng::Body>())
          body->SetVelocity({static_cast<float>(Next(9)) - 4, static_cast<float>(Next(9)) - 4});
        break;
      case 1: {  // a sibling switched off or on, perhaps one after this in the same delivery
        auto& list = own.Behaviours();
        eng::Behaviour& s = *list[Next(static_cast<std::uint32_t>(list.size()))];
        if (&s != own.Get<eng::Body>() && &s != own.Get<eng::CircleCollider>())
          s.SetEnabled(!s.Enabled());
        break;
      }
      case 2:
        if (own.Behaviours().size() < 12) AddHearer(own);
        break;
      default:
        break;
    }
  }
  static std::size_t Index(const eng::Behaviour& b) {
    auto& list = b.Object().Behaviours();
    std::size_t j = 0;
    while (j < list.size() && list[j].get() != &b) ++j;
    return j;
  }
};

template <int Hears>
class Hearer : public eng::Behaviour {
 public:
  explicit Hearer(Bounce& f) : f_(f) {}
  void OnContactBegin(const eng::Contact& c) override {
    if (Hears & 1) f_.Heard(*this, "begin", c);
  }
  void OnTriggerBegin(const eng::Contact& c) override {
    if (Hears & 2) f_.Heard(*this, "enter", c);
  }
  void OnTriggerStay(const eng::Contact& c) override {
    if (Hears & 4) f_.Heard(*this, "stay", c);
  }
  void OnTriggerEnd(const eng::Contact& c) override {
    if (Hears & 8) f_.Heard(*this, "leave", c);
  }

 private:
  Bounce& f_;
};
// Keeps the empty defaults: the skipping copy stops calling it.
template <>
class Hearer<0> : public eng::Behaviour {
 public:
  explicit Hearer(Bounce&) {}
};
template <>
class Hearer<1> : public eng::Behaviour {
 public:
  explicit Hearer(Bounce& f) : f_(f) {}
  void OnContactBegin(const eng::Contact& c) override { f_.Heard(*this, "begin", c); }

 private:
  Bounce& f_;
};

void Bounce::AddHearer(eng::SceneObject& o) {
  switch (Next(6)) {
    case 0:
    case 1:
      o.Add<Hearer<0>>(*this);
      break;
    case 2:
      o.Add<Hearer<1>>(*this);
      break;
    case 3:
      o.Add<Hearer<2 | 8>>(*this);
      break;
    case 4:
      o.Add<Hearer<4>>(*this);
      break;
    default:
      o.Add<Hearer<15>>(*this);
      break;
  }
}

struct Outcome {
  std::vector<std::string> journal;
  std::vector<std::uint32_t> places;
  std::size_t silentSkipped = 0;  // behaviours known to keep every empty default
};

Outcome Play(bool every) {
  Bounce f(every);
  f.Wall("north", {0, 5.5f}, {12, 1});
  f.Wall("south", {0, -5.5f}, {12, 1});
  f.Wall("east", {5.5f, 0}, {1, 12});
  f.Wall("west", {-5.5f, 0}, {1, 12});
  for (int z = 0; z < 3; ++z) {
    eng::SceneObject& zone = f.TriggerBox(("zone" + std::to_string(z)).c_str(),
                                          {-3.0f + 3.0f * static_cast<float>(z), 0}, {1.5f, 6});
    for (int k = 0; k < 3; ++k) f.AddHearer(zone);
  }
  for (int i = 0; i < 14; ++i) {
    const eng::Vec2 at{-4.0f + 0.6f * static_cast<float>(i), (i % 2 ? 2.0f : -2.0f)};
    const eng::Vec2 v{static_cast<float>(f.Next(9)) - 4, static_cast<float>(f.Next(9)) - 4};
    eng::SceneObject& ball = f.Ball(("ball" + std::to_string(i)).c_str(), at, 0.25f, v);
    for (int k = 0; k < 4; ++k) f.AddHearer(ball);
    f.balls.push_back(&ball);
  }
  f.Frames(600);
  Outcome out;
  out.journal = std::move(f.journal);
  for (eng::SceneObject* b : f.balls) {
    for (const float v : {b->Position().x, b->Position().y}) {
      std::uint32_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      out.places.push_back(bits);
    }
    for (auto& h : b->Behaviours())
      if (h->SkipsContactCalls(eng::Behaviour::kNoContactBegin | eng::Behaviour::kNoTriggerBegin |
                               eng::Behaviour::kNoTriggerStay | eng::Behaviour::kNoTriggerEnd))
        ++out.silentSkipped;
  }
  return out;
}

TEST(ContactSkip, SkippingEmptyContactCallsChangesNoCallNorItsOrderNorTheOutcome) {
  const Outcome skipping = Play(false);
  const Outcome every = Play(true);
  // The scene was busy: many calls of every kind.
  ASSERT_GT(skipping.journal.size(), 500u);
  for (const char* kind : {" begin ", " enter ", " stay ", " leave "})
    EXPECT_TRUE(std::any_of(skipping.journal.begin(), skipping.journal.end(),
                            [&](const std::string& s) { return s.find(kind) != s.npos; }))
        << kind;
  ASSERT_EQ(skipping.journal.size(), every.journal.size());
  for (std::size_t i = 0; i < skipping.journal.size(); ++i)
    ASSERT_EQ(skipping.journal[i], every.journal[i]) << "call " << i;
  EXPECT_TRUE(skipping.places == every.places);
  // The silent behaviours ran each empty default and are skipped from then on.
  EXPECT_GT(skipping.silentSkipped, 0u);
}

}  // namespace contact_skip_test
