// Text rendering with SDL_ttf (no window needed): Cyrillic glyphs, bold runs, wrapping.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/services.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font_cache.h"
#include "engine/ui/text.h"
#include "engine/ui/text_render.h"

namespace eng::ui {
namespace {

// Pixels with any coverage, and the column span they occupy.
struct Ink {
  int pixels = 0;
  int minX = 1 << 30, maxX = -1;
};

Ink MeasureInk(SDL_Surface* s) {
  Ink ink;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
      if (a > 0) {
        ++ink.pixels;
        ink.minX = std::min(ink.minX, x);
        ink.maxX = std::max(ink.maxX, x);
      }
    }
  }
  SDL_UnlockSurface(s);
  return ink;
}

class TextRender : public ::testing::Test {
 protected:
  void SetUp() override {
    if (fonts.FontPath(false).empty() || fonts.FontPath(true).empty())
      GTEST_SKIP() << "DejaVu fonts are not installed";
  }
  FontCache fonts;
  Services services;
};

TEST_F(TextRender, CyrillicGlyphsAreDrawn) {
  TextStyle style;
  style.pixelSize = 32;
  SDL_Surface* s = RenderTextSurface(fonts, "Танки", style);
  ASSERT_NE(s, nullptr);
  EXPECT_GT(s->w, 60);
  Ink ink = MeasureInk(s);
  // Five filled glyphs, not five empty boxes: well over a few hundred covered pixels.
  EXPECT_GT(ink.pixels, 300);
  SDL_FreeSurface(s);
}

TEST_F(TextRender, TextIsWhiteSoItCanBeTinted) {
  SDL_Surface* s = RenderTextSurface(fonts, "Ж", TextStyle{});
  ASSERT_NE(s, nullptr);
  SDL_LockSurface(s);
  auto* px = static_cast<Uint32*>(s->pixels);
  for (int i = 0; i < s->w * s->h; ++i) {
    Uint8 r, g, b, a;
    SDL_GetRGBA(px[i], s->format, &r, &g, &b, &a);
    ASSERT_GE(r, 250);  // blending rounds a little at glyph edges
    ASSERT_GE(b, 250);
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
}

TEST_F(TextRender, BoldRunIsHeavierThanRegular) {
  TextStyle style;
  style.pixelSize = 40;
  SDL_Surface* regular = RenderTextSurface(fonts, "Tanks Танки", style);
  SDL_Surface* bold = RenderTextSurface(fonts, "<b>Tanks Танки</b>", style);
  ASSERT_TRUE(regular && bold);
  EXPECT_GT(MeasureInk(bold).pixels, MeasureInk(regular).pixels * 11 / 10);
  // Plain text mode shows the tags.
  style.richText = false;
  SDL_Surface* literal = RenderTextSurface(fonts, "<b>Tanks Танки</b>", style);
  EXPECT_GT(literal->w, regular->w);
  SDL_FreeSurface(regular);
  SDL_FreeSurface(bold);
  SDL_FreeSurface(literal);
}

TEST_F(TextRender, LineBreaksAndWrapping) {
  TextStyle style;
  style.pixelSize = 24;
  Vec2 one = MeasureText(fonts, "Place", style);
  Vec2 three = MeasureText(fonts, "<b>Place</b>\n1\n2", style);
  EXPECT_GT(three.y, one.y * 2.5f);
  Vec2 wide = MeasureText(fonts, "one two three four five six", style);
  style.wrapWidth = static_cast<int>(wide.x / 2);
  Vec2 wrapped = MeasureText(fonts, "one two three four five six", style);
  EXPECT_LE(wrapped.x, wide.x / 2);
  EXPECT_GT(wrapped.y, one.y * 1.5f);
}

TEST_F(TextRender, CentredLinesAreCentred) {
  TextStyle style;
  style.pixelSize = 24;
  style.align = HAlign::Center;
  SDL_Surface* s = RenderTextSurface(fonts, "WWWWWWWW\ni", style);
  ASSERT_NE(s, nullptr);
  // The short second line's ink sits in the middle third of the block.
  SDL_Surface* line2 =
      SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h / 2, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Rect src{0, s->h / 2, s->w, s->h / 2};
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(s, &src, line2, nullptr);
  Ink ink = MeasureInk(line2);
  EXPECT_GT(ink.minX, s->w / 3);
  EXPECT_LT(ink.maxX, s->w * 2 / 3);
  SDL_FreeSurface(line2);
  SDL_FreeSurface(s);
}

TEST_F(TextRender, EmptyTextGivesNothing) {
  EXPECT_EQ(RenderTextSurface(fonts, "", TextStyle{}), nullptr);
  EXPECT_EQ(RenderTextSurface(fonts, "<b></b>", TextStyle{}), nullptr);
  EXPECT_EQ(MeasureText(fonts, "", TextStyle{}), Vec2{});
}

TEST_F(TextRender, MalformedUtf8DoesNotBreakRendering) {
  SDL_Surface* s = RenderTextSurface(fonts, "ok\xC3\x28\xFF end", TextStyle{});
  ASSERT_NE(s, nullptr);
  SDL_FreeSurface(s);
}

TEST_F(TextRender, HugeTextIsCutToTheSurfaceLimit) {
  std::string longLine(20000, 'W');
  TextStyle style;
  style.pixelSize = 30;
  Vec2 size = MeasureText(fonts, longLine, style);
  EXPECT_LE(size.x, static_cast<float>(kMaxTextSurface));
}

// A label longer than its box (a translation, a small window) is drawn smaller until it fits,
// never below its floor; one that fits keeps its size, and one that opts out never shrinks.
TEST_F(TextRender, LabelsShrinkToFitTheirBox) {
  Canvas canvas(services, nullptr);
  canvas.SetScreenSize(1920, 1080);
  auto& label = canvas.Root().Add<Text>("label", "Следующий уровень", 40);
  label.wrap = false;
  label.rect = RectTransform::At({0, 0}, {600, 60});
  EXPECT_EQ(label.StyleAtScale(1).pixelSize, 40) << "room enough: its own size";
  EXPECT_TRUE(label.FitsRect());
  label.rect.sizeDelta = {300, 60};
  const int shrunk = label.StyleAtScale(1).pixelSize;
  EXPECT_LT(shrunk, 40);
  EXPECT_GE(shrunk, static_cast<int>(40 * Text::kMinFit));
  EXPECT_TRUE(label.FitsRect());
  EXPECT_GT(label.PreferredSize().x, 300) << "what it wants stays its own size";
  label.rect.sizeDelta = {20, 60};
  EXPECT_EQ(label.StyleAtScale(1).pixelSize, static_cast<int>(40 * Text::kMinFit));
  EXPECT_FALSE(label.FitsRect());
  label.shrinkToFit = false;
  EXPECT_EQ(label.StyleAtScale(1).pixelSize, 40);
}

}  // namespace
}  // namespace eng::ui

