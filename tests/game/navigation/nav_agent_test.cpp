// The navigation agent on the real level scene (headless, game flow included): the path it
// finds, its steering along it, the pause, the graph entity of a loaded level, and its fast
// searches against the literal ones on a level with walls.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "game/base/game_data.h"
#include "game/flow/game_manager.h"
#include "game/level/level_manager.h"
#include "game/navigation/nav_agent_2d.h"
#include "game/navigation/nav_mesh.h"
#include "game/scenes/level_scene.h"
#include "game/support/pool_manager.h"
#include "tests/support/game_harness.h"
#include "tests/support/headless_services.h"

namespace game {
namespace {

// A level text: tile rows bottom first, an offset, entities as written.
std::string LevelText(const std::vector<std::string>& rows, Vector2Int offset = {},
                      const std::string& entities = "") {
  std::string text = "{\"size\":{\"x\":" + std::to_string(rows[0].size()) +
                     ",\"y\":" + std::to_string(rows.size()) +
                     "},\"offset\":{\"x\":" + std::to_string(offset.x) +
                     ",\"y\":" + std::to_string(offset.y) + ",\"z\":0},\"tiles\":[";
  for (std::size_t i = 0; i < rows.size(); ++i) text += (i ? ",\"" : "\"") + rows[i] + "\"";
  return text + "],\"entities\":[" + entities + "]}";
}

std::vector<std::string> Walled(int w, int h) {
  std::vector<std::string> rows(static_cast<std::size_t>(h),
                                std::string(static_cast<std::size_t>(w), 'E'));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
        rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = 'W';
  return rows;
}

class AgentScene {
 public:
  static constexpr float kFrame = harness::HeadlessLevel::kFrame;
  explicit AgentScene(const std::string& levelText) : world(env.services, StartLevel(levelText)) {
    level = world.level;
    game = scene->Find<GameManager>();
    Frame(2);  // the level loads in the first frame
  }
  ~AgentScene() { scene.reset(); }
  AgentScene(const AgentScene&) = delete;
  AgentScene& operator=(const AgentScene&) = delete;
  NavAgent2d& Agent(eng::Vec2 at, float degrees = 0) {
    auto& object = scene->CreateObject("Agent");
    object.SetPosition(eng::Vec3(at, 0));
    object.SetRotation(degrees);
    return object.Add<NavAgent2d>();
  }
  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) {
      input.BeginFrame();
      scene->Frame(kFrame, false);
    }
  }
  // One frame in which a stand-in driver moves the agent's object by its velocity.
  void Drive(NavAgent2d& agent) {
    Frame();
    agent.Object().SetPosition(agent.Object().Position() + eng::Vec3(agent.velocity * kFrame, 0));
  }

  harness::HeadlessServices env;
  harness::GameDataScope data{env.store, env.resources};
  harness::HeadlessLevel world;
  eng::Input& input = env.input;
  std::unique_ptr<eng::Scene>& scene = world.scene;
  LevelManager* level = nullptr;
  GameManager* game = nullptr;

 private:
  LevelSceneOptions StartLevel(const std::string& levelText) {
    GameData::gamemode = GameData::GameMode::SINGLE;
    GameData::isMultiplayer = false;
    LevelSceneOptions options;
    options.levelFile = env.scratch.Write("level.json", levelText);
    return options;
  }
};

using Points = std::vector<eng::Vec3>;

// The path of cell centres, destination's cell first, is ready when SetTarget returns, on a
// level whose tile indexes are moved by an offset as well as on one that is not.
TEST(NavAgent, GridPathIsReadyAtOnceAndRunsThroughCellCentres) {
  for (const Vector2Int offset : {Vector2Int{0, 0}, Vector2Int{3, -2}}) {
    SCOPED_TRACE(offset.x);
    AgentScene s(LevelText(Walled(10, 6), offset));
    const eng::Vec3 corner = s.level->GetPositionByTile({0, 0, 0});
    auto at = [&](float x, float y) { return eng::Vec2(corner.x + x, corner.y + y); };
    NavAgent2d& agent = s.Agent(at(2.5f, 2.5f));
    agent.SetTarget(at(5.2f, 2.9f));
    EXPECT_EQ(agent.target, eng::Vec3(at(5.2f, 2.9f), 0));
    EXPECT_EQ(agent.points, (Points{eng::Vec3(at(5.5f, 2.5f), 0), eng::Vec3(at(4.5f, 2.5f), 0),
                                    eng::Vec3(at(3.5f, 2.5f), 0)}));
    EXPECT_EQ(agent.lastPoint, 2);
    EXPECT_EQ(agent.RunningTaskCount(), 1u);  // it yields once,
    s.Frame(2);
    EXPECT_EQ(agent.RunningTaskCount(), 0u);  // then ends without further work
    EXPECT_EQ(agent.lastPoint, 2);

    agent.SetTarget(at(2.7f, 2.1f));  // its own cell: no path
    EXPECT_TRUE(agent.points.empty());
    EXPECT_EQ(agent.lastPoint, -1);
    agent.SetTarget(at(0.5f, 2.5f));  // a wall
    EXPECT_TRUE(agent.points.empty());
    agent.SetTarget(at(-40, 2.5f));  // outside the grid
    EXPECT_TRUE(agent.points.empty());
    agent.SetTarget(at(1e30f, 2.5f));
    EXPECT_TRUE(agent.points.empty());
    s.Frame();
    EXPECT_EQ(agent.velocity, eng::Vec2{});
  }
}

