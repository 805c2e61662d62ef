// UIController over the level scene's real interface: which panels and texts each menu shows,
// the score lines and the ranked score table, hints in game time, the key inventory, the coin
// count-up, and the buttons pressed with the pointer.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/actors/gate.h"
#include "game/actors/player_controller.h"
#include "game/controls/touch_controls.h"
#include "interface_fixture.h"

namespace game::testing {
namespace {

using eng::ui::Element;
using Panel = Element* UIController::*;

// Member pointers rather than elements, so the list holds no object of its own: each entry is
// applied to the current ui as ui->*p and stays usable after the interface is built again. SetAll
// and the checks that loop over this list reach just the panels named here, so a new panel has to
// be added to be covered.
const Panel kAllPanels[] = {
    &UIController::story_PauseMenu,    &UIController::story_RetryMenu,
    &UIController::story_CompleteMenu, &UIController::story_EndMenu,
    &UIController::dm_PauseMenu,       &UIController::dm_RetryMenu,
    &UIController::dm_EndMenu,         &UIController::scoreTable,
    &UIController::loadingMenu,        &UIController::connectingMenu,
    &UIController::lobbyClientMenu,    &UIController::lobbyHostMenu,
};

class Menus : public InterfaceTest {
 protected:
  void SetAll(bool on) {
    for (Panel p : kAllPanels) (ui->*p)->SetActive(on);
  }
  // Read afresh from ui on each call, so Build has to come first. Key images are mixed in with the
  // texts, which is why the common type is Element. The coin texts are left out and are checked
  // where the score lines and the count-up are tested.
  std::vector<Element*> Texts() const {
    return {ui->bulletsText,   ui->bombsText, ui->scoreText,    ui->highscoreText,
            ui->newRecordText, ui->hintText,  ui->dm_timerText, ui->redKey,
            ui->greenKey,      ui->blueKey,   ui->yellowKey};
  }
};

TEST_F(Menus, EachMenuShowsItsPanelsHidesTheOthersAndKeepsTheOtherModesAsTheyAre) {
  const std::vector<Panel> dm = {&UIController::dm_PauseMenu, &UIController::dm_RetryMenu,
                                 &UIController::dm_EndMenu};
  struct Case {
    Menu menu;
    bool multiplayer;
    std::vector<Panel> shown;
    std::vector<Panel> kept;  // left as they were (all shown); every other panel is hidden
  };
  // MAIN lists nothing under shown or kept, so all twelve panels must go, the deathmatch ones
  // included. For the story PAUSE four stay active: its own panel and the three in dm.
  const Case cases[] = {
      {Menu::MAIN, false, {}, {}},
      {Menu::PAUSE, false, {&UIController::story_PauseMenu}, dm},
      {Menu::RETRY, false, {&UIController::story_RetryMenu}, dm},
      {Menu::COMPLETE, false, {&UIController::story_CompleteMenu}, dm},
      {Menu::END, false, {&UIController::story_EndMenu}, dm},
      {Menu::LOADING, false, {&UIController::loadingMenu}, {}},
      {Menu::CONNECTING, true, {&UIController::connectingMenu}, {}},
      {Menu::LOBBY_HOST, true, {&UIController::lobbyHostMenu}, {}},
      {Menu::LOBBY_CLIENT, true, {&UIController::lobbyClientMenu}, {}},
  };
  Build();
  for (const auto& c : cases) {
    // The mode is set before SetMenu because PAUSE, RETRY and END pick different panels in a story
    // and in a match.
    GameData::isMultiplayer = c.multiplayer;
    GameData::gamemode =
        c.multiplayer ? GameData::GameMode::DEATHMATCH : GameData::GameMode::SINGLE;
    // With everything on beforehand, a panel found off was turned off by SetMenu, and nothing
    // carries over from the case before.
    SetAll(true);
    ui->SetMenu(c.menu);
    for (Panel p : kAllPanels) {
      const auto in = [p](const std::vector<Panel>& v) {
        return std::find(v.begin(), v.end(), p) != v.end();
      };
      // For the story PAUSE, dm_RetryMenu is not in shown but is in kept, so it must be active;
      // scoreTable is in neither, so it must be hidden.
      EXPECT_EQ((ui->*p)->ActiveSelf(), in(c.shown) || in(c.kept))
          << "menu " << static_cast<int>(c.menu) << ", panel " << (ui->*p)->Name();
    }
  }
}

TEST_F(Menus, MultiplayerMenusShowTheScoreTableAndLeaveTheStoryPanelsAlone) {
  struct Case {
    Menu menu;
    Panel shown;
    std::vector<Panel> hidden;
  };
  const Case cases[] = {
      {Menu::PAUSE,
       &UIController::dm_PauseMenu,
       {&UIController::dm_RetryMenu, &UIController::dm_EndMenu}},
      {Menu::RETRY,
       &UIController::dm_RetryMenu,
       {&UIController::dm_PauseMenu, &UIController::dm_EndMenu}},
      {Menu::END,
       &UIController::dm_EndMenu,
       {&UIController::dm_PauseMenu, &UIController::dm_RetryMenu}},
  };
  const Panel story[] = {&UIController::story_PauseMenu, &UIController::story_RetryMenu,
                         &UIController::story_CompleteMenu, &UIController::story_EndMenu};
  Build();
  GameData::isMultiplayer = true;
  GameData::gamemode = GameData::GameMode::DEATHMATCH;
  // Both starting states are needed: with one alone, a SetMenu that forced the story panels into
  // that very state would look the same as one that leaves them alone.
  for (const bool storyShown : {true, false}) {
    for (const auto& c : cases) {
      SetAll(true);
      // Comes after SetAll, which would otherwise switch the story panels back on. The deathmatch
      // panels stay on, so the hidden ones have something to lose.
      for (Panel p : story) (ui->*p)->SetActive(storyShown);
      ui->SetMenu(c.menu);
      EXPECT_TRUE((ui->*c.shown)->ActiveSelf());
      EXPECT_TRUE(ui->scoreTable->ActiveSelf());
      for (Panel p : c.hidden) EXPECT_FALSE((ui->*p)->ActiveSelf()) << (ui->*p)->Name();
      for (Panel p : story) EXPECT_EQ((ui->*p)->ActiveSelf(), storyShown) << (ui->*p)->Name();
      // In a match nobody's score line is shown, only the table.
      for (Element* t : Texts()) EXPECT_FALSE(t->ActiveSelf()) << t->Name();
    }
  }
}

TEST_F(Menus, StoryPauseLeavesTheMultiplayerPanelsAsTheyAre) {
  Build();
  for (const bool shown : {true, false}) {
    // The remaining panels start opposite to the deathmatch ones, so each pass proves something
    // different. With shown true, story_PauseMenu starts off and SetMenu has to turn it on; with
    // shown false, scoreTable starts on and SetMenu has to turn it off.
    SetAll(!shown);
    for (Panel p :
         {&UIController::dm_PauseMenu, &UIController::dm_RetryMenu, &UIController::dm_EndMenu})
      (ui->*p)->SetActive(shown);
    ui->SetMenu(Menu::PAUSE);
    EXPECT_EQ(ui->dm_PauseMenu->ActiveSelf(), shown);
    EXPECT_EQ(ui->dm_RetryMenu->ActiveSelf(), shown);
    EXPECT_EQ(ui->dm_EndMenu->ActiveSelf(), shown);
    EXPECT_TRUE(ui->story_PauseMenu->ActiveSelf());
    EXPECT_FALSE(ui->scoreTable->ActiveSelf());
  }
}

TEST_F(Menus, AnUnknownMenuHidesEverythingButTheLobbyScreens) {
  Build();
  SetAll(true);
  ui->SetMenu(static_cast<Menu>(42));
  for (Panel p : kAllPanels) {
    // SetAll has just switched the lobby screens on, so being active here means the unknown value
    // left them as they were.
    const bool lobby = p == &UIController::lobbyClientMenu || p == &UIController::lobbyHostMenu;
    EXPECT_EQ((ui->*p)->ActiveSelf(), lobby) << (ui->*p)->Name();
  }
  for (Element* t : Texts()) EXPECT_FALSE(t->ActiveSelf()) << t->Name();
}

TEST_F(Menus, TheDisplayShowsScoreHintKeysAndClockUnlessTheInterfaceIsHidden) {
  Build();
  GameData::isMultiplayer = true;
  // The clock text is among those expected on the display, so the case runs as a deathmatch.
  GameData::gamemode = GameData::GameMode::DEATHMATCH;
  for (const bool hide : {false, true}) {
    GameData::hideInterface = hide;
    // Switched on again in each pass, so the ammunition and record lines are seen to be turned off
    // by SetMenu itself.
    for (Element* t : Texts()) t->SetActive(true);
    ui->SetMenu(Menu::MAIN);
    // The casts give the braced list a single element type; texts and images are different pointer
    // types, and the loop could not deduce one from them.
    for (Element* t : {static_cast<Element*>(ui->scoreText), static_cast<Element*>(ui->hintText),
                       static_cast<Element*>(ui->dm_timerText), static_cast<Element*>(ui->redKey),
                       static_cast<Element*>(ui->yellowKey)})
      EXPECT_EQ(t->ActiveSelf(), !hide) << t->Name() << " hide " << hide;
    // The driver shows the ammunition while it plays; the record lines belong to the menus.
    for (Element* t :
         {static_cast<Element*>(ui->bulletsText), static_cast<Element*>(ui->bombsText),
          static_cast<Element*>(ui->highscoreText), static_cast<Element*>(ui->newRecordText)})
      EXPECT_FALSE(t->ActiveSelf()) << t->Name();
  }
}

TEST_F(Menus, StoryMenusShowTheScoreLinesTheRecordOnlyWhenItIsNew) {
  Build();
  // The same interface serves all six passes, so newRecordText, shown at the end of one menu's
  // pair, has to disappear again when the next menu starts with record false.
  for (const Menu menu : {Menu::RETRY, Menu::COMPLETE, Menu::END}) {
    for (const bool record : {false, true}) {
      GameData::isNewRecord = record;
      ui->SetMenu(menu);
      EXPECT_TRUE(ui->scoreText->ActiveSelf());
      EXPECT_TRUE(ui->highscoreText->ActiveSelf());
      EXPECT_EQ(ui->newRecordText->ActiveSelf(), record);
      EXPECT_FALSE(ui->hintText->ActiveSelf());
      // The coins are counted up after a won level only.
      EXPECT_EQ(ui->coinText->ActiveSelf(), menu != Menu::RETRY);
    }
  }
}

TEST_F(Menus, EveryMenuDropsTheDriveAndFireInputButKeepsTheHeading) {
  Build();
  // Walks the menus by number, from 0 to 9. A menu with a higher value is not reached until this
  // bound is raised.
  for (int m = 0; m <= 9; ++m) {
    // Set again in each pass, since the SetMenu before has already cleared the axes and the fire
    // button; without this the later passes would check zeros against zeros.
    ui->horizontalAxis = 1;
    ui->verticalAxis = -1;
    ui->fireButton = true;
    ui->angle = 30;
    ui->SetMenu(static_cast<Menu>(m));
    EXPECT_EQ(ui->horizontalAxis, 0) << m;
    EXPECT_EQ(ui->verticalAxis, 0) << m;
    EXPECT_FALSE(ui->fireButton) << m;
    EXPECT_EQ(ui->angle, 30) << m;
  }
}

TEST_F(Menus, NextLevelIsUsableBelowTheLastLevelAndContinueOnlyOnTheCoopHost) {
  Build();
  GameData::maxLevel = 3;
  for (const int current : {1, 2, 3}) {
    GameData::currentLevel = current;
    ui->SetMenu(Menu::COMPLETE);
    // With maxLevel 3, levels 1 and 2 leave the button usable and level 3 does not. It stays
    // visible in all three cases and is merely disabled.
    EXPECT_EQ(ui->nextLevelButton->Interactable(), current < 3) << current;
    EXPECT_TRUE(ui->nextLevelButton->ActiveSelf());
    EXPECT_FALSE(ui->coop_continueButton->ActiveSelf());
  }
  // currentLevel is still 3 from the loop, so the END menu must disable the button as well.
  ui->SetMenu(Menu::END);
  EXPECT_FALSE(ui->nextLevelButton->Interactable());
  GameData::isMultiplayer = true;
  GameData::gamemode = GameData::GameMode::COOPERATIVE;
  for (const bool host : {true, false}) {
    GameData::isHost = host;
    ui->SetMenu(Menu::COMPLETE);
    EXPECT_TRUE(ui->coop_continueButton->ActiveSelf());
    EXPECT_EQ(ui->coop_continueButton->Interactable(), host);
    GameData::gamemode = GameData::GameMode::DEATHMATCH;
    ui->SetMenu(Menu::END);
    EXPECT_EQ(ui->dm_continueButton->Interactable(), host);
    // Back to cooperative for the next pass: its COMPLETE menu is expected to show the coop
    // button, and the deathmatch mode set above would otherwise carry over.
    GameData::gamemode = GameData::GameMode::COOPERATIVE;
  }
}

TEST_F(Menus, TouchControlsShowWhilePlayingOnAMobileScreenOnly) {
  Build();
  for (const bool mobile : {false, true}) {
    input.SetMobile(mobile);
    ui->SetMenu(Menu::MAIN);
    EXPECT_EQ(ui->touchControls->ActiveSelf(), mobile);
    ui->SetMenu(Menu::PAUSE);
    EXPECT_FALSE(ui->touchControls->ActiveSelf());
  }
}

TEST_F(InterfaceTest, ExactlyOneTouchSchemeIsShownByTheControlType) {
  struct Case {
    int controlType;
    std::string_view shown;
  } cases[] = {{0, kStickPanelName},
               {1, kDpadPanelName},
               {2, kButtonsPanelName},
               {-1, kButtonsPanelName},
               {9, kButtonsPanelName}};
  for (const auto& c : cases) {
    // Has to precede Build, because the scheme is checked straight after it with no SetMenu
    // between. The values -1 and 9 name no scheme and fall back to the buttons panel.
    GameData::controlType = c.controlType;
    Build();
    for (auto name : {kStickPanelName, kDpadPanelName, kButtonsPanelName}) {
      auto* panel = Canvas().Root().Find<Element>(name);
      ASSERT_NE(panel, nullptr) << name;
      EXPECT_EQ(panel->ActiveSelf(), name == c.shown) << c.controlType << " " << name;
    }
    // controlStick refers to the stick panel even when another scheme is the visible one.
    EXPECT_EQ(ui->controlStick->Name(), kStickPanelName);
    scene.reset();
  }
}

TEST_F(InterfaceTest, TheFirstMenuTranslatesTheLabelsOfHiddenMenusToo) {
  Build();
  ASSERT_FALSE(ui->isLocaleLoaded);
  ui->SetMenu(Menu::MAIN);
  EXPECT_TRUE(ui->isLocaleLoaded);
  // The pause menu is inactive here, so its translated title below shows that the translation
  // reaches labels outside the visible menu.
  ASSERT_FALSE(ui->story_PauseMenu->ActiveInHierarchy());
  EXPECT_EQ(ui->story_PauseMenu->Find<eng::ui::Text>("Title")->GetText(), "Pause");
  EXPECT_EQ(ui->nextLevelButton->Label().GetText(), "Next level");
  std::vector<eng::ui::Text*> labels;
  Canvas().Root().FindAll<eng::ui::Text>(labels, true);
  for (auto* label : labels)
    EXPECT_EQ(label->GetText().find('#'), std::string::npos) << label->Name();
  EXPECT_EQ(ui->scoreText->GetText(), "Score 0");
  EXPECT_EQ(ui->highscoreText->GetText(), "High score 0");
}

// Ann is created first but has the lowest score, so she comes last. Bob and Cid tie on 5 and stay
// in the order they were created. Places count rows, so the tied players get 1 and 2, not a shared
// place.
TEST_F(InterfaceTest, TheScoreTableRanksHighestFirstAndTiesKeepSceneOrder) {
  Build();
  GameData::isMultiplayer = true;
  const struct {
    const char* name;
    int score;
  } players[] = {{"Ann", 3}, {"Bob", 5}, {"Cid", 5}};
  for (const auto& p : players) {
    auto& pc = scene->CreateObject(p.name).Add<PlayerController>();
    pc.mp_score = p.score;
    pc.mp_nicknameVar = p.name;
  }
  // Loaded before UpdateInterface, which puts these words at the head of the three columns.
  Localization::LoadFromText(R"({"locales":[{"key":"place","english":"Place","russian":"Место"},
    {"key":"name","english":"Name","russian":"Имя"},{"key":"score","english":"Score","russian":"Очки"}]})");
  ui->UpdateInterface();
  EXPECT_EQ(ui->scoreTable_Column1->GetText(), "<b>Place</b>\n1\n2\n3");
  EXPECT_EQ(ui->scoreTable_Column2->GetText(), "<b>Name</b>\nBob\nCid\nAnn");
  EXPECT_EQ(ui->scoreTable_Column3->GetText(), "<b>Score</b>\n5\n5\n3");
}

