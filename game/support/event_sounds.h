#pragma once
// The game's effects beyond the engine's built-in ones: an effect for every event a player should
// hear (menu focus and presses, each power-up, the key, a gate opening, a checkpoint, the boss's
// phase change and weak spot, the last seconds of a deathmatch, winning and losing). Each is a
// short one-shot song for the engine's sequencer; all but the two stingers are mono, so that
// they can be placed in the arena.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/audio/sequencer.h"

namespace eng {
class Audio;
}

namespace game::sounds {

inline constexpr std::string_view kUiMove = "ui_move";
inline constexpr std::string_view kUiPress = "ui_press";
inline constexpr std::string_view kPickupHealth = "pickup_health";
inline constexpr std::string_view kPickupSpeed = "pickup_speed";
inline constexpr std::string_view kPickupBullets = "pickup_bullets";
inline constexpr std::string_view kPickupBombs = "pickup_bombs";
inline constexpr std::string_view kKey = "key";
inline constexpr std::string_view kGate = "gate";
inline constexpr std::string_view kCheckpoint = "checkpoint";
inline constexpr std::string_view kBossPhase = "boss_phase";
inline constexpr std::string_view kWeakSpot = "weak_spot";
inline constexpr std::string_view kTimeTick = "time_tick";
inline constexpr std::string_view kWin = "win";
inline constexpr std::string_view kLose = "lose";

const std::vector<std::string_view>& EffectNames();
// The recipe of an effect (an empty song for an unknown name).
eng::seq::Song Effect(std::string_view name);
// Its samples; mono for all but the stingers ("win", "lose").
std::vector<std::int16_t> Render(std::string_view name, int& channels);
// Adds every effect to the service as a clip, made on its worker thread (none when silent).
void Register(eng::Audio& audio);

}  // namespace game::sounds
