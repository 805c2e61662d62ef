#pragma once
// How the last story level run ended, kept for the process exit status (scripts test it).
// Set when the interface shows the level-complete, game-end or retry menu; cleared when a level
// is loaded.
namespace game {

class GameOutcome {
 public:
  enum Value { None, Won, Lost };
  static void Set(Value v) { value_ = v; }
  static Value Get() { return value_; }

 private:
  static inline Value value_ = None;
};

}  // namespace game
