// Kills a process with SIGKILL at random moments while it saves progress in a loop; the store on
// disk must always read back as one whole save, old or new, and coins are never lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/store/settings_store.h"

namespace fs = std::filesystem;

namespace {
// One save writes three keys that must always agree with each other.
void SaveLoop(const std::string& folder, int from) {
  eng::log::SetQuiet(true);
  eng::SettingsStore store(folder);
  for (int coins = from;; ++coins) {
    store.SetInt("CoinCount", coins);
    store.SetString("SkinName", "skin" + std::to_string(coins));
    store.SetFloat("GameTime", static_cast<float>(coins) * 0.5f);
    store.Save();
  }
}
}  // namespace

TEST(StoreCrashSafety, EveryKillLeavesAWholeSave) {
  const fs::path folder = fs::temp_directory_path() / ("tanks-kill-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::mt19937 rng(12345);
  int lastCoins = -1;
  for (int round = 0; round < 40; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SaveLoop(folder.string(), lastCoins + 1);
      _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000 + 500));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    eng::LogCapture log;
    eng::SettingsStore store(folder.string());
    EXPECT_EQ(log.ErrorCount(), 0) << "round " << round << ": the file was damaged";
    EXPECT_FALSE(fs::exists(folder / "settings.json.damaged"));
    if (!store.HasKey("CoinCount")) {
      EXPECT_EQ(lastCoins, -1) << "round " << round << ": saved coins were lost";
      continue;
    }
    const int coins = store.GetInt("CoinCount");
    EXPECT_GE(coins, lastCoins) << "round " << round << ": coins went back";
    EXPECT_EQ(store.GetString("SkinName"), "skin" + std::to_string(coins));
    EXPECT_FLOAT_EQ(store.GetFloat("GameTime"), static_cast<float>(coins) * 0.5f);
    lastCoins = coins;
  }
  EXPECT_GE(lastCoins, 0) << "no save ever completed";
  fs::remove_all(folder);
}
