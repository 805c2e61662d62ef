#pragma once
// Numbers the autopilot's own files share (autopilot.cpp and the boss fight's file).
namespace game::autopilot_tuning {

inline constexpr float kSlideRoom = 0.02f;  // room past the hull a simulated dodge keeps from walls
inline constexpr float kDodgeStep = 0.02f;  // seconds between the samples of a dodge's outcome
inline constexpr int kBossCellCost = 40;    // plain cells a cell in the boss's way costs to cross

}  // namespace game::autopilot_tuning
