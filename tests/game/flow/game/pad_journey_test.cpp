// A player with only a gamepad goes the whole way a new player goes: menu, level 1, pause,
// resume, a death and a retry, back to the menu, the shop (buy and use a skin), the options
// (another language) and back. The pad is SDL's virtual joystick, so its presses come through
// SDL's own controller events as a real pad's would.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "core_fixture.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene_runner.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "game/actors/tank_controller.h"
#include "game/base/game_data.h"
#include "game/base/language_choice.h"
#include "game/base/localization.h"
#include "game/flow/game_manager.h"
#include "game/flow/menu_main.h"
#include "game/flow/ui_controller.h"
#include "game/scenes/game_setup.h"

namespace game {
namespace {

class PadJourney : public testing::Scratch, public ::testing::Test {
 protected:
  void SetUp() override {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index)) << "the virtual pad has a controller mapping";

    services.Set(&resources);
    services.Set(&store);
    services.Set(&input);
    store.SetInt("CoinCount", 1000);
    store.SetString("Language", "en");
    RegisterScenes(runner, {});
    ASSERT_TRUE(runner.LoadScene("MainMenu"));
    Frames(3);
  }
  void TearDown() override {
    if (pad) {
      SDL_JoystickClose(pad);
      SDL_JoystickDetachVirtual(0);
    }
    input.Pads().CloseAll();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    LanguageChoice::SetForRun(std::nullopt);
    Localization::SetLanguageOverride(std::nullopt);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      SDL_PumpEvents();
      SDL_Event e;
      while (SDL_PollEvent(&e)) input.HandleEvent(e);
      input.BeginFrame();
      runner.Frame(1 / 60.f, false);
    }
  }
  // Down for a frame, up for a frame, then a few frames for the screen to answer.
  void Press(SDL_GameControllerButton button) {
    SDL_JoystickSetVirtualButton(pad, button, 1);
    Frames(1);
    SDL_JoystickSetVirtualButton(pad, button, 0);
    Frames(3);
  }
  eng::ui::Canvas& Canvas() { return *runner.Current()->System<eng::ui::Canvas>(); }
  std::string Focused() {
    eng::ui::Element* e = Canvas().Navigator().Focused();
    return e ? e->Name() : "";
  }
  // Steps down with the d-pad until the named control has the focus.
  bool FocusOn(const std::string& name) {
    for (int i = 0; i < 40 && Focused() != name; ++i) Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    return Focused() == name;
  }
  std::string Scene() const { return runner.Current()->Name(); }
  UIController& Ui() { return *runner.Current()->Find<UIController>(); }
  MainMenu& Menu() { return *runner.Current()->Find<MainMenu>(); }

  eng::Resources resources{TANKS_SOURCE_DIR "/assets"};
  eng::SettingsStore store{Data()};
  eng::Services services;
  eng::Input input;
  eng::SceneRunner runner{services};
  SDL_Joystick* pad = nullptr;
};

TEST_F(PadJourney, MenuLevelPauseDeathRetryShopAndOptions) {
  ASSERT_EQ(Scene(), "MainMenu");
  ASSERT_EQ(input.Pads().Count(), 1);
  ASSERT_TRUE(FocusOn("PlayButton"));
  Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_EQ(Menu().ShownPanel(), Menu().PlayMenu);
  ASSERT_TRUE(FocusOn("LevelButton1"));
  Press(SDL_CONTROLLER_BUTTON_A);
  Frames(3);
  ASSERT_EQ(Scene(), "LevelLoader");
  EXPECT_EQ(GameData::currentLevel, 1);
  auto* manager = runner.Current()->Find<GameManager>();
  ASSERT_NE(manager, nullptr);

  // Start pauses; A answers the focused Resume once the screen has settled.
  Frames(30);
  Press(SDL_CONTROLLER_BUTTON_START);
  ASSERT_TRUE(manager->isPaused);
  EXPECT_EQ(Focused(), "ResumeButton");
  Frames(40);
  Press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_FALSE(manager->isPaused);

  // A death, then Retry with A.
  runner.Current()->FindAllWithTag("Player").front()->Get<TankController>()->Kill();
  for (int i = 0; i < 600 && Ui().CurrentMenu() != UIController::MenuTypes::RETRY; ++i) Frames(1);
  ASSERT_EQ(Ui().CurrentMenu(), UIController::MenuTypes::RETRY);
  EXPECT_EQ(Focused(), "RetryButton");
  Frames(40);
  Press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(Ui().CurrentMenu(), UIController::MenuTypes::MAIN);

  // Pause again and leave for the menu.
  Frames(30);
  Press(SDL_CONTROLLER_BUTTON_START);
  Frames(40);
  ASSERT_TRUE(FocusOn("MainMenuButton"));
  Press(SDL_CONTROLLER_BUTTON_A);
  Frames(3);
  ASSERT_EQ(Scene(), "MainMenu");

  // The shop: the next skin, bought and worn with A.
  ASSERT_TRUE(FocusOn("ShopButton"));
  Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_EQ(Menu().ShownPanel(), Menu().SkinsShop);
  const std::string before = GameData::currentSkin;
  ASSERT_TRUE(FocusOn("NextSkin"));
  Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(FocusOn("SkinUseButton"));
  Press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_NE(GameData::currentSkin, before);
  EXPECT_LT(GameData::coinCount, 1000) << "the skin was bought";
  Press(SDL_CONTROLLER_BUTTON_B);
  ASSERT_EQ(Menu().ShownPanel(), Menu().Menu);

  // The options: the language changes with A, B comes back.
  ASSERT_TRUE(FocusOn("OptionsButton"));
  Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_EQ(Menu().ShownPanel(), Menu().OptionsMenu);
  ASSERT_TRUE(FocusOn("Language"));
  Press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(store.GetString("Language"), "ru");
  Press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(Menu().ShownPanel(), Menu().Menu);
  EXPECT_EQ(Scene(), "MainMenu");
}

}  // namespace
}  // namespace game
