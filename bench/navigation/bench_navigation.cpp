// Path searches, each beside its literal form, in one run:
//  - the grid search across a 64x64 and a 256x256 grid with a quarter of the cells blocked,
//    corner to corner: the wave-by-wave flood against the breadth-first queue;
//  - the grid search across a 256x256 grid of walls that leave one gap at alternate ends, so
//    that the way winds through every row, against a plain breadth-first flood of the same grid
//    written here (the least such a search can cost); goals: at most 1 ms, at most 1.5x the
//    flood;
//  - the graph search across a two-way lattice of 5x5 points, corner to corner (thousands of
//    loop-free paths, a great many of them equally short): every loop-free path listed against
//    the Dijkstra-guided walk.
// Names follow the project's report: "<measure>/reference" beside "<measure>/ours", the goal as
// a counter on ours; the report divides ours by the reference.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/navigation/graph_path.h"
#include "game/navigation/grid_path.h"
#include "game/navigation/nav_mesh.h"

namespace {

using game::Vector2Int;
using game::nav::TileGrid;
using Tile = game::LevelManager::TileType;

// A quarter of the cells blocked at random, the two corners open; fixed seed.
const TileGrid& Grid(std::int32_t side) {
  static TileGrid grids[2];
  TileGrid& grid = grids[side > 64 ? 1 : 0];
  if (grid.Width() != side) {
    grid = TileGrid(side, side, Tile::EMPTY);
    std::mt19937 random(static_cast<unsigned>(side));
    std::uniform_int_distribution<int> percent(0, 99);
    for (std::int32_t x = 0; x < side; ++x)
      for (std::int32_t y = 0; y < side; ++y)
        if (percent(random) < 25) grid.At(x, y) = Tile::SOLID;
    grid.At(0, 0) = grid.At(side - 1, side - 1) = Tile::EMPTY;
  }
  return grid;
}

void BM_Grid(benchmark::State& state, std::int32_t side, bool literal) {
  const TileGrid& grid = Grid(side);
  const Vector2Int size{side, side}, a{0, 0}, b{side - 1, side - 1};
  game::nav::GridPathSearch search;
  std::vector<Vector2Int> path;
  for (auto _ : state) {
    if (literal)
      game::nav::FindGridPathLiteral(grid, size, a, b, path);
    else
      search.Find(grid, size, a, b, path);
    benchmark::DoNotOptimize(path.data());
  }
  if (path.empty()) state.SkipWithError("no path across the grid");
  state.counters["path_cells"] = static_cast<double>(path.size());
  if (!literal) state.counters["goal_ratio"] = 0.2;
}

// Every other row a wall with one gap, at the right end and the left end in turn.
const TileGrid& WindingGrid() {
  static const TileGrid grid = [] {
    constexpr std::int32_t side = 256;
    TileGrid g(side, side, Tile::EMPTY);
    for (std::int32_t y = 1; y < side - 1; y += 2)
      for (std::int32_t x = 0; x < side; ++x)
        if (x != ((y / 2) % 2 == 0 ? side - 1 : 0)) g.At(x, y) = Tile::SOLID;
    return g;
  }();
  return grid;
}

// The plain flood: distances from `a` by one queue, four neighbours, until `b` is reached.
std::int32_t Flood(const TileGrid& grid, Vector2Int size, Vector2Int a, Vector2Int b,
                   std::vector<std::int32_t>& distance, std::vector<std::int32_t>& queue) {
  const std::int32_t w = size.x, h = size.y;
  distance.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), -1);
  queue.clear();
  auto at = [w](std::int32_t x, std::int32_t y) { return static_cast<std::size_t>(y) * w + x; };
  distance[at(a.x, a.y)] = 0;
  queue.push_back(static_cast<std::int32_t>(at(a.x, a.y)));
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const std::int32_t c = queue[head], x = c % w, y = c / w;
    if (x == b.x && y == b.y) return distance[static_cast<std::size_t>(c)];
    const std::int32_t d = distance[static_cast<std::size_t>(c)] + 1;
    const Vector2Int next[4] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const Vector2Int n : next) {
      if (n.x < 0 || n.y < 0 || n.x >= w || n.y >= h) continue;
      const std::size_t i = at(n.x, n.y);
      if (distance[i] >= 0 || grid.At(n.x, n.y) != Tile::EMPTY) continue;
      distance[i] = d;
      queue.push_back(static_cast<std::int32_t>(i));
    }
  }
  return -1;
}

