#include "game/generation/level_generator.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/actors/spawn_point.h"
#include "game/generation/candidate_choice.h"
#include "game/generation/section_pieces.h"
#include "game/level/level_manager.h"

namespace game {

namespace {

using KeyColor = Gate::KeyType;

void Remove(std::vector<Hall*>& list, const Hall* h) {
  list.erase(std::remove(list.begin(), list.end(), h), list.end());
}

// One candidate, by an integer draw over the list.
Hall* Pick(eng::Random& rng, const std::vector<Hall*>& candidates) {
  const int n = static_cast<int>(candidates.size());
  const int i = std::clamp(rng.Range(0, n), 0, n - 1);
  return candidates[static_cast<std::size_t>(i)];
}

}  // namespace

eng::Random& LevelGenerator::Rng() {
  if (auto* random = GetScene().Service<eng::Random>()) return *random;
  if (!fallback_) fallback_ = std::make_unique<eng::Random>(std::random_device{}());
  return *fallback_;
}

bool LevelGenerator::IsInRange(Vector2Int pos, Vector2Int point, std::int32_t radius) {
  const std::int64_t dx = std::llabs(static_cast<std::int64_t>(pos.x) - point.x);
  const std::int64_t dy = std::llabs(static_cast<std::int64_t>(pos.y) - point.y);
  return dx <= radius && dy <= radius;
}

std::optional<std::string> LevelGenerator::GetRandomEnemyCount() {
  std::vector<const char*> counts;
  if (options.spawnOneEnemy) counts.push_back("one");
  if (options.spawnTwoEnemies) counts.push_back("two");
  if (options.spawnThreeEnemies) counts.push_back("three");
  if (counts.empty()) return std::nullopt;
  const int n = static_cast<int>(counts.size());
  return std::string(counts[static_cast<std::size_t>(std::clamp(Rng().Range(0, n), 0, n - 1))]);
}

std::optional<std::string> LevelGenerator::GetRandomHazardPiece(std::uint8_t mask) {
  std::uint8_t allowed = 0;
  if (options.spawnLava) allowed |= kLava;
  if (options.spawnSpikes) allowed |= kSpikes;
  if (options.spawnSpikeWalls) allowed |= kSpikeWalls;
  if (options.spawnBarrels) allowed |= kBarrels;
  if (options.spawnRicochetWalls) allowed |= kRicochetWalls;
  if (allowed == 0 || options.hazardChance <= 0 || !TakesHazards(mask)) return std::nullopt;
  if (Rng().Value() > options.hazardChance) return std::nullopt;
  std::vector<const HazardLayout*> fits;
  for (const HazardLayout& layout : HazardLayouts())
    if ((layout.kinds & ~allowed) == 0) fits.push_back(&layout);
  if (fits.empty()) return std::nullopt;
  const int n = static_cast<int>(fits.size());
  return HazardPiece(*fits[static_cast<std::size_t>(std::clamp(Rng().Range(0, n), 0, n - 1))],
                     mask);
}

std::unique_ptr<Hall> LevelGenerator::GenerateHall() {
  auto h = std::make_unique<Hall>();
  h->startPos = {0, 0};
  h->type = HallType::Hall;
  h->keyType = KeyColor::None;
  h->direction = static_cast<Direction>(Rng().Range(0, 4));
  h->length = Rng().Range(options.minHallLength, options.maxHallLength + 1);
  if (h->length < 1) h->length = 1;  // a hall has at least one section
  return h;
}

std::unique_ptr<Hall> LevelGenerator::GenerateHallByParent(Hall& parent) {
  auto h = GenerateHall();
  // Children run perpendicular to their parent; the direction drawn above is replaced.
  const bool parentAcross =
      parent.direction == Direction::Right || parent.direction == Direction::Left;
  const int side = Rng().Range(0, 2);
  if (parentAcross)
    h->direction = side == 0 ? Direction::Up : Direction::Down;
  else
    h->direction = side == 0 ? Direction::Left : Direction::Right;
  const std::int32_t b = Rng().Range(0, parent.length);
  // The first section lies beside section b of the parent, on the side the child runs to.
  h->startPos = Moved(parent.Section(b), h->direction);
  h->parent = &parent;
  return h;
}

std::unique_ptr<GeneratedLevel> LevelGenerator::GenerateHalls() {
  auto plan = std::make_unique<GeneratedLevel>(*this);
  const Difficulty& o = options;

  // The tree, depth by depth; a depth that comes out empty ends it.
  plan->halls.push_back(GenerateHall());
  Hall* root = plan->halls.back().get();
  plan->WriteHall(*root, false);
  plan->depths.push_back({root});
  std::vector<Hall*> previous{root};
  for (std::int32_t iteration = 1; iteration < o.iterationCount; ++iteration) {
    std::vector<Hall*> next;
    for (Hall* p : previous) {
      const int n = Rng().Range(o.minChildCount, o.maxChildCount + 1);
      for (int c = 0; c < n; ++c) {
        auto h = GenerateHallByParent(*p);
        if (plan->CheckHallOnCollides(*h)) continue;
        plan->WriteHall(*h, false);
        next.push_back(h.get());
        p->childs.push_back(h.get());
        plan->halls.push_back(std::move(h));
      }
    }
    previous = next;
    if (!next.empty()) plan->depths.push_back(std::move(next));
  }

  // Roles, depth by depth.
  const auto depthCount = static_cast<std::int32_t>(plan->depths.size());
  bool endPlaced = false;
  std::vector<Hall*> redKeys, greenKeys, yellowKeys;
  for (std::int32_t d = 0; d < depthCount; ++d) {
    const std::vector<Hall*>& depth = plan->depths[static_cast<std::size_t>(d)];
    for (Hall* h : depth) {
      if (d == 0) {
        h->type = HallType::Spawn;
        continue;
      }
      const Hall& parent = *h->parent;
      if (o.spawnRedGate) {
        if (parent.keyType == KeyColor::Red && !endPlaced && h->childs.empty()) {
          h->type = HallType::End;
          h->keyType = KeyColor::Red;
          endPlaced = plan->endSpawned = true;
          continue;
        }
      } else if (d == depthCount - 1 && !endPlaced) {
        const float draw = Rng().Value();
        if (draw < levelEndSpawnChance || h == depth.back()) {
          h->type = HallType::End;
          endPlaced = plan->endSpawned = true;
          continue;
        }
      }
      if (o.spawnRedGate && !plan->redBranchSpawned && d == redBranchIteration - 1 &&
          parent.keyType == KeyColor::None) {
        plan->redBranchSpawned = true;
        h->keyType = KeyColor::Red;
        // A branch's first section is its gate: a first hall of one section has no room left
        // for the end, and a red branch without one locks nothing worth reaching.
        if (!endPlaced && h->childs.empty() && h->length > 1) {
          h->type = HallType::End;
          endPlaced = plan->endSpawned = true;
          continue;
        }
      } else if (parent.keyType == KeyColor::Red) {
        h->keyType = KeyColor::Red;
      }
      if (o.spawnGreenGate && !plan->greenBranchSpawned && d == greenBranchIteration - 1 &&
          h->keyType == KeyColor::None) {
        plan->greenBranchSpawned = true;
        h->keyType = KeyColor::Green;
      } else if (parent.keyType == KeyColor::Green) {
        h->keyType = KeyColor::Green;
      }
      if (o.spawnYellowGate && !plan->yellowBranchSpawned && d == yellowBranchIteration - 1 &&
          h->keyType == KeyColor::None) {
        plan->yellowBranchSpawned = true;
        h->keyType = KeyColor::Yellow;
      } else if (parent.keyType == KeyColor::Yellow) {
        h->keyType = KeyColor::Yellow;
      }
      if (!h->childs.empty()) continue;
      // A dead end: a key room candidate, else a power-up room. A branch's first hall of one
      // section is only its gate, so a key hidden there would never be laid while its gate is.
      if (h->length == 1 && h->keyType != parent.keyType) {
        if (o.spawnPowerUps) h->type = HallType::PowerUp;
        continue;
      }
      if (o.spawnGreenGate) {
        if (h->keyType == KeyColor::None) greenKeys.push_back(h);
        if (h->keyType == KeyColor::Green) redKeys.push_back(h);
      } else if (o.spawnRedGate) {
        // Not behind the yellow gate either: the yellow key may lie in the red branch, and a red
        // key behind the yellow gate would then lock both for good.
        const bool behindYellow = o.spawnYellowGate && h->keyType == KeyColor::Yellow;
        if (h->keyType != KeyColor::Red && !behindYellow) redKeys.push_back(h);
      }
      if (o.spawnYellowGate && h->keyType != KeyColor::Yellow) yellowKeys.push_back(h);
      if (o.spawnPowerUps) h->type = HallType::PowerUp;
    }
  }

  // Keys, red, green, yellow; a key room replaces a power-up room.
  if (!redKeys.empty()) {
    Hall* h = Pick(Rng(), redKeys);
    h->type = HallType::RedKey;
    plan->redKeySpawned = true;
    Remove(yellowKeys, h);
  }
  if (!greenKeys.empty()) {
    Hall* h = Pick(Rng(), greenKeys);
    h->type = HallType::GreenKey;
    plan->greenKeySpawned = true;
    Remove(yellowKeys, h);
  }
  if (!yellowKeys.empty()) {
    Hall* h = Pick(Rng(), yellowKeys);
    h->type = HallType::YellowKey;
    plan->yellowKeySpawned = true;
  }

  // Types, in the order the halls were written.
  for (const std::vector<Hall*>& depth : plan->depths)
    for (const Hall* h : depth) plan->WriteHall(*h, true);
  return plan;
}

bool LevelGenerator::Apply(const GeneratedLevel& plan) {
  LevelManager* level = GetScene().Find<LevelManager>();
  if (!level) {
    eng::log::Error("LevelGenerator: the scene has no LevelManager; the level is not stamped");
    return false;
  }
  level->ClearLevel();
  plan.Stamp(*level);
  if (options.spawnEnemiesWithPowerUps) {
    for (SpawnPoint* point : GetScene().FindAll<SpawnPoint>()) {
      if (point->spawnType != SpawnPoint::SpawnType::Enemy) continue;
      // Four draws, in this order; flags already set stay set.
      if (Rng().Value() <= enemyPowerUpSpawnChance) point->powerUpHealth = true;
      if (Rng().Value() <= enemyPowerUpSpawnChance) point->powerUpSpeed = true;
      if (Rng().Value() <= enemyPowerUpSpawnChance) point->powerUpBullet = true;
      if (Rng().Value() <= enemyPowerUpSpawnChance) point->powerUpBombs = true;
    }
  }
  if (!OnLevelGenerated.Empty()) OnLevelGenerated.Raise();
  return true;
}

eng::Task LevelGenerator::Generate() {
  generating_ = true;
  progress_ = 0;
  co_await eng::EndOfFrame{};
  std::int32_t samples = options.sampleCount;
  if (samples < 1) {
    // Nothing to stamp would leave every player on the loading screen.
    eng::log::Error("LevelGenerator: sampleCount " + std::to_string(samples) +
                    " is below 1; one candidate is generated");
    samples = 1;
  }
  CandidateChoice choice(options);
  std::int32_t made = 0;
  for (; made < samples; ++made) {
    choice.Offer(GenerateHalls());
    progress_ = static_cast<float>(made + 1) / static_cast<float>(samples);
    co_await eng::EndOfFrame{};
  }
  // A level nobody can finish is never stamped: until a plan has its end and every key, more
  // candidates are made, one a frame.
  if (!choice.Chosen())
    eng::log::Info("LevelGenerator: no candidate has an end and every key; generating more");
  while (!choice.Chosen() && made < samples + kMaxExtraCandidates) {
    choice.Offer(GenerateHalls());
    ++made;
    co_await eng::EndOfFrame{};
  }
  const std::shared_ptr<GeneratedLevel> chosen = choice.Chosen();
  if (!chosen) {
    eng::log::Error("LevelGenerator: none of " + std::to_string(made) +
                    " candidates has an end and every key; these options make no level");
    generating_ = false;
    co_return;
  }
  eng::log::Info("LevelGenerator: stamping a plan of " + std::to_string(chosen->area()) +
                 " sections (" + std::to_string(made) + " candidates)");
  Apply(*chosen);
  generating_ = false;
}

}  // namespace game
