// The rating prompt answered in the menu scene: what each answer stores, and that a store page
// that does not open leaves the prompt for a later run. Pages "open" through a recording
// opener, so no browser ever starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/modal_dialog.h"
#include "engine/platform/platform.h"
#include "game/support/ad_banner.h"
#include "tests/game/flow/menu/menu_fixture.h"

namespace game::testing {
namespace {

class RatingPromptTest : public MenuScene {
 protected:
  void SetUp() override {
    MenuScene::SetUp();
    services.Set(&platform);
    platform.UseCurrentSceneCanvas(runner);
    platform.SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return pageOpens;
    });
  }
  void TearDown() override {
    AdBanner::Reset();
    MenuScene::TearDown();
  }
  // Opens the menu with the store page set as a setting and enough play time behind the
  // player, and waits for the prompt.
  void OpenWithPrompt(const char* storeUrl = kPage) {
    data.store->SetString("StoreUrl", storeUrl);
    Open();
    GameData::gameTime = 500;
    for (int i = 0; i < 150 && Dialogs() == 0; ++i) Frame(0.02f);
  }
  int Dialogs() { return eng::OpenModalDialogCount(Canvas()); }
  eng::ui::Button* Answer(const char* which) {
    return Canvas().ModalLayer().Find<eng::ui::Button>(which);
  }
  int StoredSetting() { return data.store->GetInt("ShowRateUsDialog", -1); }

  static constexpr const char* kPage = "https://example.invalid/tanks";
  eng::Platform platform{&input};
  std::vector<std::string> opened;
  bool pageOpens = true;
};

TEST_F(RatingPromptTest, AsksInThePlayersLanguageWithThreeAnswers) {
  OpenWithPrompt();
  ASSERT_EQ(Dialogs(), 1);
  EXPECT_TRUE(MainMenu::wasDialogShown);
  auto* title = Canvas().ModalLayer().Find<eng::ui::Text>("Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetText(), Localization::GetText("rateUsTitle"));
  EXPECT_EQ(Answer("Positive")->Label().text, Localization::GetText("rateUsOk"));
  EXPECT_EQ(Answer("Negative")->Label().text, Localization::GetText("rateUsNever"));
  EXPECT_EQ(Answer("Neutral")->Label().text, Localization::GetText("rateUsLater"));
}

TEST_F(RatingPromptTest, EachAnswerStoresWhatItMeans) {
  struct Case {
    const char* answer;
    const char* storeUrl;
    bool pageOpens;
    std::vector<std::string> opened;
    bool promptStaysOn;
    int errors;
  };
  const char* page = kPage;
  const Case cases[] = {
      {"Positive", page, true, {page}, false, 0},
      // The page did not open: reported, and the prompt may come again next run.
      {"Positive", page, false, {page}, true, 1},
      {"Negative", page, true, {}, false, 0},
      {"Neutral", page, true, {}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.answer) + " \"" + c.storeUrl +
                 "\" opens=" + (c.pageOpens ? "yes" : "no"));
    MainMenu::wasDialogShown = false;
    data.store->SetInt("ShowRateUsDialog", 1);
    opened.clear();
    pageOpens = c.pageOpens;
    OpenWithPrompt(c.storeUrl);
    ASSERT_EQ(Dialogs(), 1);
    eng::LogCapture log;
    ASSERT_TRUE(Click(*Answer(c.answer)));
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(GameData::showRateUsDialog, c.promptStaysOn);
    EXPECT_EQ(StoredSetting(), c.promptStaysOn ? 1 : 0);
    EXPECT_EQ(log.ErrorCount(), c.errors);
    EXPECT_EQ(Dialogs(), 0);
  }
}

// A rate answer with no page to open would do nothing and the prompt would ask again at every
// start: without a store page set, there is no prompt at all, and nothing is stored.
TEST_F(RatingPromptTest, WithoutAStorePageThereIsNoPrompt) {
  EXPECT_EQ(GameData::storeUrl, "");
  eng::LogCapture log;
  OpenWithPrompt("");
  for (int i = 0; i < 300; ++i) Frame(0.02f);
  EXPECT_EQ(Dialogs(), 0);
  EXPECT_FALSE(MainMenu::wasDialogShown);
  EXPECT_EQ(StoredSetting(), -1);
  EXPECT_EQ(log.ErrorCount(), 0);
  // The page set later, in the settings file: the prompt comes in the next run.
  OpenWithPrompt();
  EXPECT_EQ(Dialogs(), 1);
}

TEST_F(RatingPromptTest, LaterAsksAgainOnlyInTheNextRun) {
  OpenWithPrompt();
  ASSERT_TRUE(Click(*Answer("Neutral")));
  EXPECT_TRUE(GameData::showRateUsDialog);
  // Back to the menu in the same run: the prompt stays away.
  Open();
  GameData::gameTime = 500;
  for (int i = 0; i < 300; ++i) Frame(0.02f);
  EXPECT_EQ(Dialogs(), 0);
  // A new run of the program.
  MainMenu::wasDialogShown = false;
  OpenWithPrompt();
  EXPECT_EQ(Dialogs(), 1);
}

TEST_F(RatingPromptTest, NeverIsKeptAcrossRuns) {
  OpenWithPrompt();
  ASSERT_TRUE(Click(*Answer("Negative")));
  MainMenu::wasDialogShown = false;
  Open();  // loads the settings again
  EXPECT_FALSE(GameData::showRateUsDialog);
  GameData::gameTime = 500;
  for (int i = 0; i < 300; ++i) Frame(0.02f);
  EXPECT_EQ(Dialogs(), 0);
}

}  // namespace
}  // namespace game::testing
