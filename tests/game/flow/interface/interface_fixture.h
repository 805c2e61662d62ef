#pragma once
// A headless level scene with the game flow and its interface, on the shipped assets and a
// scratch settings store; GameData and the text table are reset around each case.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/resources/resources.h"
#include "engine/store/settings_store.h"
#include "engine/ui/canvas.h"
#include "game/base/game_data.h"
#include "game/base/localization.h"
#include "game/flow/game_manager.h"
#include "game/flow/ui_controller.h"
#include "game/level/level_manager.h"
#include "game/scenes/level_scene.h"
#include "tests/support/scratch_folder.h"

namespace game::testing {

using Menu = UIController::MenuTypes;

class InterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resources = std::make_unique<eng::Resources>(TANKS_SOURCE_DIR "/assets");
    store = std::make_unique<eng::SettingsStore>(root_.Path().string());
    services.Set(resources.get());
    services.Set(store.get());
    services.Set(&platform);
    services.Set(&input);
    GameData::Reset();
    ASSERT_TRUE(GameData::Bind(store.get(), resources.get()));
    Localization::Reset();
    Localization::SetLanguageOverride(SystemLanguage::English);
  }
  void TearDown() override {
    scene.reset();
    GameData::Reset();
    Localization::Reset();
  }

  // The level scene as the game builds it; no frame has run yet.
  void Build() {
    scene = std::make_unique<eng::Scene>("LevelLoader", time, services);
    LevelSceneOptions options;
    options.gameFlow = true;
    BuildLevelScene(*scene, options);
    ui = scene->Find<UIController>();
    manager = scene->Find<GameManager>();
    level = scene->Find<LevelManager>();
    ASSERT_NE(ui, nullptr);
    level->OnLevelLoaded.Subscribe([this] { ++loads; });
    Canvas().SetScreenSize(1920, 1080);
  }
  void Frame(int n = 1, float seconds = 1 / 60.f) {
    for (int i = 0; i < n; ++i) scene->Frame(seconds, false);
  }
  eng::ui::Canvas& Canvas() { return eng::ui::Canvas::ForScene(*scene); }
  // A press and release of the pointer at the middle of an element, as the mouse does.
  void Tap(const eng::ui::Element& e) {
    const eng::Vec2 at = e.ScreenRect().Center();
    Canvas().PointerDown(0, at);
    Canvas().PointerUp(0, at);
  }
  static bool Shown(const eng::ui::Element* e) { return e && e->ActiveInHierarchy(); }

  eng::Time time;
  eng::Services services;
  eng::Platform platform;
  eng::Input input;
  std::unique_ptr<eng::Resources> resources;
  std::unique_ptr<eng::SettingsStore> store;
  std::unique_ptr<eng::Scene> scene;
  UIController* ui = nullptr;
  GameManager* manager = nullptr;
  LevelManager* level = nullptr;
  int loads = 0;

 private:
  harness::ScratchFolder root_{"tanks_interface"};
};

}  // namespace game::testing
