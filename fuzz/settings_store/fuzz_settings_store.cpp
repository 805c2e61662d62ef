// Feeds arbitrary bytes to the settings store as its file. Loading must never crash, and a store
// that loaded anything must save a file that loads back cleanly.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/store/settings_store.h"

namespace {
const std::string& Folder() {
  static const std::string folder = [] {
    auto dir =
        std::filesystem::temp_directory_path() / ("tanks-fuzz-store-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    eng::log::SetQuiet(true);
    return dir.string();
  }();
  return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = Folder();
  const std::string file = folder + "/settings.json";
  std::remove((file + ".damaged").c_str());
  if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  eng::SettingsStore store(folder);
  (void)store.GetInt("CoinCount");
  (void)store.GetFloat("Volume", 1);
  (void)store.GetString("Nickname", "Player");
  store.SetInt("CoinCount", store.GetInt("CoinCount") + 1);
  if (!store.Save()) std::abort();
  eng::LogCapture capture;
  eng::SettingsStore again(folder);
  if (capture.ErrorCount() != 0 || again.GetInt("CoinCount") != store.GetInt("CoinCount")) {
    std::abort();
  }
  std::remove(file.c_str());
  return 0;
}
