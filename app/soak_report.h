#pragma once
// The soak report of a headless run (--report FILE): every game minute it samples the current
// scene's object count, the pooled copies, the process's resident memory and the error lines
// logged so far; every frame it watches the menu to count the games started and ended. At exit
// Write() puts it all into one JSON file:
//   {"samples":[{"minute":1,"objects":..,"pooled":..,"rssKb":..,"errors":..,"scene":..,
//                "menu":..,"map":..,"grid":"WxH"},...],
//    "scene":"LevelLoader","gamesStarted":N,"gamesEnded":N,"errors":[first 20 error lines]}
// "grid" is the size of the loaded level's grid ("0x0" in a lobby), so that samples can be
// compared among those taken on the same map.
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_runner.h"

class SoakReport {
 public:
  struct Sample {
    int minute = 0;
    std::size_t objects = 0;
    std::size_t pooled = 0;
    long rssKb = 0;
    int errors = 0;
    std::string scene, menu, map, grid;
  };

  // Error lines are counted from construction on.
  static constexpr std::size_t kErrorLinesKept = 20;
  // Only the first error lines are kept (the report shows that many); the rest are counted.
  SoakReport() : errors_(eng::LogLevel::Error, kErrorLinesKept) {}

  // After every frame: counts games and, once per game minute passed, takes a sample.
  void AfterFrame(eng::SceneRunner& runner);
  // False (logged) when the file cannot be written.
  bool Write(const std::string& path, const eng::SceneRunner& runner) const;

  const std::vector<Sample>& Samples() const { return samples_; }
  int GamesStarted() const { return gamesStarted_; }
  int GamesEnded() const { return gamesEnded_; }

  // Resident memory of this process in kB from /proc/self/status; -1 when unreadable.
  static long ResidentKb();
  // Copies held by every pool of the pool registry.
  static std::size_t PooledCopies();

 private:
  void TakeSample(const eng::Scene& scene);
  eng::LogCapture errors_;
  std::vector<Sample> samples_;
  const eng::Scene* lastScene_ = nullptr;
  int lastMenu_ = -1;
  int lastResults_ = 0;
  int gamesStarted_ = 0, gamesEnded_ = 0;
};