// A stand-in driver applies the velocity: the agent passes one waypoint per frame at most,
// drives on at the last waypoint until it is within stopRadius of the target, then stands.
TEST(NavAgent, SteersAlongThePathAndStopsShortOfTheTarget) {
  AgentScene s(LevelText(Walled(12, 8)));
  NavAgent2d& agent = s.Agent({1.5f, 1.5f});
  agent.SetTarget({9.5f, 6.5f});
  ASSERT_EQ(agent.points.size(), 13u);
  std::int32_t before = agent.lastPoint;
  int frames = 0;
  for (; frames < 600 && eng::Distance(agent.Object().Position(), agent.target) > agent.stopRadius;
       ++frames) {
    s.Drive(agent);
    EXPECT_GE(agent.lastPoint, before - 1);
    before = agent.lastPoint;
    EXPECT_NEAR(agent.velocity.Length(), agent.speed, 1e-3f);
  }
  EXPECT_LT(frames, 600);
  EXPECT_EQ(agent.lastPoint, 0);
  const float heading = agent.angle;
  s.Drive(agent);
  EXPECT_EQ(agent.velocity, eng::Vec2{});
  EXPECT_EQ(agent.angle, heading);  // standing keeps the heading
  EXPECT_EQ(agent.points.size(), 13u);
}

TEST(NavAgent, DrivesOnAtTheLastWaypointUntilWithinStopRadiusOfTheTarget) {
  AgentScene s(LevelText(Walled(10, 6)));
  NavAgent2d& agent = s.Agent({2.5f, 2.5f});
  agent.SetTarget({5.9f, 2.1f});
  agent.stopRadius = 0.3f;
  agent.lastPoint = 0;
  agent.Object().SetPosition(eng::Vec3(5.7f, 2.5f, 0));  // near waypoint 0, 0.45 from the target
  s.Frame();
  EXPECT_EQ(agent.lastPoint, 0);
  EXPECT_NEAR(agent.velocity.x, -agent.speed, 1e-4f);
  EXPECT_NEAR(agent.angle, 90.0f, 1e-3f);
}

// Heading of the velocity: 0 along +y, counter-clockwise.
TEST(NavAgent, AngleIsTheHeadingOfTheVelocity) {
  struct Case {
    eng::Vec2 target;
    float angle;
  };
  const Case cases[] = {
      {{4.5f, 8.5f}, 0}, {{1.5f, 4.5f}, 90}, {{4.5f, 1.5f}, -180}, {{8.5f, 4.5f}, -90}};
  for (const Case& c : cases) {
    AgentScene s(LevelText(Walled(10, 10)));
    NavAgent2d& agent = s.Agent({4.5f, 4.5f});
    agent.SetTarget(c.target);
    s.Frame();
    EXPECT_NEAR(agent.angle, c.angle, 1e-3f) << c.target.x << "," << c.target.y;
  }
}

TEST(NavAgent, PauseAndGameEndStopTheAgentButKeepItsPath) {
  AgentScene s(LevelText(Walled(12, 6)));
  ASSERT_NE(s.game, nullptr);
  NavAgent2d& agent = s.Agent({1.5f, 2.5f});
  agent.SetTarget({9.5f, 2.5f});
  s.Drive(agent);
  ASSERT_NE(agent.velocity, eng::Vec2{});
  for (bool* flag : {&s.game->isPaused, &s.game->isGameEnd}) {
    const Points path = agent.points;
    const std::int32_t next = agent.lastPoint;
    const eng::Vec3 where = agent.Object().Position();
    *flag = true;
    for (int i = 0; i < 5; ++i) s.Drive(agent);
    EXPECT_EQ(agent.velocity, eng::Vec2{});
    EXPECT_EQ(agent.Object().Position(), where);
    EXPECT_EQ(agent.points, path);
    EXPECT_EQ(agent.lastPoint, next);
    *flag = false;
    s.Drive(agent);
    EXPECT_NEAR(agent.velocity.x, agent.speed, 1e-4f);
  }
}

