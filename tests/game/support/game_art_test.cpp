#include "game/support/game_art.h"

#include "engine/render/art.h"
#include "game/support/tank_patterns.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

using eng::ArtImage;
using eng::Pixmap;
using eng::SpriteShape;
using game::Picture;

int OpaquePixels(const Pixmap& p) {
  int n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) n += p.AlphaAt(x, y) > 200;
  return n;
}

// Mean colour step across the seam between the last and first columns (and rows), against the
// mean step between neighbouring columns (and rows) inside the picture.
struct Steps {
  double seam = 0, inside = 0;
};
Steps ColumnSteps(const Pixmap& p, bool rows) {
  auto px = [&](int a, int b, int c) {
    int x = rows ? b : a, y = rows ? a : b;
    return static_cast<int>(p.rgba[(y * p.width + x) * 4 + c]);
  };
  const int n = rows ? p.height : p.width, len = rows ? p.width : p.height;
  Steps s;
  for (int i = 0; i < len; ++i)
    for (int c = 0; c < 3; ++c) {
      s.seam += std::abs(px(n - 1, i, c) - px(0, i, c));
      for (int k = 0; k + 1 < n; ++k) s.inside += std::abs(px(k + 1, i, c) - px(k, i, c));
    }
  s.seam /= len * 3.0;
  s.inside /= len * 3.0 * (n - 1);
  return s;
}

TEST(GameArt, EveryPictureDrawsAVisiblePictureOfTheAskedSize) {
  game::RegisterGameArt();
  ASSERT_EQ(eng::ArtShapeCount(), static_cast<int>(SpriteShape::Count) + Picture::kCount);
  for (int s = static_cast<int>(SpriteShape::Count); s < eng::ArtShapeCount(); ++s) {
    auto shape = static_cast<SpriteShape>(s);
    SCOPED_TRACE(eng::SpriteShapeName(shape));
    ArtImage img = eng::DrawArt(shape, 48);
    ASSERT_FALSE(img.frames.empty());
    const Pixmap& base = img.frames[0];
    EXPECT_EQ(base.height, 48);
    EXPECT_EQ(base.width, 48);
    int visible = OpaquePixels(base) + (img.detail.Empty() ? 0 : OpaquePixels(img.detail));
    // The gate is bars with gaps; everything else has a solid body.
    bool soft = shape == Picture::Gate;
    if (!soft) {
      EXPECT_GT(visible, 48 * 48 / 20);
    }
  }
}

TEST(Art, CellsTileSeamlessly) {
  game::RegisterGameArt();
  // (The floor has faint seams on purpose; its noise underneath tiles too.)
  for (SpriteShape shape : {Picture::Lava, Picture::WallBlock}) {
    SCOPED_TRACE(eng::SpriteShapeName(shape));
    ArtImage img = eng::DrawArt(shape, 64);
    for (const Pixmap& f : img.frames) {
      EXPECT_EQ(OpaquePixels(f), 64 * 64);  // no see-through holes in a floor
      for (bool rows : {false, true}) {
        Steps s = ColumnSteps(f, rows);
        EXPECT_LT(s.seam, 2 * s.inside + 2) << (rows ? "rows" : "columns");
      }
    }
  }
}

TEST(Art, LavaIsAnimated) {
  game::RegisterGameArt();
  ArtImage img = eng::DrawArt(Picture::Lava, 32);
  ASSERT_GT(img.frames.size(), 1u);
  EXPECT_GT(img.framesPerSecond, 0);
  EXPECT_NE(img.frames[0].rgba, img.frames[1].rgba);
}

// How much of two tank pictures differs: the share of pixels where either layer differs by a
// clear step in some channel.
double Differing(const ArtImage& a, const ArtImage& b) {
  int differ = 0;
  const int n = a.frames[0].width * a.frames[0].height;
  for (int i = 0; i < n * 4; i += 4) {
    bool d = false;
    for (int c = 0; c < 4; ++c) {
      d = d || std::abs(a.frames[0].rgba[i + c] - b.frames[0].rgba[i + c]) > 24 ||
          std::abs(a.detail.rgba[i + c] - b.detail.rgba[i + c]) > 24;
    }
    differ += d;
  }
  return static_cast<double>(differ) / n;
}

TEST(Art, EverySkinPatternPaintsTheTankItsOwnWay) {
  game::RegisterGameArt();
  std::vector<ArtImage> tanks{eng::DrawArt(Picture::Tank, 96)};
  for (std::string_view pattern : game::kTankPatterns) {
    const SpriteShape shape = game::TankPicture(pattern);
    EXPECT_TRUE(game::IsTankPicture(shape));
    tanks.push_back(eng::DrawArt(shape, 96));
  }
  EXPECT_EQ(game::TankPicture(""), Picture::Tank);
  EXPECT_EQ(game::TankPicture("polka"), Picture::Tank);
  EXPECT_FALSE(game::IsTankPicture(Picture::TankHull));
  for (std::size_t i = 0; i < tanks.size(); ++i)
    for (std::size_t j = i + 1; j < tanks.size(); ++j)
      EXPECT_GT(Differing(tanks[i], tanks[j]), 0.05)
          << (i ? game::kTankPatterns[i - 1] : "plain") << " and " << game::kTankPatterns[j - 1];
}

TEST(Art, SameShapeSamePixels) {
  game::RegisterGameArt();
  EXPECT_EQ(eng::DrawArt(Picture::Tank, 64).detail.rgba,
            eng::DrawArt(Picture::Tank, 64).detail.rgba);
}

}  // namespace
