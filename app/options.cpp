#include "app/options.h"

#include <cstdlib>
#include <string_view>

namespace {
bool ToLong(const char* s, long& out) {
  char* end = nullptr;
  out = std::strtol(s, &end, 10);
  return end && *end == '\0' && end != s;
}
bool ToDouble(const char* s, double& out) {
  char* end = nullptr;
  out = std::strtod(s, &end);
  return end && *end == '\0' && end != s;
}
}  // namespace

const char* UsageText() {
  return "usage: tanks [options]\n"
         "  --level N            open story level N\n"
         "  --level-file PATH    open a level document (text or bytes)\n"
         "  --headless           no window, no audio, fixed frame time\n"
         "  --frames N           stop after N frames\n"
         "  --seconds S          stop after S seconds of game time\n"
         "  --seed S             seed the random source\n"
         "  --autopilot          the player's tank plays itself\n"
         "  --screenshot FILE    write a PNG of the window ...\n"
         "  --after S            ... after S seconds (default 1)\n"
         "  --software           use the software renderer\n"
         "  --mobile             show touch controls; the mouse acts as a finger\n"
         "  --data-dir DIR       where settings and progress are kept\n"
         "  --assets DIR         the assets folder\n"
         "  --host               host a multiplayer game\n"
         "  --join ADDR:PORT     join a multiplayer game\n"
         "  --nickname NAME      the player's name\n"
         "  --mode MODE          deathmatch or cooperative\n"
         "  --map NAME           the deathmatch map\n"
         "  --demo               the engine demo scene\n";
}

bool ParseOptions(int argc, char** argv, AppOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](const char*& v) {
      if (i + 1 >= argc) {
        error = "missing value after " + std::string(a);
        return false;
      }
      v = argv[++i];
      return true;
    };
    const char* v = nullptr;
    long n = 0;
    double d = 0;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autopilot") {
      o.launch.autopilot = true;
    } else if (a == "--mobile") {
      o.launch.mobile = true;
    } else if (a == "--software") {
      o.softwareRenderer = true;
    } else if (a == "--host") {
      o.launch.host = true;
    } else if (a == "--demo") {
      o.launch.demo = true;
    } else if (a == "--level") {
      if (!value(v) || !ToLong(v, n) || n < 1) return error = "bad --level", false;
      o.launch.level = static_cast<int>(n);
    } else if (a == "--frames") {
      if (!value(v) || !ToLong(v, n) || n < 0) return error = "bad --frames", false;
      o.frames = n;
    } else if (a == "--seconds") {
      if (!value(v) || !ToDouble(v, d) || d < 0) return error = "bad --seconds", false;
      o.seconds = d;
    } else if (a == "--after") {
      if (!value(v) || !ToDouble(v, d) || d < 0) return error = "bad --after", false;
      o.after = d;
    } else if (a == "--seed") {
      if (!value(v) || !ToLong(v, n)) return error = "bad --seed", false;
      o.seed = static_cast<std::uint64_t>(n);
      o.seedGiven = true;
    } else if (a == "--level-file") {
      if (!value(v)) return false;
      o.launch.levelFile = v;
    } else if (a == "--screenshot") {
      if (!value(v)) return false;
      o.screenshot = v;
    } else if (a == "--data-dir") {
      if (!value(v)) return false;
      o.dataDir = v;
    } else if (a == "--assets") {
      if (!value(v)) return false;
      o.assets = v;
    } else if (a == "--join") {
      if (!value(v)) return false;
      o.launch.join = v;
    } else if (a == "--nickname") {
      if (!value(v)) return false;
      o.launch.nickname = v;
    } else if (a == "--mode") {
      if (!value(v)) return false;
      o.launch.mode = v;
    } else if (a == "--map") {
      if (!value(v)) return false;
      o.launch.map = v;
    } else {
      error = "unknown option " + std::string(a);
      return false;
    }
  }
  return true;
}
