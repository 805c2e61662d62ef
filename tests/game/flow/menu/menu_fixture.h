#pragma once
// The menu scene headless: GameData bound to a scratch store and assets (the shipped texts, a
// small skin list and two maps), a runner whose "LevelLoader" only counts its loads, a canvas
// of 1920x1080 and the lobby listener on 127.0.0.1 at a free port. Clicks go through the
// canvas's hit test at the centre of the element, as a finger or the mouse would.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/scene_runner.h"
#include "engine/core/services.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/base/localization.h"
#include "game/flow/menu_main.h"
#include "game/multiplayer/lobby_manager.h"
#include "game/scenes/main_menu_scene.h"
#include "tests/game/flow/game/core_fixture.h"
#include "tests/game/multiplayer/lobby/lobby_fixture.h"

namespace game::testing {

inline std::string ShippedText(const char* relative) {
  std::ifstream in(std::string(TANKS_SOURCE_DIR) + "/assets/" + relative);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class MenuScene : public ::testing::Test {
 protected:
  explicit MenuScene(const char* levelList = R"({"levels":["Arena","Maze"]})")
      : data(kSkinList, levelList) {}

  void SetUp() override {
    ASSERT_TRUE(data.bound);
    data.Write("Localization.json", ShippedText("Localization.json"));
    Localization::Reset();
    Localization::Bind(data.resources.get());
    Localization::SetLanguageOverride(SystemLanguage::English);
    MainMenu::wasDialogShown = false;
    services.Set(&input);
    runner.RegisterScene("MainMenu", [this](eng::Scene& scene) {
      BuildMainMenuScene(scene, {lobby_fixture::kLoopback});
      scene.Find<LobbyManager>(true)->port = lobbyPort;
    });
    runner.RegisterScene("LevelLoader", [this](eng::Scene&) { ++levelLoads; });
  }
  void TearDown() override {
    Localization::Reset();
    MainMenu::wasDialogShown = false;
  }

  // Opens the menu (with GameData as the test left it in the store) and runs its first frame.
  void Open() {
    ASSERT_TRUE(runner.LoadScene("MainMenu"));
    Canvas().SetScreenSize(1920, 1080);
    Frame();
    menu = runner.Current()->Find<MainMenu>();
    ASSERT_NE(menu, nullptr);
  }
  void Frame(float seconds = 0.02f) {
    input.BeginFrame();
    runner.Frame(seconds, false);
  }
  eng::ui::Canvas& Canvas() { return *runner.Current()->System<eng::ui::Canvas>(); }
  LobbyManager& Lobby() { return *runner.Current()->Find<LobbyManager>(true); }
  template <class T = eng::ui::Element>
  T& Widget(const char* name) {
    T* t = Canvas().Find<T>(name);
    EXPECT_NE(t, nullptr) << name;
    return *t;
  }
  // A press and release of the mouse at the element's centre, each in a frame of its own as
  // the window would deliver them (a scene load asked for by a click then waits for the frame's
  // end). False when the press would not reach this element (hidden, covered, off the screen).
  bool Click(eng::ui::Element& e) {
    const eng::Vec2 at = e.ScreenRect().Center();
    if (Canvas().PointerTarget(at) != &e) return false;
    input.MouseMove(at);
    input.MouseButtonEvent(eng::MouseButton::Left, true, at);
    Frame();
    input.MouseButtonEvent(eng::MouseButton::Left, false, at);
    Frame();
    return true;
  }
  bool Click(const char* name) { return Click(Widget(name)); }
  void Key(SDL_Scancode key) {
    input.KeyDown(key);
    Frame();
    input.KeyUp(key);
  }

  BoundGameData data;
  eng::Services services;
  eng::Input input;
  eng::SceneRunner runner{services};
  int lobbyPort = lobby_fixture::FreePort();
  int levelLoads = 0;
  MainMenu* menu = nullptr;
};

}  // namespace game::testing
