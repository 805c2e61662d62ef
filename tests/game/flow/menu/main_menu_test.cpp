// The main menu over its real scene, headless: panels, level pages, the skin shop, options,
// creating and joining multiplayer games (lobbies heard on 127.0.0.1 only), the keyboard and the
// rating prompt's timing. State is read from GameData and the scene change from the runner.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/actors/tank_controller.h"
#include "game/base/bot_choice.h"
#include "game/multiplayer/lobby_datagram.h"
#include "menu_fixture.h"

namespace game::testing {
namespace {

using Mode = GameData::GameMode;

TEST_F(MenuScene, StartShowsTheStartPanelTranslatedAndListensOnLoopback) {
  Open();
  EXPECT_EQ(menu->ShownPanel(), menu->Menu);
  for (auto* p : {menu->PlayMenu, menu->PlayTogetherMenu, menu->LobbyMenu, menu->OptionsMenu,
                  menu->SkinsShop})
    EXPECT_FALSE(p->ActiveSelf()) << p->Name();
  EXPECT_FALSE(menu->TankSkin->Object().ActiveSelf());
  EXPECT_EQ(GameData::gamemode, Mode::DEATHMATCH);
  // The listener runs from the start panel on, before the join page is opened, so lobbies can
  // already be known when the player gets there.
  EXPECT_EQ(Lobby().mode(), LobbyManager::Mode::Client);
  EXPECT_EQ(Lobby().listenAddress, "127.0.0.1");
  // Labels of hidden panels were translated too (the pass ran before they were hidden).
  EXPECT_EQ(Widget<eng::ui::Button>("PlayButton").Label().GetText(), "Play");
  EXPECT_EQ(menu->PlayMenu->Find<eng::ui::Text>("Title")->GetText(), "<b>Levels</b>");
  EXPECT_EQ(menu->MapListMenu->Options(), (std::vector<std::string>{"Arena", "Maze"}));
  EXPECT_EQ(menu->CoinCountLabel->GetText(), "0");
}

// What the drop-downs show follows the language; what the game sends keeps its own names.
TEST_F(MenuScene, ModeAndMapNamesAreShownInThePlayersLanguage) {
  Open();
  EXPECT_EQ(menu->GameModeMenu->Options(), (std::vector<std::string>{"Deathmatch", "Co-op"}));
  // One call moves the choice one step on, so the result depends on the language being English
  // beforehand. The assertion below checks that before any Russian text is compared.
  menu->OnLanguageChange();  // English -> Russian
  ASSERT_EQ(Localization::LanguageOverride(), SystemLanguage::Russian);
  EXPECT_EQ(menu->GameModeMenu->Options(),
            (std::vector<std::string>{"Бой насмерть", "Кооператив"}));
  EXPECT_EQ(MainMenu::MapTitle("arena"), "Арена");
  EXPECT_EQ(MainMenu::MapTitle("maze"), "Maze") << "a map without a title: its name";
  EXPECT_EQ(Widget<eng::ui::Text>("Subtitle").GetText(), "Рикошет · Ключи · Боссы");
  menu->OnLobbyMenuClick();
  // Choices are made by index, not by the text shown. Index 1 is the second map whatever the
  // language, which is how the translated list can still lead to the name "Maze" in GameData.
  menu->MapListMenu->SetValue(1);
  menu->GameModeMenu->SetValue(0);
  menu->OnStartLobbyClick();
  EXPECT_EQ(GameData::mp_currentLevel, "Maze") << "the map's name, not its title";
  // The language override is static and outlives the scene. It is put back because other tests
  // compare English labels.
  Localization::SetLanguageOverride(SystemLanguage::English);
}

TEST_F(MenuScene, EveryPageOpensByItsButtonAndBackReturnsAndSaves) {
  Open();
  // The panel is a pointer to a member, so the table can name it without a menu object;
  // `menu->*(c.panel)` below reads it from the open menu. `tank` tells whether the page shows the
  // preview tank, and on these pages the coin count goes with it.
  struct PageCase {
    const char* button;
    eng::ui::Element* MainMenu::*panel;
    bool tank;
  } cases[] = {
      {"PlayButton", &MainMenu::PlayMenu, false},
      {"JoinButton", &MainMenu::PlayTogetherMenu, false},
      {"HostButton", &MainMenu::LobbyMenu, false},
      {"OptionsButton", &MainMenu::OptionsMenu, false},
      {"ShopButton", &MainMenu::SkinsShop, true},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Click(c.button)) << c.button;
    EXPECT_EQ(menu->ShownPanel(), menu->*(c.panel)) << c.button;
    EXPECT_EQ(menu->TankSkin->Object().ActiveSelf(), c.tank) << c.button;
    EXPECT_EQ(menu->CoinCountLabel->ActiveSelf(), c.tank) << c.button;
    GameData::volume = 0.25f;  // what the page changed, saved by Back
    // Back is looked up inside the page's own panel, because several panels have a child of that
    // name and a search by name alone would not say which one is meant.
    ASSERT_TRUE(Click(*(menu->*(c.panel))->Find("Back"))) << c.button;
    EXPECT_EQ(menu->ShownPanel(), menu->Menu);
    EXPECT_TRUE(menu->CoinCountLabel->ActiveSelf());
    // The value in memory is changed before loading, so the 0.25 found afterwards must come from
    // the store and not from the assignment above.
    GameData::volume = 1;
    GameData::LoadSettings();
    EXPECT_FLOAT_EQ(GameData::volume, 0.25f) << c.button;
  }
  EXPECT_EQ(levelLoads, 0);
}

// One page of the level menu: `page` is how often Next is pressed to reach it, counted from 0. The
// arrays hold the text and the enabled state of its ten buttons, and `prev` and `next` tell
// whether the page buttons can be pressed.
struct PageCase {
  int maxLevel;
  int lastLevel;
  int page;
  const char* labels[10];
  bool enabled[10];
  bool prev, next;
};

TEST_F(MenuScene, LevelPagesShowTheirLevelsLockedBeyondTheLastUnlocked) {
  // Two limits act together. With 25 levels in all, page 2 shows 21 to 25 and leaves five buttons
  // blank. With 30 levels of which 12 are unlocked, page 1 shows all ten numbers but enables only
  // 11 and 12.
  const PageCase cases[] = {
      {30,
       30,
       2,
       {"21", "22", "23", "24", "25", "26", "27", "28", "29", "30"},
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
       true,
       false},
      {25,
       25,
       2,
       {"21", "22", "23", "24", "25", "", "", "", "", ""},
       {1, 1, 1, 1, 1, 0, 0, 0, 0, 0},
       true,
       false},
      {30,
       12,
       1,
       {"11", "12", "13", "14", "15", "16", "17", "18", "19", "20"},
       {1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
       true,
       true},
      {30,
       1,
       0,
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
       {1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       false,
       true},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "maxLevel " << c.maxLevel << " page " << c.page);
    // The unlocked level goes into the store before the scene opens, while maxLevel is set
    // afterwards. That is why the level menu and the texts have to be updated by hand before
    // anything is checked.
    data.store->SetInt("LastLevel", c.lastLevel);
    Open();
    GameData::maxLevel = c.maxLevel;
    menu->UpdateLevelMenu();
    menu->UpdateTexts();
    ASSERT_TRUE(Click("PlayButton"));
    for (int i = 0; i < c.page; ++i) ASSERT_TRUE(Click(*menu->NextPage));
    EXPECT_EQ(menu->currentPage, c.page);
    if (!c.next) {
      Click(*menu->NextPage);
      EXPECT_EQ(menu->currentPage, c.page) << "a disabled page button does nothing";
    }
    for (int k = 0; k < 10; ++k) {
      EXPECT_EQ(menu->Level[k]->GetText(), c.labels[k]) << k;
      // The number is a text inside its button, so the enabled state is read from the text's
      // parent.
      auto* button = dynamic_cast<eng::ui::Button*>(menu->Level[k]->Parent());
      EXPECT_EQ(button->Interactable(), c.enabled[k]) << k;
      // A level that exists but is not reached yet shows a padlock.
      EXPECT_EQ(menu->LevelLock[k]->ActiveSelf(), !c.enabled[k] && c.labels[k][0] != 0) << k;
    }
    // Rounds up, so a partly filled page counts: 25 levels give (25 + 9) / 10 = 3 pages, and page
    // index 2 is labelled "3 / 3".
    const int pages = (c.maxLevel + 9) / 10;
    EXPECT_EQ(menu->PageLabel->GetText(),
              std::to_string(c.page + 1) + " / " + std::to_string(pages));
    EXPECT_EQ(menu->PrevPage->Interactable(), c.prev);
    EXPECT_EQ(menu->NextPage->Interactable(), c.next);
    // maxLevel is static, so it is restored for whatever runs next.
    GameData::maxLevel = 30;
  }
}

TEST_F(MenuScene, ChoosingALevelStopsTheListenerAndLoadsTheLevelScene) {
  data.store->SetInt("LastLevel", 12);
  Open();
  // Set beforehand so that the check below shows the choice of a level clearing it, not merely a
  // value that was false all along.
  GameData::isMultiplayer = true;
  ASSERT_TRUE(Click("PlayButton"));
  ASSERT_TRUE(Click(*menu->NextPage));
  // On page 1 the third button is 10 + 3 = 13, one past the stored 12. Click succeeds even on a
  // locked button, so its result does not tell whether the press did anything; the load count
  // does.
  ASSERT_TRUE(Click("LevelButton3"));  // level 13: locked
  EXPECT_FALSE(dynamic_cast<eng::ui::Button&>(Widget("LevelButton3")).Interactable());
  EXPECT_EQ(levelLoads, 0);
  ASSERT_TRUE(Click("LevelButton2"));
  EXPECT_EQ(GameData::currentLevel, 12);
  EXPECT_EQ(GameData::gamemode, Mode::SINGLE);
  EXPECT_FALSE(GameData::isMultiplayer);
  EXPECT_EQ(levelLoads, 1);
}

TEST_F(MenuScene, AChosenLevelPastTheLastIsLoweredToIt) {
  Open();
  GameData::maxLevel = 25;
  menu->currentPage = 2;
  // The handler is called directly because buttons past the last level are disabled and a click
  // would never reach it. Page 2 begins at level 21, so 9 points beyond level 25 and the handler
  // itself must lower it.
  menu->OnChoiseLevel(9);
  EXPECT_EQ(GameData::currentLevel, 25);
  GameData::maxLevel = 30;
}

// --- options -------------------------------------------------------------------------------------

TEST_F(MenuScene, OptionButtonsFlipTheirSettingsAndShowThem) {
  Open();
  ASSERT_TRUE(Click("OptionsButton"));
  const char* schemes[] = {"D-pad", "Buttons", "Stick", "D-pad"};
  EXPECT_EQ(menu->ControlType->GetText(), Localization::GetText("stick"));
  // The setting starts at 0, the stick. Each press adds one modulo 3, so the values run 1, 2, 0,
  // 1. The fourth press shows that the cycle goes on after wrapping. The schemes array serves only
  // the failure messages.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(Click("ControlType"));
    EXPECT_EQ(GameData::controlType, (i + 1) % 3);
    EXPECT_EQ(menu->ControlType->GetText(), Localization::GetText(i % 3 == 0   ? "dpad"
                                                                  : i % 3 == 1 ? "buttons"
                                                                               : "stick"))
        << schemes[i];
  }
  struct FlipCase {
    const char* button;
    bool* setting;
    eng::ui::Text* MainMenu::*label;
    const char* whenOn;
    const char* whenOff;
  } flips[] = {
      {"PositionToggle", &GameData::isRightHand, &MainMenu::PositionToggle, "right", "left"},
      {"ScoresToggle", &GameData::hideInterface, &MainMenu::ScoresToggle, "on", "off"},
      {"VibrationToggle", &GameData::vibrateOnTouch, &MainMenu::VibrationToggle, "on", "off"},
  };
  for (const auto& f : flips) {
    // Pressing twice covers both label texts, whatever the setting was at first, and leaves it as
    // it was found.
    for (int i = 0; i < 2; ++i) {
      const bool before = *f.setting;
      ASSERT_TRUE(Click(f.button));
      EXPECT_EQ(*f.setting, !before) << f.button;
      EXPECT_EQ((menu->*(f.label))->GetText(),
                Localization::GetText(*f.setting ? f.whenOn : f.whenOff));
    }
  }
}

// The nickname is the lobby's name in the announcement: the field refuses its separator.
TEST_F(MenuScene, TheNicknameRefusesSeparatorsAndAnEmptiedOneBecomesPlayer) {
  Open();
  ASSERT_TRUE(Click("OptionsButton"));
  eng::ui::InputField& field = *menu->NicknameInput;
  ASSERT_TRUE(Click(field));
  EXPECT_TRUE(field.IsFocused());
  // The separators come at the start, middle and end of the typed text and over two frames, so the
  // filter has to work on each piece of input, not just once.
  input.TypeText("R;e");
  Frame();
  input.TypeText(";x;");
  Frame();
  EXPECT_EQ(field.GetText().find(';'), std::string::npos);
  Key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(GameData::nickname, field.GetText());
  // The field already held a name and typing adds to it. Only the last three characters are
  // compared, which are the typed ones without their separators.
  EXPECT_EQ(GameData::nickname.substr(GameData::nickname.size() - 3), "Rex");

  // The field is emptied from code, and the name "Player" is expected once Return ends the
  // editing. Both the field and GameData must take it, or the screen would show another name than
  // the one used.
  field.SetTextWithoutNotify("");
  ASSERT_TRUE(Click(field));
  Key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(field.GetText(), "Player");
  EXPECT_EQ(GameData::nickname, "Player");
}

TEST_F(MenuScene, TheLanguageChoiceTranslatesEveryLabelAgain) {
  Open();
  Localization::SetLanguageOverride(std::nullopt);
  // With no override the device's language decides. Fixing it to English makes the "System" choice
  // give the same labels on any machine.
  Localization::SetDeviceLanguageSource([] { return SystemLanguage::English; });
  menu->UpdateTexts();
  ASSERT_TRUE(Click("OptionsButton"));
  EXPECT_EQ(menu->LanguageLabel->GetText(), "System");
  // The button steps through system, English, Russian and back to system. Each step has to
  // translate the static labels, the labels set by code and the label of the button itself.
  ASSERT_TRUE(Click("Language"));  // English
  EXPECT_EQ(Localization::LanguageOverride(), SystemLanguage::English);
  ASSERT_TRUE(Click("Language"));  // Russian
  EXPECT_EQ(Localization::LanguageOverride(), SystemLanguage::Russian);
  EXPECT_EQ(Widget<eng::ui::Button>("PlayButton").Label().GetText(), "Играть");
  EXPECT_EQ(menu->ControlType->GetText(), "Джойстик") << "code-driven labels follow";
  EXPECT_EQ(menu->LanguageLabel->GetText(), "Русский");
  EXPECT_EQ(data.store->GetString("Language", ""), "ru") << "kept for the next run";
  ASSERT_TRUE(Click("Language"));  // the device's again
  EXPECT_FALSE(Localization::LanguageOverride().has_value());
  EXPECT_EQ(Widget<eng::ui::Button>("PlayButton").Label().GetText(), "Play");
  EXPECT_EQ(data.store->GetString("Language", "x"), "");
}

TEST_F(MenuScene, TheStoredLanguageChoiceIsUsedFromTheStart) {
  Localization::SetLanguageOverride(std::nullopt);
  Localization::SetDeviceLanguageSource([] { return SystemLanguage::English; });
  // The choice is stored before the scene opens and the override is cleared, so a Russian label
  // can only come from the stored value being read on start.
  data.store->SetString("Language", "ru");
  Open();
  EXPECT_EQ(Widget<eng::ui::Button>("PlayButton").Label().GetText(), "Играть");
}

// --- skin shop -----------------------------------------------------------------------------------

class ShopScene : public MenuScene {
 protected:
  // PlayerSkin (0, in use), RedSkin (100), GoldSkin (500, bought); `coins` to spend.
  void OpenShop(int coins, const char* skinInUse = "PlayerSkin") {
    // The store is filled before the scene opens, because coins, skin in use and purchases are
    // taken from there. A 1 under the skin's own name marks it as bought.
    data.store->SetInt("CoinCount", coins);
    data.store->SetString("SkinName", skinInUse);
    data.store->SetInt("GoldSkin", 1);
    Open();
    ASSERT_TRUE(Click("ShopButton"));
  }
  std::string UseLabel() { return menu->SkinUseButton->Label().GetText(); }
  eng::LogCapture log;  // the test skins have no assets: logged, the preview keeps its look
};

TEST_F(ShopScene, TheShopOpensAtTheSkinInUseWithItsButtonDisabled) {
  OpenShop(0, "GoldSkin");
  EXPECT_EQ(menu->currentSkin, 2);
  EXPECT_EQ(UseLabel(), Localization::GetText("currentskin"));
  EXPECT_FALSE(menu->SkinUseButton->Interactable());
  EXPECT_FALSE(menu->TankCostIcon->ActiveSelf());
  EXPECT_EQ(menu->TankCostText->GetText(), "");
  EXPECT_FALSE(Click(*menu->SkinUseButton) && GameData::currentSkin != "GoldSkin");
  EXPECT_EQ(GameData::currentSkin, "GoldSkin");
}

TEST_F(ShopScene, ASkinThatCostsEveryCoinCanBeBoughtAndLeavesNone) {
  // The purse equals the price exactly, the edge at which buying must still work. The test with 99
  // coins covers the other side of it.
  OpenShop(100);
  ASSERT_TRUE(Click("NextSkin"));
  EXPECT_EQ(menu->currentSkin, 1);
  EXPECT_EQ(menu->skinNameLabel->GetText(), "Red");
  EXPECT_EQ(menu->TankCostText->GetText(), "100");
  EXPECT_TRUE(menu->TankCostIcon->ActiveSelf());
  EXPECT_EQ(UseLabel(), Localization::GetText("buyskin"));
  // One press does both: it takes the 100 coins and puts the skin in use, so the label goes
  // straight from buying to the current skin with no step between.
  ASSERT_TRUE(Click(*menu->SkinUseButton));
  EXPECT_EQ(GameData::coinCount, 0);
  EXPECT_EQ(GameData::currentSkin, "RedSkin");
  EXPECT_TRUE(GameData::skinsData.skins[1].isBought);
  EXPECT_EQ(menu->CoinCountLabel->GetText(), "0");
  EXPECT_EQ(UseLabel(), Localization::GetText("currentskin"));
  // Saved at once: a reload of the progress has the purchase.
  GameData::coinCount = 77;
  GameData::skinsData.skins[1].isBought = false;
  // Memory was given wrong values first, so the right ones can only come from what the purchase
  // wrote to the store.
  GameData::LoadProgress();
  EXPECT_EQ(GameData::coinCount, 0);
  EXPECT_EQ(GameData::currentSkin, "RedSkin");
  EXPECT_TRUE(GameData::skinsData.skins[1].isBought);
}

TEST_F(ShopScene, AnUnaffordableSkinCannotBeBoughtAndABoughtOneSwitchesForFree) {
  OpenShop(99);
  ASSERT_TRUE(Click("NextSkin"));
  EXPECT_FALSE(menu->SkinUseButton->Interactable());
  // It says why, and does not look like the skin in use.
  EXPECT_EQ(UseLabel(), Localization::GetText("notenoughcoins"));
  EXPECT_NE(UseLabel(), Localization::GetText("currentskin"));
  // Compares the channels, not an exact colour, so the shade may change as long as red stands out
  // clearly from green.
  EXPECT_GT(menu->TankCostText->color.r, menu->TankCostText->color.g + 0.3f) << "a red price";
  // The disabled button is only the first barrier. The handler has to check the price itself, so a
  // call that goes round the button changes neither coins nor skin.
  menu->OnUseSkinClick();  // even called directly it spends nothing
  EXPECT_EQ(GameData::coinCount, 99);
  EXPECT_EQ(GameData::currentSkin, "PlayerSkin");

  ASSERT_TRUE(Click("NextSkin"));  // GoldSkin, bought
  EXPECT_EQ(UseLabel(), Localization::GetText("changeskin"));
  EXPECT_FALSE(menu->TankCostIcon->ActiveSelf());
  ASSERT_TRUE(Click(*menu->SkinUseButton));
  EXPECT_EQ(GameData::currentSkin, "GoldSkin");
  EXPECT_EQ(GameData::coinCount, 99);
}

TEST_F(ShopScene, SkinsWrapBothWaysAndThePreviewTankDrivesUpWithTheCamera) {
  OpenShop(0);
  // There are three skins, so Previous from 0 goes to 2 and Next from 2 returns to 0.
  ASSERT_TRUE(Click("PrevSkin"));
  EXPECT_EQ(menu->currentSkin, 2);
  ASSERT_TRUE(Click("NextSkin"));
  EXPECT_EQ(menu->currentSkin, 0);
  eng::SceneObject& tank = menu->TankSkin->Object();
  eng::SceneObject* camera = runner.Current()->FindByName("MainCamera");
  // The camera hangs under the tank while the shop is open, so moving the tank carries it along at
  // a fixed offset. The checks below rely on this.
  ASSERT_EQ(camera->Parent(), &tank);
  const float y = tank.Position().y;
  Frame(0.5f);
  // The expected distance uses the runner's own deltaTime, not the 0.5 passed in, so it holds for
  // whatever step the runner really took.
  EXPECT_NEAR(tank.Position().y - y, menu->tankSpeed * runner.GetTime().deltaTime, 1e-4f);
  EXPECT_GT(tank.Position().y, y);
  EXPECT_NEAR(camera->Position().y - tank.Position().y, menu->skinShopCameraOffset.y, 1e-4f);
  ASSERT_TRUE(Click(*menu->SkinsShop->Find("Back")));
  EXPECT_EQ(camera->Parent(), nullptr) << "Back leaves the camera where it is";
}

// --- creating a game -----------------------------------------------------------------------------

TEST_F(MenuScene, HostingADeathmatchStoresTheMapAndLength) {
  Open();
  ASSERT_TRUE(Click("HostButton"));
  menu->MapListMenu->SetValue(1);
  // The entries are whole minutes counted from one: index 4 is five minutes, stored as 300
  // seconds. In the same way index 6 elsewhere gives 420.
  menu->GameTimeMenu->SetValue(4);
  ASSERT_TRUE(Click("StartLobby"));
  EXPECT_EQ(GameData::gamemode, Mode::DEATHMATCH);
  EXPECT_EQ(GameData::mp_currentLevel, "Maze");
  EXPECT_FLOAT_EQ(GameData::dm_gameTime, 300);
  EXPECT_TRUE(GameData::isMultiplayer);
  EXPECT_TRUE(GameData::isHost);
  EXPECT_EQ(levelLoads, 1);
}

TEST_F(MenuScene, AGameLastsThreeMinutesUnlessTheHostChooses) {
  Open();
  ASSERT_TRUE(Click("HostButton"));
  EXPECT_EQ(menu->GameTimeMenu->Options().size(), 10u);
  // rfind from position 0 tests for a prefix. The space after the 3 rules out a longer number, and
  // the unit's wording is left open.
  EXPECT_EQ(menu->GameTimeMenu->ValueText().rfind("3 ", 0), 0u) << menu->GameTimeMenu->ValueText();
  ASSERT_TRUE(Click("StartLobby"));
  EXPECT_FLOAT_EQ(GameData::dm_gameTime, 180);
}

TEST_F(MenuScene, HostingStoresTheBotsChosen) {
  Open();
  ASSERT_TRUE(Click("HostButton"));
  EXPECT_EQ(menu->BotsMenu->Options().size(), 4u) << "none to three";
  EXPECT_EQ(menu->BotsMenu->Value(), 0);
  EXPECT_EQ(menu->BotSkillMenu->Options().size(), 3u);
  EXPECT_EQ(menu->BotSkillMenu->Value(), 1) << "normal at first";
  // The index is the number of bots itself, since the list begins at none. The skill list runs up
  // to Hard at index 2.
  menu->BotsMenu->SetValue(2);
  menu->BotSkillMenu->SetValue(2);
  menu->GameModeMenu->SetValue(1);  // co-operative matches take bots too
  EXPECT_TRUE(menu->BotsMenu->ActiveSelf());
  ASSERT_TRUE(Click("StartLobby"));
  EXPECT_EQ(BotChoice::count, 2);
  EXPECT_EQ(BotChoice::skill, BotSkill::Hard);
  // BotChoice is static and would otherwise carry two hard bots into the tests that follow.
  BotChoice::count = 0;
  BotChoice::skill = BotSkill::Normal;
}

TEST_F(MenuScene, TheCooperativeChoiceHidesMapAndLengthYetStoresTheLength) {
  Open();
  ASSERT_TRUE(Click("HostButton"));
  // The length is chosen before the mode hides its drop-down. Hiding must not lose the value:
  // index 6 is still stored as 420 seconds by the start.
  menu->GameTimeMenu->SetValue(6);
  menu->GameModeMenu->SetValue(1);  // "Cooperative"
  EXPECT_EQ(GameData::gamemode, Mode::COOPERATIVE);
  // The casts give the braced list a single element type, without which the loop does not compile.
  for (auto* e : {menu->MapListLabel, static_cast<eng::ui::Element*>(menu->MapListMenu),
                  menu->GameTimeLabel, static_cast<eng::ui::Element*>(menu->GameTimeMenu)})
    EXPECT_FALSE(e->ActiveSelf());
  // A leftover level number, so that the 0 expected below shows the start resetting the counter.
  GameData::currentLevel = 7;
  ASSERT_TRUE(Click("StartLobby"));
  EXPECT_EQ(GameData::mp_currentLevel, "cooperative");
  EXPECT_EQ(GameData::currentLevel, 0);
  EXPECT_FLOAT_EQ(GameData::dm_gameTime, 420);
  EXPECT_TRUE(GameData::isHost);
  EXPECT_EQ(levelLoads, 1);

  // Back to deathmatch shows them again.
}

TEST_F(MenuScene, SwitchingBackToDeathmatchShowsMapAndLength) {
  Open();
  ASSERT_TRUE(Click("HostButton"));
  menu->GameModeMenu->SetValue(1);
  menu->GameModeMenu->SetValue(0);
  EXPECT_EQ(GameData::gamemode, Mode::DEATHMATCH);
  EXPECT_TRUE(menu->MapListMenu->ActiveSelf());
  EXPECT_TRUE(menu->GameTimeLabel->ActiveSelf());
}

class NoMapsScene : public MenuScene {
 protected:
  // Replaces the fixture's map list with an empty one, which leaves a deathmatch with nothing to
  // play on.
  NoMapsScene() : MenuScene(R"({"levels":[]})") {}
};

TEST_F(NoMapsScene, ADeathmatchWithoutMapsIsNotHosted) {
  Open();
  ASSERT_TRUE(Click("HostButton"));
  // The capture begins after the page is open, so the single error counted belongs to the start.
  // The menu stays usable afterwards: no scene is loaded and the listener keeps running.
  eng::LogCapture log;
  ASSERT_TRUE(Click("StartLobby"));
  EXPECT_EQ(log.ErrorCount(), 1);
  EXPECT_EQ(levelLoads, 0);
  EXPECT_FALSE(GameData::isMultiplayer);
  EXPECT_EQ(Lobby().mode(), LobbyManager::Mode::Client);
}

// --- joining -------------------------------------------------------------------------------------

class JoinScene : public MenuScene {
 protected:
  // Announces a lobby to the menu's listener from 127.0.0.9 and waits until it is listed.
  void Hear(std::int32_t id, const char* name, const char* lobbyData, int port = 25000) {
    // Waits for the list to grow, so this suits only a lobby that is not listed yet. A repeat of a
    // known one adds no entry and the wait would fail.
    const std::size_t before = Lobby().lobbyList().size();
    ASSERT_TRUE(sender.Send(FormatLobbyDatagram(id, port, name, lobbyData), lobbyPort))
        << sender.error;
    ASSERT_TRUE(lobby_fixture::WaitFor([&] {
      // A frame of zero length lets the menu work without making the listed lobbies older.
      Frame(0);
      return Lobby().lobbyList().size() > before;
    }));
    Frame(0);  // the datagram may have come after the last frame: the menu hears of it now
  }
  // Counts the items that still exist. A slot of the list can be empty, so its size may be larger
  // than what the player sees.
  std::size_t Items() const {
    std::size_t n = 0;
    for (auto& item : menu->lobbyItems)
      if (item) ++n;
    return n;
  }
  lobby_fixture::Sender sender;
};

TEST_F(JoinScene, LobbiesAreListedOnlyWhileTheJoinPanelShows) {
  Open();
  ASSERT_TRUE(sender.ok) << sender.error;
  // Hear returns once the lobby is in the manager's list, so the empty item list below shows that
  // hearing and showing are separate: items are made only while the panel is open.
  Hear(1, "Ann", "Arena;1/4");
  EXPECT_EQ(Items(), 0u) << "heard while the panel was hidden";
  ASSERT_TRUE(Click("JoinButton"));
  ASSERT_EQ(Items(), 1u) << "the panel shows what was heard so far";
  ASSERT_TRUE(Click(*menu->PlayTogetherMenu->Find("Back")));
  Hear(2, "Bob", "cooperative;2/4");
  EXPECT_EQ(Items(), 1u) << "kept as it was";
  ASSERT_TRUE(Click("JoinButton"));
  ASSERT_EQ(Items(), 2u);
  // Items keep the order of arrival, so the second lobby heard is at index 1. Its data is split at
  // the semicolon into the level and the player count.
  auto& second = *menu->lobbyItems[1];
  EXPECT_EQ(second.Find<eng::ui::Text>("LobbyName")->GetText(), "Bob");
  EXPECT_EQ(second.Find<eng::ui::Text>("LobbyMapName")->GetText(), "cooperative");
  EXPECT_EQ(second.Find<eng::ui::Text>("LobbyPlayerCount")->GetText(), "2/4");
  EXPECT_FALSE(menu->noLobbiesLabel->ActiveSelf());
  EXPECT_FALSE(menu->lobbyItemTemplate->ActiveSelf());
}

struct JoinCase {
  const char* data;
  Mode mode;
};

TEST_F(JoinScene, JoiningALobbySetsItsAddressPortAndMode) {
  // The mode follows from the level name compared as a whole, so "cooperativeX" is a deathmatch
  // although it begins with the right word.
  const JoinCase cases[] = {
      {"cooperative;1/4", Mode::COOPERATIVE},
      {"Arena;3/4", Mode::DEATHMATCH},
      {"cooperativeX;1/4", Mode::DEATHMATCH},
      {"cooperative", Mode::COOPERATIVE},  // not ours: no ';', the whole data is the level
  };
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(c.data);
    // The counter belongs to the fixture and each case opens the scene anew, so it is cleared to
    // expect exactly one load per case.
    levelLoads = 0;
    Open();
    ASSERT_TRUE(sender.ok);
    ASSERT_TRUE(Click("JoinButton"));
    Hear(5, "Host", c.data, 25123);
    ASSERT_EQ(Items(), 1u);
    menu->OnLobbyConnectClick(1);  // not an index of the list: nothing happens
    EXPECT_EQ(levelLoads, 0);
    auto* button = dynamic_cast<eng::ui::Button*>(menu->lobbyItems[0].Get());
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(Click(*button));
    EXPECT_TRUE(GameData::isMultiplayer);
    EXPECT_FALSE(GameData::isHost);
    // The address is the one the datagram was sent from; its text carries only the port.
    EXPECT_EQ(GameData::ipAddress, "127.0.0.9");
    EXPECT_EQ(GameData::port, 25123);
    EXPECT_EQ(GameData::gamemode, c.mode);
    EXPECT_EQ(levelLoads, 1);
  }
}

