/*
 * Picks the graph points nearest an agent and its target, and finds the shortest loop-free path
 * between two points. FindGraphPath copies the connections into edge lists, runs one Dijkstra
 * search for the least length, then walks from the start, using further searches to test each
 * step. FindGraphPathByEnumeration gets its answer by listing paths and comparing their sums.
 */
#include "game/navigation/graph_path.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

#include "engine/core/log.h"
#include "engine/math/angles.h"
#include "game/navigation/nav_mesh.h"

namespace game::nav {

namespace {

// The sign is tested first because a negative index would turn into a huge one in the cast.
bool Valid(const NavMesh& graph, std::int32_t i) {
  return i >= 0 && static_cast<std::size_t>(i) < graph.points.size();
}

struct Edge {
  std::int32_t to;
  float length;
};

// The least float length from `from` (reached with `length` so far) to `end` over points not
// `blocked`, searching no further than `bound`. Equal lengths are reached too, so a bound of
// +infinity still tells reachable (even with infinite lengths) from unreachable.
class Dijkstra {
 public:
  explicit Dijkstra(const std::vector<std::vector<Edge>>& edges)
      : edges_(edges), best_(edges.size()), seen_(edges.size(), 0), done_(edges.size(), 0) {}

  // `reached` is written when `end` is settled, even if the result is over `bound`; otherwise it
  // is left alone. `from` itself is not checked against `blocked`.
  bool Reaches(std::int32_t from, float length, std::int32_t end, float bound,
               const std::vector<char>& blocked, float* reached = nullptr) {
    // A new round number makes all marks from earlier searches stale at once, so the arrays need
    // no clearing. It starts at 1 here because the marks are filled with 0.
    ++round_;
    using Item = std::pair<float, std::int32_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    Set(from, length);
    open.push({length, from});
    while (!open.empty()) {
      const auto [at, v] = open.top();
      open.pop();
      const auto vi = static_cast<std::size_t>(v);
      // A shorter way pushes a second entry instead of changing the first. If a point is queued at
      // 9 and then at 7, the 7 settles it and the 9 is dropped here.
      if (done_[vi] == round_ || at != best_[vi]) continue;
      done_[vi] = round_;
      if (v == end) {
        if (reached) *reached = at;
        return at <= bound;
      }
      for (const Edge& edge : edges_[vi]) {
        const auto ui = static_cast<std::size_t>(edge.to);
        if (blocked[ui] || done_[ui] == round_) continue;
        const float next = at + edge.length;
        // A sum equal to `bound` must pass, since FindGraphPath searches with the least length
        // itself as the bound.
        if (next > bound) continue;
        // best_ may hold a value from an earlier round, so it counts only if seen_ carries this
        // one.
        if (seen_[ui] != round_ || next < best_[ui]) {
          Set(edge.to, next);
          open.push({next, edge.to});
        }
      }
    }
    return false;
  }

