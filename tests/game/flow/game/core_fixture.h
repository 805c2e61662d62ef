#pragma once
// A scratch folder holding an assets tree and a settings store, removed at the end; GameData
// bound to them and reset afterwards.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/resources/resources.h"
#include "engine/store/settings_store.h"
#include "game/base/game_data.h"
#include "tests/support/scratch_folder.h"

namespace game::testing {

inline const char* kSkinList = R"({"skins":[
  {"name":"PlayerSkin","cost":0,"isBought":false},
  {"name":"RedSkin","cost":100,"isBought":false},
  {"name":"GoldSkin","cost":500,"isBought":true}]})";

class Scratch {
 public:
  Scratch() {
    std::filesystem::create_directories(root / "assets" / "Skins");
    std::filesystem::create_directories(root / "assets" / "Levels");
    std::filesystem::create_directories(root / "data");
  }
  ~Scratch() { GameData::Reset(); }
  void Write(const std::string& relative, const std::string& text) const {
    std::ofstream(root / "assets" / relative) << text;
  }
  std::string Assets() const { return (root / "assets").string(); }
  std::string Data() const { return (root / "data").string(); }

  harness::ScratchFolder folder{"tanks_core"};
  const std::filesystem::path& root = folder.Path();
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
