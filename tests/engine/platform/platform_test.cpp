// Vibration requests and opening pages without touching the real desktop.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"

namespace eng {
namespace {

// Of the four requests two are heard: 0 and -5 are dropped, 50 passes as it is and 60000 is cut to
// 5000.
TEST(PlatformTest, VibrateWithoutPadIsHeardButDoesNothing) {
  Input input;
  Platform platform(&input);
  std::vector<int> heard;
  platform.OnVibrate.Subscribe([&](int ms) { heard.push_back(ms); });
  platform.Vibrate(50);
  platform.Vibrate(0);
  platform.Vibrate(-5);
  platform.Vibrate(60000);
  EXPECT_EQ(heard, (std::vector<int>{50, 5000}));
  Platform noInput;
  noInput.Vibrate(50);  // no input service: nothing, no crash
}

TEST(PlatformTest, OpenUrlGoesThroughTheOpener) {
  Platform platform;
  std::vector<std::string> opened;
  platform.SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return url.rfind("https://", 0) == 0;
  });
  EXPECT_TRUE(platform.OpenUrl("https://example.invalid/game"));
  LogCapture log;
  EXPECT_FALSE(platform.OpenUrl("market://details?id=x"));
  EXPECT_FALSE(platform.OpenUrl(""));
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(log.ErrorCount(), 2);
}

// The language depends on the machine, so only the form of the code is checked.
TEST(PlatformTest, PreferredLanguageIsALowerCaseCode) {
  std::string code = Platform::PreferredLanguage();
  ASSERT_FALSE(code.empty());
  for (char c : code) EXPECT_FALSE(c >= 'A' && c <= 'Z');
}

}  // namespace
}  // namespace eng
