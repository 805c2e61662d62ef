// Feeds one input to a level scene as level text, as the byte form and as a stamped block.
// Beyond "no crash, no leak, no undefined behaviour" it checks that every level that loads
// survives a trip through the byte form unchanged.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/level/level_manager.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/standalone_level.h"

namespace {

// Quiet before the scene is built, so its lines do not flood the fuzzer's output.
struct Quiet {
  Quiet() { eng::log::SetQuiet(true); }
};
struct Harness : Quiet, game::StandaloneLevel {};

// What must come back the same from the byte form (rotations are compared through floats, so
// they are left out).
bool SameLevel(const eng::Json& a, const eng::Json& b) {
  if (a.at("size") != b.at("size") || a.at("offset") != b.at("offset") ||
      a.at("tiles") != b.at("tiles"))
    return false;
  const eng::Json& ea = a.at("entities");
  const eng::Json& eb = b.at("entities");
  if (ea.size() != eb.size()) return false;
  for (std::size_t i = 0; i < ea.size(); ++i)
    if (ea[i].at("tag") != eb[i].at("tag") || ea[i].at("position") != eb[i].at("position") ||
        ea[i].value("data", "") != eb[i].value("data", ""))
      return false;
  return true;
}

void CheckRoundTrip(game::LevelManager& level) {
  const eng::Json before = level.ConvertToJson();
  const std::vector<std::uint8_t> bytes = level.ConvertToByteArray();
  if (!level.Load(bytes) || !SameLevel(before, level.ConvertToJson())) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Harness h;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (h.level->LoadFromString(text)) CheckRoundTrip(*h.level);
  const std::vector<std::uint8_t> bytes(data, data + size);
  if (h.level->Load(bytes)) CheckRoundTrip(*h.level);
  h.level->ClearLevel();
  h.level->PutFromString({static_cast<int>(size % 9) - 4, static_cast<int>(size % 5) - 2}, text);
  h.scene->Frame(1 / 60.f, false);  // the batched rebuild and a physics step over the result
  h.level->ClearLevel();
  h.scene->Frame(1 / 60.f, false);
  return 0;
}