// A host repeats its announcement every period, often faster than a press lasts. The item under
// the finger stays through repeats, a new player count and a second lobby, and the press joins.
TEST_F(JoinScene, AnItemPressedWhileAnnouncementsArriveStillJoins) {
  Open();
  ASSERT_TRUE(sender.ok);
  ASSERT_TRUE(Click("JoinButton"));
  Hear(5, "Host", "Arena;1/4", 25123);
  ASSERT_EQ(Items(), 1u);
  eng::ui::Element* item = menu->lobbyItems[0].Get();
  const eng::Vec2 at = item->ScreenRect().Center();
  // Confirms that the point hits the item itself. Otherwise the press could land on a child or a
  // neighbour and the test would prove nothing about the item.
  ASSERT_EQ(Canvas().PointerTarget(at), item);
  input.MouseMove(at);
  // The button goes down here and comes up only after all the announcements, so the press spans
  // every update of the list.
  input.MouseButtonEvent(eng::MouseButton::Left, true, at);
  Frame();

  struct Announcement {
    std::int32_t id;
    const char* name;
    const char* data;
  };
  // The sequence mixes plain repeats, a changed player count for lobby 5 and a new lobby 6,
  // followed by repeats of both.
  const Announcement during[] = {{5, "Host", "Arena;1/4"}, {5, "Host", "Arena;1/4"},
                                 {5, "Host", "Arena;2/4"}, {6, "Other", "Maze;1/4"},
                                 {5, "Host", "Arena;2/4"}, {6, "Other", "Maze;1/4"}};
  for (const Announcement& a : during) {
    Frame(0.05f);  // the entries age a little, so each arrival shows as a fresh time
    ASSERT_TRUE(sender.Send(FormatLobbyDatagram(a.id, 25123, a.name, a.data), lobbyPort));
    // Matching the data is not enough, because a repeat carries the same data as the entry already
    // listed. The age of 0 shows that this datagram has arrived, as the frame before it made the
    // old entry older.
    ASSERT_TRUE(lobby_fixture::WaitFor([&] {
      for (const auto& l : Lobby().lobbyList())
        if (l.id == a.id && l.time == 0 && l.data == a.data) return true;
      return false;
    }));
    Frame(0);
    // Compares the object, not its contents: an item rebuilt with the same text would have lost
    // the press.
    ASSERT_EQ(menu->lobbyItems[0].Get(), item) << "the pressed item was rebuilt";
  }
  EXPECT_EQ(Items(), 2u);
  EXPECT_EQ(item->Find<eng::ui::Text>("LobbyPlayerCount")->GetText(), "2/4");
  EXPECT_EQ(menu->lobbyItems[1]->Find<eng::ui::Text>("LobbyName")->GetText(), "Other");

  input.MouseButtonEvent(eng::MouseButton::Left, false, at);
  Frame();
  EXPECT_EQ(levelLoads, 1);
  EXPECT_EQ(GameData::port, 25123);
  EXPECT_EQ(GameData::gamemode, Mode::DEATHMATCH);
}

