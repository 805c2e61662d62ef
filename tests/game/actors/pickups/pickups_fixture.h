#pragma once
// Helpers shared by the pickup tests: the single-player level scene of the actor tests, the
// texts of the hints, and an interface whose hint label and key images the tests can read.
#include <memory>
#include <string>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/actors/gate.h"
#include "game/base/localization.h"
#include "tests/game/actors/tanks/actor_fixture.h"

namespace game::pickups_test {

using testing::ActorScene;
using testing::Entity;
using testing::Level;
using testing::Room;

inline const char* kHintTexts = R"({"locales":[
  {"key":"redWallHint","english":"red hint","russian":"красный"},
  {"key":"greenWallHint","english":"green hint","russian":"зелёный"},
  {"key":"blueWallHint","english":"blue hint","russian":"синий"},
  {"key":"yellowWallHint","english":"yellow hint","russian":"жёлтый"},
  {"key":"checkpointHint","english":"wait here","russian":"ждите"}]})";

inline void LoadHintTexts() {
  Localization::Reset();
  Localization::SetLanguageOverride(SystemLanguage::English);
  Localization::LoadFromText(kHintTexts);
}

// Stand-ins for the interface's hint label and key images, so that tests can read what the
// interface was asked to show whether or not its layout is built.
struct InterfaceProbe {
  explicit InterfaceProbe(UIController& ui) {
    ui.hintText = &hint;
    ui.redKey = &keys[0];
    ui.greenKey = &keys[1];
    ui.blueKey = &keys[2];
    ui.yellowKey = &keys[3];
    for (auto& k : keys) k.color.a = 0;
  }
  bool Holds(Gate::KeyType type) const { return keys[static_cast<int>(type)].color.a > 0.5f; }
  eng::ui::Text hint{"Hint"};
  eng::ui::Image keys[4];
};

// A spawn point record: type, once, delay, then the four power-up flags.
inline std::string SpawnRecord(const std::string& type, bool once, float delay, bool health = true,
                               bool speed = true, bool bullet = true, bool bombs = true,
                               int playerId = 0) {
  auto b = [](bool v) { return v ? "True" : "False"; };
  return type + ";" + b(once) + ";" + std::to_string(delay) + ";1;" + b(health) + ";" + b(speed) +
         ";" + b(bullet) + ";" + b(bombs) + ";" + std::to_string(playerId);
}

}  // namespace game::pickups_test
