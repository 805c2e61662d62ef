#pragma once
// Command-line options of the `tanks` executable.
#include <cstdint>
#include <string>

#include "game/scenes/game_setup.h"

struct AppOptions {
  bool headless = false;
  long frames = -1;     // stop after this many frames (-1: no limit)
  double seconds = -1;  // stop after this much game time (-1: no limit)
  std::uint64_t seed = 0;
  bool seedGiven = false;
  std::string screenshot;  // write a PNG of the window and exit
  double after = 1.0;      // ... after this many seconds
  bool softwareRenderer = false;
  std::string dataDir;
  std::string assets;
  bool help = false;
  game::LaunchOptions launch;
};

// Fills `out`; false with `error` set for an unknown option or a bad value.
bool ParseOptions(int argc, char** argv, AppOptions& out, std::string& error);
const char* UsageText();
