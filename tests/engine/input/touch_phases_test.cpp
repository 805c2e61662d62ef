// The per-frame touch list: phases over frames, ids, quick taps.
#include <gtest/gtest.h>

#include "engine/input/input.h"

namespace eng {
namespace {

// Finds a touch by the id the input service gave it, as a finger's place in the list can shift
// when another leaves. Gives null when the id is not listed; look it up again after each
// BeginFrame, which changes the list.
const Touch* FindFinger(const Input& in, int id) {
  for (const Touch& t : in.Touches())
    if (t.fingerId == id) return &t;
  return nullptr;
}

// Reports gather between frames and BeginFrame turns them into a phase per finger. Ended stays
// listed for one frame, so the finger is gone only at the BeginFrame after it.
TEST(TouchPhases, BeganMovedStationaryEndedThenGone) {
  Input in;
  in.TouchDown(7, {100, 200});
  in.BeginFrame();
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(in.Touches()[0].fingerId, 0);  // the lowest free id, not the source's number
  EXPECT_EQ(in.Touches()[0].position, Vec2(100, 200));

  in.TouchMove(7, {110, 205});
  in.BeginFrame();
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Moved);
  // (110 - 100, 205 - 200), measured from the position listed in the frame before.
  EXPECT_EQ(in.Touches()[0].deltaPosition, Vec2(10, 5));

  in.BeginFrame();  // no report: the finger rests
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(in.Touches()[0].position, Vec2(110, 205));

  in.TouchUp(7, {110, 205});
  in.BeginFrame();
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Ended);

  in.BeginFrame();
  EXPECT_EQ(in.TouchCount(), 0);
}

// The phase follows from the change in position, not from whether a move was reported.
TEST(TouchPhases, MoveToTheSamePlaceIsStationary) {
  Input in;
  in.TouchDown(1, {5, 5});
  in.BeginFrame();
  in.TouchMove(1, {5, 5});
  in.BeginFrame();
  EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Stationary);
}

// Both reports arrive before one BeginFrame, yet they are spread over two frames; otherwise a
// quick tap would lose its Began or its Ended. The lift-off position (12, 10) shows in the second
// frame.
TEST(TouchPhases, TapBetweenFramesIsBeganThenEnded) {
  Input in;
  in.TouchDown(1, {10, 10});
  in.TouchUp(1, {12, 10});
  in.BeginFrame();
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Began);
  in.BeginFrame();
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Ended);
  EXPECT_EQ(in.Touches()[0].position, Vec2(12, 10));
  in.BeginFrame();
  EXPECT_EQ(in.TouchCount(), 0);
}

// Source numbers 100 and 200 become ids 0 and 1. Id 0 still belongs to the lifted finger in the
// frame that lists it as Ended and is free once that entry is gone, so source 300 gets 0 while
// finger 1 stays down.
TEST(TouchPhases, TwoFingersKeepIdsAndOrderAndIdsAreReused) {
  Input in;
  in.TouchDown(100, {1, 1});
  in.BeginFrame();
  in.TouchDown(200, {2, 2});
  in.BeginFrame();
  ASSERT_EQ(in.TouchCount(), 2);
  EXPECT_EQ(in.Touches()[0].fingerId, 0);
  EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(in.Touches()[1].fingerId, 1);
  EXPECT_EQ(in.Touches()[1].phase, TouchPhase::Began);

  in.TouchUp(100, {1, 1});
  in.BeginFrame();
  EXPECT_EQ(FindFinger(in, 0)->phase, TouchPhase::Ended);
  EXPECT_EQ(FindFinger(in, 1)->phase, TouchPhase::Stationary);
  in.BeginFrame();
  EXPECT_EQ(FindFinger(in, 0), nullptr);

  in.TouchDown(300, {3, 3});  // id 0 is free again
  in.BeginFrame();
  ASSERT_NE(FindFinger(in, 0), nullptr);
  EXPECT_EQ(FindFinger(in, 0)->phase, TouchPhase::Began);
}

TEST(TouchPhases, CanceledIsListedOnce) {
  Input in;
  in.TouchDown(1, {1, 1});
  in.BeginFrame();
  in.TouchCancel(1);
  in.BeginFrame();
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Canceled);
  in.BeginFrame();
  EXPECT_EQ(in.TouchCount(), 0);
}

// ReleaseAll gives Canceled, not Ended, so a reader of the list can tell a touch that was broken
// off from a lifted finger.
TEST(TouchPhases, FocusLossCancelsHeldFingers) {
  Input in;
  in.TouchDown(1, {1, 1});
  in.BeginFrame();
  in.ReleaseAll();
  in.BeginFrame();
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Canceled);
}

TEST(TouchPhases, MoveOrUpOfUnknownFingerIsIgnored) {
  Input in;
  in.TouchMove(9, {1, 1});
  in.TouchUp(9, {1, 1});
  in.BeginFrame();
  EXPECT_EQ(in.TouchCount(), 0);
}

TEST(TouchPhases, MouseIsOneFingerOnlyInMobileMode) {
  Input in;
  in.MouseButtonEvent(MouseButton::Left, true, {50, 60});
  in.BeginFrame();
  EXPECT_EQ(in.TouchCount(), 0);
  EXPECT_TRUE(in.GetMouseButtonDown(MouseButton::Left));
  // Released before the mode switch, so the press below is a new one and not a button already
  // held.
  in.MouseButtonEvent(MouseButton::Left, false, {50, 60});
  in.BeginFrame();

  in.SetMobile(true);
  in.MouseButtonEvent(MouseButton::Left, true, {50, 60});
  in.BeginFrame();
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Began);
  in.MouseMove({70, 60});
  in.BeginFrame();
  EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Moved);
  in.MouseButtonEvent(MouseButton::Left, false, {70, 60});
  in.BeginFrame();
  EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Ended);
  in.MouseButtonEvent(MouseButton::Right, true, {70, 60});  // other buttons are no finger
  in.BeginFrame();
  EXPECT_EQ(in.TouchCount(), 0);
}

TEST(TouchPhases, SetTouchesReplacesOneFrame) {
  Input in;
  // Shows at once, with no BeginFrame in between; the next BeginFrame drops it, as no finger is
  // really down.
  in.SetTouches({Touch{3, {4, 5}, {}, TouchPhase::Moved}});
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.Touches()[0].fingerId, 3);
  in.BeginFrame();
  EXPECT_EQ(in.TouchCount(), 0);
}

}  // namespace
}  // namespace eng
