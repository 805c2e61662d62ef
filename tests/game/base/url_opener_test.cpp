// Opening the store page on the desktop: only web addresses are passed on, as one argument of
// the opener program, never through a shell. The opener here is a small script that writes down
// the arguments it was given; no browser is started.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/url_opener.h"
#include "engine/platform/xdg_url_opener.h"
#include "tests/support/scratch_folder.h"

namespace eng {
namespace {

TEST(WebUrlTest, OnlyHttpAndHttpsAddressesPass) {
  struct Case {
    const char* url;
    bool web;
  };
  const Case cases[] = {
      {"https://example.invalid/tanks", true},
      {"http://example.invalid", true},
      {"HTTPS://Example.Invalid:8443/store?id=tanks&x=1#top", true},
      {"", false},
      {"market://details?id=tanks", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.invalid/", false},
      {"https://", false},
      {"https:///path", false},
      {"https:example.invalid", false},
      {"-https://example.invalid", false},
      {" https://example.invalid", false},
      {"https://example.invalid/a b", false},
      {"https://example.invalid/\n--new-window", false},
      {"https://example.invalid/\x7f", false},
      {"https://example.invalid/\xd0\xb8", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWebUrl(c.url), c.web) << '"' << c.url << '"';
}

class XdgUrlOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.empty());
    opener = (dir / "opener").string();
    // One line per start: the number of arguments, then each argument after a bar.
    WriteProgram(opener,
                 "#!/bin/sh\n"
                 "line=\"$#\"\n"
                 "for a in \"$@\"; do line=\"$line|$a\"; done\n"
                 "printf '%s\\n' \"$line\" >> \"$(dirname \"$0\")/starts\"\n");
  }
  static void WriteProgram(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
    chmod(path.c_str(), 0755);
  }
  std::string Starts() const {
    std::ifstream in(dir / "starts");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The opener runs detached: wait until it has written `line`.
  bool WaitForStart(const std::string& line) const {
    for (int i = 0; i < 2000; ++i) {
      if (Starts().find(line) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  harness::ScratchFolder scratch{"tanks_url"};
  const std::filesystem::path& dir = scratch.Path();
  std::string opener;
};

TEST_F(XdgUrlOpenerTest, TheAddressIsOneArgumentThatNoShellReads) {
  const std::string d = dir.string();
  const std::string url = "https://example.invalid/?a=$(touch${IFS}" + d + "/p1)&b=`touch${IFS}" +
                          d + "/p2`;touch${IFS}" + d + "/p3|x>" + d + "/p4";
  ASSERT_TRUE(IsWebUrl(url));
  XdgUrlOpener xdg(opener);
  LogCapture log;
  ASSERT_TRUE(xdg.Open(url));
  ASSERT_TRUE(WaitForStart("1|" + url + "\n"));
  EXPECT_EQ(Starts(), "1|" + url + "\n");
  for (const char* f : {"p1", "p2", "p3", "p4"})
    EXPECT_FALSE(std::filesystem::exists(dir / f)) << f;
  EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(XdgUrlOpenerTest, NonWebAddressesAreRefusedBeforeAnythingStarts) {
  XdgUrlOpener xdg(opener);
  Platform platform;
  platform.SetUrlBackend(&xdg);
  const char* refused[] = {"market://details?id=tanks", "file:///etc/passwd",
                           "https://example.invalid/\n--profile", "--help"};
  for (const char* url : refused) {
    LogCapture log;
    EXPECT_FALSE(xdg.Open(url)) << url;
    EXPECT_FALSE(platform.OpenUrl(url)) << url;
    EXPECT_EQ(log.ErrorCount(), 2) << url;
    for (const LogLine& line : log.Lines()) EXPECT_EQ(line.text.find(url), std::string::npos);
  }
  // A web address afterwards is the only start there ever was.
  ASSERT_TRUE(platform.OpenUrl("https://example.invalid/last"));
  ASSERT_TRUE(WaitForStart("1|https://example.invalid/last\n"));
  EXPECT_EQ(Starts(), "1|https://example.invalid/last\n");
}

TEST_F(XdgUrlOpenerTest, AnOpenerThatCannotStartIsAnError) {
  const std::string notAProgram = (dir / "not_a_program").string();
  WriteProgram(notAProgram, "this is no program\n");  // executable, but exec refuses it
  const std::string programs[] = {(dir / "missing").string(), "no-such-opener-for-tanks",
                                  notAProgram};
  for (const std::string& program : programs) {
    XdgUrlOpener xdg(program);
    LogCapture log;
    EXPECT_FALSE(xdg.Open("https://example.invalid/")) << program;
    EXPECT_EQ(log.ErrorCount(), 1) << program;
  }
}

}  // namespace
}  // namespace eng
