#pragma once
// NavAgent2d: the path finding and steering of an AI-driven tank. Its driver gives it a
// destination with SetTarget; the agent searches a path at once (over the level's navigation
// graph when `useNavMesh`, else over the tile grid) and then, every frame, works out `velocity`
// and `angle` along it. It never moves the body: the driver reads both every frame and applies
// them.
//
// States follow from the data: no path (`points` empty, standing still), following (towards the
// waypoint at `lastPoint`), arrived (within `stopRadius` of `target`, standing still, the path
// kept). A new SetTarget replaces the path entirely; the agent never searches by itself.
//
// Both searches are stepped tasks that do all their work in their first step, so the path is
// ready when SetTarget returns. The searches are the fast forms of grid_path.h and graph_path.h;
// `searchByWavesAndEnumeration` runs FindGridPathByWaves and FindGraphPathByEnumeration instead,
// which tests and benchmarks compare against.
#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/task.h"
#include "engine/math/vec.h"

namespace game {

class GameControl;
class LevelManager;

class NavAgent2d : public eng::Behaviour {
 public:
  // Found in the scene before the first frame (or at the first SetTarget, if that comes first).
  LevelManager* currentLevel = nullptr;
  GameControl* gameManager = nullptr;  // its pause and game-end flags stop the agent; may be null
  // The path in world coordinates, destination first: index 0 is the last waypoint to reach.
  std::vector<eng::Vec3> points;
  std::int32_t lastPoint = 0;  // the waypoint being driven to; counts down to 0
  eng::Vec3 target;            // the destination of the last SetTarget, z = 0
  bool useNavMesh = false;
  float stopRadius = 1;  // world units: a waypoint is reached, and the agent stops short of target
  float speed = 5;       // world units per second while moving
  eng::Vec2 velocity;    // output: the velocity to apply this frame
  float angle = 0;       // output: the heading to turn to, degrees (0 = up along +y, CCW)
  bool searchByWavesAndEnumeration = false;

  // Searches a path to `destination` (world position) and starts following it. A search started
  // earlier is not stopped; it has already finished its work.
  void SetTarget(eng::Vec2 destination);
  // The graph search: without a graph in the scene the old path stays; otherwise the path runs
  // from the graph point nearest ahead of the agent to the point nearest `destination`, then to
  // `destination` itself.
  eng::Task FindPathByNavMesh(eng::Vec2 destination);
  // The grid search: the centres of the cells from the destination's cell back to the cell next
  // to the agent's; no path when either cell lies outside the grid, the destination's cell is
  // blocked or cut off, or the agent already stands in it. Yields once before it ends.
  eng::Task FindPathByTilemap(eng::Vec2 destination);

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void FindScene();
  bool Stopped() const;
  void SearchGrid();
};

}  // namespace game
