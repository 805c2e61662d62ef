// Path searches, each beside its literal form, in one run:
//  - the grid search across a 64x64 and a 256x256 grid with a quarter of the cells blocked,
//    corner to corner: the wave-by-wave flood against the breadth-first queue;
//  - the graph search across a two-way lattice of 5x5 points, corner to corner (thousands of
//    loop-free paths, a great many of them equally short): every loop-free path listed against
//    the Dijkstra-guided walk.
// Names follow the project's report: "<measure>/reference" beside "<measure>/ours", the goal as
// a counter on ours; the report divides ours by the reference.
#include <benchmark/benchmark.h>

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
