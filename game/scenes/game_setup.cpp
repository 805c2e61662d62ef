#include "game/scenes/game_setup.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/store/settings_store.h"
#include "game/base/attract_mode.h"
#include "game/base/bot_choice.h"
#include "game/base/game_data.h"
#include "game/base/game_outcome.h"
#include "game/base/language_choice.h"
#include "game/base/localization.h"
#include "game/base/nickname.h"
#include "game/flow/attract_play.h"
#include "game/multiplayer/match_messages.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/main_menu_scene.h"
#include "game/scenes/sound_director.h"
#include "game/support/event_sounds.h"
#include "game/support/music_tracks.h"

namespace game {

namespace {
// A --level-file document opens with the first level scene only; later loads of the level
// scene (from the menu) play story levels again.
std::string pendingLevelFile;
// --host or --join was given and its values were good: the first scene is the level scene.
bool startMultiplayer = false;
// --autopilot and nothing else to play: the first scene is a level of the attract mode.
bool AttractStart(const LaunchOptions& o) {
  return o.autopilot && o.level <= 0 && o.levelFile.empty() && !o.host && o.join.empty();
}

// A deathmatch lasts this long unless --game-time says otherwise.
constexpr float kDefaultGameTime = 180;

bool Refuse(const std::string& why) {
  eng::log::Error("Multiplayer start refused: " + why);
  return false;
}

// "ADDR:PORT", the port a number from 1 to 65535.
bool ParseAddress(const std::string& text, std::string& address, int& port) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  const char* first = text.data() + colon + 1;
  const char* last = text.data() + text.size();
  int value = 0;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr != last || first == last || value < 1 || value > 65535) return false;
  address = text.substr(0, colon);
  port = value;
  return true;
}

// GameData for a --host or --join start, as the menu's multiplayer page would leave it.
bool SetUpMultiplayer(const LaunchOptions& options) {
  if (options.host && !options.join.empty()) return Refuse("--host and --join do not go together");
  GameData::LoadSettings();
  GameData::LoadProgress();
  if (!options.nickname.empty()) GameData::nickname = CleanNickname(options.nickname);

  GameData::GameMode mode = GameData::GameMode::DEATHMATCH;
  if (!options.host) {
    // The host's start line says what is played; a client's own guess could only disagree.
    if (!options.mode.empty())
      eng::log::Info("--mode " + options.mode +
                     " is ignored with --join: a client plays the mode of the host's game");
  } else if (options.mode == "cooperative") {
    mode = GameData::GameMode::COOPERATIVE;
  } else if (!options.mode.empty() && options.mode != "deathmatch") {
    return Refuse("unknown --mode \"" + options.mode + "\" (deathmatch or cooperative)");
  }

  if (options.host) {
    if (options.hostPort < 0 || options.hostPort > 65535)
      return Refuse("--port " + std::to_string(options.hostPort) + " is not a port number");
    if (mode == GameData::GameMode::DEATHMATCH) {
      const auto& maps = GameData::dm_levelNames;
      const std::string map = !options.map.empty() ? options.map
                              : maps.empty()       ? std::string()
                                                   : maps.front();
      if (map.empty()) return Refuse("there is no deathmatch map (Levels/LevelList is empty)");
      if (!match::IsSafeMapName(map) || std::find(maps.begin(), maps.end(), map) == maps.end())
        return Refuse("\"" + map + "\" is not a deathmatch map");
      const float length = options.gameTime > 0 ? options.gameTime : kDefaultGameTime;
      if (!std::isfinite(length) || length > match::kMaxGameTime)
        return Refuse("--game-time must be a number of seconds up to " +
                      std::to_string(static_cast<int>(match::kMaxGameTime)));
      GameData::mp_currentLevel = map;
      GameData::dm_gameTime = length;
    } else {
      GameData::mp_currentLevel = "cooperative";
      GameData::currentLevel = 0;
    }
    GameData::isHost = true;
    BotChoice::count = std::clamp(options.bots, 0, BotChoice::kMaxBots);
    if (const auto skill = BotChoice::SkillFromName(options.botSkill)) BotChoice::skill = *skill;
  } else {
    std::string address;
    int port = 0;
    if (!ParseAddress(options.join, address, port))
      return Refuse("--join needs ADDR:PORT with a port from 1 to 65535, not \"" + options.join +
                    "\"");
    GameData::ipAddress = address;
    GameData::port = port;
    GameData::isHost = false;
  }
  GameData::gamemode = mode;
  GameData::isMultiplayer = true;
  return true;
}
}  // namespace

