/*
 * ParseOptions walks the arguments once from left to right, converts and checks values with small
 * helpers and stores them in the caller's AppOptions. The first problem ends the walk with a
 * message in `error`, so the options may then be half filled. Rules that tie several options
 * together wait until the walk is over, which lets those options come in either order.
 * HeadlessSpeed is for afterwards, since it reads the finished options.
 */
#include "app/options.h"

#include <arpa/inet.h>

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {
// Takes the whole string or nothing: `end` stays at `s` when there are no digits, as for an empty
// string, and stops short of the terminator in "12x". Leading spaces and a sign pass, as strtol
// allows them. `out` is written even when the result is false.
bool ToLong(const char* s, long& out) {
  char* end = nullptr;
  out = std::strtol(s, &end, 10);
  return end && *end == '\0' && end != s;
}
bool ToDouble(const char* s, double& out) {
  char* end = nullptr;
  out = std::strtod(s, &end);
  // strtod takes "nan" and "inf": no option wants them.
  return end && *end == '\0' && end != s && std::isfinite(out);
}
// Both limits are allowed values. strtol clamps a number too big for long to LONG_MAX, so the
// upper limit refuses that as well.
bool InRange(const char* s, long low, long high, long& out) {
  return ToLong(s, out) && out >= low && out <= high;
}
// "ADDR:PORT" with an IPv4 address and a port 1..65535.
bool IsAddressAndPort(const std::string& text) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  long port = 0;
  return IsIPv4Address(text.substr(0, colon)) && InRange(text.c_str() + colon + 1, 1, 65535, port);
}
}  // namespace

