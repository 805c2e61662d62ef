// Every screen of a level, in both languages and at the window sizes the game supports (the
// smallest landscape, the common desktop ones, a portrait phone and a short wide window): no text
// leaves its box, nothing is drawn over something else, everything is inside the window. The
// longest texts the screens can show are put in: a new record, the coins earned, four players
// with long names. Each screen is also drawn, as a PNG into $TANKS_INTERFACE_SHOTS when set.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/layout_audit.h"
#include "engine/ui/text.h"
#include "interface_fixture.h"

namespace game::testing {
namespace {

struct WindowSize {
  int width, height;
};
constexpr WindowSize kSizes[] = {{800, 480}, {1280, 720}, {1920, 1080}, {480, 800}, {1280, 400}};

class InterfaceLayout : public InterfaceTest {
 protected:
  void TearDown() override {
    GameData::isMultiplayer = false;
    GameData::gamemode = GameData::GameMode::SINGLE;
    GameData::isNewRecord = false;
    scene.reset();  // the canvas's textures go before the renderers
    for (auto& [size, t] : targets) {
      if (t.renderer) SDL_DestroyRenderer(t.renderer);
      if (t.surface) SDL_FreeSurface(t.surface);
    }
    InterfaceTest::TearDown();
  }

  std::string Audit(const std::string& screen, std::vector<eng::ui::Element*> roots) {
    std::string report;
    for (const WindowSize& size : kSizes) {
      Canvas().SetScreenSize(size.width, size.height);
      const std::string at = std::to_string(size.width) + "x" + std::to_string(size.height);
      for (const eng::ui::LayoutProblem& p : eng::ui::AuditLayout(Canvas(), roots))
        report += screen + " at " + at + ": " + p.Describe() + "\n";
      if (const char* folder = std::getenv("TANKS_INTERFACE_SHOTS"))
        Save(size, std::string(folder) + "/" + Localization::GetText("language") + "-" + at + "-" +
                       screen + ".png");
    }
    return report;
  }
  // The interface over a mid-grey floor, drawn by a software renderer of the window's size (one
  // per size, kept until the scene is gone: the canvas keeps textures of each).
  void Save(const WindowSize& size, const std::string& file) {
    Target& t = targets[{size.width, size.height}];
    if (!t.renderer) {
      t.surface =
          SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888);
      t.renderer = t.surface ? SDL_CreateSoftwareRenderer(t.surface) : nullptr;
      if (!t.renderer) return;
    }
    SDL_SetRenderDrawColor(t.renderer, 92, 98, 92, 255);
    SDL_RenderClear(t.renderer);
    Canvas().Draw(t.renderer);
    SDL_RenderPresent(t.renderer);
    IMG_SavePNG(t.surface, file.c_str());
  }
  struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
  };
  std::map<std::pair<int, int>, Target> targets;
  eng::ui::Element* Lines() { return Canvas().Root().Find("ScoreLines"); }

  // The story screens, then the multiplayer ones with a full table.
  std::string AuditEveryScreen() {
    std::string report;
    GameData::isNewRecord = true;
    GameData::currentScore = 123450;
    GameData::maxScore = 123450;
    ui->SetMenu(Menu::MAIN);
    report += Audit("display", {Canvas().Root().Find("Hud"), Lines()});
    ui->SetMenu(Menu::PAUSE);
    report += Audit("pause", {ui->story_PauseMenu, Lines()});
    ui->SetMenu(Menu::RETRY);
    report += Audit("game over", {ui->story_RetryMenu, Lines()});
    ui->SetMenu(Menu::COMPLETE);
    ui->coinText->SetText("12345");
    ui->coinsEarnedText->SetText("+1234");
    report += Audit("level complete", {ui->story_CompleteMenu, Lines()});
    ui->SetMenu(Menu::END);
    report += Audit("victory", {ui->story_EndMenu, Lines()});
    ui->SetMenu(Menu::CONNECTING);
    report += Audit("connecting", {ui->connectingMenu});
    ui->SetMenu(Menu::LOADING);
    report += Audit("loading", {ui->loadingMenu});
    ui->SetMenu(Menu::LOBBY_HOST);
    report += Audit("lobby, host", {ui->lobbyHostMenu});
    ui->SetMenu(Menu::LOBBY_CLIENT);
    report += Audit("lobby, joiner", {ui->lobbyClientMenu});

    GameData::isMultiplayer = true;
    GameData::gamemode = GameData::GameMode::DEATHMATCH;
    const auto table = [&] {
      const std::string place = Localization::GetText("place"),
                        name = Localization::GetText("name"),
                        score = Localization::GetText("score");
      ui->scoreTable_Column1->SetText("<b>" + place + "</b>\n1\n2\n3\n4");
      ui->scoreTable_Column2->SetText(
          "<b>" + name + "</b>\nMMMMMMMMMMMMMMMM\nАлександра Константинова\nPlayer 3\nP4");
      ui->scoreTable_Column3->SetText("<b>" + score + "</b>\n12345\n900\n40\n0");
    };
    ui->SetMenu(Menu::PAUSE);
    table();
    report += Audit("match pause", {ui->dm_PauseMenu, ui->scoreTable});
    ui->SetMenu(Menu::RETRY);
    table();
    report += Audit("destroyed", {ui->dm_RetryMenu, ui->scoreTable});
    ui->SetMenu(Menu::END);
    table();
    ui->dm_completeText->SetText("MMMMMMMMMMMMMMMM " + Localization::GetText("iswinner"));
    report += Audit("match results", {ui->dm_EndMenu, ui->scoreTable});
    return report;
  }
};

TEST_F(InterfaceLayout, EveryScreenFitsEveryWindowInEnglish) {
  Build();
  Frame(3);
  EXPECT_EQ(AuditEveryScreen(), "");
}

TEST_F(InterfaceLayout, EveryScreenFitsEveryWindowInRussian) {
  Localization::SetLanguageOverride(SystemLanguage::Russian);
  Build();
  Frame(3);
  EXPECT_EQ(AuditEveryScreen(), "");
}

}  // namespace
}  // namespace game::testing