void RegisterScenes(eng::SceneRunner& runner, const LaunchOptions& options) {
  eng::Services& services = runner.GetServices();
  auto* store = services.Get<eng::SettingsStore>();
  auto* resources = services.Get<eng::Resources>();
  if (!store || !resources)
    eng::log::Error("RegisterScenes: the settings store or the resources are not registered");
  GameData::Bind(store, resources);
  // The texts the game shows (the match result among them) for the whole run.
  Localization::Bind(resources, &runner);
  if (resources) Localization::Load();
  LanguageChoice::SetForRun(LanguageChoice::FromOption(options.language));
  LanguageChoice::Apply();

  if (options.level > 0 || !options.levelFile.empty()) {
    // Straight into a story level: what the menu would have done first.
    GameData::LoadSettings();
    GameData::LoadProgress();
    GameData::gamemode = GameData::GameMode::SINGLE;
    GameData::isMultiplayer = false;
    if (options.level > 0) GameData::currentLevel = options.level;
    if (options.levelFile.empty() && resources &&
        !resources->Exists("Levels/level_" + std::to_string(options.level)))
      eng::log::Error("Story level " + std::to_string(options.level) + " does not exist");
    pendingLevelFile = options.levelFile;
  }

  // --autopilot and nothing to play: the game plays story levels by itself, as the menu does
  // when left alone.
  if (AttractStart(options)) {
    GameData::LoadSettings();
    GameData::LoadProgress();
    PrepareAttractPlay();
  }

  startMultiplayer = false;
  if (options.host || !options.join.empty()) {
    startMultiplayer = SetUpMultiplayer(options);
    if (!startMultiplayer) {
      GameData::isMultiplayer = false;
      GameData::isHost = false;
    }
  }

  LevelSceneOptions sceneOptions;
  sceneOptions.autopilot = options.autopilot;
  sceneOptions.matchPort = options.hostPort;
  sceneOptions.lobbyAddress = options.lobbyAddress;
  sceneOptions.autoStartPlayers = options.players;
  sceneOptions.netClock = options.netClock;
  // The game's effects and music; the music renders only when first asked for.
  if (auto* audio = services.Get<eng::Audio>()) {
    sounds::Register(*audio);
    music::Register(*audio);
  }
  runner.AddSceneSetup([](eng::Scene& scene) { AddSoundDirector(scene); });
  runner.RegisterScene("MainMenu", [](eng::Scene& scene) { BuildMainMenuScene(scene); });
  runner.RegisterScene("LevelLoader", [sceneOptions](eng::Scene& scene) {
    LevelSceneOptions o = sceneOptions;
    o.autopilot = o.autopilot || AttractMode::Active();
    o.levelFile = std::exchange(pendingLevelFile, std::string());
    BuildLevelScene(scene, o);
  });
}

std::string FirstScene(const LaunchOptions& options) {
  if (options.host || !options.join.empty()) return startMultiplayer ? "LevelLoader" : "MainMenu";
  if (options.level > 0 || !options.levelFile.empty() || AttractStart(options))
    return "LevelLoader";
  return "MainMenu";
}

int ExitStatus() {
  switch (GameOutcome::Get()) {
    case GameOutcome::Won:
      return 10;
    case GameOutcome::Lost:
      return 11;
    default:
      return 0;
  }
}

bool ScriptedRunOver(const LaunchOptions& options) {
  const bool story =
      (options.level > 0 || !options.levelFile.empty()) && !options.host && options.join.empty();
  return story && GameOutcome::Get() != GameOutcome::None;
}

}  // namespace game
