#pragma once
// NavMesh: the navigation graph entity of a hand-made level, a set of waypoints joined by
// directed connections, with its graph text (the entity record) and the memo of distances that
// the path search (graph_path.h) sums along candidate paths.
//
// Lifecycle: made during level loading, `points` set once by FromData, lives until the level is
// cleared. `dists` only grows: FromData must not run again once distances were asked for (a load
// always makes a fresh graph object).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/math/vec.h"

namespace game {

struct NavPoint {
  eng::Vec2 position;
  std::vector<std::int32_t> connections;  // indexes into NavMesh.points
  bool operator==(const NavPoint&) const = default;
};

// One remembered distance; the pair is unordered, stored in the order first asked.
struct PointDistance {
  std::int32_t point1 = 0;
  std::int32_t point2 = 0;
  float dist = 0;
  bool operator==(const PointDistance&) const = default;
};

class NavMesh : public eng::Behaviour {
 public:
  std::vector<NavPoint> points;
  // Memo of distances already computed, in the order pairs were first asked for; the first entry
  // naming a pair (either order) decides. Never saved, never cleared.
  std::vector<PointDistance> dists;

  // Straight-line distance between two points, remembered in `dists` on its first query; the
  // argument order does not matter. An index naming no point gives +infinity, remembered never.
  // The memo keeps a hash index beside the list, so a query does not scan it; the list itself
  // stays exactly the first-asked list, so an entry put into `dists` by hand is honoured too.
  float GetDistanceBetweenPoints(std::int32_t point1, std::int32_t point2);

  // {"points":[{"position":{"x":..,"y":..},"connections":[..]},...]} with no white space.
  std::string GetData() const;
  // Replaces `points`. Missing members leave that part empty; text that is not JSON, members of
  // the wrong kind and connections naming no point are rejected (points unchanged).
  bool FromData(std::string_view data, std::string* error = nullptr);

 private:
  void SyncIndex();
  std::unordered_map<std::uint64_t, std::size_t> index_;  // unordered pair -> first entry
  std::size_t indexed_ = 0;                               // entries of `dists` in index_
};

}  // namespace game
