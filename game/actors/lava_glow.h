#pragma once
// LavaGlow: the warm particles over a level's lava. The lava tiles of a level share one object
// and one particle system; each tile near the view emits `ratePerTile` particles a second, at
// the moments a system per tile did, with room for `particlesPerTile` in flight. Tiles far from the
// view emit nothing (nobody sees them, and a level may hold millions), and with no camera nothing
// glows.
#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/math/point_buckets.h"

namespace eng {
class ParticleSystem;
}

namespace game {

class LavaGlow : public eng::Behaviour {
 public:
  float ratePerTile = 2.5f;
  int particlesPerTile = 6;
  // The particles never exceed this many tiles' worth (a far zoom over a sea of lava).
  int maxGlowingTiles = 1024;

  void OnFrame() override;

 private:
  void Index();

  eng::ParticleSystem* particles_ = nullptr;
  std::size_t indexedCells_ = 0;
  eng::PointBuckets buckets_{8};  // the tiles by squares of eight world units
  std::vector<std::uint32_t> near_;
  float debt_ = 0;
  std::uint32_t rng_ = 0x2545f491u;
};

}  // namespace game