TEST_F(InterfaceTest, KeysShowWhenTakenAndResetKeepsTheirColours) {
  Build();
  Frame();
  std::vector<eng::ui::Image*> keys = {ui->redKey, ui->greenKey, ui->blueKey, ui->yellowKey};
  std::vector<eng::Color> colours;
  // A missing key is shown by alpha 0 while its red, green and blue stay set. They are recorded
  // now to be compared after the reset.
  for (auto* k : keys) {
    EXPECT_EQ(k->color.a, 0) << k->Name() << " the scene starts with none";
    colours.push_back(k->color);
  }
  // Taking the same key twice changes nothing more, and None or an unknown type must light no key
  // at all. Index 1 in keys is the green one.
  ui->AddKeyInInventory(Gate::KeyType::Green);
  ui->AddKeyInInventory(Gate::KeyType::Green);
  ui->AddKeyInInventory(Gate::KeyType::None);
  ui->AddKeyInInventory(static_cast<Gate::KeyType>(17));
  for (std::size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(keys[i]->color.a, i == 1 ? 1.0f : 0.0f) << keys[i]->Name();
  ui->AddKeyInInventory(Gate::KeyType::Yellow);
  ui->ResetInventory();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i]->color.a, 0);
    EXPECT_EQ(keys[i]->color.r, colours[i].r);
    EXPECT_EQ(keys[i]->color.g, colours[i].g);
    EXPECT_EQ(keys[i]->color.b, colours[i].b);
  }
}

