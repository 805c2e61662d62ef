// The navigation graph's distance memo and its graph text.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/scene.h"
#include "game/navigation/nav_mesh.h"

namespace game {
namespace {

class NavMeshMemo : public ::testing::Test {
 protected:
  NavMesh& Graph(std::vector<NavPoint> points) {
    auto& graph = scene.CreateObject("NavMesh").Add<NavMesh>();
    graph.points = std::move(points);
    return graph;
  }
  static std::vector<NavPoint> Line(int n) {
    std::vector<NavPoint> points;
    for (int i = 0; i < n; ++i) points.push_back({{static_cast<float>(i) * 3, 4.0f * (i % 2)}, {}});
    return points;
  }
  eng::Time time;
  eng::Services services;
  eng::Scene scene{"Nav", time, services};
};

TEST_F(NavMeshMemo, EachUnorderedPairIsComputedOnceAndStoredAsFirstAsked) {
  NavMesh& graph = Graph(Line(6));
  const float d = graph.GetDistanceBetweenPoints(3, 5);
  EXPECT_FLOAT_EQ(d, (graph.points[3].position - graph.points[5].position).Length());
  EXPECT_EQ(graph.GetDistanceBetweenPoints(5, 3), d);
  EXPECT_EQ(graph.GetDistanceBetweenPoints(3, 5), d);
  ASSERT_EQ(graph.dists.size(), 1u);
  EXPECT_EQ(graph.dists[0], (PointDistance{3, 5, d}));

  EXPECT_EQ(graph.GetDistanceBetweenPoints(2, 2), 0.0f);
  ASSERT_EQ(graph.dists.size(), 2u);
  EXPECT_EQ(graph.dists[1], (PointDistance{2, 2, 0}));

  graph.GetDistanceBetweenPoints(1, 0);
  graph.GetDistanceBetweenPoints(0, 4);
  graph.GetDistanceBetweenPoints(0, 1);
  ASSERT_EQ(graph.dists.size(), 4u);
  EXPECT_EQ(graph.dists[2].point1, 1);
  EXPECT_EQ(graph.dists[3].point2, 4);
}

// The list is the memo: entries put there by hand answer too, the first entry of a pair decides,
// and a list emptied by hand is computed afresh.
TEST_F(NavMeshMemo, TheFirstEntryInTheListDecides) {
  NavMesh& graph = Graph(Line(4));
  EXPECT_EQ(graph.GetDistanceBetweenPoints(0, 1), 5.0f);
  graph.dists.push_back({2, 1, 42});
  graph.dists.push_back({1, 2, 7});
  EXPECT_EQ(graph.GetDistanceBetweenPoints(1, 2), 42.0f);
  graph.dists[0].dist = 9;
  EXPECT_EQ(graph.GetDistanceBetweenPoints(1, 0), 9.0f);
  graph.dists.clear();
  EXPECT_EQ(graph.GetDistanceBetweenPoints(2, 1), 5.0f);
  graph.dists[0] = {3, 0, 11};  // edited in place: the pair it named is no longer known
  EXPECT_EQ(graph.GetDistanceBetweenPoints(1, 2), 5.0f);
  EXPECT_EQ(graph.GetDistanceBetweenPoints(0, 3), 11.0f);
  EXPECT_EQ(graph.dists.size(), 2u);
}

TEST_F(NavMeshMemo, AnIndexNamingNoPointIsFarAndNotRemembered) {
  NavMesh& graph = Graph(Line(2));
  EXPECT_TRUE(std::isinf(graph.GetDistanceBetweenPoints(0, 2)));
  EXPECT_TRUE(std::isinf(graph.GetDistanceBetweenPoints(-1, 0)));
  EXPECT_TRUE(graph.dists.empty());
}

// Float positions read back as the same floats; one-way and empty connection lists stay so.
TEST_F(NavMeshMemo, GraphTextKeepsFloatsAndDirections) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> coordinate(-500, 500);
  std::vector<NavPoint> points;
  for (int i = 0; i < 50; ++i)
    points.push_back(
        {{coordinate(random), coordinate(random)},
         i % 3 ? std::vector<std::int32_t>{(i + 1) % 50} : std::vector<std::int32_t>{}});
  points.push_back({{1e-7f, -3.4e38f}, {50, 0, 0}});
  NavMesh& graph = Graph(points);
  const std::string text = graph.GetData();
  EXPECT_EQ(text.find(' '), std::string::npos);
  NavMesh& read = Graph({});
  ASSERT_TRUE(read.FromData(text));
  EXPECT_EQ(read.points, points);
  EXPECT_EQ(read.GetData(), text);
  EXPECT_NE(text.find("\"connections\":[]"), std::string::npos);
}

}  // namespace
}  // namespace game
