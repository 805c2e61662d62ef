#pragma once
// SoundDirector: the scene's music and the sounds that belong to no object. Every frame it picks
// the track for what is going on ("menu" in the main menu, "match" in a deathmatch and its lobby,
// "boss" from the boss's introduction until it falls, "level" otherwise) and the audio service
// cross-fades to it; it applies the effects and music volumes of the settings, pauses the music
// with a single-player game, and when the window loses focus ducks the sound and pauses a
// single-player level. It plays the menu's focus and press sounds, the win and loss stingers and
// the ticks of a deathmatch's last seconds.
//
// With a silent audio service (headless runs) it touches no sound at all.
#include <string_view>

#include "engine/core/behaviour.h"
#include "game/base/game_outcome.h"

namespace eng {
class Scene;
}

namespace game {

class GameManager;

class SoundDirector : public eng::Behaviour {
 public:
  // The deathmatch clock ticks through this many last seconds.
  static constexpr int kTickSeconds = 10;

  // The track for the scene as it stands now.
  static std::string_view ChooseTrack(const eng::Scene& scene);

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void Stingers(GameManager* manager);
  void LowTime(GameManager* manager);

  bool focused_ = true;
  GameOutcome::Value outcome_ = GameOutcome::None;
  bool matchRunning_ = false;
  int lastTick_ = -1;
  float effects_ = -1;
  float music_ = -1;
};

// Adds a sound director to a scene (every scene gets one as it is built).
void AddSoundDirector(eng::Scene& scene);

}  // namespace game
