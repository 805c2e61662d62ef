/*
 * Counts games and takes samples while a run goes on, then writes both as JSON. AfterFrame does
 * the watching: it compares the current menu and result count with those it saw last, and calls
 * TakeSample when another game minute is full. The number of samples held doubles as the minute
 * counter, so nothing else keeps track of it. Write only reads what has been gathered and belongs
 * after the last frame.
 */
#include "app/soak_report.h"

#include <cstdio>
#include <fstream>

#include "engine/json/json.h"
#include "game/base/game_data.h"
#include "game/flow/ui_controller.h"
#include "game/level/level_manager.h"
#include "game/support/pool_manager.h"

namespace {
using Menu = game::UIController::MenuTypes;

// The table is indexed by the number of the menu, so it must keep the order of MenuTypes. A value
// of -1, meaning no menu seen yet in this scene, gives "?".
const char* MenuName(int menu) {
  static const char* const names[] = {"NONE",       "MAIN",        "PAUSE",   "RETRY",
                                      "COMPLETE",   "END",         "LOADING", "CONNECTING",
                                      "LOBBY_HOST", "LOBBY_CLIENT"};
  return menu >= 0 && menu < 10 ? names[menu] : "?";
}

}  // namespace

long SoakReport::ResidentKb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  long kb = -1;
  char line[256];
  // The first line that matches ends the search: "VmRSS: 5120 kB" gives 5120. Without a match `kb`
  // stays -1.
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
  std::fclose(f);
  return kb;
}

std::size_t SoakReport::PooledCopies() {
  std::size_t n = 0;
  for (auto& part : game::PoolManager::pools())
    if (part.ferula) n += part.ferula->objects().size();
  return n;
}

void SoakReport::AfterFrame(eng::SceneRunner& runner) {
  const eng::Scene* scene = runner.Current();
  if (!scene) return;
  // The old menu and result count say nothing about a new scene. Without the reset, the difference
  // taken below would mix the counts of two controllers.
  if (scene != lastScene_) {
    lastScene_ = scene;
    lastMenu_ = -1;
    lastResults_ = 0;
  }
  if (auto* ui = scene->Find<game::UIController>()) {
    const Menu menu = ui->CurrentMenu();
    const int m = static_cast<int>(menu);
    if (m != lastMenu_) {
      // A game starts when play shows after anything but the pause menu, and ends on its result.
      // A multiplayer player who dies sees the retry menu until the respawn: neither an end nor,
      // coming back, a start.
      const bool multiplayer = game::GameData::isMultiplayer;
      const bool resumed = lastMenu_ == static_cast<int>(Menu::PAUSE) ||
                           (multiplayer && lastMenu_ == static_cast<int>(Menu::RETRY));
      // PAUSE to MAIN leaves the count alone and COMPLETE to MAIN adds one. So does a scene whose
      // first seen menu is MAIN, since `lastMenu_` is then -1.
      if (menu == Menu::MAIN && !resumed) ++gamesStarted_;
      lastMenu_ = m;
    }
    // Results are counted where they are shown: a lagging client can see the end and the next
    // lobby between two frames.
    gamesEnded_ += ui->ResultsShown() - lastResults_;
    lastResults_ = ui->ResultsShown();
  }
  const double minutes = runner.GetTime().unscaledTime / 60.0;
  // With two samples held, the next is due at minute 3.
  if (minutes >= static_cast<double>(samples_.size() + 1)) TakeSample(*scene);
}

void SoakReport::TakeSample(const eng::Scene& scene) {
  Sample s;
  s.minute = static_cast<int>(samples_.size()) + 1;
  s.objects = scene.ObjectCount();
  s.pooled = PooledCopies();
  s.rssKb = ResidentKb();
  // A running total, so the errors of one minute are the difference between neighbouring samples.
  s.errors = errors_.ErrorCount();
  s.scene = scene.Name();
  s.menu = MenuName(lastMenu_);
  s.map = game::GameData::isMultiplayer ? game::GameData::mp_currentLevel
                                        : "level_" + std::to_string(game::GameData::currentLevel);
  if (auto* level = scene.Find<game::LevelManager>())
    s.grid = std::to_string(level->size.x) + "x" + std::to_string(level->size.y);
  samples_.push_back(std::move(s));
}

bool SoakReport::Write(const std::string& path, const eng::SceneRunner& runner) const {
  eng::Json samples = eng::Json::array();
  for (const Sample& s : samples_) {
    samples.push_back({{"minute", s.minute},
                       {"objects", s.objects},
                       {"pooled", s.pooled},
                       {"rssKb", s.rssKb},
                       {"errors", s.errors},
                       {"scene", s.scene},
                       {"menu", s.menu},
                       {"map", s.map},
                       {"grid", s.grid}});
  }
  eng::Json errors = eng::Json::array();
  for (const eng::LogLine& line : errors_.Lines()) {
    if (errors.size() == kErrorLinesKept) break;
    errors.push_back(line.text);
  }
  eng::Json report = {{"samples", std::move(samples)},
                      {"scene", runner.Current() ? runner.Current()->Name() : std::string()},
                      {"gamesStarted", gamesStarted_},
                      {"gamesEnded", gamesEnded_},
                      {"errorCount", errors_.ErrorCount()},
                      {"errors", std::move(errors)}};
  std::ofstream out(path, std::ios::trunc);
  out << eng::json::Write(report, 1) << '\n';
  out.close();
  // Tested after close() because buffered text may reach the file only there. A file that never
  // opened fails here too.
  if (!out) {
    eng::log::Error("Can't write the report " + path);
    return false;
  }
  return true;
}
