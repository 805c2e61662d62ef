#pragma once
// The prepared pieces a plan is stamped from: level documents of 8 x 8 tiles under
// "Levels/Sections/". Corridor piece m opens its section towards the neighbours whose bits are
// set in m (bit = Direction) and is walled everywhere else; the overlays lay their entities
// (spawn points) on top of it, and the gate pieces close the opening a locked branch begins at.
#include <cstdint>
#include <optional>
#include <string>

#include "game/generation/section_type.h"

namespace game {

// Tiles per section side.
inline constexpr std::int32_t kSectionSize = 8;

// "Sections/hall_{m}" for a neighbour mask 0 .. 15.
std::string CorridorPiece(std::uint8_t mask);

// The overlay of a section type, and where it goes from the section's origin (in tiles).
// Enemy posts need the enemy count drawn for the section ("one", "two", "three").
struct OverlayPiece {
  std::string name;
  Vector2Int at;
};
std::optional<OverlayPiece> OverlayFor(SectionType type, const std::string& enemyCount = "one");

}  // namespace game