bool IsIPv4Address(const std::string& text) {
  in_addr address{};
  // inet_pton gives 1 only for a well-formed address, 0 for other text and -1 for an unknown
  // address family. The parsed address itself is dropped; callers keep the text.
  return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

double HeadlessSpeed(const AppOptions& o) {
  // Zero stands for "not given". ParseOptions takes 1 to 50 only, so no given speed is missed
  // here.
  if (o.speed > 0) return o.speed;
  return o.launch.host || !o.launch.join.empty() ? 1.0 : 0.0;
}

const char* UsageText() {
  return "usage: tanks [options]\n"
         "  --level N            open story level N\n"
         "  --language en|ru     the language of the texts for this run\n"
         "  --level-file PATH    open a level document (text or bytes)\n"
         "                       (headless: the run ends with the level, status 10 won, 11 lost)\n"
         "  --headless           no window, no audio, fixed frame time\n"
         "  --frames N           stop after N frames\n"
         "  --seconds S          stop after S seconds of game time\n"
         "  --seed S             seed the random source\n"
         "  --autopilot          the player's tank plays itself; without a level, the game\n"
         "                       plays story levels by itself until a key, button or touch\n"
         "  --screenshot FILE    write a PNG of the window ...\n"
         "  --after S            ... after S seconds (default 1)\n"
         "  --software           use the software renderer\n"
         "  --mobile             show touch controls; the mouse acts as a finger\n"
         "  --data-dir DIR       where settings and progress are kept\n"
         "  --assets DIR         the assets folder\n"
         "  --host               host a multiplayer game\n"
         "  --join ADDR:PORT     join a multiplayer game (IPv4 address, port 1-65535)\n"
         "  --nickname NAME      the player's name\n"
         "  --mode MODE          deathmatch or cooperative\n"
         "  --map NAME           the deathmatch map\n"
         "  --port N             with --host: the match port, 1-65535 (default: drawn)\n"
         "  --lobby-address A    with --host: announce the lobby only on this IPv4 address\n"
         "  --players N          with --host: start each game once N players (1-4) are in\n"
         "  --game-time S        with --host: deathmatch length in seconds\n"
         "  --bots N             with --host: bots fill up to N empty places (0-3); each\n"
         "                       person who joins takes a bot's place\n"
         "  --bot-skill S        with --host: easy, normal (default) or hard bots\n"
         "  --speed N            headless: game time runs N times wall time, 1-50\n"
         "                       (default: as fast as possible; 1 for --host and --join)\n"
         "  --report FILE        headless: write object, pool, memory and error samples\n"
         "                       of every game minute to FILE as JSON at exit\n";
}

bool ParseOptions(int argc, char** argv, AppOptions& o, std::string& error) {
  // These record that an option was present, because its value can't tell: `--bots 0` is a legal
  // value and still has to be refused without --host.
  bool portGiven = false, playersGiven = false, gameTimeGiven = false, lobbyGiven = false;
  bool botsGiven = false, botSkillGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Moves `i` on to the value, so the loop does not read it as an option. The next argument is
    // taken whatever it looks like, which is what lets `--seed -5` through.
    auto value = [&](const char*& v) {
      if (i + 1 >= argc) {
        error = "missing value after " + std::string(a);
        return false;
      }
      v = argv[++i];
      return true;
    };
    // Returns false so that a branch can report and leave in one statement. For --players the
    // result reads "bad --players: want 1-4".
    auto bad = [&](const char* why) {
      error = "bad " + std::string(a) + (why ? std::string(": ") + why : std::string());
      return false;
    };
    const char* v = nullptr;
    long n = 0;
    double d = 0;
    if (a == "--help" || a == "-h") {
      // The walk goes on, so a wrong option after --help still makes the whole parse fail.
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
    } else if (a == "--language") {
      // The comma operator sets the message and then yields false for the return. A missing value
      // takes this path too, and its message is replaced by the one here.
      if (!value(v) || (std::string_view(v) != "en" && std::string_view(v) != "ru"))
        return error = "bad --language (en or ru)", false;
      o.launch.language = v;
    } else if (a == "--level") {
      if (!value(v) || !ToLong(v, n) || n < 1) return error = "bad --level", false;
      o.launch.level = static_cast<int>(n);
    } else if (a == "--frames") {
      // Zero is allowed and means no frame at all in a headless run. Negatives are refused because
      // -1 is the default that means no limit.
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
      // A negative seed wraps, so -1 becomes 2^64 - 1. Zero is a usable seed, hence the separate
      // flag that main tests before it falls back on a random one.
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
      if (!IsAddressAndPort(v)) return bad("want an IPv4 address and a port, like 127.0.0.1:25000");
      o.launch.join = v;
    } else if (a == "--nickname") {
      if (!value(v)) return false;
      if (!*v) return bad("empty name");
      o.launch.nickname = v;
    } else if (a == "--mode") {
      if (!value(v)) return false;
      if (std::string_view(v) != "deathmatch" && std::string_view(v) != "cooperative")
        return bad("want deathmatch or cooperative");
      o.launch.mode = v;
    } else if (a == "--map") {
      if (!value(v)) return false;
      if (!*v) return bad("empty name");
      o.launch.map = v;
    } else if (a == "--port") {
      if (!value(v)) return false;
      if (!InRange(v, 1, 65535, n)) return bad("want a port 1-65535");
      o.launch.hostPort = static_cast<int>(n);
      portGiven = true;
    } else if (a == "--lobby-address") {
      if (!value(v)) return false;
      if (!IsIPv4Address(v)) return bad("want an IPv4 address, like 127.0.0.1");
      o.launch.lobbyAddress = v;
      lobbyGiven = true;
    } else if (a == "--players") {
      if (!value(v)) return false;
      if (!InRange(v, 1, 4, n)) return bad("want 1-4");
      o.launch.players = static_cast<int>(n);
      playersGiven = true;
    } else if (a == "--bots") {
      if (!value(v)) return false;
      if (!InRange(v, 0, 3, n)) return bad("want 0-3");
      o.launch.bots = static_cast<int>(n);
      botsGiven = true;
    } else if (a == "--bot-skill") {
      if (!value(v)) return false;
      if (std::string_view(v) != "easy" && std::string_view(v) != "normal" &&
          std::string_view(v) != "hard")
        return bad("want easy, normal or hard");
      o.launch.botSkill = v;
      botSkillGiven = true;
    } else if (a == "--game-time") {
      if (!value(v)) return false;
      if (!ToDouble(v, d) || d <= 0 || d > 1e6) return bad("want seconds above 0");
      o.launch.gameTime = static_cast<float>(d);
      gameTimeGiven = true;
    } else if (a == "--speed") {
      if (!value(v)) return false;
      if (!ToDouble(v, d) || d < 1 || d > 50) return bad("want 1-50");
      o.speed = d;
    } else if (a == "--report") {
      if (!value(v)) return false;
      // An empty name means "no report" in AppOptions, so accepting it would silently drop the
      // request.
      if (!*v) return bad("empty file name");
      o.report = v;
    } else {
      error = "unknown option " + std::string(a);
      return false;
    }
  }
  // Options that only mean something together with others.
  if (o.launch.host && !o.launch.join.empty())
    return error = "--host and --join exclude each other", false;
  // Picks the first given option in this order, so one is named even if several lack --host:
  // `--bots 2 --port 5000` complains about --port.
  const char* hostOnly = portGiven       ? "--port"
                         : lobbyGiven    ? "--lobby-address"
                         : playersGiven  ? "--players"
                         : gameTimeGiven ? "--game-time"
                         : botsGiven     ? "--bots"
                         : botSkillGiven ? "--bot-skill"
                                         : nullptr;
  if (hostOnly && !o.launch.host) return error = std::string(hostOnly) + " needs --host", false;
  if (o.speed > 0 && !o.headless) return error = "--speed needs --headless", false;
  if (!o.report.empty() && !o.headless) return error = "--report needs --headless", false;
  return true;
}
