// The canvas drawing into a software renderer on a surface (no window): what is shown lands
// where the layout says, hidden elements are not drawn, texts are cached between frames.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/services.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace eng::ui {
namespace {

class CanvasDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 540, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    canvas = std::make_unique<Canvas>(services, nullptr);
  }
  void TearDown() override {
    canvas.reset();  // textures go before the renderer
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  void Draw() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    canvas->Draw(renderer);
    SDL_RenderPresent(renderer);
  }
  // Pixel at a point with the origin bottom-left.
  SDL_Color At(int x, int y) {
    Uint32 p =
        static_cast<Uint32*>(surface->pixels)[(surface->h - 1 - y) * (surface->pitch / 4) + x];
    SDL_Color c;
    SDL_GetRGBA(p, surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }
  int LitPixels(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (At(x, y).r > 40) ++n;
    return n;
  }
  Services services;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<Canvas> canvas;
};

TEST_F(CanvasDraw, ImageLandsWhereTheLayoutSaysWithTheOriginBottomLeft) {
  auto& img = canvas->Root().Add<Image>("red", Color{1, 0, 0, 1});
  img.rect = RectTransform::At({0, 0}, {200, 100}, {0, 0});  // scale 0.5: 100x50 pixels
  Draw();
  EXPECT_EQ(canvas->ScaleFactor(), 0.5f);
  EXPECT_EQ(At(10, 10).r, 255);
  EXPECT_EQ(At(99, 49).r, 255);
  EXPECT_EQ(At(101, 10).r, 0);
  EXPECT_EQ(At(10, 51).r, 0);
  img.SetActive(false);
  Draw();
  EXPECT_EQ(At(10, 10).r, 0);
}

TEST_F(CanvasDraw, RoundedCornersLeaveTheCornerPixelEmpty) {
  auto& img = canvas->Root().Add<Image>("box", Color{1, 1, 1, 1});
  img.rect = RectTransform::At({0, 0}, {400, 400}, {100, 100});
  img.cornerRadius = 80;
  Draw();
  EXPECT_LT(At(50, 50).r, 10);     // the bottom-left corner is cut away
  EXPECT_EQ(At(150, 150).r, 255);  // the middle is filled
  EXPECT_EQ(At(52, 150).r, 255);   // an edge away from the corner is filled
}

TEST_F(CanvasDraw, TextWithCyrillicAndBoldIsDrawnAndCached) {
  auto& t = canvas->Root().Add<Text>("title", "<b>Tanks</b> — Танки", 64);
  if (canvas->Fonts().FontPath(false).empty()) GTEST_SKIP() << "DejaVu fonts are not installed";
  t.rect = RectTransform::At({0, 0}, {900, 120}, {0, 0});
  t.rect.pivot = {0, 0};
  Draw();
  EXPECT_GT(LitPixels(0, 0, 450, 60), 300);
  EXPECT_EQ(t.RenderCount(), 1);
  t.color = Color{1, 0.5f, 0, 1};  // a colour change is no new render
  Draw();
  Draw();
  EXPECT_EQ(t.RenderCount(), 1);
  t.SetText("Танки");
  Draw();
  EXPECT_EQ(t.RenderCount(), 2);
}

TEST_F(CanvasDraw, ButtonDrawsItsLabelOnTop) {
  auto& b = canvas->Root().Add<Button>("b", Color{0, 0, 1, 1});
  b.rect = RectTransform::At({0.5f, 0.5f}, {600, 200});
  b.Label().text = "Играть";
  b.Label().fontSize = 80;
  b.Label().color = Color{1, 1, 1, 1};
  Draw();
  SDL_Color centre = At(480, 270);
  EXPECT_TRUE(centre.b > 200);  // inside the button
  if (canvas->Fonts().FontPath(false).empty()) return;
  EXPECT_GT(LitPixels(330, 220, 630, 320), 200);  // white label pixels over the blue
}

}  // namespace
}  // namespace eng::ui
