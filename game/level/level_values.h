#pragma once
// LevelValues: a level document read straight into the values a load needs, from text or from
// the byte form, without building a document tree (loading a level is mostly reading it).
//
// The direct readers take only documents that the full document path would load without a fault
// of form: the four members present once, numbers where numbers belong, rows within the size,
// every entity with a position and a rotation. Anything else, a fault or an unusual form, they
// leave to the document path (they return false), which then gives its own results and messages.
// Faults that only the entities' records reveal are met by the load itself, the same way on both
// paths.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vec.h"
#include "game/level/vector_int.h"

namespace game {

struct LevelValues {
  struct Entity {
    std::string_view tag;  // empty when missing or not a string
    bool hasData = false;
    std::string_view data;
    eng::Vec3 position;
    eng::Quat rotation{0, 0, 0, 0};  // members not given read as 0
  };
  Vector2Int size;
  Vector3Int offset;
  std::vector<std::string_view> rows;  // bottom row first; ASCII only
  std::vector<Entity> entities;
  // Strings that held escapes, decoded; the views above point into them or into the input.
  std::deque<std::string> decoded;

  // Empties the values, keeping the storage of the lists.
  void Clear() {
    size = {};
    offset = {};
    rows.clear();
    entities.clear();
    decoded.clear();
  }
};

// True when `text` was read into `out` (emptied first); false when it is left to the document
// path. The views in `out` point into `text`, which must outlive them.
bool ReadLevelText(std::string_view text, LevelValues& out);
// The same for the byte form.
bool ReadLevelBytes(const std::vector<std::uint8_t>& bytes, LevelValues& out);

}  // namespace game
