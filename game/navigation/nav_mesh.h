#pragma once
// NavMesh: the navigation graph entity of a hand-made level, a set of waypoints joined by
// directed connections. For now it holds the points and reads and writes the graph text (its
// entity record); the distance memo and path search build on this class.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/math/vec.h"

namespace game {

struct NavPoint {
  eng::Vec2 position;
  std::vector<std::int32_t> connections;  // indexes into NavMesh.points
  bool operator==(const NavPoint&) const = default;
};

class NavMesh : public eng::Behaviour {
 public:
  std::vector<NavPoint> points;

  // {"points":[{"position":{"x":..,"y":..},"connections":[..]},...]} with no white space.
  std::string GetData() const;
  // Replaces `points`. Missing members leave that part empty; text that is not JSON, members of
  // the wrong kind and connections naming no point are rejected (points unchanged).
  bool FromData(std::string_view data, std::string* error = nullptr);
};

}  // namespace game
