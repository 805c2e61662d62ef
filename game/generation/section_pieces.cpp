/*
 * Turns section types, neighbour masks and hazard layouts into piece names, with a tile offset for
 * overlays. OverlayFor splits a typed value into group and direction: the group picks the piece,
 * the direction its suffix or edge. Nothing here checks that a piece exists.
 */
#include "game/generation/section_pieces.h"

#include <array>

namespace game {

namespace {

// Indexed by the numeric value of Direction, so the order must stay Up, Right, Down, Left.
const std::array<const char*, 4> kLook = {"_look_up", "_look_right", "_look_down", "_look_left"};

// Gates close the edge of the branch's first section that faces its parent: the bottom edge for
// a hall running up, the left edge for one running right, and so on. Openings are tiles 1 .. 6.
OverlayPiece GatePiece(const char* colour, Direction d) {
  const bool upDown = d == Direction::Up || d == Direction::Down;
  const std::string name =
      std::string("Sections/") + colour + (upDown ? "_gate_updown" : "_gate_leftright");
  switch (d) {
    case Direction::Up:
      return {name, {1, 0}};
    case Direction::Right:
      return {name, {0, 1}};
    case Direction::Down:
      // A hall running down meets its parent at its top edge, hence row 7, starting at tile 1 past
      // the corner.
      return {name, {1, kSectionSize - 1}};
    case Direction::Left:
      return {name, {kSectionSize - 1, 1}};
  }
  return {name, {0, 0}};
}

OverlayPiece Look(const std::string& base, Direction d) {
  return {base + kLook[static_cast<std::size_t>(d)], {0, 0}};
}

}  // namespace

SectionType GroupOf(SectionType t) {
  const auto v = static_cast<std::int32_t>(t);
  const auto first = static_cast<std::int32_t>(SectionType::SpawnLookUp);
  if (v < first) return t;
  // Integer division drops the direction: GreenGateLeft is 22, (22 - 3) / 4 * 4 is 16, and 3 + 16
  // is 19, GreenGateUp. DirectionOf then gets 22 - 19 = 3, Left.
  return static_cast<SectionType>(first + (v - first) / 4 * 4);
}

Direction DirectionOf(SectionType t) {
  return static_cast<Direction>(static_cast<std::int32_t>(t) -
                                static_cast<std::int32_t>(GroupOf(t)));
}

std::string CorridorPiece(std::uint8_t mask) {
  // The mask prints as a decimal number: open to Right and Left it is 2 + 8, giving hall_10.
  return "Sections/hall_" + std::to_string(mask);
}

// Built once and kept, so pointers into it stay valid. GetRandomHazardPiece draws an index over
// the fitting entries in this order, so reordering them changes what a seed gives.
const std::vector<HazardLayout>& HazardLayouts() {
  // Written by tools/levels/build_sections.py, which holds the drawings.
  static const std::vector<HazardLayout> layouts = {
      {"barrel_corners", kBarrels},
      {"ricochet_banks", kRicochetWalls},
      {"ricochet_posts", kRicochetWalls | kBarrels},
      {"spike_walls", kSpikeWalls},
      {"spike_posts", kSpikes},
      {"spike_gauntlet", kSpikeWalls | kSpikes},
      {"lava_pool", kLava},
      {"lava_barrels", kLava | kBarrels},
      {"lava_spikes", kLava | kSpikeWalls},
  };
  return layouts;
}

std::string HazardPiece(const HazardLayout& layout, std::uint8_t mask) {
  return std::string("Sections/Hazards/") + layout.name + "_" + std::to_string(mask);
}

std::optional<OverlayPiece> OverlayFor(SectionType type, const std::string& enemyCount) {
  const Direction d = DirectionOf(type);
  switch (GroupOf(type)) {
    case SectionType::End:
      return OverlayPiece{"Sections/end", {0, 0}};
    case SectionType::SpawnLookUp:
      return Look("Sections/spawn", d);
    case SectionType::EnemyLookUp:
      return Look("Sections/Enemies/" + enemyCount, d);
    case SectionType::PowerUpLookUp:
      return Look("Sections/power_up", d);
    case SectionType::RedGateUp:
      return GatePiece("red", d);
    case SectionType::GreenGateUp:
      return GatePiece("green", d);
    case SectionType::YellowGateUp:
      return GatePiece("yellow", d);
    case SectionType::RedKeyLookUp:
      return Look("Sections/red_key", d);
    case SectionType::GreenKeyLookUp:
      return Look("Sections/green_key", d);
    case SectionType::YellowKeyLookUp:
      return Look("Sections/yellow_key", d);
    // Empty and plain Hall sections end here, with no overlay.
    default:
      return std::nullopt;
  }
}

}  // namespace game
