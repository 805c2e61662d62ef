// Feeds one input as navigation graph text to a graph behaviour on a plain headless scene
// object. Beyond "no crash, no leak, no undefined behaviour" it checks that:
//  - a refused text comes with a message and leaves the points as they were;
//  - an accepted graph only connects points that exist (the path search indexes unchecked);
//  - an accepted graph writes a text that reads back to the same points and the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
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
    h.scene.DestroyNow(copy.Object());
  }
  h.scene.DestroyNow(graph.Object());
  h.scene.Frame(1 / 60.f, false);  // frees what was destroyed
  return 0;
}
