#include "game/generation/generated_level.h"

#include <algorithm>
#include <array>
#include <string>

#include "game/generation/level_generator.h"
#include "game/generation/section_pieces.h"
#include "game/level/level_manager.h"

namespace game {

namespace {

std::size_t Index(Vector2Int i, Vector2Int size) {
  return static_cast<std::size_t>(i.x) * static_cast<std::size_t>(size.y) +
         static_cast<std::size_t>(i.y);
}

// The two sections beside `pos` across a hall running `d`.
std::array<Vector2Int, 2> Across(Vector2Int pos, Direction d) {
  if (d == Direction::Up || d == Direction::Down)
    return {Moved(pos, Direction::Left), Moved(pos, Direction::Right)};
  return {Moved(pos, Direction::Up), Moved(pos, Direction::Down)};
}

}  // namespace

GeneratedLevel::GeneratedLevel(LevelGenerator& level) : level_(level) {}

SectionType GeneratedLevel::GetSection(Vector2Int pos) const {
  const std::int64_t x = static_cast<std::int64_t>(pos.x) + offset_.x;
  const std::int64_t y = static_cast<std::int64_t>(pos.y) + offset_.y;
  if (x < 0 || y < 0 || x >= size_.x || y >= size_.y) return SectionType::Empty;
  return sections_[Index({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)}, size_)];
}

void GeneratedLevel::SetSection(Vector2Int pos, SectionType section) {
  Vector2Int i{pos.x + offset_.x, pos.y + offset_.y};
  Vector2Int newSize = size_, shift{0, 0};
  if (i.x < 0) {
    newSize.x += -i.x;
    shift.x = -i.x;
    i.x = 0;
  }
  if (i.x >= newSize.x) newSize.x = i.x + 1;
  if (i.y < 0) {
    newSize.y += -i.y;
    shift.y = -i.y;
    i.y = 0;
  }
  if (i.y >= newSize.y) newSize.y = i.y + 1;
  if (!(newSize == size_)) {
    // Every section keeps its coordinates; only its stored index moves.
    std::vector<SectionType> grown(
        static_cast<std::size_t>(newSize.x) * static_cast<std::size_t>(newSize.y),
        SectionType::Empty);
    for (std::int32_t x = 0; x < size_.x; ++x)
      for (std::int32_t y = 0; y < size_.y; ++y)
        grown[Index({x + shift.x, y + shift.y}, newSize)] = sections_[Index({x, y}, size_)];
    sections_ = std::move(grown);
    size_ = newSize;
    offset_ = {offset_.x + shift.x, offset_.y + shift.y};
  }
  sections_[Index(i, size_)] = section;
}

std::uint8_t GeneratedLevel::GetSectionNeighbourMask(Vector2Int pos) const {
  std::uint8_t mask = 0;
  for (std::int32_t d = 0; d < 4; ++d)
    if (GetSection(Moved(pos, static_cast<Direction>(d))) != SectionType::Empty)
      mask = static_cast<std::uint8_t>(mask | (1u << d));
  return mask;
}

bool GeneratedLevel::CheckHallOnCollides(const Hall& hall) const {
  for (std::int32_t k = 0; k < hall.length; ++k) {
    const Vector2Int s = hall.Section(k);
    if (GetSection(s) != SectionType::Empty) return true;
    for (Vector2Int n : Across(s, hall.direction))
      if (GetSection(n) != SectionType::Empty) return true;
  }
  return GetSection(hall.Section(hall.length)) != SectionType::Empty;
}

void GeneratedLevel::WriteHall(const Hall& hall, bool generateSectionsType) {
  for (std::int32_t k = 0; k < hall.length; ++k) {
    const Vector2Int s = hall.Section(k);
    if (generateSectionsType) {
      SetSection(s, GenerateSectionByHall(hall, k, s));
    } else {
      SetSection(s, SectionType::Hall);
      ++area_;
    }
  }
}

