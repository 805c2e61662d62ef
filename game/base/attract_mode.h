#pragma once
// Attract mode: the game plays story levels by itself (the autopilot drives) when the main menu
// has been left alone, or when started with `--autopilot` and no level, until someone presses
// something. Nothing of such a run is kept: progress is not saved while it is on, and what the
// runs changed in memory (coins, scores, the current level) is put back when it ends.
namespace game {

class AttractMode {
 public:
  static bool Active() { return active_; }
  // Remembers the player's current level and turns the mode on.
  static void Start();
  // Turns it off and reads the player's progress back from the store.
  static void Stop();
  // The story level to play next: one after another through the campaign, round again.
  static int NextLevel();
  // The next NextLevel (for tests).
  static void PlayFrom(int level) { next_ = level; }

 private:
  static inline bool active_ = false;
  static inline int playerLevel_ = 1;
  static inline int playerLoseCounter_ = 0;
  static inline int next_ = 1;
};

}  // namespace game
