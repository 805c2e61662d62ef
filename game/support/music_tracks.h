#pragma once
// The game's music: four looping songs written for it, as notes and instruments for the
// engine's sequencer. "menu" (the main menu), "level" (story and co-operative levels), "boss"
// (from the boss's introduction until it falls) and "match" (the deathmatch lobby and games).
#include <string_view>
#include <vector>

#include "engine/audio/sequencer.h"

namespace eng {
class Audio;
}

namespace game::music {

inline constexpr std::string_view kMenu = "menu";
inline constexpr std::string_view kLevel = "level";
inline constexpr std::string_view kBoss = "boss";
inline constexpr std::string_view kMatch = "match";

const std::vector<std::string_view>& TrackNames();
// The song of a track name (an empty song for an unknown name).
eng::seq::Song Track(std::string_view name);
// Registers every track with the service; each renders when first asked for.
void Register(eng::Audio& audio);

}  // namespace game::music
