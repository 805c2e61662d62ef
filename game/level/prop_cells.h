#pragma once
// The tiles one prop object stands for. Lava, spikes, spike walls and ricochet walls are drawn
// and sensed by one object per kind (a level may hold thousands of such tiles: one object each
// cost memory and load time); this keeps where each tile's copy stands, in the order they were
// placed. The kind's tiled collider and tiled sprite (when its template has them) hold the same
// places.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/math/vec.h"

namespace game {

class PropCells : public eng::Behaviour {
 public:
  struct Cell {
    eng::Vec3 position;  // world
    float rotation = 0;  // degrees
  };
  std::vector<Cell> cells;
};

}  // namespace game
