// The frame's passes skip objects with no behaviour for the pass, and behaviours whose call is
// the empty default: two copies of one scene, one visiting every active object and behaviour,
// meet the same random changes (objects made, switched off and on, destroyed; behaviours added,
// switched off, destroyed; after-frame calls put to sleep and woken; frame calls put to sleep
// until a time, which the visiting copy's behaviours wait out by asking the time every frame),
// some made from inside the passes, and hear the same calls in the same order, frame after frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core_fixture.h"

namespace frame_passes_test {

struct Passes;

// Kind bits: 1 has a frame call, 2 an after-frame call; the others keep the empty defaults.
// 4: the after-frame call now and then sleeps (leaves the pass, doing nothing while asleep)
// until a random change wakes it; 8: the frame call the same; 16: the frame call now and then
// dozes until a time a few frames on (or until a random change wakes it): the skipping copy
// leaves the frame pass until then, the visiting one asks the time at each call.
class Hooked : public eng::Behaviour {
 public:
  Hooked(Passes& p, std::string name, int kind) : p_(p), name_(std::move(name)), kind_(kind) {}
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnAfterFrame() override;
  bool Asleep() const { return AsleepAfterFrame() || AsleepFrame() || Dozing(); }
  void Wake() {
    WakeAfterFrame();
    WakeFrame();
    until_ = -1;
  }

 private:
  bool Dozing() const { return until_ > GetScene().GetTime().unscaledTime; }
  Passes& p_;
  std::string name_;
  int kind_;
  double until_ = -1;
};

struct Passes : CoreFixture {
  explicit Passes(bool every) { scene.visitEveryObject = every; }
  std::vector<std::string> journal;
  std::vector<eng::SceneObject*> objects;
  std::uint32_t seed = 2024;
  int made = 0;

  std::uint32_t Next(std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  }
  void AddTo(eng::SceneObject& o) {
    o.Add<Hooked>(*this, "b" + std::to_string(made++), static_cast<int>(Next(32)));
  }
  eng::SceneObject* Pick() {
    if (objects.empty()) return nullptr;
    return objects[Next(static_cast<std::uint32_t>(objects.size()))];
  }
  // One random change.
  void Act() {
    eng::SceneObject* o = Pick();
    switch (Next(7)) {
      case 0:
      case 1: {
        eng::SceneObject& n = scene.CreateObject("o" + std::to_string(made));
        for (std::uint32_t k = Next(4); k > 0; --k) AddTo(n);
        objects.push_back(&n);
        break;
      }
      case 2:
        // Now and then many: the passes step over the first 64 of an object's behaviours by
        // mask and visit the rest one by one.
        if (o)
          for (std::uint32_t k = Next(60) == 0 ? 70 : 1; k > 0; --k) AddTo(*o);
        break;
      case 3:
        if (o) o->SetActive(!o->ActiveSelf());
        break;
      case 4:
        if (o && !o->Behaviours().empty()) {
          auto& parts = o->Behaviours();
          eng::Behaviour& b = *parts[Next(static_cast<std::uint32_t>(parts.size()))];
          if (Next(2))
            b.SetEnabled(!b.Enabled());
          else
            scene.Destroy(b);
        }
        break;
      case 5:
        if (o)
          for (auto& b : o->Behaviours())
            if (auto* h = dynamic_cast<Hooked*>(b.get()); h && h->Asleep()) {
              journal.push_back("wake");
              h->Wake();
            }
        break;
      default:
        if (o && objects.size() > 40) {
          scene.Destroy(*o);
          std::erase(objects, o);
        }
        break;
    }
  }
};

void Hooked::OnFirstFrame() {
  p_.journal.push_back(name_ + ".first");
}
void Hooked::OnFrame() {
  if (!(kind_ & 1)) return Behaviour::OnFrame();
  if (AsleepFrame() || Dozing()) return;  // only a visit of every behaviour calls it now
  p_.journal.push_back(name_ + ".frame");
  if (p_.Next(40) == 0) p_.Act();
  if ((kind_ & 8) && p_.Next(3) == 0) {
    p_.journal.push_back(name_ + ".naps");
    SleepFrame();
  } else if ((kind_ & 16) && p_.Next(3) == 0) {
    // The time of a frame to come, as the scene will count it, or a little before or after.
    double until = GetScene().GetTime().unscaledTime;
    for (std::uint32_t k = p_.Next(20); k > 0; --k) until += 1.0f / 60.0f;
    until += (static_cast<double>(p_.Next(3)) - 1) * 1e-9;
    p_.journal.push_back(name_ + ".dozes");
    until_ = until;
    if (!GetScene().visitEveryObject) SleepFrameUntil(until);
  }
}
void Hooked::OnAfterFrame() {
  if (!(kind_ & 2)) return Behaviour::OnAfterFrame();
  if (AsleepAfterFrame()) return;  // only a visit of every behaviour calls it now
  p_.journal.push_back(name_ + ".after");
  if (p_.Next(40) == 0) p_.Act();
  if ((kind_ & 4) && p_.Next(3) == 0) {
    p_.journal.push_back(name_ + ".sleeps");
    SleepAfterFrame();
  }
}

TEST(FramePasses, SkippingObjectsWithNothingToDoCallsWhatAVisitOfEveryObjectCalls) {
  Passes skipping(false), visiting(true);
  for (int frame = 0; frame < 200; ++frame) {
    for (Passes* p : {&skipping, &visiting}) {
      for (int i = 0; i < 3; ++i) p->Act();
      p->journal.push_back("frame " + std::to_string(frame));
      p->Frames(1);
    }
    ASSERT_EQ(skipping.journal, visiting.journal) << "frame " << frame;
    ASSERT_EQ(skipping.made, visiting.made);
  }
  // The scene was busy: many objects, calls of every kind, sleeps and wakes.
  EXPECT_GT(skipping.objects.size(), 30u);
  EXPECT_GT(skipping.journal.size(), 5000u);
  EXPECT_GT(std::count(skipping.journal.begin(), skipping.journal.end(), "wake"), 30);
  EXPECT_GT(std::count_if(skipping.journal.begin(), skipping.journal.end(),
                          [](const std::string& e) { return e.ends_with(".naps"); }),
            100);
  EXPECT_GT(std::count_if(skipping.journal.begin(), skipping.journal.end(),
                          [](const std::string& e) { return e.ends_with(".dozes"); }),
            100);
}

}  // namespace frame_passes_test