 private:
  void Set(std::int32_t v, float length) {
    best_[static_cast<std::size_t>(v)] = length;
    seen_[static_cast<std::size_t>(v)] = round_;
  }
  // Held by reference, so the edge lists must outlive the search.
  const std::vector<std::vector<Edge>>& edges_;
  std::vector<float> best_;
  std::vector<std::uint32_t> seen_, done_;  // the round in which a point was reached, settled
  std::uint32_t round_ = 0;
};

}  // namespace

std::int32_t StartPoint(const NavMesh& graph, eng::Vec2 position, eng::Vec2 up) {
  std::int32_t candidate = -1;
  float best = 0;
  for (std::size_t i = 0; i < graph.points.size(); ++i) {
    const eng::Vec2 offset = graph.points[i].position - position;
    const float d = offset.SqrLength();
    // Point 0 is taken whatever its direction, so a graph with points always gives a result. If it
    // lies behind at distance 3, a point ahead at 5 does not replace it, as 25 is not below 9.
    if (candidate < 0 || (d < best && eng::AngleBetween(up, offset) < 90.0f)) {
      candidate = static_cast<std::int32_t>(i);
      best = d;
    }
  }
  return candidate;
}

std::int32_t EndPoint(const NavMesh& graph, eng::Vec2 target) {
  std::int32_t candidate = -1;
  float best = 0;
  for (std::size_t i = 0; i < graph.points.size(); ++i) {
    const float d = (graph.points[i].position - target).SqrLength();
    if (candidate < 0 || d < best) {
      candidate = static_cast<std::int32_t>(i);
      best = d;
    }
  }
  return candidate;
}

std::vector<std::int32_t> FindGraphPath(NavMesh& graph, std::int32_t s, std::int32_t e) {
  if (!Valid(graph, s) || !Valid(graph, e)) return {};
  const std::size_t n = graph.points.size();
  // The lists keep connection order, which decides between equally long paths.
  std::vector<std::vector<Edge>> edges(n);
  for (std::size_t i = 0; i < n; ++i)
    for (std::int32_t c : graph.points[i].connections)
      if (Valid(graph, c))
        edges[i].push_back({c, graph.GetDistanceBetweenPoints(static_cast<std::int32_t>(i), c)});

  Dijkstra search(edges);
  std::vector<char> onPath(n, 0);
  float least = 0;
  if (!search.Reaches(s, 0.0f, e, std::numeric_limits<float>::infinity(), onPath, &least))
    return {};

  std::vector<std::int32_t> path{s};
  onPath[static_cast<std::size_t>(s)] = 1;
  float length = 0;
  for (std::int32_t v = s; v != e;) {
    bool stepped = false;
    for (const Edge& edge : edges[static_cast<std::size_t>(v)]) {
      if (onPath[static_cast<std::size_t>(edge.to)]) continue;
      // Adding from the start in the same order as the search gives the same float rounding, so
      // comparing with `least` needs no tolerance.
      const float next = length + edge.length;
      // With ways of 2 + 3 and 1 + 4, `least` is 5 and the connection listed first wins. A first
      // step of 4 with 3 still to go is refused, as 7 exceeds 5.
      if (next > least || !search.Reaches(edge.to, next, e, least, onPath)) continue;
      path.push_back(edge.to);
      onPath[static_cast<std::size_t>(edge.to)] = 1;
      length = next;
      v = edge.to;
      stepped = true;
      break;
    }
    if (!stepped) {  // cannot happen: the step before left a way to the least length open
      eng::log::Error("Navigation graph search lost the shortest path");
      return {};
    }
  }
  return path;
}

std::vector<std::int32_t> FindGraphPathByEnumeration(NavMesh& graph, std::int32_t s,
                                                     std::int32_t e) {
  if (!Valid(graph, s) || !Valid(graph, e)) return {};
  std::vector<std::vector<std::int32_t>> paths{{s}};
  for (bool extended = true; extended;) {
    extended = false;
    std::vector<std::vector<std::int32_t>> next;
    for (const auto& path : paths) {
      // Finished paths are carried over in place to keep the listing order. A dead end adds
      // nothing to `next` and so disappears.
      if (path.back() == e) {
        next.push_back(path);
        continue;
      }
      for (std::int32_t c : graph.points[static_cast<std::size_t>(path.back())].connections) {
        if (!Valid(graph, c) || std::find(path.begin(), path.end(), c) != path.end()) continue;
        auto longer = path;
        longer.push_back(c);
        next.push_back(std::move(longer));
        extended = true;
      }
    }
    paths = std::move(next);
  }
  if (paths.empty()) return {};
  std::size_t chosen = 0;
  float chosenLength = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    float length = 0;
    for (std::size_t k = 0; k + 1 < paths[i].size(); ++k)
      length += graph.GetDistanceBetweenPoints(paths[i][k], paths[i][k + 1]);
    // The strict comparison keeps the earliest listed of equally long paths, matching
    // FindGraphPath.
    if (i == 0 || length < chosenLength) {
      chosen = i;
      chosenLength = length;
    }
  }
  return paths[chosen];
}

}  // namespace game::nav
