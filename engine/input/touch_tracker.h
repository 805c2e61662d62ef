#pragma once
// Turns finger down/move/up reports that arrive between frames into the per-frame touch list.
//
// Reports accumulate until Commit(), which publishes one Touch per finger in the order the
// fingers went down. A finger that went down and up between two frames is listed as Began in
// one frame and Ended in the next, so a quick tap is never lost. A finger without a move report
// since the previous frame is Stationary. Ended and Canceled fingers are listed once, then
// their ids are free again (the lowest free id is given to the next finger).
#include <cstdint>
#include <vector>

#include "engine/input/touch.h"

namespace eng {

class TouchTracker {
 public:
  // `key` identifies the finger at the source (SDL touch and finger ids, or the mouse).
  void Down(std::int64_t key, Vec2 position);
  void Move(std::int64_t key, Vec2 position);
  void Up(std::int64_t key, Vec2 position);
  void Cancel(std::int64_t key);
  // Cancels every finger (focus loss, device removed).
  void CancelAll();
  bool IsDown(std::int64_t key) const;

  // Builds the list for the new frame from the reports since the last call.
  void Commit();
  const std::vector<Touch>& Touches() const { return touches_; }

 private:
  struct Finger {
    std::int64_t key = 0;
    int id = 0;
    Vec2 position;
    Vec2 lastPublished;
    bool began = false;  // went down since the last commit, not yet published as Began
    bool moved = false;
    bool ended = false;
    bool canceled = false;
    bool retired = false;  // published as Ended/Canceled: removed at the next commit
  };
  Finger* FindLive(std::int64_t key);
  const Finger* FindLive(std::int64_t key) const;
  int FreeId() const;

  std::vector<Finger> fingers_;  // in the order they went down
  std::vector<Touch> touches_;
};

}  // namespace eng