// Both in turn, so that load on the machine falls on both alike.
void BM_WindingGrid(benchmark::State& state) {
  const TileGrid& grid = WindingGrid();
  const std::int32_t side = grid.Width();
  const Vector2Int size{side, side}, a{0, 0}, b{side - 1, side - 1};
  game::nav::GridPathSearch search;
  std::vector<Vector2Int> path;
  std::vector<std::int32_t> distance, queue;
  double ours = 0, flood = 0;
  std::int32_t floodLength = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    search.Find(grid, size, a, b, path);
    benchmark::DoNotOptimize(path.data());
    const auto t1 = std::chrono::steady_clock::now();
    floodLength = Flood(grid, size, a, b, distance, queue);
    benchmark::DoNotOptimize(distance.data());
    const auto t2 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    flood += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  if (path.empty() || static_cast<std::int32_t>(path.size()) != floodLength)
    state.SkipWithError("the search and the flood disagree on the way");
  const auto n = static_cast<double>(state.iterations());
  state.counters["path_cells"] = static_cast<double>(path.size());
  state.counters["reference_ms"] = flood / n * 1e3;
  if (flood > 0) state.counters["ratio"] = ours / flood;
  state.counters["goal_ms"] = 1;
  state.counters["goal_ratio_max"] = 1.5;
}

struct Graph {
  Graph() {
    eng::log::SetQuiet(true);
    mesh = &scene.CreateObject("NavMesh").Add<game::NavMesh>();
    const int w = 5, h = 5;
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y) {
        game::NavPoint p{{static_cast<float>(x) * 1.5f, static_cast<float>(y) * 1.5f}, {}};
        const int i = x * h + y;
        if (y + 1 < h) p.connections.push_back(i + 1);
        if (x + 1 < w) p.connections.push_back(i + h);
        if (y > 0) p.connections.push_back(i - 1);
        if (x > 0) p.connections.push_back(i - h);
        mesh->points.push_back(std::move(p));
      }
  }
  eng::Time time;
  eng::Services services;
  eng::Scene scene{"Navigation", time, services};
  game::NavMesh* mesh = nullptr;
};

void BM_GraphLattice(benchmark::State& state, bool literal) {
  Graph graph;
  const auto end = static_cast<std::int32_t>(graph.mesh->points.size()) - 1;
  std::vector<std::int32_t> path;
  for (auto _ : state) {
    path = literal ? game::nav::FindGraphPathLiteral(*graph.mesh, 0, end)
                   : game::nav::FindGraphPath(*graph.mesh, 0, end);
    benchmark::DoNotOptimize(path.data());
  }
  if (path.empty()) state.SkipWithError("no path across the lattice");
  state.counters["path_points"] = static_cast<double>(path.size());
  if (!literal) state.counters["goal_ratio"] = 0.01;
}

}  // namespace

int main(int argc, char** argv) {
  using benchmark::RegisterBenchmark;
  for (const std::int32_t side : {64, 256}) {
    const std::string m = "grid_path_" + std::to_string(side) + "x" + std::to_string(side);
    RegisterBenchmark((m + "/reference").c_str(), BM_Grid, side, true)
        ->Unit(benchmark::kMillisecond);
    RegisterBenchmark((m + "/ours").c_str(), BM_Grid, side, false)->Unit(benchmark::kMicrosecond);
  }
  RegisterBenchmark("grid_path_256x256_winding", BM_WindingGrid)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Repetitions(3)
      ->ReportAggregatesOnly(true);
  RegisterBenchmark("graph_path_5x5_lattice/reference", BM_GraphLattice, true)
      ->Unit(benchmark::kMillisecond);
  RegisterBenchmark("graph_path_5x5_lattice/ours", BM_GraphLattice, false)
      ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
