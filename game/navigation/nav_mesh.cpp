/*
 * Answers distance queries on a waypoint graph and turns the graph into JSON text and back. A
 * query first brings a hash index level with the public `dists` list, so the list stays the
 * authority and the index only says where to look. Reading collects the points in a separate list
 * and assigns it after the last check, so a rejected text changes nothing in the graph.
 */
#include "game/navigation/nav_mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/json/json.h"
#include "game/level/record_text.h"

namespace game {

namespace {
// The smaller index goes into the upper half, so (5, 2) and (2, 5) both give 2 * 2^32 + 5 =
// 8589934597. Going through uint32 first keeps a negative index in a hand-made entry from
// spreading its sign bits over the other half.
std::uint64_t PairKey(std::int32_t a, std::int32_t b) {
  const auto lo = static_cast<std::uint32_t>(std::min(a, b));
  const auto hi = static_cast<std::uint32_t>(std::max(a, b));
  return (static_cast<std::uint64_t>(lo) << 32) | hi;
}
bool Names(const PointDistance& d, std::int32_t a, std::int32_t b) {
  return (d.point1 == a && d.point2 == b) || (d.point1 == b && d.point2 == a);
}
}  // namespace

// Entries appended to `dists` by anyone are indexed before a lookup; a list that shrank or was
// edited in place is indexed afresh.
void NavMesh::SyncIndex() {
  // Slots remembered from a longer list could lie past the end of this one.
  if (dists.size() < indexed_) {
    index_.clear();
    indexed_ = 0;
  }
  // try_emplace leaves an existing key alone, so of two entries for one pair the earlier one keeps
  // deciding.
  for (; indexed_ < dists.size(); ++indexed_)
    index_.try_emplace(PairKey(dists[indexed_].point1, dists[indexed_].point2), indexed_);
}

float NavMesh::GetDistanceBetweenPoints(std::int32_t point1, std::int32_t point2) {
  const auto n = static_cast<std::int64_t>(points.size());
  if (point1 < 0 || point2 < 0 || point1 >= n || point2 >= n)
    return std::numeric_limits<float>::infinity();
  SyncIndex();
  const std::uint64_t key = PairKey(point1, point2);
  auto it = index_.find(key);
  // The slot was right when indexed, but its entry may since have been edited to name another
  // pair. Clearing the index invalidates `it`, hence the second lookup; it needs no further check
  // because the index now mirrors the list.
  if (it != index_.end() && !Names(dists[it->second], point1, point2)) {
    index_.clear();
    indexed_ = 0;
    SyncIndex();
    it = index_.find(key);
  }
  if (it != index_.end()) return dists[it->second].dist;
  const float dist = (points[static_cast<std::size_t>(point1)].position -
                      points[static_cast<std::size_t>(point2)].position)
                         .Length();
  dists.push_back({point1, point2, dist});
  index_.emplace(key, dists.size() - 1);
  // The new entry is already indexed, so the next SyncIndex starts behind it.
  indexed_ = dists.size();
  return dist;
}

std::string NavMesh::GetData() const {
  eng::Json list = eng::Json::array();
  for (const NavPoint& p : points) {
    eng::Json point = eng::Json::object();
    point["position"] = {{"x", record::CleanDouble(p.position.x)},
                         {"y", record::CleanDouble(p.position.y)}};
    point["connections"] = p.connections;
    list.push_back(std::move(point));
  }
  eng::Json graph = eng::Json::object();
  graph["points"] = std::move(list);
  return eng::json::Write(graph);
}

namespace {
// An absent coordinate counts as success and leaves `out` as it was. The range is checked as a
// double because narrowing a value such as 1e39 to float is undefined.
bool ReadCoordinate(const eng::Json& obj, const char* name, float& out) {
  auto it = obj.find(name);
  if (it == obj.end()) return true;
  if (!it->is_number()) return false;
  const double v = it->get<double>();
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(v);
  return true;
}
}  // namespace

bool NavMesh::FromData(std::string_view data, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = "navigation graph " + what;
    return false;
  };
  std::string parseError;
  const auto graph = eng::json::Parse(data, &parseError);
  if (!graph) return fail("is not JSON: " + parseError);
  if (!graph->is_object()) return fail("is not a JSON object");
  std::vector<NavPoint> read;
  auto list = graph->find("points");
  if (list != graph->end()) {
    if (!list->is_array()) return fail("\"points\" is not an array");
    read.reserve(list->size());
    for (const eng::Json& p : *list) {
      // A point is pushed only once it is complete, so read.size() is the zero-based index of the
      // one being read: a bad third point is reported as point 2.
      if (!p.is_object()) return fail("point " + std::to_string(read.size()) + " is not an object");
      NavPoint point;
      auto pos = p.find("position");
      if (pos != p.end()) {
        if (!pos->is_object() || !ReadCoordinate(*pos, "x", point.position.x) ||
            !ReadCoordinate(*pos, "y", point.position.y))
          return fail("point " + std::to_string(read.size()) + " has a bad position");
      }
      auto links = p.find("connections");
      if (links != p.end()) {
        if (!links->is_array())
          return fail("point " + std::to_string(read.size()) + " connections are not an array");
        for (const eng::Json& c : *links) {
          if (!c.is_number_integer())
            return fail("point " + std::to_string(read.size()) +
                        " has a connection that is not an integer");
          // Plain narrowing could turn 4294967296 into 0, a valid index. Out-of-range values
          // become -1 instead, which the loop after reading rejects; that loop waits for the whole
          // list because a connection may name a later point.
          point.connections.push_back(c.get<std::int64_t>() >
                                                  std::numeric_limits<std::int32_t>::max() ||
                                              c.get<std::int64_t>() < 0
                                          ? -1
                                          : static_cast<std::int32_t>(c.get<std::int64_t>()));
        }
      }
      read.push_back(std::move(point));
    }
  }
  // Every connection must name a point: the path search indexes with them unchecked.
  for (std::size_t i = 0; i < read.size(); ++i)
    for (std::int32_t c : read[i].connections)
      if (c < 0 || static_cast<std::size_t>(c) >= read.size())
        return fail("point " + std::to_string(i) + " connects to a point that does not exist");
  points = std::move(read);
  return true;
}

}  // namespace game
