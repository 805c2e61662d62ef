#include "game/core/ui_controller.h"

#include "game/core/game_data.h"
#include "game/core/game_outcome.h"

namespace game {

void UIController::SetMenu(MenuTypes menu) {
  UpdateInterface();
  horizontalAxis = 0;
  verticalAxis = 0;
  fireButton = false;
  currentMenu_ = menu;
  // The story menus tell how a level run ended; scripts read it from the exit status.
  if (GameData::gamemode == GameData::GameMode::SINGLE && !GameData::isMultiplayer) {
    if (menu == MenuTypes::COMPLETE || menu == MenuTypes::END) GameOutcome::Set(GameOutcome::Won);
    if (menu == MenuTypes::RETRY) GameOutcome::Set(GameOutcome::Lost);
  }
}

}  // namespace game