TEST_F(InterfaceTest, AHintShownWhilePausedWaitsForTheGameToRun) {
  Build();
  Frame();
  // At 60 frames a second the 600 paused frames add nothing to the two seconds. The next 100 bring
  // the hint to 1.67 s, still shown, and 30 more to 2.17 s, when it is cleared.
  ui->hintShowTime = 2;
  manager->TogglePause();
  ASSERT_EQ(scene->GetTime().timeScale, 0);
  ui->ShowHint("Find the red key");
  Frame(600);  // ten seconds frozen
  EXPECT_EQ(ui->hintText->GetText(), "Find the red key");
  manager->TogglePause();
  Frame(100);  // 1.67 s of play
  EXPECT_EQ(ui->hintText->GetText(), "Find the red key");
  Frame(30);
  EXPECT_EQ(ui->hintText->GetText(), "");
}

TEST_F(InterfaceTest, TheCoinCountUpStoresTheCoinsFirstThenCountsToThem) {
  // One coin for each full ten points, rounded down: 1234 gives 123, 10 gives 1 and 9 gives none.
  struct Case {
    int score;
    int added;
  } cases[] = {{1234, 123}, {9, 0}, {10, 1}};
  for (const auto& c : cases) {
    Build();
    Frame();  // the level load reads the stored progress
    // Set after the frame, since the level load would replace the 50 with the stored count.
    GameData::coinCount = 50;
    GameData::currentScore = c.score;
    ui->SetMenu(Menu::COMPLETE);
    // The task runs up to its first wait inside this call. That is why the new total is already
    // stored below while coinText still reads 50.
    ui->StartTask(ui->ShowCoinAnimation());
    EXPECT_EQ(GameData::coinCount, 50 + c.added);
    EXPECT_EQ(store->GetInt("CoinCount"), 50 + c.added) << "saved before it is shown";
    EXPECT_EQ(ui->coinText->GetText(), "50");
    ASSERT_NE(ui->coinsEarnedText, nullptr);
    EXPECT_EQ(ui->coinsEarnedText->GetText(), "+" + std::to_string(c.added)) << "the run's coins";
    Frame(3, 0.1f);  // past the first wait
    if (c.added == 0) {
      EXPECT_EQ(ui->RunningTaskCount(), 0u) << "nothing to count";
    }
    // The cap keeps a count that never finishes from hanging the test; the final text check then
    // fails instead. For 123 coins at least 122 frames are expected, as one coin may already have
    // been counted in the frames above.
    int frames = 0;
    while (ui->RunningTaskCount() > 0 && frames++ < 1000) Frame(1, 0.02f);
    EXPECT_GE(frames, c.added - 1) << "one coin a frame at most";
    EXPECT_EQ(ui->coinText->GetText(), std::to_string(50 + c.added));
    scene.reset();
  }
}