SectionType GeneratedLevel::GenerateSectionByHall(const Hall& hall, std::int32_t offset,
                                                  Vector2Int pos) {
  using Key = Gate::KeyType;
  const Direction d = hall.direction;
  // The first section of a branch is its gate, whatever the hall's role. The root has no parent
  // and is never a gate.
  if (offset == 0 && hall.parent && hall.keyType != hall.parent->keyType) {
    switch (hall.keyType) {
      case Key::Yellow:
        return Facing(SectionType::YellowGateUp, d);
      case Key::Green:
        return Facing(SectionType::GreenGateUp, d);
      case Key::Red:
        return Facing(SectionType::RedGateUp, d);
      default:
        break;
    }
  }
  // Rooms at a dead end face back down the hall.
  const bool last = offset == hall.length - 1;
  switch (hall.type) {
    case HallType::Spawn:
      if (offset == 0) {
        spawnPos = pos;
        return Facing(SectionType::SpawnLookUp, d);
      }
      break;
    case HallType::RedKey:
      if (last) return Facing(SectionType::RedKeyLookUp, Opposite(d));
      break;
    case HallType::GreenKey:
      if (last) return Facing(SectionType::GreenKeyLookUp, Opposite(d));
      break;
    case HallType::YellowKey:
      if (last) return Facing(SectionType::YellowKeyLookUp, Opposite(d));
      break;
    case HallType::PowerUp:
      if (last) return Facing(SectionType::PowerUpLookUp, Opposite(d));
      break;
    case HallType::End:
      if (last) return SectionType::End;
      break;
    case HallType::Hall:
      break;
  }
  // Posts are spaced only against the spawn and the most recent post. Whatever the spacing, no
  // post stands in the spawn's section or next to it: from there an enemy could see the start.
  const std::int32_t radius = level_.options.minEnemySpawnRadius;
  if (LevelGenerator::IsInRange(pos, lastEnemyPos, radius) ||
      LevelGenerator::IsInRange(pos, spawnPos, std::max(radius, 1)))
    return SectionType::Hall;
  lastEnemyPos = pos;
  return Facing(SectionType::EnemyLookUp, Opposite(d));
}

void GeneratedLevel::Stamp(LevelManager& level) const {
  for (std::int32_t i = 0; i < size_.x; ++i) {
    for (std::int32_t j = 0; j < size_.y; ++j) {
      const SectionType t = sections_[Index({i, j}, size_)];
      if (t == SectionType::Empty) continue;
      const Vector2Int origin{kSectionSize * i, kSectionSize * j};
      const Vector2Int at{i - offset_.x, j - offset_.y};
      const std::uint8_t mask = GetSectionNeighbourMask(at);
      level.PutFromAssets(origin, CorridorPiece(mask));

      // Hazards only in plain corridors that are not next to the spawn: the players start in
      // calm, and nothing that stands in a section (tanks, pickups, gates) meets a hazard.
      if (t == SectionType::Hall && !LevelGenerator::IsInRange(at, spawnPos, 1)) {
        if (const auto hazard = level_.GetRandomHazardPiece(mask))
          level.PutFromAssets({origin.x + kHazardAt.x, origin.y + kHazardAt.y}, *hazard);
        continue;
      }

      // A gate without its key, a key room without its branch and a post drawn without enemies
      // keep only their corridor piece.
      const SectionType group = GroupOf(t);
      bool laid = true;
      std::string count = "one";
      if (group == SectionType::EnemyLookUp) {
        const auto c = level_.GetRandomEnemyCount();
        laid = c.has_value();
        if (c) count = *c;
      } else if (group == SectionType::RedGateUp) {
        laid = redKeySpawned;
      } else if (group == SectionType::GreenGateUp) {
        laid = greenKeySpawned;
      } else if (group == SectionType::YellowGateUp) {
        laid = yellowKeySpawned;
      } else if (group == SectionType::RedKeyLookUp) {
        laid = redBranchSpawned;
      } else if (group == SectionType::GreenKeyLookUp) {
        laid = greenBranchSpawned;
      } else if (group == SectionType::YellowKeyLookUp) {
        laid = yellowBranchSpawned;
      }
      if (!laid) continue;
      if (const auto overlay = OverlayFor(t, count))
        level.PutFromAssets({origin.x + overlay->at.x, origin.y + overlay->at.y}, overlay->name);
    }
  }
}

}  // namespace game
