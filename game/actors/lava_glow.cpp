#include "game/actors/lava_glow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "game/level/prop_cells.h"

namespace game {
namespace {

constexpr float kBucket = 8;
constexpr float kMargin = 1;  // a particle drifts about this far from its tile

std::int32_t GlowBucketOf(float v) {
  return static_cast<std::int32_t>(std::floor(v / kBucket));
}

std::uint64_t GlowBucketKey(std::int32_t bx, std::int32_t by) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(bx)) << 32) |
         static_cast<std::uint32_t>(by);
}

}  // namespace

void LavaGlow::Index() {
  const auto* cells = Object().Get<PropCells>();
  buckets_.clear();
  indexedCells_ = cells ? cells->cells.size() : 0;
  for (std::uint32_t i = 0; i < indexedCells_; ++i) {
    const eng::Vec3 p = cells->cells[i].position;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    buckets_[GlowBucketKey(GlowBucketOf(p.x), GlowBucketOf(p.y))].push_back(i);
  }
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
  const std::int32_t bx0 = GlowBucketOf(lo.x), bx1 = GlowBucketOf(hi.x);
  const std::int32_t by0 = GlowBucketOf(lo.y), by1 = GlowBucketOf(hi.y);
  auto take = [&](const std::vector<std::uint32_t>& bucket) {
    for (std::uint32_t i : bucket) {
      const eng::Vec3 p = cells->cells[i].position;
      if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y) near_.push_back(i);
    }
  };
  const double span = (static_cast<double>(bx1) - bx0 + 1) * (static_cast<double>(by1) - by0 + 1);
  if (span > static_cast<double>(buckets_.size())) {
    for (const auto& bucket : buckets_) take(bucket.second);
  } else {
    for (std::int32_t bx = bx0; bx <= bx1; ++bx)
      for (std::int32_t by = by0; by <= by1; ++by)
        if (auto it = buckets_.find(GlowBucketKey(bx, by)); it != buckets_.end()) take(it->second);
  }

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