// A host announces once a period (1 s) and its datagrams can be lost: its item stays through the
// gap of three periods and goes only when the host has been silent for longer.
TEST_F(JoinScene, ALobbyStaysListedThroughLostAnnouncements) {
  Open();
  ASSERT_TRUE(sender.ok);
  ASSERT_TRUE(Click("JoinButton"));
  Hear(5, "Host", "Arena;1/4");
  eng::ui::Element* item = menu->lobbyItems[0].Get();
  // These are 200 frames, about 3.33 seconds, more than three periods, and the item must still be
  // there. The 30 frames further down bring the silence to about 3.83 seconds, by when it must be
  // gone.
  for (int frame = 0; frame < 3 * 60 + 20; ++frame) Frame(1 / 60.f);
  ASSERT_EQ(Items(), 1u) << "dropped between announcements";
  EXPECT_EQ(menu->lobbyItems[0].Get(), item);
  for (int frame = 0; frame < 30; ++frame) Frame(1 / 60.f);
  EXPECT_EQ(Items(), 0u);
  EXPECT_TRUE(menu->noLobbiesLabel->ActiveSelf());
}

TEST_F(MenuScene, ConnectingByAddressNeedsAnAddressAndPort) {
  Open();
  ASSERT_TRUE(Click("JoinButton"));
  // The texts miss the port or the address, give a port outside 1 to 65535, break the four-number
  // form, or have a letter after the port's digits.
  const char* bad[] = {"",
                       "127.0.0.1",
                       "127.0.0.1:",
                       "127.0.0.1:0",
                       "127.0.0.1:65536",
                       "256.0.0.1:25000",
                       "1.2.3:25000",
                       "a.b.c.d:1",
                       "127.0.0.1:25x",
                       ":25000"};
  for (const char* text : bad) {
    menu->AddressInput->SetText(text);
    // A new capture for each text, so every refusal has to write its own line. The listener must
    // also survive each one, as the player is still on the join page.
    eng::LogCapture log;
    ASSERT_TRUE(Click("AddressConnect")) << text;
    EXPECT_EQ(levelLoads, 0) << text;
    EXPECT_TRUE(log.Contains("is not an address to join")) << text;
    EXPECT_EQ(Lobby().mode(), LobbyManager::Mode::Client);
  }
  menu->AddressInput->SetText("127.0.0.1:25000");
  ASSERT_TRUE(Click("AddressConnect"));
  EXPECT_EQ(GameData::ipAddress, "127.0.0.1");
  EXPECT_EQ(GameData::port, 25000);
  EXPECT_FALSE(GameData::isHost);
  EXPECT_TRUE(GameData::isMultiplayer);
  // A typed address says nothing about the mode, so the client starts with deathmatch, as the
  // --join option does.
  EXPECT_EQ(GameData::gamemode, Mode::DEATHMATCH);
  EXPECT_EQ(levelLoads, 1);
}

