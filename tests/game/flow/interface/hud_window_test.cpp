// The heads-up display in the real game window under a virtual display: the score line is drawn
// in the top left corner over the level, and the middle of the screen shows the game.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Bright, nearly white pixels in a box of the picture (top-left origin): drawn text.
int WhitePixels(SDL_Surface* image, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) +
                                                static_cast<std::ptrdiff_t>(y) * image->pitch);
    for (int x = x0; x < x1; ++x) {
      Uint8 r, g, b;
      SDL_GetRGB(row[x], image->format, &r, &g, &b);
      if (r > 225 && g > 225 && b > 225) ++n;
    }
  }
  return n;
}

TEST(HudWindow, TheScoreLineIsDrawnInTheTopLeftCornerOfAStoryLevel) {
  if (Shell("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path dir = fs::temp_directory_path() / ("tanks-hud-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string shot = (dir / "hud.png").string();
  // Display drivers that SDL loads and unloads leave allocations the leak checker cannot name.
  const std::string command =
      "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "
      "\"-screen 0 1280x720x24\" " +
      std::string(TANKS_BIN) + " --data-dir " + dir.string() +
      " --level 1 --software --screenshot " + shot + " --after 1.5 >/dev/null 2>&1";
  ASSERT_EQ(Shell(command), 0);
  SDL_Surface* loaded = IMG_Load(shot.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(image, nullptr);
  const int w = image->w, h = image->h;
  // "Score 0" at the top left; the level's own floor and walls have no white.
  EXPECT_GT(WhitePixels(image, 0, 0, w / 5, h / 8), 150);
  EXPECT_LT(WhitePixels(image, w / 3, h / 3, 2 * w / 3, 2 * h / 3), 50) << "no menu over the game";
  SDL_FreeSurface(image);
  fs::remove_all(dir);
}

}  // namespace
