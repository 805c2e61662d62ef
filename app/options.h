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
  // Headless pacing: game time runs at `speed` times wall time (0: not given; see
  // HeadlessSpeed).
  double speed = 0;
  std::string report;  // headless: write the run's samples as JSON to this file at exit
  game::LaunchOptions launch;
};

// Fills `out`; false with `error` set for an unknown option, a bad value or options that do not
// go together.
bool ParseOptions(int argc, char** argv, AppOptions& out, std::string& error);
const char* UsageText();

// The pace of a headless run: --speed when given; else 1 for a multiplayer run (the network
// needs real time to pass) and 0, as fast as possible, for anything else.
double HeadlessSpeed(const AppOptions& options);

// "A.B.C.D" with every part 0..255; nothing else (no names, no spaces).
bool IsIPv4Address(const std::string& text);