// --- keyboard, prompt ----------------------------------------------------------------------------

TEST_F(MenuScene, ArrowsChooseEnterPressesAndEscapeGoesBack) {
  Open();
  // Nothing is chosen when a panel opens, so the first Down takes the first button and the first
  // Up the last. The key sequence below depends on this after each return to the start panel.
  Key(SDL_SCANCODE_DOWN);  // the first button: Play
  Key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(menu->ShownPanel(), menu->PlayMenu);
  Key(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(menu->ShownPanel(), menu->Menu);
  Key(SDL_SCANCODE_UP);  // from nothing chosen, Up takes the last: Quit
  Key(SDL_SCANCODE_UP);  // Options
  Key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(menu->ShownPanel(), menu->OptionsMenu);
  Key(SDL_SCANCODE_ESCAPE);
  Key(SDL_SCANCODE_ESCAPE);  // on the start panel Escape does nothing
  EXPECT_EQ(menu->ShownPanel(), menu->Menu);
  menu->OnLobbyMenuClick();
  Key(SDL_SCANCODE_DOWN);  // the mode drop-down
  Key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(GameData::gamemode, Mode::COOPERATIVE) << "Enter steps a drop-down on";
  Key(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(menu->ShownPanel(), menu->Menu);
  // Checked at the end because Escape was also pressed on the start panel, where it must not be
  // taken as a wish to quit.
  EXPECT_FALSE(runner.QuitRequested());
}

TEST_F(MenuScene, OnMobileATapOpensAPageAsAClickDoes) {
  // The mode is set before the scene opens, so the menu is mobile from its first frame.
  input.SetMobile(true);
  Open();
  const eng::Vec2 at = Widget("PlayButton").ScreenRect().Center();
  // Down and up use the same finger number, which makes them one tap, and each gets a frame of its
  // own so that the menu sees both states.
  input.TouchDown(3, at);
  Frame();
  input.TouchUp(3, at);
  Frame();
  EXPECT_EQ(menu->ShownPanel(), menu->PlayMenu);
}

TEST_F(MenuScene, TheRatingPromptWaitsForPlayTimeAndItsDelay) {
  struct PromptCase {
    float gameTime;
    bool showSetting;
    const char* storeUrl;
    bool shown;
  } cases[] = {{120, true, "https://example.invalid/t", false},
               {121, true, "https://example.invalid/t", true},
               {500, false, "https://example.invalid/t", false},
               {500, true, "", false}};  // no store page: nothing to rate with
  for (const auto& c : cases) {
    // The flag is static and survives the scene. Left set by the second case, it would fail the
    // check before the delay in the third.
    MainMenu::wasDialogShown = false;
    data.store->SetString("StoreUrl", c.storeUrl);
    Open();
    // Set after the scene is open, so it is the value the prompt finds when its delay ends. 120
    // seconds of play are not enough, 121 are.
    GameData::gameTime = c.gameTime;
    GameData::showRateUsDialog = c.showSetting;
    // Nineteen frames make 1.9 seconds and three more make 2.2, so the delay must end in between.
    // The margin on both sides absorbs the rounding of the summed steps.
    for (int i = 0; i < 19; ++i) Frame(0.1f);
    EXPECT_FALSE(MainMenu::wasDialogShown) << "not before the delay";
    for (int i = 0; i < 3; ++i) Frame(0.1f);
    EXPECT_EQ(MainMenu::wasDialogShown, c.shown) << c.gameTime;
  }
}

// Each way out stops the listener before the scene changes. Seen on a menu scene without a
// runner, where the scene change asked for cannot happen and the listener stays to be looked at.
TEST_F(JoinScene, EveryWayOutStopsTheListenerFirst) {
  // The three exits that lead into a game: a story level, hosting, and joining the first lobby
  // listed.
  const std::function<void(MainMenu&)> exits[] = {
      [](MainMenu& m) { m.OnChoiseLevel(1); },
      [](MainMenu& m) { m.OnStartLobbyClick(); },
      [](MainMenu& m) { m.OnLobbyConnectClick(0); },
  };
  ASSERT_TRUE(sender.ok);
  for (const auto& leave : exits) {
    eng::Time time;
    eng::Scene scene("MainMenu", time, services);
    BuildMainMenuScene(scene, {lobby_fixture::kLoopback});
    auto& lobby = *scene.Find<LobbyManager>(true);
    // The port has to be set before the first frame, because that frame starts the listener.
    // Client mode is asserted right after it.
    lobby.port = lobbyPort;
    scene.Frame(0.02f, false);
    ASSERT_EQ(lobby.mode(), LobbyManager::Mode::Client);
    ASSERT_TRUE(sender.Send(FormatLobbyDatagram(3, 25000, "Host", "Arena;1/4"), lobbyPort));
    // The join exit takes index 0, so a lobby must have been heard before any exit is tried.
    ASSERT_TRUE(lobby_fixture::WaitFor([&] { return !lobby.lobbyList().empty(); }));
    leave(*scene.Find<MainMenu>());
    EXPECT_EQ(lobby.mode(), LobbyManager::Mode::None);
    // Shows that the exit really went through: a story level sets the single mode, the two others
    // set isMultiplayer. A handler that gave up early could not be told from the listener's state
    // alone.
    EXPECT_TRUE(GameData::isMultiplayer || GameData::gamemode == Mode::SINGLE);
  }
}

TEST_F(MenuScene, QuitStopsTheListener) {
  Open();
  // Quitting is only a request to the runner, so the scene and this reference are still there
  // after the click and the stopped listener can be read.
  LobbyManager& lobby = Lobby();
  ASSERT_TRUE(Click("ExitButton"));
  EXPECT_TRUE(runner.QuitRequested());
  EXPECT_EQ(lobby.mode(), LobbyManager::Mode::None);
}

}  // namespace
}  // namespace game::testing