class Buttons : public InterfaceTest {
 protected:
  // The records go into the store before Build because the level load reads them: the tests start
  // with maxScore 500. The load count of 1 is the base from which they tell whether a press loaded
  // a level.
  void SetUp() override {
    InterfaceTest::SetUp();
    platform.OnVibrate.Subscribe([this](int ms) { vibrations.push_back(ms); });
    store->SetInt("HighScore_1", 500);
    store->SetInt("HighScore_2", 300);
    Build();
    Frame(3);  // the level loads, then its player tank starts the play
    ASSERT_EQ(loads, 1);
  }
  // Searches within one menu because names such as "RetryButton" occur in more than one. The check
  // is an EXPECT, since an ASSERT cannot be used in a function that returns a value. Callers
  // dereference the result, so the name must exist in that menu.
  eng::ui::Button* ButtonIn(Element* menu, const char* name) {
    auto* b = menu->Find<eng::ui::Button>(name);
    EXPECT_NE(b, nullptr) << name;
    return b;
  }
  std::vector<int> vibrations;
};

TEST_F(Buttons, ThePauseButtonRaisesTheFlagAndBuzzesAndResumeGoesBackToPlay) {
  GameData::vibrateOnTouch = false;  // these buttons buzz whatever the setting says
  ASSERT_EQ(ui->CurrentMenu(), Menu::MAIN);
  ASSERT_TRUE(Shown(ui->pauseButton));
  Tap(*ui->pauseButton);
  EXPECT_TRUE(ui->isPauseDown);
  EXPECT_EQ(vibrations, std::vector<int>{50});
  // The tap just raised the flag and did not pause by itself: had it done so, this toggle would
  // have resumed the game instead of bringing up the PAUSE menu.
  manager->TogglePause();
  ASSERT_EQ(ui->CurrentMenu(), Menu::PAUSE);
  EXPECT_FALSE(Shown(ui->pauseButton));
  Tap(*ButtonIn(ui->story_PauseMenu, "ResumeButton"));
  EXPECT_EQ(ui->CurrentMenu(), Menu::MAIN);
  EXPECT_EQ(scene->GetTime().timeScale, 1);
  ui->OnZoomButtonStateChange(true);
  EXPECT_TRUE(ui->zoomButton);
  ui->OnZoomButtonStateChange(false);
  EXPECT_FALSE(ui->zoomButton);
  // The first 50 is from the pause button and the second from pressing the zoom, so neither
  // resuming nor releasing the zoom adds one.
  EXPECT_EQ(vibrations, (std::vector<int>{50, 50})) << "only pressing the zoom buzzes";
}

