// The sound of a level start, recorded: `tanks --level 1` for three seconds with SDL's disk
// audio driver writing what it mixes to a file. No sample may reach full scale (the pools'
// warm-up once set off every pooled explosion at once).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(LevelStartAudio, ThreeSecondsOfLevelOneHaveNoSampleAtFullScale) {
  const fs::path dir = fs::temp_directory_path() / ("tanks-audio-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path recording = dir / "mix.raw";
  const std::string command = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + recording.string() +
                              " SDL_VIDEODRIVER=dummy " + TANKS_BIN + " --data-dir " +
                              (dir / "data").string() + " --level 1 --seconds 3 --seed 1 >" +
                              (dir / "log.txt").string() + " 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << command;
  std::ifstream in(recording, std::ios::binary);
  ASSERT_TRUE(in) << "no recording: the disk audio driver did not open";
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  // Signed 16-bit samples, stereo at 44.1 kHz: about 529 kB for three seconds.
  ASSERT_GT(bytes.size(), 400000u) << "the run recorded less than three seconds";
  int peak = 0;
  std::size_t atFullScale = 0, first = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                  static_cast<std::uint8_t>(bytes[i + 1]) << 8);
    const int level = sample < 0 ? -static_cast<int>(sample) : sample;
    if (level > peak) peak = level;
    if (level >= 32767 && atFullScale++ == 0) first = i / 2;
  }
  EXPECT_EQ(atFullScale, 0u) << "peak " << peak << ", first at sample " << first;
  EXPECT_LT(peak, 32767);
  if (!HasFailure()) fs::remove_all(dir);
}
