#pragma once
// Hud: the level's interface as the floors below the game flow see it: the control state that
// the touch schemes and the pause and zoom buttons write and the player's driver reads, the
// heads-up bars and counters the actors fill, and the few things they ask of the interface
// (a menu, a hint, a held key, the score lines). The level scene's UIController is the one
// implementation; lower floors find it in the scene as a Hud.
#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/task.h"
#include "game/base/key_type.h"

namespace eng::ui {
class Canvas;
class Element;
class Image;
class Text;
}  // namespace eng::ui

namespace game {

class ProgressBar;

class Hud : public eng::Behaviour {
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

  // The canvas dispatches pointers and answers hit tests; the touch schemes use both.
  eng::ui::Canvas* eventSystem = nullptr;
  eng::ui::Canvas* canvasRaycaster = nullptr;

  // Speed power-up time left and the boss's health; every menu hides them, their owners show
  // them again while needed. The boss tints the fill image by phase.
  ProgressBar* speedTimer = nullptr;
  ProgressBar* healthBar = nullptr;
  eng::ui::Image* healthBarImage = nullptr;

  // Ammunition counters, written by the player's driver, and the extra life it shows.
  eng::ui::Text* bulletsText = nullptr;
  eng::ui::Text* bombsText = nullptr;
  eng::ui::Element* extraLifeIcon = nullptr;

  // Holds the three touch scheme panels; one of them is shown by GameData::controlType.
  eng::ui::Element* touchControls = nullptr;
  eng::ui::Element* controlStick = nullptr;
  eng::ui::Element* controlDPad = nullptr;
  eng::ui::Element* controlButtons = nullptr;

  // Control state.
  float horizontalAxis = 0;  // turn input, -1 to 1
  float verticalAxis = 0;    // drive input, -1 to 1
  float angle = 0;           // degrees the stick asks for, 0 = up, counter-clockwise
  bool isPauseDown = false;  // the pause button was pressed; the reader clears it
  bool zoomButton = false;
  bool fireButton = false;

  // Switches the interface to a menu.
  virtual void SetMenu(MenuTypes menu) = 0;
  // Refills the score texts (a level is loading, a score changed).
  virtual void UpdateInterface() = 0;
  // Shows a hint for a while.
  virtual void ShowHint(const std::string& message) = 0;
  // Shows a held key; KeyType::None does nothing.
  virtual void AddKeyInInventory(KeyType keyType) = 0;
  // The coin count-up after a won level; the caller starts it on a behaviour of its own.
  virtual eng::Task ShowCoinAnimation() = 0;
};

}  // namespace game
