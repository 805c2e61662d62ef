// The main menu in a real window under a virtual display: the start panel draws, and a click on
// the shop button opens the skin shop with its preview tank on the floor (a different picture).
// Runs inside a network namespace of its own (`unshare -rn`), where the menu's lobby listener
// can bind every address without touching the machine's network.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Distinct colours on a coarse grid of the picture, and the mean grey of its left half.
struct Picture {
  std::size_t colours = 0;
  double leftGrey = 0;
};

Picture Read(const std::string& file) {
  Picture p;
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) return p;
  SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!image) return p;
  std::set<Uint32> colours;
  double grey = 0;
  int samples = 0;
  for (int y = 0; y < image->h; y += 4) {
    auto* row = reinterpret_cast<const Uint8*>(image->pixels) +
                static_cast<std::ptrdiff_t>(y) * image->pitch;
    for (int x = 0; x < image->w; x += 4) {
      Uint32 c;
      std::memcpy(&c, row + 4 * x, 4);
      colours.insert(c);
      if (x < image->w / 2) {
        grey += (row[4 * x] + row[4 * x + 1] + row[4 * x + 2]) / 3.0;
        ++samples;
      }
    }
  }
  SDL_FreeSurface(image);
  p.colours = colours.size();
  p.leftGrey = samples ? grey / samples : 0;
  return p;
}

}  // namespace

TEST(MenuWindow, TheStartPanelDrawsAndTheShopButtonOpensTheShop) {
  if (Shell("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
  if (Shell("unshare -rn true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no network namespace for the lobby listener";
  const bool canClick = Shell("command -v xdotool >/dev/null 2>&1") == 0;
  const fs::path dir = fs::temp_directory_path() / ("tanks-menu-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string start = (dir / "start.png").string(), shop = (dir / "shop.png").string();
  // The shop button's centre in a 1280x720 window (canvas 1920x1080 scaled by 2/3).
  const std::string script = (dir / "run.sh").string();
  {
    std::FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f,
                 "#!/bin/sh\n"
                 "%s --data-dir %s --software --screenshot %s --after 1 || exit 1\n"
                 "%s --data-dir %s --software --screenshot %s --after 8 &\n"
                 "pid=$!\n"
                 // A sanitizer build on a busy machine needs long to open its window and draw
                 // its first frames, and a click before the menu is up is lost: wait for the
                 // window, then click once a second until the picture is taken. Once the shop
                 // is open the clicks land on its empty floor.
                 "timeout 30 xdotool search --sync --onlyvisible --name '^Tanks$' >/dev/null\n"
                 "sleep 1\n"
                 "while kill -0 $pid 2>/dev/null; do %s; sleep 1; done\n"
                 "wait $pid\n",
                 TANKS_BIN, dir.c_str(), start.c_str(), TANKS_BIN, dir.c_str(), shop.c_str(),
                 canClick ? "xdotool mousemove 640 507 click 1 >/dev/null 2>&1" : "true");
    std::fclose(f);
  }
  const std::string command =
      "unshare -rn env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "
      "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 1280x720x24\" "
      "sh " +
      script + " >/dev/null 2>&1";
  ASSERT_EQ(Shell(command), 0);
  const Picture menu = Read(start);
  EXPECT_GT(menu.colours, 50u) << "the start panel is (nearly) blank";
  if (canClick) {
    const Picture inShop = Read(shop);
    EXPECT_GT(inShop.colours, 50u);
    // The floor behind the preview tank is much lighter than the menu's backdrop.
    EXPECT_GT(inShop.leftGrey, menu.leftGrey + 30) << "the shop did not open";
  }
  fs::remove_all(dir);
}
