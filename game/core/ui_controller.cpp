/*
 * Holds the level scene's menu and control input, publishes how a run ended and pays out its
 * coins. OnCreate makes the two deathmatch labels for a multiplayer game, and SetMenu later shows
 * or hides them as the menu changes. ShowCoinAnimation stands apart from the menus: it settles the
 * total in GameData first and only then animates the counter. The label pointers may be null, so
 * each use tests them.
 */
#include "game/core/ui_controller.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/core/game_data.h"
#include "game/core/game_outcome.h"

namespace game {

namespace {

// A plain label at the top centre of the screen, until the interface brings its own.
eng::ui::Text& MakeLabel(eng::Scene& scene, const char* name, float y, float size) {
  auto& label = eng::ui::Canvas::ForScene(scene).Root().Add<eng::ui::Text>(name, "", size);
  label.align = eng::ui::HAlign::Center;
  label.verticalAlign = eng::ui::VAlign::Middle;
  label.shadow = true;
  // Anchor and pivot both sit at the top centre, so a negative y moves the label down. The timer
  // (y -20, size 40) is 64 high and ends at -84, clear of the result line that starts at -140.
  label.rect.anchorMin = label.rect.anchorMax = {0.5f, 1.0f};
  label.rect.pivot = {0.5f, 1.0f};
  label.rect.anchoredPosition = {0, y};
  label.rect.sizeDelta = {900, size * 1.6f};
  return label;
}

}  // namespace

void UIController::OnCreate() {
  if (!GameData::isMultiplayer) return;
  if (!dm_timerText) dm_timerText = &MakeLabel(GetScene(), "DmTimerText", -20, 40);
  if (!dm_completeText) dm_completeText = &MakeLabel(GetScene(), "DmCompleteText", -140, 56);
}

void UIController::SetMenu(MenuTypes menu) {
  UpdateInterface();
  horizontalAxis = 0;
  verticalAxis = 0;
  fireButton = false;
  currentMenu_ = menu;
  // The story menus tell how a level run ended; scripts read it from the exit status.
  if (GameData::gamemode == GameData::GameMode::SINGLE && !GameData::isMultiplayer) {
    // Other menus leave the recorded outcome as it was, so opening the pause menu does not disturb
    // a result.
    if (menu == MenuTypes::COMPLETE || menu == MenuTypes::END) GameOutcome::Set(GameOutcome::Won);
    if (menu == MenuTypes::RETRY) GameOutcome::Set(GameOutcome::Lost);
  }
  // The deathmatch clock shows during play, the result line in the end menu.
  const bool deathmatch = GameData::gamemode == GameData::GameMode::DEATHMATCH;
  if (dm_timerText)
    dm_timerText->SetActive(menu == MenuTypes::MAIN && deathmatch && !GameData::hideInterface);
  if (dm_completeText)
    dm_completeText->SetActive(menu == MenuTypes::END && GameData::isMultiplayer);
}

void UIController::UpdateInterface() {
  ++interfaceUpdates_;
}
void UIController::ShowHint(const std::string& message) {
  hintTimer = hintShowTime;
  (void)message;
}
void UIController::AddKeyInInventory(Gate::KeyType) {}
void UIController::ResetInventory() {}
void UIController::OnPausePress() {
  isPauseDown = true;
}
void UIController::OnZoomButtonStateChange(bool state) {
  zoomButton = state;
}
void UIController::OnContinuePress() {}
void UIController::OnRetryPress() {}
void UIController::OnNextLevelPress() {}
void UIController::OnMainMenuPress() {}
void UIController::OnStartGamePress() {}
void UIController::OnFrame() {}

eng::Task UIController::ShowCoinAnimation() {
  int shown = GameData::coinCount;
  // The division drops the remainder: with 20 coins and a score of 57 the target is 25, and the
  // text runs from 20 to 25.
  const int target = GameData::coinCount + GameData::currentScore / 10;
  if (coinText) coinText->SetText(std::to_string(shown));
  // Stored and saved before the first wait, because a coroutine dropped at a wait never reaches
  // the code after it. From here on the loop changes only the local count.
  GameData::coinCount = target;
  GameData::SaveProgress();
  co_await eng::WaitRealSeconds{0.2};
  while (shown < target) {
    ++shown;
    if (coinText) coinText->SetText(std::to_string(shown));
    co_await eng::WaitRealSeconds{0.01};
  }
}

}  // namespace game
