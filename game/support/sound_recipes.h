#pragma once
// The game's sound effects, synthesized: "shot", "hit", "ricochet", "explosion", "death",
// "pickup", "click". RegisterGameSounds adds their recipes to the engine's synth (once is enough,
// again does nothing); the application and every scene builder call it.
namespace game {

void RegisterGameSounds();

}  // namespace game