// A level whose graph entity holds a square of four two-way points.
std::string GraphLevel() {
  const std::string graph =
      "{\\\"points\\\":["
      "{\\\"position\\\":{\\\"x\\\":2.5,\\\"y\\\":2.5},\\\"connections\\\":[1,3]},"
      "{\\\"position\\\":{\\\"x\\\":8.5,\\\"y\\\":2.5},\\\"connections\\\":[0,2]},"
      "{\\\"position\\\":{\\\"x\\\":8.5,\\\"y\\\":8.5},\\\"connections\\\":[1,3]},"
      "{\\\"position\\\":{\\\"x\\\":2.5,\\\"y\\\":8.5},\\\"connections\\\":[2,0]}]}";
  return LevelText(Walled(12, 12), {},
                   "{\"tag\":\"NavMesh\",\"position\":{\"x\":0,\"y\":0,\"z\":0},\"rotation\":{"
                   "\"x\":0,\"y\":0,\"z\":0,\"w\":1},\"data\":\"" +
                       graph + "\"}");
}

TEST(NavAgent, GraphPathRunsFromTheStartPointToTheTarget) {
  AgentScene s(GraphLevel());
  ASSERT_NE(s.scene->Find<NavMesh>(), nullptr);
  NavAgent2d& agent = s.Agent({7, 2}, -90);  // facing +x: point 1 lies ahead, point 0 behind
  agent.useNavMesh = true;
  agent.SetTarget({9, 8});
  EXPECT_EQ(agent.points, (Points{{9, 8, 0}, {8.5f, 8.5f, 0}, {8.5f, 2.5f, 0}}));
  EXPECT_EQ(agent.lastPoint, 2);
  EXPECT_EQ(agent.RunningTaskCount(), 0u);  // all done in its first step

  agent.Object().SetRotation(90);  // facing -x: nothing ahead is nearer than point 0
  agent.SetTarget({3, 3});         // start and end are both point 0
  EXPECT_EQ(agent.points, (Points{{3, 3, 0}, {2.5f, 2.5f, 0}}));
  EXPECT_EQ(agent.lastPoint, 1);

  s.scene->Find<NavMesh>()->points.clear();  // a graph without points: no path
  agent.SetTarget({9, 8});
  EXPECT_TRUE(agent.points.empty());
  EXPECT_EQ(agent.target, eng::Vec3(9, 8, 0));
}

TEST(NavAgent, GraphSearchWithoutAGraphKeepsTheOldPath) {
  AgentScene s(LevelText(Walled(10, 6)));
  NavAgent2d& agent = s.Agent({2.5f, 2.5f});
  agent.SetTarget({5.5f, 2.5f});
  const Points path = agent.points;
  ASSERT_FALSE(path.empty());
  agent.useNavMesh = true;
  agent.SetTarget({7.5f, 3.5f});
  EXPECT_EQ(agent.target, eng::Vec3(7.5f, 3.5f, 0));
  EXPECT_EQ(agent.points, path);
  EXPECT_EQ(agent.lastPoint, 2);
}

// Agents with the fast and the literal searches, side by side, on a level with wall runs and
// hazards: the same paths to many targets.
TEST(NavAgent, FastSearchesMatchTheLiteralOnesOnALevel) {
  std::mt19937 random(42);
  std::uniform_int_distribution<int> percent(0, 99);
  auto rows = Walled(40, 30);
  const char kinds[] = {'W', 'W', 'W', 'L', 's', 'B', 'R'};
  for (int y = 1; y < 29; ++y)
    for (int x = 1; x < 39; ++x)
      if (percent(random) < 28)
        rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = kinds[percent(random) % 7];
  AgentScene s(LevelText(rows, {5, 7}));
  const eng::Vec3 corner = s.level->GetPositionByTile({0, 0, 0});
  std::uniform_real_distribution<float> wx(corner.x - 2, corner.x + 42),
      wy(corner.y - 2, corner.y + 32);
  int withPath = 0;
  for (int i = 0; i < 150; ++i) {
    const eng::Vec2 from{wx(random), wy(random)}, to{wx(random), wy(random)};
    NavAgent2d& fast = s.Agent(from);
    NavAgent2d& literal = s.Agent(from);
    literal.searchByWavesAndEnumeration = true;
    fast.SetTarget(to);
    literal.SetTarget(to);
    ASSERT_EQ(fast.points, literal.points) << i;
    ASSERT_EQ(fast.lastPoint, literal.lastPoint);
    withPath += !fast.points.empty();
    s.scene->DestroyNow(fast.Object());
    s.scene->DestroyNow(literal.Object());
  }
  EXPECT_GT(withPath, 30);
}

}  // namespace
}  // namespace game
