#pragma once
// GameControl: the running game as the floors below the game flow see it. The level scene's
// GameManager is the one implementation; actors, navigation agents and touch controls find it
// in the scene as a GameControl, so they read the pause and the game's end and ask for an
// explosion or the game's end without depending on the match flow.
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"

namespace eng {
class SceneObject;
}

namespace game {

class Hud;

class GameControl : public eng::Behaviour {
 public:
  using GameEventHandler = eng::Event<>;

  GameEventHandler OnGameStart;
  GameEventHandler OnLobbyStart;
  eng::Ref<eng::SceneObject> loadingCamera;
  int maxPlayers = 4;
  float offsetInLobby = 2.2f;  // world units between lobby places: room for a name each
  bool isGameEnd = false;
  bool isPaused = false;

  bool mp_isGameStarted() const { return mp_isGameStarted_; }

  virtual void TogglePause() = 0;
  // An explosion at (x, y, -0.75) that spares `ignoreObject`; on a multiplayer client only the
  // request goes to the host.
  virtual void MakeExplosion(eng::Vec2 position, eng::SceneObject* ignoreObject) = 0;
  // Host side: the game is over; nothing in a single-player game.
  virtual void EndGame() = 0;
  // The level's interface, once the game has found it.
  virtual Hud* Interface() const = 0;

 protected:
  bool mp_isGameStarted_ = false;
};

}  // namespace game
