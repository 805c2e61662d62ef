#pragma once
// A scratch folder holding an assets tree and a settings store, removed at the end; GameData
// bound to them and reset afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/resources/resources.h"
#include "engine/store/settings_store.h"
#include "game/base/game_data.h"

namespace game::testing {

inline const char* kSkinList = R"({"skins":[
  {"name":"PlayerSkin","cost":0,"isBought":false},
  {"name":"RedSkin","cost":100,"isBought":false},
  {"name":"GoldSkin","cost":500,"isBought":true}]})";

class Scratch {
 public:
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tanks_core_XXXXXX").string();
    root = mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "assets" / "Skins");
    std::filesystem::create_directories(root / "assets" / "Levels");
    std::filesystem::create_directories(root / "data");
  }
  ~Scratch() {
    GameData::Reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  void Write(const std::string& relative, const std::string& text) const {
    std::ofstream(root / "assets" / relative) << text;
  }
  std::string Assets() const { return (root / "assets").string(); }
  std::string Data() const { return (root / "data").string(); }

  std::filesystem::path root;
};

// Resources and a store in a scratch folder, with GameData bound to them.
class BoundGameData : public Scratch {
 public:
  explicit BoundGameData(const char* skinList = kSkinList, const char* levelList = nullptr) {
    if (skinList) Write("Skins/SkinList.json", skinList);
    if (levelList) Write("Levels/LevelList.json", levelList);
    resources = std::make_unique<eng::Resources>(Assets());
    store = std::make_unique<eng::SettingsStore>(Data());
    bound = GameData::Bind(store.get(), resources.get());
  }
  std::unique_ptr<eng::Resources> resources;
  std::unique_ptr<eng::SettingsStore> store;
  bool bound = false;
};

}  // namespace game::testing
