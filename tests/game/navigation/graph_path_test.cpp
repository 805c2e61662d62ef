// The graph search: the start and end point rules, the chosen path's edge cases, and the fast
// search against the literal enumeration of every loop-free path on many random graphs.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/core/scene.h"
#include "game/navigation/graph_path.h"
#include "game/navigation/nav_mesh.h"

namespace game::nav {
namespace {

using Path = std::vector<std::int32_t>;

class GraphSearch : public ::testing::Test {
 protected:
  NavMesh& Graph(std::vector<NavPoint> points) {
    auto& graph = scene.CreateObject("NavMesh").Add<NavMesh>();
    graph.points = std::move(points);
    return graph;
  }
  // Both searches on fresh copies of the graph (the memo starts empty each time); they agree.
  Path Both(const std::vector<NavPoint>& points, std::int32_t s, std::int32_t e) {
    const Path fast = FindGraphPath(Graph(points), s, e);
    EXPECT_EQ(fast, FindGraphPathByEnumeration(Graph(points), s, e));
    return fast;
  }
  eng::Time time;
  eng::Services services;
  eng::Scene scene{"Nav", time, services};
};

std::vector<NavPoint> At(std::vector<eng::Vec2> positions) {
  std::vector<NavPoint> points;
  for (eng::Vec2 p : positions) points.push_back({p, {}});
  return points;
}

// The agent stands at the origin facing +y.
TEST_F(GraphSearch, StartIsTheNearestOfPointZeroAndThePointsAhead) {
  struct Case {
    const char* name;
    std::vector<eng::Vec2> positions;
    std::int32_t start;
  };
  const Case cases[] = {
      {"everything behind", {{0, -5}, {0, -1}, {1, -2}}, 0},
      {"nearest behind, one ahead, point 0 farther",
       {{0, -10}, {0, -20}, {0, -30}, {0, -1}, {0, -40}, {0, 4}},
       5},
      {"nearest behind, one ahead, point 0 nearer",
       {{0, -3}, {0, -20}, {0, -30}, {0, -1}, {0, -40}, {0, 4}},
       0},
      {"square to the side is not ahead", {{0, 9}, {2, 0}}, 0},
      {"equal distances ahead: the lower index", {{0, 9}, {1, 1}, {-1, 1}}, 1},
      {"point 0 ahead and nearest", {{0, 1}, {0, 2}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StartPoint(Graph(At(c.positions)), {0, 0}, {0, 1}), c.start);
  }
  EXPECT_EQ(StartPoint(Graph({}), {0, 0}, {0, 1}), -1);
}

TEST_F(GraphSearch, EndIsTheNearestPointToTheTarget) {
  NavMesh& graph = Graph(At({{5, 5}, {1, 0}, {-1, 0}, {0, 3}}));
  EXPECT_EQ(EndPoint(graph, {0, 0}), 1);  // 1 and 2 tie: the lower index
  EXPECT_EQ(EndPoint(graph, {0, 2}), 3);
  EXPECT_EQ(EndPoint(Graph({}), {0, 0}), -1);
}

TEST_F(GraphSearch, StartEqualToEndIsAOnePointPath) {
  auto points = At({{0, 0}, {1, 0}});
  points[0].connections = {1};
  points[1].connections = {0};
  EXPECT_EQ(Both(points, 1, 1), (Path{1}));
}

// A diamond whose two sides have exactly equal lengths: the side listed first wins.
TEST_F(GraphSearch, EqualLengthsGoToThePathListedFirst) {
  auto points = At({{0, 0}, {1, 1}, {1, -1}, {2, 0}});
  points[1].connections = {3};
  points[2].connections = {3};
  points[0].connections = {2, 1};
  EXPECT_EQ(Both(points, 0, 3), (Path{0, 2, 3}));
  points[0].connections = {1, 2};
  EXPECT_EQ(Both(points, 0, 3), (Path{0, 1, 3}));
  // A longer way listed first still loses to a shorter one.
  points.push_back({{1, 5}, {3}});
  points[0].connections = {4, 2, 1};
  EXPECT_EQ(Both(points, 0, 3), (Path{0, 2, 3}));
}

TEST_F(GraphSearch, ConnectionsAreOneWayAndLoopsAreNeverTaken) {
  auto points = At({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  points[0].connections = {0, 1};
  points[1].connections = {2, 0};
  points[2].connections = {1, 2};
  EXPECT_EQ(Both(points, 0, 2), (Path{0, 1, 2}));
  EXPECT_EQ(Both(points, 2, 0), (Path{2, 1, 0}));
  EXPECT_TRUE(Both(points, 0, 3).empty());  // nothing leads to 3
  EXPECT_TRUE(Both(points, 3, 0).empty());  // 3 leads nowhere
  EXPECT_TRUE(Both(points, 0, 7).empty());  // no such point
  points[1].connections = {9, 2};           // a connection naming no point is skipped
  EXPECT_EQ(Both(points, 0, 2), (Path{0, 1, 2}));
}

// The length is asked of the graph's memo, so an entry there decides.
TEST_F(GraphSearch, LengthsComeFromTheMemo) {
  auto points = At({{0, 0}, {1, 1}, {1, -1}, {2, 0}});
  points[0].connections = {1, 2};
  points[1].connections = {3};
  points[2].connections = {3};
  for (const bool literal : {false, true}) {
    NavMesh& graph = Graph(points);
    graph.dists.push_back({1, 0, 5});
    EXPECT_EQ((literal ? FindGraphPathByEnumeration : FindGraphPath)(graph, 0, 3), (Path{0, 2, 3}));
  }
}

// A random graph: few points, positions on a coarse lattice (so equal lengths and coincident
// points are common) or anywhere, a few connections each, self-loops and repeats included.
std::vector<NavPoint> RandomGraph(std::mt19937& random) {
  std::uniform_int_distribution<int> count(1, 9), degree(0, 4), coarse(0, 3), coin(0, 3);
  std::uniform_real_distribution<float> anywhere(-3, 3);
  const int n = count(random);
  const bool lattice = coin(random) != 0;
  std::vector<NavPoint> points(static_cast<std::size_t>(n));
  std::uniform_int_distribution<std::int32_t> index(0, n - 1);
  for (NavPoint& p : points) {
    p.position = lattice ? eng::Vec2(0.1f * static_cast<float>(coarse(random)),
                                     0.1f * static_cast<float>(coarse(random)))
                         : eng::Vec2(anywhere(random), anywhere(random));
    for (int k = degree(random); k > 0; --k) p.connections.push_back(index(random));
  }
  return points;
}

// A two-way lattice of w x h points `step` apart: a great many equally short paths.
std::vector<NavPoint> Lattice(int w, int h, float step) {
  std::vector<NavPoint> points;
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      NavPoint p{{static_cast<float>(x) * step, static_cast<float>(y) * step}, {}};
      const int i = x * h + y;
      if (y + 1 < h) p.connections.push_back(i + 1);
      if (x + 1 < w) p.connections.push_back(i + h);
      if (y > 0) p.connections.push_back(i - 1);
      if (x > 0) p.connections.push_back(i - h);
      points.push_back(std::move(p));
    }
  return points;
}

TEST_F(GraphSearch, FastMatchesTheLiteralEnumerationOnRandomGraphs) {
  std::mt19937 random(1223);
  int found = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    const auto points = RandomGraph(random);
    std::uniform_int_distribution<std::int32_t> index(0,
                                                      static_cast<std::int32_t>(points.size()) - 1);
    const std::int32_t s = index(random), e = index(random);
    const Path fast = FindGraphPath(Graph(points), s, e);
    ASSERT_EQ(fast, FindGraphPathByEnumeration(Graph(points), s, e)) << "trial " << trial;
    found += fast.size() > 1;
  }
  EXPECT_GT(found, 500);
}

TEST_F(GraphSearch, FastMatchesTheLiteralEnumerationOnLattices) {
  std::mt19937 random(77);
  for (const float step : {1.0f, 0.1f, 0.37f}) {
    for (const auto& [w, h] :
         {std::pair{3, 3}, std::pair{4, 3}, std::pair{2, 6}, std::pair{4, 4}}) {
      const auto points = Lattice(w, h, step);
      std::uniform_int_distribution<std::int32_t> index(0, w * h - 1);
      for (int query = 0; query < 6; ++query) {
        const std::int32_t s = index(random), e = index(random);
        ASSERT_EQ(FindGraphPath(Graph(points), s, e),
                  FindGraphPathByEnumeration(Graph(points), s, e))
            << w << "x" << h << " step " << step << " from " << s << " to " << e;
      }
    }
  }
}

// Far beyond what the enumeration can list: the result is a loop-free path along connections
// whose length is the least a Dijkstra search finds.
TEST_F(GraphSearch, FastHandlesALargeLattice) {
  NavMesh& graph = Graph(Lattice(30, 30, 0.1f));
  const Path path = FindGraphPath(graph, 0, 30 * 30 - 1);
  ASSERT_EQ(path.size(), 59u);
  std::vector<char> seen(graph.points.size(), 0);
  for (std::size_t i = 0; i < path.size(); ++i) {
    EXPECT_FALSE(seen[static_cast<std::size_t>(path[i])]);
    seen[static_cast<std::size_t>(path[i])] = 1;
    if (i + 1 < path.size()) {
      const auto& links = graph.points[static_cast<std::size_t>(path[i])].connections;
      EXPECT_NE(std::find(links.begin(), links.end(), path[i + 1]), links.end());
    }
  }
}

}  // namespace
}  // namespace game::nav
