// Feeds one input as navigation graph text to a graph behaviour on a plain headless scene
// object. Beyond "no crash, no leak, no undefined behaviour" it checks that:
//  - a refused text comes with a message and leaves the points as they were;
//  - an accepted graph only connects points that exist (the path search indexes unchecked);
//  - an accepted graph writes a text that reads back to the same points and the same text;
//  - the path search over an accepted graph gives a loop-free path along its connections from
//    the start to the end point (or none), and on graphs small enough to list every loop-free
//    path, the same path as the literal enumeration.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/navigation/graph_path.h"
#include "game/navigation/nav_mesh.h"

namespace {

struct Harness {
  Harness() { eng::log::SetQuiet(true); }
  game::NavMesh& Fresh() { return scene.CreateObject("NavMesh").Add<game::NavMesh>(); }
  eng::Time time;
  eng::Services services;
  eng::Scene scene{"NavGraph", time, services};
};

bool Connected(const game::NavMesh& graph) {
  for (const game::NavPoint& p : graph.points)
    for (std::int32_t c : p.connections)
      if (c < 0 || static_cast<std::size_t>(c) >= graph.points.size()) return false;
  return true;
}

bool FollowsConnections(const game::NavMesh& graph, const std::vector<std::int32_t>& path,
                        std::int32_t s, std::int32_t e) {
  if (path.empty()) return true;
  if (path.front() != s || path.back() != e) return false;
  std::vector<char> seen(graph.points.size(), 0);
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (seen[static_cast<std::size_t>(path[i])]++) return false;
    if (i + 1 == path.size()) break;
    const auto& links = graph.points[static_cast<std::size_t>(path[i])].connections;
    if (std::find(links.begin(), links.end(), path[i + 1]) == links.end()) return false;
  }
  return true;
}

// Searches from the first to the last point and between two points the input's size picks.
void CheckSearches(game::NavMesh& graph, game::NavMesh& copy, std::size_t size) {
  const auto n = static_cast<std::int32_t>(graph.points.size());
  if (n == 0) return;
  std::size_t links = 0;
  for (const game::NavPoint& p : graph.points) links += p.connections.size();
  const bool listable = n <= 7 && links <= 20;
  const std::int32_t pairs[2][2] = {
      {0, n - 1},
      {static_cast<std::int32_t>(size % static_cast<std::size_t>(n)),
       static_cast<std::int32_t>((size / 7) % static_cast<std::size_t>(n))}};
  for (const auto& [s, e] : pairs) {
    const auto path = game::nav::FindGraphPath(graph, s, e);
    if (!FollowsConnections(graph, path, s, e)) __builtin_trap();
    if (listable && game::nav::FindGraphPathByEnumeration(copy, s, e) != path) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Harness h;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  game::NavMesh& graph = h.Fresh();
  const std::vector<game::NavPoint> before = {{{7, -7}, {0, 1}}, {{0.5f, 2}, {}}};
  graph.points = before;
  std::string error;
  if (!graph.FromData(text, &error)) {
    if (error.empty() || graph.points != before) __builtin_trap();
  } else {
    if (!Connected(graph)) __builtin_trap();
    const std::string written = graph.GetData();
    game::NavMesh& copy = h.Fresh();
    if (!copy.FromData(written, &error) || copy.points != graph.points || copy.GetData() != written)
      __builtin_trap();
    CheckSearches(graph, copy, size);
    h.scene.DestroyNow(copy.Object());
  }
  h.scene.DestroyNow(graph.Object());
  h.scene.Frame(1 / 60.f, false);  // frees what was destroyed
  return 0;
}
