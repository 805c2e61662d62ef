#pragma once
// The sorting orders of the game's pieces, lowest drawn first (eng::Renderable::sortingOrder).
namespace game::order {

inline constexpr int kFloor = -100;
inline constexpr int kGroundDecals = -50;  // lava, track marks, checkpoints
inline constexpr int kWalls = 0;           // the tile map
inline constexpr int kProps = 10;          // barrels, gates, spikes, pickups
inline constexpr int kActors = 20;         // tanks
inline constexpr int kProjectiles = 30;    // bullets and their trails
inline constexpr int kEffects = 40;        // explosions, hit sparks, smoke

}  // namespace game::order
