#pragma once
// How the app starts the game: it registers the scenes and asks which one to open first.
#include <functional>
#include <string>

#include "engine/core/scene_runner.h"

namespace game {

struct LaunchOptions {
  int level = 0;           // --level N: open story level N directly
  std::string levelFile;   // --level-file PATH: open a level document (text or bytes)
  bool autopilot = false;  // --autopilot: the player's tank plays itself
  bool mobile = false;     // --mobile: touch controls shown, mouse acts as a finger
  bool host = false;       // --host
  std::string join;        // --join ADDR:PORT
  std::string nickname;    // --nickname
  std::string mode;        // --mode deathmatch|cooperative
  std::string map;         // --map NAME
  std::string language;    // --language en|ru: the texts of this run ("": the player's choice)
  // Scripted matches (tests, soak runs):
  int hostPort = 0;          // --port N: the host's match port (0: drawn from 20000-39999)
  std::string lobbyAddress;  // --lobby-address ADDR: announce only from and to this address
  int players = 0;           // --players N: the host starts each game once N players are in
  float gameTime = 0;        // --game-time S: deathmatch length in seconds (0: the default)
  int bots = 0;              // --bots N: bots fill up to N empty places beside the host
  std::string botSkill;      // --bot-skill easy|normal|hard ("": normal)
  // The network clock in seconds; empty for the steady clock. Headless runs at --speed N scale it.
  std::function<double()> netClock;
};

// Registers "MainMenu", "LevelLoader" and any other scenes with the runner.
void RegisterScenes(eng::SceneRunner& runner, const LaunchOptions& options);
// The scene to load first.
std::string FirstScene(const LaunchOptions& options);
// Process exit status for scripts: 0 running/quit normally, 10 level won, 11 level lost.
int ExitStatus();
// Whether a run started straight into a story level (--level, --level-file) has seen that level
// end, won or lost: a script waits for nothing more.
bool ScriptedRunOver(const LaunchOptions& options);

}  // namespace game