TEST_F(Buttons, NextLevelRaisesTheLevelKeepsItsHighScoreAndPlays) {
  EXPECT_EQ(GameData::maxScore, 500);
  // A score, a key and a hint are left over on purpose, so that their clearing by the move to
  // level 2 can be seen.
  GameData::currentScore = 40;
  ui->AddKeyInInventory(Gate::KeyType::Red);
  ui->ShowHint("old hint");
  ui->SetMenu(Menu::COMPLETE);
  Tap(*ui->nextLevelButton);
  EXPECT_EQ(GameData::currentLevel, 2);
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(ui->CurrentMenu(), Menu::MAIN);
  EXPECT_EQ(store->GetInt("HighScore_2"), 300) << "the new level's record is kept";
  EXPECT_EQ(store->GetInt("HighScore_1"), 500);
  EXPECT_EQ(store->GetInt("LastLevel"), 2);
  EXPECT_EQ(GameData::maxScore, 300);
  EXPECT_EQ(GameData::currentScore, 0);
  EXPECT_EQ(ui->redKey->color.a, 0);
  EXPECT_EQ(ui->hintText->GetText(), "");
}

TEST_F(Buttons, NextLevelOnTheLastLevelDoesNothing) {
  GameData::maxLevel = 1;
  ui->SetMenu(Menu::COMPLETE);
  EXPECT_FALSE(ui->nextLevelButton->Interactable());
  // Calls the handler directly, as the button is disabled; the handler must refuse the last level
  // by itself.
  ui->OnNextLevelPress();
  EXPECT_EQ(GameData::currentLevel, 1);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(ui->CurrentMenu(), Menu::COMPLETE);
}

