#pragma once
// One finger on the screen as the input service lists it for a frame.
#include "engine/math/vec.h"

namespace eng {

// Began: first frame of the finger. Moved / Stationary: it moved this frame or it did not.
// Ended: it lifted (listed once, then gone). Canceled: the system took it away (listed once).
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;    // small number, stable while the finger stays down; reused after
  Vec2 position;       // screen pixels, origin bottom-left, y up
  Vec2 deltaPosition;  // movement since the previous frame, pixels
  TouchPhase phase = TouchPhase::Began;
};

const char* ToString(TouchPhase phase);

}  // namespace eng
