#pragma once
// GeneratedLevel: one candidate plan of a co-operative level, a grid of sections that grows in
// every direction as halls are written into it, and the stamping of a chosen plan into the tile
// grid.
//
// A plan receives all its halls in plain mode (WriteHall(h, false), which counts `area`), is
// typed by a second pass (WriteHall(h, true): gates, rooms, the spawn, the end and enemy posts
// per section) and is then stamped or dropped. Section coordinates are unbounded; the stored
// grid covers the occupied ones, and `offset` turns coordinates into stored indices. Stamping
// lays index (0, 0) at tile (0, 0), so a plan reaching negative sections is shifted as a whole.
//
// Two halls only ever touch where a child meets its parent (CheckHallOnCollides), so every
// neighbour a section has is a way through, and a corridor piece chosen by the neighbour mask
// joins the plan into one level.
#include <cstdint>
#include <memory>
#include <vector>

#include "game/generation/hall.h"
#include "game/generation/section_type.h"

namespace game {

class LevelGenerator;
class LevelManager;

class GeneratedLevel {
 public:
  // The generator gives the options (minEnemySpawnRadius) and the enemy count draws; it must
  // outlive the plan.
  explicit GeneratedLevel(LevelGenerator& level);

  Vector2Int size() const { return size_; }
  Vector2Int offset() const { return offset_; }
  // [size.x, size.y], x outer: the section at stored index (x, y) is at x * size.y + y.
  const std::vector<SectionType>& sections() const { return sections_; }
  std::int32_t area() const { return area_; }

  // Set by the generator while it gives the halls their roles.
  bool redBranchSpawned = false;
  bool greenBranchSpawned = false;
  bool yellowBranchSpawned = false;
  bool redKeySpawned = false;
  bool greenKeySpawned = false;
  bool yellowKeySpawned = false;
  // A hall became the end (without red gates every tree deeper than its root has one).
  bool endSpawned = false;

  // Set while writing with types.
  Vector2Int spawnPos;
  Vector2Int lastEnemyPos;

  // The halls of this plan's tree, owned here, and the halls of each depth in writing order.
  std::vector<std::unique_ptr<Hall>> halls;
  std::vector<std::vector<Hall*>> depths;

  // The type at a section, Empty outside the stored grid.
  SectionType GetSection(Vector2Int pos) const;
  // Stores a type at a section, growing the grid (a whole copy per growth); always overwrites.
  void SetSection(Vector2Int pos, SectionType section);
  // Bit Direction set when the neighbour that way is not Empty.
  std::uint8_t GetSectionNeighbourMask(Vector2Int pos) const;
  // True when the hall would overlap or touch occupied sections other than through the section
  // before its start (where its parent lies).
  bool CheckHallOnCollides(const Hall& hall) const;
  // Writes every section of the hall: plain Hall sections (counting `area`), or typed ones.
  void WriteHall(const Hall& hall, bool generateSectionsType);
  // The type of section `offset` (its index along the hall) at `pos`.
  SectionType GenerateSectionByHall(const Hall& hall, std::int32_t offset, Vector2Int pos);

  // Lays the plan into `level` (already cleared): per occupied section, by stored index, x outer
  // and y inner, the corridor piece of its neighbour mask and then its overlay. A gate is left
  // out without its key and a key room without its branch. Pieces that do not exist are skipped.
  void Stamp(LevelManager& level) const;

 private:
  LevelGenerator& level_;
  Vector2Int size_;
  Vector2Int offset_;
  std::vector<SectionType> sections_;
  std::int32_t area_ = 0;
};

}  // namespace game