TEST_F(Buttons, RetryReloadsAStoryLevelButNotAMultiplayerOne) {
  GameData::currentScore = 70;
  ui->AddKeyInInventory(Gate::KeyType::Blue);
  ui->SetMenu(Menu::RETRY);
  Tap(*ButtonIn(ui->story_RetryMenu, "RetryButton"));
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(GameData::currentScore, 0);
  EXPECT_EQ(ui->blueKey->color.a, 0);
  EXPECT_EQ(ui->CurrentMenu(), Menu::MAIN);

  // Switches to a match on the level just reloaded. The load count must stay at 2 and the score at
  // 70, where the story retry raised the one and cleared the other.
  GameData::isMultiplayer = true;
  GameData::gamemode = GameData::GameMode::DEATHMATCH;
  GameData::currentScore = 70;
  ui->SetMenu(Menu::RETRY);
  Tap(*ButtonIn(ui->dm_RetryMenu, "RetryButton"));
  EXPECT_EQ(loads, 2) << "the match plays on in the same level";
  EXPECT_EQ(GameData::currentScore, 70);
  EXPECT_EQ(ui->CurrentMenu(), Menu::MAIN);
}

TEST_F(Buttons, AMenuTakesThePointersOffTheGameUnderIt) {
  ui->SetMenu(Menu::PAUSE);
  // The middle of the screen beside the card's buttons is the dim, not the world.
  const auto hits = Canvas().HitTest({200, 540});
  ASSERT_FALSE(hits.empty());
  // The first hit is the menu panel itself, not one of its buttons, so even the empty part of the
  // menu takes the pointer.
  EXPECT_EQ(hits.front(), ui->story_PauseMenu);
}

}  // namespace
}  // namespace game::testing
