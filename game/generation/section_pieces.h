#pragma once
// The prepared pieces a plan is stamped from: level documents of 8 x 8 tiles under
// "Levels/Sections/". Corridor piece m opens its section towards the neighbours whose bits are
// set in m (bit = Direction) and is walled everywhere else; the overlays lay their entities
// (spawn points) on top of it, and the gate pieces close the opening a locked branch begins at.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// The kinds of hazard a piece may hold, as bits. A spike wall is a spike tile against a wall.
enum HazardKind : std::uint8_t {
  kLava = 1,
  kSpikes = 2,
  kSpikeWalls = 4,
  kBarrels = 8,
  kRicochetWalls = 16,
};

// A hazard layout: "Sections/Hazards/<name>_<mask>" exists for every corridor mask from 1 to 14
// (laid from tile (1, 1) over the inside of a plain corridor section) and holds exactly `kinds`.
struct HazardLayout {
  const char* name;
  std::uint8_t kinds;
};
const std::vector<HazardLayout>& HazardLayouts();
// Whether a section of this corridor mask can take a hazard piece.
constexpr bool TakesHazards(std::uint8_t mask) {
  return mask > 0 && mask < 15;
}
std::string HazardPiece(const HazardLayout& layout, std::uint8_t mask);
// Where hazard pieces go from the section's origin.
inline constexpr Vector2Int kHazardAt{1, 1};

}  // namespace game
