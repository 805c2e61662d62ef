#include "game/navigation/nav_agent_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/math/angles.h"
#include "engine/tilemap/tilemap.h"
#include "game/base/game_control.h"
#include "game/level/level_manager.h"
#include "game/navigation/graph_path.h"
#include "game/navigation/grid_path.h"
#include "game/navigation/nav_mesh.h"

namespace game {

namespace {

// The grid search's scratch memory, shared by every agent on this thread (searches never
// interleave): a grid's worth per agent would cost forty enemies megabytes on big levels.
nav::GridPathSearch& SharedGridSearch() {
  static thread_local nav::GridPathSearch search;
  return search;
}

// The tile index of a world position, false when it lies outside the grid. Positions far outside
// any grid (or not numbers) are answered before the level's own conversion, whose integer
// arithmetic is meant for cells near the grid.
bool TileOf(const LevelManager& level, eng::Vec3 position, Vector2Int& tile) {
  const float cellSize = level.tilemap ? level.tilemap->cellSize : 1.0f;
  const eng::Vec2 origin = level.tilemap ? level.tilemap->origin : eng::Vec2{};
  if (cellSize > 0) {
    for (const double v : {(static_cast<double>(position.x) - origin.x) / cellSize,
                           (static_cast<double>(position.y) - origin.y) / cellSize})
      if (!(std::fabs(v) < 1e9)) return false;
  }
  const Vector3Int t = level.GetTileByPosition(position);
  tile = {t.x, t.y};
  return t.x >= 0 && t.y >= 0 && t.x < level.size.x && t.y < level.size.y;
}

}  // namespace

void NavAgent2d::FindScene() {
  if (!currentLevel) currentLevel = GetScene().Find<LevelManager>();
  if (!gameManager) gameManager = GetScene().Find<GameControl>();
}

void NavAgent2d::OnFirstFrame() {
  FindScene();
}

bool NavAgent2d::Stopped() const {
  return gameManager && (gameManager->isPaused || gameManager->isGameEnd);
}

void NavAgent2d::SetTarget(eng::Vec2 destination) {
  FindScene();
  if (useNavMesh)
    StartTask(FindPathByNavMesh(destination));
  else
    StartTask(FindPathByTilemap(destination));
}

void NavAgent2d::OnFrame() {
  const eng::Vec3 position = Object().Position();
  if (points.empty() || Distance(position, target) <= stopRadius || Stopped()) {
    velocity = {};
    return;
  }
  // A path written by hand may leave lastPoint outside it; drive to the nearest valid waypoint.
  lastPoint = std::clamp<std::int32_t>(lastPoint, 0, static_cast<std::int32_t>(points.size()) - 1);
  eng::Vec2 waypoint = points[static_cast<std::size_t>(lastPoint)].xy();
  if (Distance(position.xy(), waypoint) < stopRadius && lastPoint > 0) {
    --lastPoint;
    waypoint = points[static_cast<std::size_t>(lastPoint)].xy();
  }
  const eng::Vec2 direction = (waypoint - position.xy()).Normalized();
  velocity = direction * speed;
  // Standing on the waypoint gives no direction: keep the heading rather than snap to one.
  if (!(direction == eng::Vec2{})) angle = eng::HeadingOf(velocity);
}

eng::Task NavAgent2d::FindPathByNavMesh(eng::Vec2 destination) {
  target = eng::Vec3(destination, 0);
  const eng::Vec2 position = Object().Position().xy();
  const eng::Vec2 up = Object().Up();
  NavMesh* graph = GetScene().Find<NavMesh>();
  if (!graph) co_return;
  points.clear();
  const std::int32_t s = nav::StartPoint(*graph, position, up);
  const std::int32_t e = nav::EndPoint(*graph, destination);
  const std::vector<std::int32_t> path = searchByWavesAndEnumeration
                                             ? nav::FindGraphPathByEnumeration(*graph, s, e)
                                             : nav::FindGraphPath(*graph, s, e);
  if (path.empty()) co_return;
  // Stored destination first: the target, then the graph points from the end back to the start.
  points.push_back(target);
  for (auto it = path.rbegin(); it != path.rend(); ++it)
    points.push_back(eng::Vec3(graph->points[static_cast<std::size_t>(*it)].position, 0));
  lastPoint = static_cast<std::int32_t>(points.size()) - 1;
}

void NavAgent2d::SearchGrid() {
  if (!currentLevel) return;
  const LevelManager& level = *currentLevel;
  Vector2Int a, b;
  if (!TileOf(level, Object().Position(), a) || !TileOf(level, target, b)) return;
  std::vector<Vector2Int> cells;
  if (searchByWavesAndEnumeration)
    nav::FindGridPathByWaves(level.tiles, level.size, a, b, cells);
  else
    SharedGridSearch().Find(level.tiles, level.size, a, b, cells);
  const float half = (level.tilemap ? level.tilemap->cellSize : 1.0f) * 0.5f;
  points.reserve(cells.size());
  for (const Vector2Int& c : cells)
    points.push_back(level.GetPositionByTile({c.x, c.y, level.offset.z}) +
                     eng::Vec3(half, half, 0));
}

eng::Task NavAgent2d::FindPathByTilemap(eng::Vec2 destination) {
  target = eng::Vec3(destination, 0);
  points.clear();
  SearchGrid();
  lastPoint = static_cast<std::int32_t>(points.size()) - 1;
  co_await eng::NextFrame{};
}

}  // namespace game
