/*
 * Draws sprite art into pixmaps in memory and reads the pixels back, for the engine's own shapes
 * and for one registered by the test. Registered painters are kept in a table shared by the whole
 * program, which DrawArt and the name and size queries consult. A shape's look before registration
 * must therefore be checked before RegisterArt is called.
 */
#include "engine/render/art.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using eng::ArtImage;
using eng::Pixmap;
using eng::SpriteShape;

// Alpha above 200 of 255 counts as opaque, so faint edges and glows are left out.
int OpaquePixels(const Pixmap& p) {
  int n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) n += p.AlphaAt(x, y) > 200;
  return n;
}

TEST(Art, EveryShapeDrawsAVisiblePictureOfTheAskedSize) {
  for (int s = 0; s < static_cast<int>(SpriteShape::Count); ++s) {
    auto shape = static_cast<SpriteShape>(s);
    SCOPED_TRACE(eng::SpriteShapeName(shape));
    ArtImage img = eng::DrawArt(shape, 48);
    ASSERT_FALSE(img.frames.empty());
    const Pixmap& base = img.frames[0];
    EXPECT_EQ(base.height, 48);
    EXPECT_EQ(base.width, 48);
    int visible = OpaquePixels(base) + (img.detail.Empty() ? 0 : OpaquePixels(img.detail));
    // Glows and shadows are soft all over; everything else has a solid body.
    bool soft = shape == SpriteShape::SoftCircle || shape == SpriteShape::Shadow ||
                shape == SpriteShape::Smoke;
    if (!soft) {
      // At least 116 of the 2304 pixels, about 5%, must be opaque, counting the base and the
      // detail picture together.
      EXPECT_GT(visible, 48 * 48 / 20);
    }
  }
}

// The size is the height and the last argument is width over height: 40 * 2.5 = 100.
TEST(Art, RoundedBoxesTakeTheSpritesProportions) {
  ArtImage img = eng::DrawArt(SpriteShape::RoundedRect, 40, 2.5f);
  EXPECT_EQ(img.frames[0].height, 40);
  EXPECT_EQ(img.frames[0].width, 100);
  // The corners are cut, the middle is solid.
  EXPECT_EQ(img.frames[0].AlphaAt(0, 0), 0);
  EXPECT_EQ(img.frames[0].AlphaAt(50, 20), 255);
}

TEST(Art, AnUnregisteredIdDrawsAPlainBoxAndARegisteredOneItsPainter) {
  const SpriteShape mine = eng::RegisteredShape(40);
  EXPECT_EQ(eng::DrawArt(mine, 8).frames[0].rgba,
            eng::DrawArt(SpriteShape::Rect, 8).frames[0].rgba);
  eng::RegisterArt(mine, "Mine", 16, [](int h) {
    eng::ArtImage img;
    // Every byte is 7, so one byte is enough to recognise this painter's picture.
    img.frames.push_back({h, h, std::vector<std::uint8_t>(static_cast<std::size_t>(h * h * 4), 7)});
    return img;
  });
  EXPECT_EQ(eng::DefaultArtSize(mine), 16);
  EXPECT_STREQ(eng::SpriteShapeName(mine), "Mine");
  // Id 40 counts from zero, so the count must be at least 41.
  EXPECT_GE(eng::ArtShapeCount(), 41);
  EXPECT_EQ(eng::DrawArt(mine, 8).frames[0].rgba[0], 7);
  // The plain shapes are the engine's own.
  eng::RegisterArt(SpriteShape::Circle, "NotACircle", 16, nullptr);
  // The attempt to register over a built-in shape has no effect, so the old name stays.
  EXPECT_STREQ(eng::SpriteShapeName(SpriteShape::Circle), "Circle");
}

}  // namespace
