#pragma once
// The services a headless scene asks for, registered in one `eng::Services`: resources from the
// shipped assets (or a given folder), a settings store in a scratch folder of its own, input with
// a 1280x720 screen, a seeded random source, silent audio and the platform. A test registers only
// the parts it uses; the others stay unregistered, as they would be missing in a tool.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/resources/resources.h"
#include "engine/store/settings_store.h"
#include "tests/support/scratch_folder.h"

namespace harness {

struct ServiceParts {
  std::string assets = TANKS_SOURCE_DIR "/assets";
  std::uint64_t seed = 1234;
  bool store = true;
  bool input = true;
  bool random = true;
  bool audio = true;
  // Audio that mixes without a device, for tests that listen to what plays; silent otherwise.
  bool offlineAudio = false;
  bool platform = false;
};

class HeadlessServices {
 public:
  explicit HeadlessServices(const ServiceParts& parts = {})
      : scratch("tanks_services"),
        resources(parts.assets),
        store(scratch.Path().string()),
        random(parts.seed) {
    if (parts.offlineAudio)
      audio.emplace(eng::Audio::Offline{});
    else
      audio.emplace(false);
    input.SetScreenSize(1280, 720);
    services.Set(&resources);
    if (parts.store) services.Set(&store);
    if (parts.input) services.Set(&input);
    if (parts.random) services.Set(&random);
    if (parts.audio) services.Set(&*audio);
    if (parts.platform) services.Set(&platform);
  }
  HeadlessServices(const HeadlessServices&) = delete;
  HeadlessServices& operator=(const HeadlessServices&) = delete;

  ScratchFolder scratch;  // the store's folder; level files and the like may go here too
  eng::Resources resources;
  eng::SettingsStore store;
  eng::Input input;
  eng::Random random;
  std::optional<eng::Audio> audio;
  eng::Platform platform{&input};
  eng::Services services;
};

}  // namespace harness
