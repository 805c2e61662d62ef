#include "game/actors/lava_glow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "game/level/prop_cells.h"

namespace game {
namespace {

constexpr float kMargin = 1;  // a particle drifts about this far from its tile

}  // namespace

void LavaGlow::Index() {
  const auto* cells = Object().Get<PropCells>();
  buckets_.Clear();
  indexedCells_ = cells ? cells->cells.size() : 0;
  for (std::uint32_t i = 0; i < indexedCells_; ++i) buckets_.Add(i, cells->cells[i].position.xy());
}

void LavaGlow::OnFrame() {
  if (!particles_) particles_ = Object().Get<eng::ParticleSystem>();
  const auto* cells = Object().Get<PropCells>();
  const eng::Camera* camera = eng::Camera::Main(GetScene());
  if (!particles_ || !cells || !camera) return;
  if (indexedCells_ != cells->cells.size()) Index();

  const eng::Vec2 c = camera->Center();
  const eng::Vec2 half = camera->HalfExtents() + eng::Vec2{kMargin, kMargin};
  const eng::Vec2 lo = c - half, hi = c + half;
  near_.clear();
  buckets_.ForEachNear(lo, hi, [&](const std::vector<std::uint32_t>& bucket) {
    for (std::uint32_t i : bucket) {
      const eng::Vec3 p = cells->cells[i].position;
      if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y) near_.push_back(i);
    }
  });

  const int glowing = std::min(static_cast<int>(near_.size()), maxGlowingTiles);
  particles_->maxParticles = particlesPerTile * glowing;
  // Every tile's own system started with the level and emitted at the same moments: so do
  // these, one particle per tile at each.
  debt_ += GetScene().GetTime().deltaTime * ratePerTile;
  const int count = static_cast<int>(debt_);
  debt_ -= static_cast<float>(count);
  if (count <= 0) return;
  for (int i = 0; i < glowing; ++i) {
    // Beyond the bound, a random choice of the tiles near the view.
    std::uint32_t pick = static_cast<std::uint32_t>(i);
    if (glowing < static_cast<int>(near_.size())) {
      rng_ ^= rng_ << 13;
      rng_ ^= rng_ >> 17;
      rng_ ^= rng_ << 5;
      pick = rng_ % static_cast<std::uint32_t>(near_.size());
    }
    particles_->EmitAt(cells->cells[near_[pick]].position.xy(), count);
  }
}

}  // namespace game
