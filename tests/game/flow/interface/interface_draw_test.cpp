// The level interface drawn into a software renderer (no window): the menus land centred with
// their titles and buttons readable, and the display keeps the middle of the screen clear.
// Each picture is written as a PNG into $TANKS_INTERFACE_SHOTS when set, to be looked at.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "interface_fixture.h"

namespace game::testing {
namespace {

// Renders the level interface into an off-screen surface and judges it by reading pixels back and
// comparing screen rectangles. SetUp builds the scene and sizes the canvas to the surface; a test
// then puts the interface in some state, calls Draw, and only afterwards reads pixels through At
// or BrightPixels. The floor colour Draw paints is the baseline: a pixel that still holds it was
// not covered by the interface.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class InterfaceDraw : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    // At reads each pixel as one Uint32, so the surface has to keep a 32-bit format.
    surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    Build();
    // Build leaves the canvas at 1920x1080. It must match the surface, or the rectangles from
    // ScreenRect would point at the wrong pixels.
    Canvas().SetScreenSize(kWidth, kHeight);
    Frame(3);  // the level loads, then its player tank starts the play
  }
  // The null checks matter because a failed assertion in SetUp can end it before the surface or
  // renderer exists.
  void TearDown() override {
    scene.reset();  // the canvas's textures go before the renderer
    // The renderer draws into the surface, so it is destroyed first.
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    InterfaceTest::TearDown();
  }
  // A mid-grey floor stands in for the game world.
  void Draw(const char* shotName) {
    // The tests compare against these numbers: red 92 or green 98 at a point means bare floor, so
    // a change here must be made there too.
    SDL_SetRenderDrawColor(renderer, 92, 98, 92, 255);
    SDL_RenderClear(renderer);
    Canvas().Draw(renderer);
    // Presenting flushes the queued drawing into the surface; pixels read before this could be
    // stale.
    SDL_RenderPresent(renderer);
    if (const char* folder = std::getenv("TANKS_INTERFACE_SHOTS"))
      IMG_SavePNG(surface, (std::string(folder) + "/" + shotName + ".png").c_str());
  }
  // Pixel at a screen point, origin bottom-left.
  SDL_Color At(int x, int y) const {
    // The surface stores its top row first, so y is flipped: y = 0 reads row 719 and y = 360 reads
    // row 359. The pitch is in bytes, hence the division by 4. Nothing checks the range here, so
    // callers must stay inside the window.
    Uint32 p = static_cast<Uint32*>(surface->pixels)[(kHeight - 1 - y) * (surface->pitch / 4) + x];
    SDL_Color c;
    SDL_GetRGBA(p, surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }
  // Pixels of an element's screen rect that are much brighter than the floor: drawn text.
  int BrightPixels(const eng::ui::Element& e) const {
    const auto r = e.ScreenRect();
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight && At(x, y).r > 200 && At(x, y).g > 200)
          ++n;
    return n;
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

TEST_F(InterfaceDraw, TheDisplayShowsTheScoreInItsCornerAndLeavesTheMiddleToTheGame) {
  ui->ShowHint("This gate opens with the red key.");
  ui->AddKeyInInventory(KeyType::Red);
  ui->AddKeyInInventory(KeyType::Blue);
  Draw("hud");
  EXPECT_GT(BrightPixels(*ui->scoreText), 50) << "the score line is drawn";
  EXPECT_GT(BrightPixels(*ui->hintText), 100) << "the hint is drawn";
  const auto score = ui->scoreText->ScreenRect();
  // The rectangle's origin is its bottom left corner: x must be under 128 and y above 576.
  EXPECT_LT(score.x, kWidth * 0.1f);
  EXPECT_GT(score.y, kHeight * 0.8f);
  const SDL_Color middle = At(kWidth / 2, kHeight / 2);
  EXPECT_EQ(middle.r, 92) << "nothing of the display covers the middle";
  // The key's colour beside its symbol, which sits on the left, on the key's bow.
  const auto redRect = ui->redKey->ScreenRect();
  const SDL_Color red =
      At(static_cast<int>(redRect.x + redRect.width * 0.8f), static_cast<int>(redRect.Center().y));
  EXPECT_GT(red.r, 150);
  EXPECT_LT(red.g, 120);
  // Only red and blue were added, so the centre of the green key must still show the floor's green
  // of 98.
  const SDL_Color green = At(static_cast<int>(ui->greenKey->ScreenRect().Center().x),
                             static_cast<int>(ui->greenKey->ScreenRect().Center().y));
  EXPECT_EQ(green.g, 98) << "a key not held is not drawn";
}

TEST_F(InterfaceDraw, MenusAreCentredCardsWithATitleAndReadableButtons) {
  struct Case {
    Menu menu;
    const char* shot;
    // A pointer to member lets the table name a panel without an instance; the loop resolves it
    // with ui->*c.panel.
    eng::ui::Element* UIController::*panel;
  } cases[] = {
      {Menu::PAUSE, "pause", &UIController::story_PauseMenu},
      {Menu::COMPLETE, "complete", &UIController::story_CompleteMenu},
      {Menu::RETRY, "retry", &UIController::story_RetryMenu},
      {Menu::END, "end", &UIController::story_EndMenu},
  };
  GameData::currentScore = 1250;
  GameData::maxScore = 900;
  GameData::isNewRecord = true;
  for (const auto& c : cases) {
    ui->SetMenu(c.menu);
    if (c.menu == Menu::COMPLETE) ui->coinText->SetText("125");
    Draw(c.shot);
    eng::ui::Element* menu = ui->*c.panel;
    auto* card = menu->Find<eng::ui::Element>("Card");
    ASSERT_NE(card, nullptr);
    const auto rect = card->ScreenRect();
    EXPECT_NEAR(rect.Center().x, kWidth / 2.0f, 1) << c.shot;
    EXPECT_NEAR(rect.Center().y, kHeight / 2.0f, 1) << c.shot;
    EXPECT_GT(BrightPixels(*menu->Find<eng::ui::Text>("Title")), 200) << c.shot;
    std::vector<eng::ui::Button*> buttons;
    menu->FindAll(buttons);
    ASSERT_GE(buttons.size(), 1u) << c.shot;
    for (auto* b : buttons) {
      const auto br = b->ScreenRect();
      EXPECT_GE(br.height, 40) << "a button big enough for a finger";
      EXPECT_GE(br.y, rect.y) << b->Name() << " inside the card";
      EXPECT_LE(br.y + br.height, rect.y + rect.height) << b->Name() << " inside the card";
      EXPECT_GT(BrightPixels(b->Label()), 80) << c.shot << " " << b->Name() << " label drawn";
    }
    // The dim darkens the game beside the card.
    EXPECT_LT(At(40, kHeight / 2).r, 50) << c.shot;
  }
}

TEST_F(InterfaceDraw, AMultiplayerMenuSitsBesideTheScoreTable) {
  // With these two set, the pause menu is looked for in dm_PauseMenu instead of story_PauseMenu.
  GameData::isMultiplayer = true;
  GameData::gamemode = GameData::GameMode::DEATHMATCH;
  ui->SetMenu(Menu::PAUSE);
  ui->scoreTable_Column1->SetText("<b>Place</b>\n1\n2\n3");
  ui->scoreTable_Column2->SetText("<b>Name</b>\nPlayer\nPlayer_1\nTester");
  ui->scoreTable_Column3->SetText("<b>Score</b>\n7\n4\n0");
  Draw("multiplayer_pause");
  const auto menu = ui->dm_PauseMenu->Find<eng::ui::Element>("Card")->ScreenRect();
  const auto table = ui->scoreTable->Find<eng::ui::Element>("Card")->ScreenRect();
  EXPECT_LT(menu.x + menu.width, table.x) << "side by side, not over each other";
  // Compares the left margin with the right one: a menu starting at 200 needs the table to end
  // between 1040 and 1120.
  EXPECT_NEAR(menu.x, kWidth - (table.x + table.width), 40) << "the pair is centred";
  for (auto* column : {ui->scoreTable_Column1, ui->scoreTable_Column2, ui->scoreTable_Column3})
    EXPECT_GT(BrightPixels(*column), 100) << column->Name();
}

TEST_F(InterfaceDraw, TheLobbyIsABannerThatLeavesTheArenaInView) {
  GameData::isMultiplayer = true;
  GameData::gamemode = GameData::GameMode::DEATHMATCH;
  ui->SetMenu(Menu::LOBBY_HOST);
  Draw("lobby_host");
  const auto banner = ui->lobbyHostMenu->Find<eng::ui::Element>("Banner")->ScreenRect();
  // y is the banner's lower edge, so above 504 the whole banner lies in the top 30% of the window.
  EXPECT_GT(banner.y, kHeight * 0.7f) << "at the top";
  // An exact 92 rules out a dim over the arena as well as a panel.
  EXPECT_EQ(At(kWidth / 2, kHeight / 2).r, 92) << "players drive about in the lobby";
  auto* start = ui->lobbyHostMenu->Find<eng::ui::Button>("StartButton");
  ASSERT_NE(start, nullptr);
  EXPECT_GT(BrightPixels(start->Label()), 80);
}

}  // namespace
}  // namespace game::testing
