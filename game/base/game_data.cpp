/*
 * Fills the static game record and moves it to and from the settings store. Binding sets initial
 * values and then reads the skin catalogue and the map list over them; stored settings and
 * progress come in only through their own load calls. Those for progress walk the catalogue and
 * use each skin's name as its store key, so the catalogue must be read first. Saves go through to
 * the store at once.
 */
#include "game/base/game_data.h"

#include "engine/core/log.h"
#include "engine/json/json.h"
#include "engine/resources/resources.h"
#include "engine/store/settings_store.h"
#include "game/base/attract_mode.h"
#include "game/base/nickname.h"

namespace game {

// Leaves store_ and resources_ alone, so Bind can attach them before calling this, while Reset has
// to clear them itself.
void GameData::InitialValues() {
  skinsData = {};
  dm_levelNames.clear();
  gamemode = GameMode::SINGLE;
  isMultiplayer = false;
  isHost = false;
  nickname.clear();
  storeUrl.clear();
  ipAddress.clear();
  port = 0;
  maxLevel = 30;
  currentLevel = 1;
  mp_currentLevel.clear();
  dm_gameTime = 0;
  lastLevel = 1;
  currentScore = 0;
  maxScore = 0;
  coinCount = 0;
  currentSkin.clear();
  isNewRecord = false;
  loseCounter = 0;
  controlType = 0;
  isRightHand = false;
  hideInterface = false;
  vibrateOnTouch = true;
  volume = 1.0f;
  musicVolume = 1.0f;
  gameTime = 0;
  showRateUsDialog = true;
  isLevelFile = false;
}

bool GameData::Bind(eng::SettingsStore* store, const eng::Resources* resources) {
  store_ = store;
  resources_ = resources;
  // Has to run before the two readers, since it empties the catalogue and the map list they fill.
  InitialValues();
  // The result is held so that the map list is still read after a failed catalogue; only the
  // catalogue decides what Bind returns.
  const bool catalogue = ReadCatalogue();
  ReadLevelList();
  return catalogue;
}

void GameData::Reset() {
  store_ = nullptr;
  resources_ = nullptr;
  InitialValues();
}

bool GameData::ReadCatalogue() {
  const auto text = resources_ ? resources_->LoadText("Skins/SkinList") : std::nullopt;
  if (!text) {
    eng::log::Error("Can't load skin list Skins/SkinList: the resource is missing");
    return false;
  }
  std::string error;
  const auto json = eng::json::Parse(*text, &error);
  if (!json || !json->is_object()) {
    eng::log::Error("Can't load skin list Skins/SkinList: " + (json ? "not a JSON object" : error));
    return false;
  }
  auto skins = json->find("skins");
  if (skins == json->end() || !skins->is_array()) return true;  // an empty catalogue
  for (const eng::Json& s : *skins) {
    // An entry that is not an object is passed over without losing the skins around it.
    if (!s.is_object()) continue;
    SkinsData::SkinData skin;
    eng::json::Read(s, "name", skin.name);
    eng::json::Read(s, "cost", skin.cost);
    eng::json::Read(s, "isBought", skin.isBought);
    skinsData.skins.push_back(std::move(skin));
  }
  return true;
}

void GameData::ReadLevelList() {
  const auto text = resources_ ? resources_->LoadText("Levels/LevelList") : std::nullopt;
  if (!text) return;  // no deathmatch maps
  const auto json = eng::json::Parse(*text);
  if (!json || !json->is_object()) {
    eng::log::Error("Can't read map list Levels/LevelList: not a JSON object");
    return;
  }
  LevelList list;
  eng::json::Read(*json, "levels", list.levels);
  // Without a "levels" key the names stay as they were, which within Bind means empty.
  if (json->contains("levels")) dm_levelNames = std::move(list.levels);
}

bool GameData::CheckBound(const char* operation) {
  if (store_) return true;
  eng::log::Error(std::string("GameData.") + operation + ": no settings store is bound");
  return false;
}

std::string GameData::HighScoreKey(int level) {
  return "HighScore_" + std::to_string(level);
}

bool GameData::IsStoryRun() {
  return gamemode == GameMode::SINGLE && !isMultiplayer && !isLevelFile;
}

void GameData::SaveProgress() {
  // What the game plays by itself is not the player's progress.
  if (AttractMode::Active()) return;
  if (!CheckBound("SaveProgress")) return;
  // currentLevel counts co-operative levels in that mode: it must not unlock or overwrite story
  // levels, and a level file is no story level at all.
  if (IsStoryRun()) {
    // lastLevel only grows here: with 7 reached, replaying level 5 keeps 7, while playing level 8
    // stores 8.
    if (lastLevel < currentLevel) {
      lastLevel = currentLevel;
      store_->SetInt("LastLevel", currentLevel);
    }
    // Written without comparing it to the stored score, so maxScore must already hold this level's
    // best; a lower value would replace it.
    store_->SetInt(HighScoreKey(currentLevel), maxScore);
  }
  store_->SetFloat("GameTime", gameTime);
  store_->SetInt("CoinCount", coinCount);
  store_->SetString("SkinName", currentSkin);
  // A free skin is always stored as bought.
  for (const auto& skin : skinsData.skins)
    store_->SetInt(skin.name, skin.cost == 0 || skin.isBought ? 1 : 0);
  // Written through at once: coins and levels earned must survive a crash, not only a clean quit.
  store_->Save();
}

void GameData::LoadProgress() {
  if (!CheckBound("LoadProgress")) return;
  // With nothing stored, the value in memory stays, whereas the coins and play time fall back to
  // 0.
  lastLevel = store_->GetInt("LastLevel", lastLevel);
  // currentLevel is not loaded here, so the caller sets it first: at level 5 the key read is
  // "HighScore_5".
  maxScore = IsStoryRun() ? store_->GetInt(HighScoreKey(currentLevel), 0) : 0;
  coinCount = store_->GetInt("CoinCount", 0);
  currentSkin = store_->GetString("SkinName", "PlayerSkin");
  gameTime = store_->GetFloat("GameTime", 0);
  // The stored flag replaces the catalogue's isBought, so a skin with no entry in the store counts
  // as not bought.
  for (auto& skin : skinsData.skins) skin.isBought = store_->GetInt(skin.name, 0) != 0;
}

void GameData::LoadSettings() {
  if (!CheckBound("LoadSettings")) return;
  controlType = store_->GetInt("ControlType", 0);
  isRightHand = store_->GetInt("IsRightHand", 0) != 0;
  // A nickname stored by an older copy of the game may hold what a typed one cannot.
  nickname = CleanNickname(store_->GetString("Nickname", kDefaultNickname));
  hideInterface = store_->GetInt("HideInterface", 0) != 0;
  vibrateOnTouch = store_->GetInt("VibrateOnTouch", 1) != 0;
  volume = store_->GetFloat("Volume", 1);
  musicVolume = store_->GetFloat("MusicVolume", 1);
  showRateUsDialog = store_->GetInt("ShowRateUsDialog", 1) != 0;
  storeUrl = store_->GetString("StoreUrl", "");
}

// Writes the record as it stands, so LoadSettings should have run before; otherwise the initial
// values, such as the empty nickname, overwrite the stored ones.
void GameData::SaveSettings() {
  if (!CheckBound("SaveSettings")) return;
  store_->SetInt("ControlType", controlType);
  store_->SetInt("IsRightHand", isRightHand ? 1 : 0);
  store_->SetString("Nickname", nickname);
  store_->SetInt("HideInterface", hideInterface ? 1 : 0);
  store_->SetInt("VibrateOnTouch", vibrateOnTouch ? 1 : 0);
  store_->SetFloat("Volume", volume);
  store_->SetFloat("MusicVolume", musicVolume);
  store_->SetInt("ShowRateUsDialog", showRateUsDialog ? 1 : 0);
  store_->SetString("StoreUrl", storeUrl);  // kept in the file, where it is set
  store_->Save();
}

}  // namespace game
