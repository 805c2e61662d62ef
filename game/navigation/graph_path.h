#pragma once
// Path search over a level's navigation graph (NavMesh): the shortest loop-free path between two
// points, its length the sum of the graph's remembered distances along it, added from the start
// in float; on equal lengths the path that the enumeration lists first.
//
// FindGraphPathByEnumeration lists every loop-free path from the start, pass by pass: each pass
// replaces every unfinished path, in place, by its extensions in connection order. The list is
// therefore in lexicographic order of the connections taken, the order of a depth-first walk. The
// fast form finds the same path without listing them:
//  - float addition is monotone and never makes a sum smaller, so a Dijkstra search that adds in
//    float from the start finds the least length D exactly, and no path is shorter than D;
//  - the chosen path is then the first path in depth-first order whose length is D. It walks down
//    from the start taking, at each point, the first connection from which D is still reachable:
//    a Dijkstra search from there, starting at the length so far and avoiding the points already
//    on the path, tells exactly whether some loop-free way on reaches the end with length D
//    (a way with a loop is never shorter than the same way without it). Every step so taken keeps
//    a way to D open, so the walk never backs up.
// The cost is a few Dijkstra searches per point of the result instead of one sum per loop-free
// path of the graph, whose number grows exponentially with the graph's alternative routes.
#include <cstdint>
#include <vector>

#include "engine/math/vec.h"

namespace game {
class NavMesh;
}

namespace game::nav {

// The start point of an agent at `position` facing `up`: the nearest of point 0 and the points
// that lie ahead (under 90 degrees off `up`), the lower index on equal distances. -1 without
// points.
std::int32_t StartPoint(const NavMesh& graph, eng::Vec2 position, eng::Vec2 up);
// The point nearest to `target`, the lower index on equal distances; -1 without points.
std::int32_t EndPoint(const NavMesh& graph, eng::Vec2 target);

// Point indexes of the chosen path from `s` to `e`, both included ([s] when they are equal);
// empty when no loop-free path joins them or an index names no point. Connections that name no
// point are skipped. Distances are asked of (and remembered by) the graph.
std::vector<std::int32_t> FindGraphPath(NavMesh& graph, std::int32_t s, std::int32_t e);
// The enumeration of every loop-free path; for tests and benchmarks. Its time and memory
// grow with the number of loop-free paths.
std::vector<std::int32_t> FindGraphPathByEnumeration(NavMesh& graph, std::int32_t s,
                                                     std::int32_t e);

}  // namespace game::nav
