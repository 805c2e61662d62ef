#pragma once
// UIController: the level scene's interface controller. For now it keeps the menu being shown
// and the control state that the touch schemes write and the player's driver reads; the panels,
// texts, hints, key inventory and buttons build on this class.
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/task.h"

namespace eng::ui {
class Text;
}

namespace game {

class ProgressBar;

class UIController : public eng::Behaviour {
 public:
  enum class MenuTypes : std::int32_t {
    NONE = 0,
    MAIN = 1,
    PAUSE = 2,
    RETRY = 3,
    COMPLETE = 4,
    END = 5,
    LOADING = 6,
    CONNECTING = 7,
    LOBBY_HOST = 8,
    LOBBY_CLIENT = 9,
  };

  // Control state.
  float horizontalAxis = 0;
  float verticalAxis = 0;
  float angle = 0;
  bool isPauseDown = false;
  bool zoomButton = false;
  bool fireButton = false;

  // Pieces of the heads-up display that the player's driver keeps up to date; empty until the
  // interface that holds them is built.
  ProgressBar* speedTimer = nullptr;
  eng::ui::Text* bulletsText = nullptr;
  eng::ui::Text* bombsText = nullptr;
  // The deathmatch time left and result line, written by the match flow, and the coin counter of
  // the count-up. In a multiplayer game, plain labels under the canvas are made for the first
  // two at creation unless the interface has set its own.
  eng::ui::Text* dm_timerText = nullptr;
  eng::ui::Text* dm_completeText = nullptr;
  eng::ui::Text* coinText = nullptr;

  // Switches the interface to a menu; drops the drive and fire input (the heading stays).
  void SetMenu(MenuTypes menu);
  MenuTypes CurrentMenu() const { return currentMenu_; }
  // Refills the score texts.
  void UpdateInterface() { ++interfaceUpdates_; }
  int InterfaceUpdateCount() const { return interfaceUpdates_; }
  // The coin count-up after a won level, in real time (it runs while time is frozen): the run's
  // coins (currentScore / 10) are added and saved at once, then the counter counts up to them,
  // so leaving the menu early loses nothing. The caller starts it on a behaviour of its own.
  eng::Task ShowCoinAnimation();

  void OnCreate() override;

 private:
  MenuTypes currentMenu_ = MenuTypes::NONE;
  int interfaceUpdates_ = 0;
};

}  // namespace game
