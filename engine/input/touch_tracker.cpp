/*
 * Keeps a list of fingers whose flags record what happened since the last Commit, and turns each
 * into one Touch per frame. Down appends a finger, while Move, Up and Cancel only mark a live one
 * and ignore unknown keys. Commit picks the phase from the flags, and a finger shown as Ended or
 * Canceled is retired and erased one Commit later.
 */
#include "engine/input/touch_tracker.h"

#include <algorithm>

namespace eng {

const char* ToString(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      return "Began";
    case TouchPhase::Moved:
      return "Moved";
    case TouchPhase::Stationary:
      return "Stationary";
    case TouchPhase::Ended:
      return "Ended";
    case TouchPhase::Canceled:
      return "Canceled";
  }
  return "?";
}

// A key can match several entries, such as an ended finger awaiting publication and its successor;
// at most one is live. The pointer is good only until fingers_ grows or shrinks.
TouchTracker::Finger* TouchTracker::FindLive(std::int64_t key) {
  for (auto& f : fingers_)
    if (f.key == key && !f.ended && !f.canceled && !f.retired) return &f;
  return nullptr;
}

const TouchTracker::Finger* TouchTracker::FindLive(std::int64_t key) const {
  for (const auto& f : fingers_)
    if (f.key == key && !f.ended && !f.canceled && !f.retired) return &f;
  return nullptr;
}

bool TouchTracker::IsDown(std::int64_t key) const {
  return FindLive(key) != nullptr;
}

int TouchTracker::FreeId() const {
  for (int id = 0;; ++id) {
    bool used =
        std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; });
    if (!used) return id;
  }
}

void TouchTracker::Down(std::int64_t key, Vec2 position) {
  // A second down for a finger we still hold means we missed its up: end the old one first.
  if (Finger* old = FindLive(key)) old->ended = true;
  Finger f;
  f.key = key;
  // Chosen before the push, with ended and retired fingers still holding their ids: if the old
  // finger has 0, its replacement gets 1.
  f.id = FreeId();
  f.position = position;
  f.lastPublished = position;
  f.began = true;
  fingers_.push_back(f);
}

void TouchTracker::Move(std::int64_t key, Vec2 position) {
  Finger* f = FindLive(key);
  if (!f) return;  // a move without a down (the finger began before we listened)
  if (f->position == position) return;
  f->position = position;
  f->moved = true;
}

void TouchTracker::Up(std::int64_t key, Vec2 position) {
  Finger* f = FindLive(key);
  if (!f) return;
  // A lift at a new place is listed as Ended, with the last movement in deltaPosition.
  if (!(f->position == position)) f->moved = true;
  f->position = position;
  f->ended = true;
}

void TouchTracker::Cancel(std::int64_t key) {
  if (Finger* f = FindLive(key)) f->canceled = true;
}

void TouchTracker::CancelAll() {
  for (auto& f : fingers_)
    if (!f.ended && !f.canceled && !f.retired) f.canceled = true;
}

void TouchTracker::Commit() {
  std::erase_if(fingers_, [](const Finger& f) { return f.retired; });
  touches_.clear();
  for (auto& f : fingers_) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    t.deltaPosition = f.position - f.lastPublished;
    // The order of the tests matters: a tap inside one frame has began and ended both set, so it
    // shows Began now, Ended at the next Commit, and is erased at the one after.
    if (f.began) {
      // Began is always shown for one frame; an up that came with it waits for the next.
      t.phase = TouchPhase::Began;
      t.deltaPosition = {};
      f.began = false;
    } else if (f.canceled) {
      t.phase = TouchPhase::Canceled;
      f.retired = true;
    } else if (f.ended) {
      t.phase = TouchPhase::Ended;
      f.retired = true;
    } else if (f.moved) {
      t.phase = TouchPhase::Moved;
    } else {
      t.phase = TouchPhase::Stationary;
    }
    f.moved = false;
    // Deltas span whole frames: published at x 100, then moved to 104 and 110, a finger reports
    // 10.
    f.lastPublished = f.position;
    touches_.push_back(t);
  }
}

}  // namespace eng
