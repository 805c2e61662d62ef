#pragma once
// GameData: the process-wide record of settings, progress and the parameters of the game about
// to be played. Static fields only; it outlives every scene.
//
// Lifecycle: Bind() attaches the settings store and the resources and runs the initialisation
// (initial values, the skin catalogue "Skins/SkinList", the map list "Levels/LevelList"). The
// app binds once at start; tests bind their own store and resources and call Reset() between
// cases. The four operations move settings and progress to and from the bound store; unbound
// they log an error and change nothing. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class SettingsStore;
class Resources;
}  // namespace eng

namespace game {

struct SkinsData {
  struct SkinData {
    std::string name;
    std::int32_t cost = 0;
    bool isBought = false;
  };
  std::vector<SkinData> skins;
};

struct LevelList {
  std::vector<std::string> levels;
};

class GameData {
 public:
  enum class GameMode : std::int32_t { SINGLE = 0, DEATHMATCH = 1, COOPERATIVE = 2 };

  static inline SkinsData skinsData;
  static inline std::vector<std::string> dm_levelNames;
  static inline GameMode gamemode = GameMode::SINGLE;
  static inline bool isMultiplayer = false;
  static inline bool isHost = false;
  static inline std::string nickname;
  static inline std::string ipAddress;
  static inline int port = 0;
  static inline int maxLevel = 30;
  static inline int currentLevel = 1;
  static inline std::string mp_currentLevel;
  static inline float dm_gameTime = 0;
  static inline int lastLevel = 1;
  static inline int currentScore = 0;
  static inline int maxScore = 0;
  static inline int coinCount = 0;
  static inline std::string currentSkin;
  static inline bool isNewRecord = false;
  static inline int loseCounter = 0;
  static inline int controlType = 0;
  static inline bool isRightHand = false;
  static inline bool hideInterface = false;
  static inline bool vibrateOnTouch = true;
  static inline float volume = 1.0f;       // effects, stored as "Volume"
  static inline float musicVolume = 1.0f;  // stored as "MusicVolume"
  static inline float gameTime = 0;
  static inline bool showRateUsDialog = true;
  // Where the rating prompt's rate answer leads: the game's store page ("StoreUrl", http or
  // https). Empty by default, and then the prompt is never shown.
  static inline std::string storeUrl;
  // The single-player level comes from a level file (--level-file), not the story.
  static inline bool isLevelFile = false;

  // Attaches the store and resources and initialises the record. False when the skin catalogue
  // is missing or unreadable (logged): the game cannot run without it.
  static bool Bind(eng::SettingsStore* store, const eng::Resources* resources);
  // Back to the initial values, with no store, no resources and an empty catalogue.
  static void Reset();
  static bool IsBound() { return store_ != nullptr; }
  static eng::SettingsStore* Store() { return store_; }
  static const eng::Resources* GetResources() { return resources_; }

  static void LoadSettings();
  static void SaveSettings();
  static void LoadProgress();
  // Coins, skins and play time always; the story record (LastLevel and the level's high score)
  // only in a story run, since the other modes count their levels on their own.
  static void SaveProgress();
  // A story level of the campaign is being played: single-player, not a level file.
  static bool IsStoryRun();

  // "HighScore_{0}" with the level number.
  static std::string HighScoreKey(int level);

 private:
  static void InitialValues();
  static bool ReadCatalogue();
  static void ReadLevelList();
  static bool CheckBound(const char* operation);
  static inline eng::SettingsStore* store_ = nullptr;
  static inline const eng::Resources* resources_ = nullptr;
};

}  // namespace game