namespace eng::ui {
namespace {

// A label that shrinking alone cannot fit takes two lines when its box is tall enough, and a
// word longer than a whole line is cut between letters instead of running out of the box.
TEST_F(TextRender, LabelsWrapWhenShrinkingIsNotEnoughAndLongWordsBreak) {
  Canvas canvas(services, nullptr);
  canvas.SetScreenSize(1920, 1080);
  auto& label = canvas.Root().Add<Text>("label", "Следующий уровень", 40);
  label.wrap = false;
  label.rect = RectTransform::At({0, 0}, {240, 110});
  const TextStyle two = label.StyleAtScale(1);
  EXPECT_GT(two.wrapWidth, 0) << "broken into lines";
  EXPECT_GE(two.pixelSize, static_cast<int>(40 * Text::kMinFit));
  EXPECT_TRUE(label.FitsRect());
  EXPECT_GT(label.InkRect().height, 1.8f * static_cast<float>(two.pixelSize)) << "two lines";
  label.rect.sizeDelta = {240, 50};  // no room for two lines: one, shrunk as far as it goes
  EXPECT_EQ(label.StyleAtScale(1).wrapWidth, 0);
  label.wrapToFit = false;
  label.rect.sizeDelta = {240, 110};
  EXPECT_EQ(label.StyleAtScale(1).wrapWidth, 0) << "a label told not to wrap never does";

  TextStyle narrow;
  narrow.pixelSize = 30;
  narrow.wrapWidth = 120;
  const Vec2 word = MeasureText(fonts, "Достопримечательность", narrow);
  EXPECT_LE(word.x, 120);
  EXPECT_GT(word.y, 2 * MeasureText(fonts, "Д", narrow).y - 1) << "cut into lines";
  const Vec2 spaced = MeasureText(fonts, "<b>Ааааааааааааааа</b> бб", narrow);
  EXPECT_LE(spaced.x, 120);
}

// Columns of a table keep one size: the one that has to shrink takes the others with it.
TEST_F(TextRender, TextsSharingASizeTakeTheSmallest) {
  Canvas canvas(services, nullptr);
  canvas.SetScreenSize(1920, 1080);
  auto& names = canvas.Root().Add<Text>("names", "Александра Константинова\nP2", 38);
  auto& places = canvas.Root().Add<Text>("places", "1\n2", 38);
  for (Text* t : {&names, &places}) t->wrap = false;
  names.rect = RectTransform::At({0.5f, 0.5f}, {300, 200});
  places.rect = RectTransform::At({0.5f, 0.5f}, {100, 200}, {-250, 0});
  EXPECT_EQ(places.StyleAtScale(1).pixelSize, 38);
  names.ShareSizeWith(places);
  const int shrunk = names.StyleAtScale(1).pixelSize;
  EXPECT_LT(shrunk, 38);
  EXPECT_EQ(places.StyleAtScale(1).pixelSize, shrunk);
  names.Destroy();
  canvas.Sweep();
  EXPECT_EQ(places.StyleAtScale(1).pixelSize, 38) << "a partner that is gone holds nothing back";
}

}  // namespace
}  // namespace eng::ui
